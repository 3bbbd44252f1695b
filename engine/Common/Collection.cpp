/*
 * Defines the failure reporters that Vell::Collection declares [[noreturn]]; each passes a fixed
 * message with the source name and a number to AssertFailed or Panic, and CollectionInfo's
 * destructor is defined here out of line.
 */
#include "Collection.h"

#include "Diagnostics.h"

namespace Vell::Detail {

namespace {
// The name and numbers passed with each failure message below.
constexpr const char* kSourceFile = "Common/Collection";
constexpr int kIndexLine = 61;
constexpr int kIndexOfLine = 87;
constexpr int kRemoveLine = 201;
constexpr int kItemClassLine = 255;
} // namespace

void CollectionIndexOutOfBounds()
{
    AssertFailed(kSourceFile, kIndexLine, "Index out of bounds");
}

void CollectionIndexOfAbsent()
{
    AssertFailed(kSourceFile, kIndexOfLine, "Object not found");
}

// Remove and Delete of an absent item go through Panic, while IndexOf of an absent item goes
// through AssertFailed.
void CollectionRemoveAbsent()
{
    Panic(kSourceFile, kRemoveLine, "Object not found");
}

void CollectionInvalidItemClass()
{
    AssertFailed(kSourceFile, kItemClassLine, "ReadCollectionFromArchive failed: invalid collection item class");
}

} // namespace Vell::Detail

namespace Vell {
CollectionInfo::~CollectionInfo() = default;
} // namespace Vell
