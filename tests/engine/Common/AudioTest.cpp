// The audio actor: Action keys on a timeline play and stop its file through the sound system
// (checked in the mix and in what FMOD was given), its flags, hidden and inactive actors, the
// volume and pan setters, and reading and writing it in scene files.
#include "Audio.h"

#include "ActorTestSupport.h"
#include "SceneFile.h"
#include "SoundTestSupport.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace ActorTest;
using SoundTest::Constant;
using Vell::Audio;

namespace {

class AudioTest : public SceneFixture, protected SoundTest::ManualMix {
protected:
    // A constant mono sound of the frames beside the test's scene files; its bundle path.
    std::string PutHum(const std::string& name, int frames = 4410)
    {
        const std::string path = PathOf(name);
        const std::string file = FileTest::SharedBundleRoot() / path;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        EXPECT_TRUE(SoundFiles::Write(file, Constant(frames, 1, 8192), 1, 44100));
        return path;
    }
    // Carries out the actor's Action as a key of its track does.
    static void Key(Audio& audio)
    {
        Vell::TypedAnimator<Vell::AudioAction> animator;
        Audio::Play(audio, animator, 0);
    }
    int PriorityOf(int handle)
    {
        int priority = -1;
        EXPECT_EQ(FMOD_Channel_GetPriority(FModChannelOf(handle), &priority), FMOD_OK);
        return priority;
    }
};

// A root whose "voice" plays its file at frames 1 and 3, beside the scene file.
std::string VoiceScene(const std::string& fields)
{
    return R"(
"Vell::Scene" {
    Name "root"
    Actors [
        "Vell::Audio" {
            Name "voice"
            File "hum.wav"
)" + fields + R"(
            Animators [
                "Vell::TypedAnimator<Vell::Audio::Action>" {
                    Property "Action@Vell::Audio"
                    Frames [ 1 3 ]
                    Attributes [ 0 0 ]
                    Keys [ 0 0 ]
                }
            ]
        }
    ]
}
)";
}

