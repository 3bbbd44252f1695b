/*
 * Tests the path helpers by running fixed inputs through them and comparing exact strings:
 * normalisation, joining, splitting a path into directory, file name and extension, drive prefixes
 * and separator collapsing. Most tests hand a table of inputs and expected outputs to ExpectAll,
 * which calls the function under test on each input and names the input when a row fails. Together
 * the NormalizePath cases pin down the rules: '\\' becomes '/', runs of separators merge, '.'
 * components drop, '..' removes the component before it, a trailing separator survives and a
 * one-letter drive is upper-cased.
 */
#include "PathUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of a table: the path given to the function and the exact string it must return.
struct PathCase {
    const char* input;
    const char* expected;
};

// Takes a plain function pointer, so only helpers with the signature string(const string&) fit.
// EXPECT_EQ lets each row fail on its own with its input in the message, so one bad row does not
// hide the rest.
void ExpectAll(std::string (*function)(const std::string&), std::initializer_list<PathCase> cases)
{
    for (const PathCase& c : cases)
        EXPECT_EQ(function(c.input), c.expected) << "input: \"" << c.input << "\"";
}

TEST(PathUtils, NormalizePathGivesTheCanonicalForm)
{
    // The first row shows several rules at once: 'c:' becomes 'C:', '\\' becomes '/', '.' is
    // dropped and 'x/..' cancels, leaving C:/Data/y.png. A leading './' is kept, and surplus '..'
    // on a relative path stays at its front. Names made of dots that are not exactly '.' or '..',
    // such as '...' or '.b', are ordinary names.
    ExpectAll(&Vell::NormalizePath, {
                                        {"c:\\Data\\.\\x\\..\\y.png", "C:/Data/y.png"},
                                        {".\\a", "./a"},
                                        {"a//b/", "a/b/"},
                                        {"../x", "../x"},
                                        {"a/../../x", "../x"},
                                        {"a\\b\\\\c", "a/b/c"},
                                        {"/a/./b/", "/a/b/"},
                                        {"a/b/..", "a/"},
                                        {"a/b/../../c", "c"},
                                        {"../../a/../b", "../../b"},
                                        {"./../x", "./../x"},
                                        {"x/./", "x/"},
                                        {"...", "..."},
                                        {"a/.b/..c", "a/.b/..c"},
                                        {".attributes", ".attributes"},
                                        {"", ""},
                                    });
}

// 'x../..' shows the outcome when every component cancels: an empty string, not './'.
TEST(PathUtils, NormalizePathComparesWholeComponentsForDotDot)
{
    // "a.." is a name, not a parent reference: it is removed by the ".." after it, and what is
    // left climbs, so a bundle sees the ".." and refuses it.
    ExpectAll(&Vell::NormalizePath, {
                                        {"a../../../x", "../x"},
                                        {"x../..", ""},
                                        {"b/..a/../c", "b/c"},
                                    });
}

// In 'C:a/../b' no separator follows the drive, and the result 'C:b' keeps it that way.
TEST(PathUtils, NormalizePathKeepsRelativePathsRelativeAndRootsRooted)
{
    // Removing the first component must not turn the rest into an absolute path, and nothing
    // climbs above an absolute root.
    ExpectAll(&Vell::NormalizePath, {
                                        {"a/../b.txt", "b.txt"},
                                        {"a\\..\\b\\c", "b/c"},
                                        {"/../x", "/x"},
                                        {"/a/../../x", "/x"},
                                        {"C:/../x", "C:/x"},
                                        {"C:a/../b", "C:b"},
                                    });
}

TEST(PathUtils, JoinPath)
{
    // The second part is normalised after joining, so its '..' cancels its own 'a'.
    EXPECT_EQ(Vell::JoinPath("root", "a/../b.txt"), "root/b.txt");
    // An empty base adds no separator; the result is just the normalised second part.
    EXPECT_EQ(Vell::JoinPath("", "x\\y"), "x/y");
    // A leading separator on the second part does not make it absolute: it merges with the base's
    // trailing one.
    EXPECT_EQ(Vell::JoinPath("root/", "/x"), "root/x");
    // An empty second part still leaves a separator after the base.
    EXPECT_EQ(Vell::JoinPath("/tmp/r", ""), "/tmp/r/");
}

