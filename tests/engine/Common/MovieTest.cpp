#include "Movie.h"

#include "../ZoraSources/Common/LogCapture.h"
#include "../ZoraSources/Platforms/Win32/DX8TestSupport.h"
#include "ActorTestSupport.h"
#include "ChildReport.h"
#include "ImageTestSupport.h"
#include "Scene.h"
#include "SceneFile.h"
#include "Strings.h"
#include "TheoraMovieEncoder.h"
#include "Win32MovieTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vell;
using MovieTest::MovieShape;
using MovieTest::Yuv;

namespace {

constexpr int kStep = 25;

class MovieTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpTextures("movie");
        const std::string directory = s_root + "/movie";
        MovieShape ramp;
        ramp.Width = 32;
        ramp.Height = 32;
        ramp.FrameCount = 20;
        TextureTest::WriteFile(directory, "ramp.ogv", MovieTest::EncodeMovie(ramp, [](int frame, int, int) {
                                   return Yuv{static_cast<std::uint8_t>(16 + 10 * frame), 128, 128};
                               }));
        MovieShape odd;
        odd.Width = 40;
        odd.Height = 24;
        TextureTest::WriteFile(directory, "odd.ogv", MovieTest::EncodeFlatMovie(odd, Yuv{100, 128, 128}));
        // The ramp with its fourth frame refused by libtheora.
        TextureTest::WriteFile(directory, "damaged.ogv",
                               MovieTest::WithDamagedFrame(MovieTest::EncodeMovie(ramp, [](int frame, int, int) {
                                   return Yuv{static_cast<std::uint8_t>(16 + 10 * frame), 128, 128};
                               }), 3));
        // Headers that claim the largest frame an Ogg Theora file can.
        MovieShape small;
        TextureTest::WriteFile(directory, "huge.ogv",
                               MovieTest::WithClaimedSizes(MovieTest::EncodeFlatMovie(small, Yuv{100, 128, 128}),
                                                           {65535, 65535, 1048560, 1048560}));
    }

    // Advances the tree in steps of kStep milliseconds.
    static void Advance(Actor& root, int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += kStep)
            root.UpdateStep(kStep);
    }

    static Win32::MovieTexture* Playing(const Movie& movie)
    {
        return static_cast<Win32::MovieTexture*>(movie.GetMovieTexture());
    }

    static std::unique_ptr<Actor> Load(const std::string& name, const std::string& text)
    {
        TextureTest::WriteFile(s_root + "/movie", name, text);
        return std::unique_ptr<Actor>(LoadActor("movie/" + name));
    }
};

// A scene holding one Movie "clip" of the fields, with an Action track of the keys when given.
std::string MovieScene(const std::string& fields, const std::string& frames = std::string(),
                       const std::string& keys = std::string())
{
    std::string track;
    if (!frames.empty()) {
        // Every key holds its value (interpolation 0).
        std::istringstream tokens(frames);
        std::string attributes;
        for (std::string frame; tokens >> frame;)
            attributes += attributes.empty() ? "0" : " 0";
        track = "\t\t\tAnimators [\r\n"
                "\t\t\t\t\"Vell::TypedAnimator<Vell::Movie::Action>\" {\r\n"
                "\t\t\t\t\tProperty \"Action@Vell::Movie\"\r\n"
                "\t\t\t\t\tFrames [ " + frames + " ]\r\n"
                "\t\t\t\t\tAttributes [ " + attributes + " ]\r\n"
                "\t\t\t\t\tKeys [ " + keys + " ]\r\n"
                "\t\t\t\t}\r\n"
                "\t\t\t]\r\n";
    }
    return "\"Vell::Scene\" {\r\n\tActors [\r\n\t\t\"Vell::Movie\" {\r\n\t\t\tName \"clip\"\r\n" + fields + track +
           "\t\t}\r\n\t]\r\n}\r\n";
}