// Test that a Play key starts the file, resolved beside the scene file, in its group at its
// volume, pan and priority, at once and without a fade; flags pick stream and looping.
TEST_F(AudioTest, PlayKeysStartTheFileWithItsParameters)
{
    PutHum("hum.wav", 1000);
    const struct {
        unsigned int flags;
        int fmodPriority;
        bool loops;
    } rows[] = {{0, 216, false}, {2, 88, false}, {4, 216, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        PutFile("voice.scene", VoiceScene("Volume 0.25 Pan -0.5 Priority 0.7 Group 12 Flags " + std::to_string(row.flags)));
        const std::unique_ptr<Vell::Actor> root(Vell::LoadActor(PathOf("voice.scene")));
        auto* voice = static_cast<Audio*>(root->GetChild("voice", false));
        root->PlayFromFrame(0);
        EXPECT_EQ(voice->GetChannelHandle(), 0);
        root->Update(50);
        const int handle = voice->GetChannelHandle();
        ASSERT_NE(handle, 0);
        EXPECT_EQ(Sounds().FindPlayingChannel(PathOf("hum.wav"), 0), handle);
        EXPECT_EQ(PriorityOf(handle), row.fmodPriority);
        Sounds().PauseGroup(Vell::SoundGroupType::SFX_SUB_4, 0.0f);
        EXPECT_EQ(SoundFiles::Peak(Mix(10)), 0.0f) << "plays in SFX_SUB_4";
        Sounds().ResumeGroup(Vell::SoundGroupType::SFX_SUB_4, 0.0f);
        const std::vector<float> mix = Mix(1500);
        EXPECT_FLOAT_EQ(mix[0], 0.25f * 0.25f);
        EXPECT_FLOAT_EQ(mix[1], 0.25f * 0.25f * 0.5f);
        EXPECT_EQ(mix[2 * 1200] != 0.0f, row.loops);
        Sounds().StopAll();
    }
}

// Test that a second Play key fades the first sound out over FadeTime while the second starts,
// unless Continual lets the first play on; destroying the actor stops it the same way.
TEST_F(AudioTest, ASecondPlayFadesTheFirstOutUnlessContinual)
{
    PutHum("hum.wav", 44100);
    for (const bool continual : {false, true}) {
        SCOPED_TRACE(continual ? "Continual" : "plain");
        PutFile("voice.scene", VoiceScene(std::string("FadeTime 0.25") + (continual ? " Flags 1" : "")));
        std::unique_ptr<Vell::Actor> root(Vell::LoadActor(PathOf("voice.scene")));
        auto* voice = static_cast<Audio*>(root->GetChild("voice", false));
        root->PlayFromFrame(0);
        root->Update(50);
        const int first = voice->GetChannelHandle();
        root->Update(100);
        const int second = voice->GetChannelHandle();
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        EXPECT_NE(first, second);
        Sounds().Update(0.125f);
        EXPECT_FLOAT_EQ(FModVolumeOf(first), continual ? 0.5f : 0.25f);
        EXPECT_FLOAT_EQ(FModVolumeOf(second), 0.5f);
        Sounds().Update(0.125f);
        Sounds().Update(0.125f);
        EXPECT_EQ(FModChannelOf(first) != nullptr, continual);

        root.reset();
        for (int i = 0; i < 3; ++i)
            Sounds().Update(0.125f);
        EXPECT_EQ(FModChannelOf(second) != nullptr, continual) << "after the actor went";
        Sounds().StopAll();
    }
}

// Test that a hidden actor stops its previous sound on a Play key but starts nothing, that an
// inactive one does nothing at all, and that a Stop key stops.
TEST_F(AudioTest, HiddenActorsStartNothingAndInactiveOnesDoNothing)
{
    Audio audio;
    audio.SetFile("/" + PutHum("hum.wav", 44100));
    Key(audio);
    const int first = audio.GetChannelHandle();
    ASSERT_NE(first, 0);

    audio.SetAttribute(Vell::Actor::HiddenWhileEditing, true);
    Vell::SetEditorMode(2);
    Key(audio);
    EXPECT_EQ(audio.GetChannelHandle(), first) << "inactive";
    EXPECT_NE(FModChannelOf(first), nullptr);

    Vell::SetEditorMode(0);
    Key(audio);
    EXPECT_EQ(audio.GetChannelHandle(), 0) << "hidden";
    EXPECT_EQ(FModChannelOf(first), nullptr);

    audio.SetAttribute(Vell::Actor::HiddenWhileEditing, false);
    Key(audio);
    const int second = audio.GetChannelHandle();
    ASSERT_NE(second, 0);
    audio.SetAction(Vell::AudioAction::Stop);
    EXPECT_NE(FModChannelOf(second), nullptr) << "setting Action only stores it";
    Key(audio);
    EXPECT_EQ(audio.GetChannelHandle(), 0);
    EXPECT_EQ(FModChannelOf(second), nullptr);
}

// Test that Volume and Pan reach the channel when they change, and only then; without a sound
// they are only stored. Priority is clamped to 0..1.
TEST_F(AudioTest, VolumeAndPanReachTheChannelOnlyWhenTheyChange)
{
    Audio audio;
    audio.SetVolume(0.75f);
    audio.SetPan(0.5f);
    audio.SetFile("/" + PutHum("hum.wav", 44100));
    audio.SetPriority(1.5f);
    Key(audio);
    const int handle = audio.GetChannelHandle();
    EXPECT_FLOAT_EQ(FModVolumeOf(handle), 0.75f);
    EXPECT_EQ(PriorityOf(handle), 127 + 128);

    ASSERT_EQ(FMOD_Channel_SetVolume(FModChannelOf(handle), 0.3f), FMOD_OK);
    audio.SetVolume(0.75f);
    audio.SetPan(0.5f);
    EXPECT_FLOAT_EQ(FModVolumeOf(handle), 0.3f);
    audio.SetPan(-1.0f);
    EXPECT_FLOAT_EQ(FModVolumeOf(handle), 0.75f);
    float pan = 0.0f;
    EXPECT_EQ(FMOD_Channel_GetPan(FModChannelOf(handle), &pan), FMOD_OK);
    EXPECT_FLOAT_EQ(pan, -1.0f);

    audio.Stop();
    audio.SetPriority(-2.0f);
    Key(audio);
    EXPECT_EQ(PriorityOf(audio.GetChannelHandle()), 128);
}

// Test that an audio actor is written with its changed properties and read back the same, and
// that a copy takes the properties but not the sound.
TEST_F(AudioTest, ReadsAndWritesThroughSceneFiles)
{
    Audio audio;
    audio.SetName("voice");
    audio.SetFile("/" + PutHum("hum.wav"));
    audio.SetFlags(Audio::Streamed | Audio::Looped);
    audio.SetFadeTime(1.5f);
    audio.SetVolume(0.25f);
    audio.SetPan(-0.75f);
    audio.SetAction(Vell::AudioAction::Stop);
    audio.SetGroup(Vell::SoundGroupType::UI_SUB_1);
    audio.SetPriority(0.125f);
    const std::string text = WriteText(audio);
    for (const char* field : {"Action 1", "Flags 6", "Group 16", "Priority 0.12500", "FadeTime 1.50000",
                              "Volume 0.25000", "Pan -0.75000"})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in\n" << text;
    EXPECT_EQ(WriteText(*std::unique_ptr<Audio>(new Audio)).find("Volume"), std::string::npos)
        << "defaults are not written";

    const std::unique_ptr<Vell::Actor> read(Vell::LoadActor(PutFile("audio.scene", text)));
    ASSERT_EQ(read->GetClassInfo(), &Audio::GetStaticClassInfo());
    EXPECT_EQ(WriteText(*read), text);

    audio.SetAction(Vell::AudioAction::Play);
    Key(audio);
    ASSERT_NE(audio.GetChannelHandle(), 0);
    const std::unique_ptr<Vell::Actor> copy(audio.Clone());
    EXPECT_EQ(static_cast<Audio&>(*copy).GetChannelHandle(), 0);
    EXPECT_EQ(static_cast<Audio&>(*copy).GetFile(), audio.GetFile());
}

} // namespace