TEST(PathUtils, FileNameAndExtension)
{
    // The file name is the last component with trailing separators ignored, so 'a/b.PNG/' gives
    // 'b.PNG' and 'dir///' gives 'dir'; a drive prefix is not part of it, and '/' has no name at
    // all.
    ExpectAll(&Vell::GetFileName, {
                                      {"a/b.PNG/", "b.PNG"},
                                      {"a\\b\\c.txt", "c.txt"},
                                      {"C:name", "name"},
                                      {"name", "name"},
                                      {"dir///", "dir"},
                                      {"", ""},
                                      {"/", ""},
                                  });
    // The extension is the text after the last '.' of the file name, with its case kept: a dot in
    // a directory does not count, but a leading dot does, so '.attributes' yields 'attributes'.
    ExpectAll(&Vell::GetFileExtension, {
                                           {"a/b.PNG/", "PNG"},
                                           {"dir.x/file", ""},
                                           {"a.tar.gz", "gz"},
                                           {".attributes", "attributes"},
                                           {"noext", ""},
                                       });
}

TEST(PathUtils, RemoveFileExtension)
{
    // The result comes back normalised ('\\' to '/', and the doubled and trailing separators of
    // 'a//b.png/' gone). Only the last extension goes ('a/b.c.d' to 'a/b.c'), a name that is all
    // extension disappears, and a bare root is left as it is.
    ExpectAll(&Vell::RemoveFileExtension, {
                                              {"dir.x/file", "dir.x/file"},
                                              {"a\\b.png", "a/b"},
                                              {"a/b.c.d", "a/b.c"},
                                              {".attributes", ""},
                                              {"dir/.attributes", "dir/"},
                                              {"a//b.png/", "a/b"},
                                              {"C:/", "C:/"},
                                              {"C:x.png", "C:x"},
                                              {"/", "/"},
                                          });
}

TEST(PathUtils, GetDirectory)
{
    // The directory keeps its trailing separator, but a trailing separator on the input does not
    // protect the last component, so 'a/b/' gives 'a/'. A drive-relative 'C:x' still yields 'C:/',
    // and a bare name has an empty directory.
    ExpectAll(&Vell::GetDirectory, {
                                       {"a/b/c.txt", "a/b/"},
                                       {"a/b/", "a/"},
                                       {"a\\\\b", "a/"},
                                       {"c.txt", ""},
                                       {"/x", "/"},
                                       {"/", "/"},
                                       {"C:/x", "C:/"},
                                       {"C:x", "C:/"},
                                       {"C:/", "C:/"},
                                   });
}

// Only a letter in the first position followed by ':' is a drive. 'x/../c:/y' keeps its lower-case
// 'c' because the colon was not at the start of the input, '1:' is not upper-cased or treated as a
// drive, and 'z:\\a\\..\\..' stops at the drive root 'Z:/'.
TEST(PathUtils, ADrivePrefixIsOneLetterAndAColonAtTheStart)
{
    // A ':' elsewhere is part of a component: the text before it is normalised like the rest,
    // and '\\' separates components on both sides of it.
    ExpectAll(&Vell::NormalizePath, {
                                        {"a\\..\\..\\k:\\s", "../k:/s"},
                                        {"ab:\\x\\..\\y", "ab:/y"},
                                        {"x/../c:/y", "c:/y"},
                                        {"1:/a/../b", "1:/b"},
                                        {"z:\\a\\..\\..", "Z:/"},
                                    });
    // Because 'ab:' is not a drive, 'ab:x' is a bare name with no directory.
    ExpectAll(&Vell::GetDirectory, {
                                       {"ab:x", ""},
                                       {"a/b:c", "a/"},
                                   });
    ExpectAll(&Vell::RemoveFileExtension, {
                                              {"ab:x.png", "ab:x"},
                                          });
    // The length counts the letter and the colon; a non-ASCII byte or a missing letter before ':'
    // gives 0.
    EXPECT_EQ(Vell::GetDrivePrefixLength("c:"), 2u);
    EXPECT_EQ(Vell::GetDrivePrefixLength("\xC3:"), 0u);
    EXPECT_EQ(Vell::GetDrivePrefixLength(":x"), 0u);
}

TEST(PathUtils, CollapseSeparators)
{
    // Only separators change here: '\\' turns into '/', runs merge into one, and '.' and '..'
    // components stay as given.
    ExpectAll(&Vell::CollapseSeparators, {
                                             {"a\\\\b//c/", "a/b/c/"},
                                             {"./a/../b", "./a/../b"},
                                             {"\\\\", "/"},
                                         });
}

} // namespace