// Test the key-frame control: Play opens the file (resolved against the scene file's directory,
// looping by Flags) and plays it, Pause holds it, Play of the same file resumes without
// reopening, Play after a change of File opens the new file from its start, Stop closes it.
TEST_F(MovieTests, TheActionTrackPlaysPausesAndStops)
{
    std::unique_ptr<Actor> root = Load("keys.scene", MovieScene("\t\t\tFile \"ramp.ogv\"\r\n\t\t\tFlags 1\r\n",
                                                                "0 2 4 6 8", "0 1 0 0 2"));
    auto* movie = DynamicCast<Movie>(root->FindChild("clip", false));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(Playing(*movie), nullptr) << "loading stores Action and starts nothing";

    root->PlayFromFrame(0);
    Win32::MovieTexture* opened = Playing(*movie);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetFileName(), "movie/ramp.ogv");
    EXPECT_EQ(movie->GetTexture(), opened);

    Advance(*root, 75);
    EXPECT_EQ(opened->GetPlayTime(), 75);
    Advance(*root, 25); // frame 2: Pause
    EXPECT_TRUE(opened->IsPaused());
    Advance(*root, 75);
    EXPECT_EQ(opened->GetPlayTime(), 75);
    Advance(*root, 25); // frame 4: Play, the same file
    EXPECT_EQ(Playing(*movie), opened);
    EXPECT_FALSE(opened->IsPaused());
    EXPECT_EQ(opened->GetPlayTime(), 100);

    movie->SetFile("odd.ogv");
    Advance(*root, 100); // frame 6: Play, another file
    ASSERT_NE(Playing(*movie), nullptr);
    EXPECT_EQ(Playing(*movie)->GetFileName(), "movie/odd.ogv");
    EXPECT_EQ(Playing(*movie)->GetPlayTime(), kStep);
    Advance(*root, 100); // frame 8: Stop
    EXPECT_EQ(Playing(*movie), nullptr);
    EXPECT_EQ(movie->GetTexture(), nullptr);
}

// Test that Play of a file that does not open leaves the movie idle, drawing nothing, and that a
// Movie without an Action track never opens its file.
TEST_F(MovieTests, AMovieThatCannotPlayStaysIdle)
{
    for (const char* file : {"missing.ogv", "ramp.OGV", "mask.png"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<Actor> root =
            Load("idle.scene", MovieScene(std::string("\t\t\tFile \"") + file + "\"\r\n", "0", "0"));
        root->PlayFromFrame(0);
        EXPECT_EQ(Playing(*DynamicCast<Movie>(root->FindChild("clip", false))), nullptr);
    }
    std::unique_ptr<Actor> root = Load("untracked.scene", MovieScene("\t\t\tFile \"ramp.ogv\"\r\n"));
    root->PlayFromFrame(0);
    Advance(*root, 200);
    EXPECT_EQ(Playing(*DynamicCast<Movie>(root->FindChild("clip", false))), nullptr);
    m_recorder.ClearCalls();
    root->AcquireResources();
    root->RenderSubtree();
    root->ReleaseResources();
    EXPECT_TRUE(Calls("DrawTexturedRect2d").empty());
}

// Test that a movie whose headers claim a frame larger than a texture can be leaves the Movie idle
// with the refusal logged, when its key plays it and when the property grid asks for its natural
// size: both run outside any read guard.
TEST_F(MovieTests, AFrameBeyondATextureLeavesTheMovieIdle)
{
    ASSERT_FALSE(ReadGuard::IsActive());
    LogCapture capture;
    std::unique_ptr<Actor> root = Load("huge.scene", MovieScene("\t\t\tFile \"huge.ogv\"\r\n", "0", "0"));
    root->PlayFromFrame(0);
    auto* movie = DynamicCast<Movie>(root->FindChild("clip", false));
    EXPECT_EQ(Playing(*movie), nullptr);
    Advance(*root, 100);
    EXPECT_EQ(Playing(*movie), nullptr);
    Vector2 size;
    EXPECT_EQ(movie->GetNaturalSize(size), Vector2(100.0f, 100.0f));
    const std::string refusal = "Error: The movie \"movie/huge.ogv\" cannot be opened: ";
    const std::size_t first = capture.log.find(refusal);
    ASSERT_NE(first, std::string::npos) << capture.log;
    EXPECT_NE(capture.log.find(refusal, first + 1), std::string::npos) << "the natural size's opening" << capture.log;
    EXPECT_NE(capture.log.find("Movie frame of 1048560 x 1048560 is larger"), std::string::npos) << capture.log;
}

// Test that a movie meeting a frame libtheora refuses, played by its key and advanced with its
// scene outside any read guard as the level view's timer does, stops with the error logged and
// stays drawn, while another movie of the scene plays on. Before, the process ended: the scene
// plays in a child process, which reports what it saw.
TEST_F(MovieTests, ADamagedFrameStopsOnlyItsMovie)
{
    auto body = [] {
        LogCapture capture;
        const std::string scene = MovieScene("\t\t\tFile \"damaged.ogv\"\r\n", "0", "0");
        // A second clip, "sound", playing the ramp beside it.
        const std::string second = "\t\t\"Vell::Movie\" {\r\n\t\t\tName \"sound\"\r\n\t\t\tFile \"ramp.ogv\"\r\n"
                                   "\t\t\tAnimators [\r\n\t\t\t\t\"Vell::TypedAnimator<Vell::Movie::Action>\" {\r\n"
                                   "\t\t\t\t\tProperty \"Action@Vell::Movie\"\r\n\t\t\t\t\tFrames [ 0 ]\r\n"
                                   "\t\t\t\t\tAttributes [ 0 ]\r\n\t\t\t\t\tKeys [ 0 ]\r\n\t\t\t\t}\r\n\t\t\t]\r\n\t\t}\r\n";
        const std::size_t end = scene.rfind("\t]\r\n}");
        std::unique_ptr<Actor> root = Load("damaged.scene", scene.substr(0, end) + second + scene.substr(end));
        root->PlayFromFrame(0);
        Advance(*root, 400);
        Win32::MovieTexture* damaged = Playing(*DynamicCast<Movie>(root->FindChild("clip", false)));
        Win32::MovieTexture* sound = Playing(*DynamicCast<Movie>(root->FindChild("sound", false)));
        return Sprintf("damaged %s stopped %d at %lld; sound stopped %d at %lld; ", damaged ? "kept" : "gone",
                       damaged && damaged->IsStopped(), damaged ? static_cast<long long>(damaged->GetPlayTime()) : -1LL,
                       sound && sound->IsStopped(), sound ? static_cast<long long>(sound->GetPlayTime()) : -1LL) +
               capture.log;
    };
    ASSERT_FALSE(ReadGuard::IsActive());
    // Frames are 40 ms apart, the steps 25 ms: the fourth frame is due at 125 ms.
    TestSupport::ExpectChildReport(body,
                "damaged kept stopped 1 at 125; sound stopped 0 at 400; Error: The movie \"movie/damaged.ogv\" cannot "
                "be played: Assertion failed in file \"Common/Theora\", line 195");
}

// Test that a hidden movie keeps its place: it advances only while visible.
TEST_F(MovieTests, AHiddenMovieDoesNotAdvance)
{
    std::unique_ptr<Actor> root = Load("hidden.scene", MovieScene("\t\t\tFile \"ramp.ogv\"\r\n", "0", "0"));
    auto* movie = DynamicCast<Movie>(root->FindChild("clip", false));
    root->PlayFromFrame(0);
    Advance(*root, 50);
    movie->SetVisible(false);
    Advance(*root, 100);
    EXPECT_EQ(Playing(*movie)->GetPlayTime(), 50);
    movie->SetVisible(true);
    Advance(*root, 25);
    EXPECT_EQ(Playing(*movie)->GetPlayTime(), 75);
}

// Test that a playing movie draws its texture over (0, 0)-Size with the whole texture's
// coordinates, tinted twice by its Color as images are, and reports itself to a collect pass.
TEST_F(MovieTests, APlayingMovieDrawsItsTexture)
{
    std::unique_ptr<Actor> root = Load("drawn.scene", MovieScene("\t\t\tFile \"ramp.ogv\"\r\n"
                                                                 "\t\t\tSize [ 64 48 ]\r\n"
                                                                 "\t\t\tColor 0x80FFFFFF\r\n",
                                                                 "0", "0"));
    auto* movie = DynamicCast<Movie>(root->FindChild("clip", false));
    root->PlayFromFrame(0);
    ASSERT_NE(Playing(*movie), nullptr);
    m_recorder.ClearCalls();
    root->AcquireResources();
    root->RenderSubtree();
    root->ReleaseResources();
    const std::vector<RenderCall> draws = Calls("DrawTexturedRect2d");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Texture, Playing(*movie));
    EXPECT_EQ(draws[0].Points, (std::vector<Vector2>{{0.0f, 0.0f}, {64.0f, 48.0f}}));
    EXPECT_EQ(draws[0].TexCoords, (std::vector<Vector2>{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_EQ(draws[0].Color.GetAlpha(), 0x40);

    ImageTest::RecordingCollector collector;
    RenderState state;
    movie->CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].texture, Playing(*movie));
}

// Test the natural size: the movie's frame size whatever the Size, Graphic's when the file does
// not open.
TEST_F(MovieTests, TheNaturalSizeIsTheFrameSize)
{
    struct Case {
        const char* file;
        Vector2 size;
    } cases[] = {
        {"movie/odd.ogv", {48.0f, 32.0f}},
        {"movie/ramp.ogv", {32.0f, 32.0f}},
        {"movie/missing.ogv", {100.0f, 100.0f}},
        {"", {100.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Movie movie;
        movie.SetFile(c.file);
        movie.SetSize(Vector2(7.0f, 9.0f));
        Vector2 size;
        EXPECT_EQ(movie.GetNaturalSize(size), c.size);
        EXPECT_EQ(movie.GetMovieTexture(), nullptr);
    }
}

// Test that a Movie's properties survive a scene file: written only when they differ from a new
// Movie's, Flags as an unsigned number (all 32 bits kept), read back unchanged.
TEST_F(MovieTests, AMovieIsWrittenToAndReadFromASceneFile)
{
    Scene scene;
    auto* movie = ImageTest::AddChild(scene, new Movie());
    movie->SetName("clip");
    EXPECT_EQ(ActorTest::WriteText(*movie).find("File"), std::string::npos) << "defaults are not written";
    movie->SetFile("clips/intro.ogv");
    movie->SetFlags(0x80000001u);
    movie->SetAction(Movie::Action::Stop);
    const std::string text = ActorTest::WriteText(scene);
    EXPECT_NE(text.find("Flags 2147483649"), std::string::npos) << text;
    EXPECT_NE(text.find("Action 2"), std::string::npos) << text;

    std::unique_ptr<Actor> root = Load("written.scene", text);
    auto* read = DynamicCast<Movie>(root->FindChild("clip", false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFile(), "clips/intro.ogv");
    EXPECT_EQ(read->GetFlags(), 0x80000001u);
    EXPECT_EQ(read->GetAction(), Movie::Action::Stop);
    EXPECT_EQ(ActorTest::WriteText(*root), text);
}

// Test that the editor metadata names the class and lists File, Flags and Action in that order.
TEST(MovieMetadata, ListsFileFlagsAndAction)
{
    const std::string& text = Movie::GetStaticClassInfo().GetMetadata();
    EXPECT_NE(text.find("Name 'Vell::Movie'"), std::string::npos) << text;
    const std::size_t file = text.find("Name 'File' Wildcard 'Video files (*.ogv)|*.ogv'");
    const std::size_t flags = text.find("Metadata::BitMaskProperty { Name 'Flags' BitNames 'Looped' }");
    const std::size_t action = text.find("Metadata::EnumProperty { Name 'Action' Values 'Play,Pause,Stop' Group 1 }");
    ASSERT_NE(action, std::string::npos) << text;
    EXPECT_LT(file, flags);
    EXPECT_LT(flags, action);
}

// Movies drawn through the Direct3D 8 renderer, to confirm the whole chain down to pixels.
class MoviePixels : public DX8Testing::DX8RendererTest {
protected:
    static void SetUpTestSuite()
    {
        s_root = TextureTest::MountTemporaryDirectory();
        const std::string directory = s_root + "/moviepixels";
        std::filesystem::create_directories(directory);
        TextureTest::WriteFile(directory, "tinted.ogv", MovieTest::EncodeTintedMovie());
        TextureTest::WriteFile(directory, "tinted_alpha.ogv", MovieTest::EncodeTintedAlphaMovie());
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(s_root); }

    static constexpr std::uint32_t kBlack = 0xFF000000u;
    static inline std::string s_root;
};

// Test that a playing movie with an alpha movie reaches the screen at its placement, blended by
// the alpha movie's brightness: nothing where it is dark, 200/255 of the colour where bright.
TEST_F(MoviePixels, AMovieReachesTheScreenThroughItsAlpha)
{
    Scene scene;
    auto* movie = ImageTest::AddChild(scene, new Movie());
    movie->SetFile("moviepixels/tinted.ogv");
    movie->SetPosition(10.0f, 10.0f);
    movie->SetSize(Vector2(32.0f, 32.0f));
    movie->ApplyAction();
    ASSERT_NE(movie->GetMovieTexture(), nullptr);
    scene.Update(0);
    DrawFrame(kBlack, [&] { scene.RenderSubtree(); });

    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(14, 14), kBlack, 2));
    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(37, 14), kBlack, 2));
    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(14, 38), 0xFFC80000u, 8));
    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(37, 38), 0xFF0000C8u, 8));
    EXPECT_EQ(m_gameFrame.At(9, 38), kBlack);
    EXPECT_EQ(m_gameFrame.At(42, 38), kBlack);
}

} // namespace
