// The sound system over the FMOD stand-in: what plays is checked in the mix (volume, pan,
// groups, ends), fades and ramps in the volumes FMOD was given, sounds and their budget, handles,
// the memory hooks and the FMOD error log. Sound files come from the shared bundle root.
#include "SoundSystem.h"

#include "ChannelGroup.h"
#include "SoundInstance.h"
#include "SoundTestSupport.h"
#include "Strings.h"
#include "VarManager.h"

#include "../../ZoraSources/Common/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using SoundFiles::Expected;
using SoundFiles::MaxDifference;
using SoundFiles::Peak;
using SoundTest::Constant;
using SoundTest::PutSound;
using Vell::SoundGroupType;

namespace {

class SoundSystemTest : public SoundTest::SoundFixture {};

// Test that a play starts paused in its group and is heard, once resumed, at the volume and pan
// set through its handle.
TEST_F(SoundSystemTest, PlaysAreHeardAtTheirVolumeAndPan)
{
    const std::vector<short> samples = SoundFiles::Ramp(4000, 2);
    const int handle = Sounds().PlaySound(SoundGroupType::SFX_SUB_0, PutSound("ramp.wav", samples, 2));
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Peak(Mix(300)), 0.0f) << "a new channel starts paused";
    Sounds().SetChannelVolume(handle, 0.5f, 0.0f);
    Sounds().SetChannelPan(handle, -0.5f, 0.0f);
    Sounds().ResumeChannel(handle, 0.0f);
    EXPECT_LT(MaxDifference(Mix(4000), Expected(samples, 2, 0.5f, -0.5f)), 1e-6f);
}

// Test that streams decode from the bundles while they play, in each format, and free their
// slot after their last frame.
TEST_F(SoundSystemTest, StreamsDecodeFromTheBundlesWhileTheyPlay)
{
    const std::vector<short> samples = SoundFiles::Sine(50000, 2, 44100, 441.0);
    for (const auto& [name, format] : {std::pair{"tone.wav", SoundFiles::Format::Wav},
                                       {"tone.ogg", SoundFiles::Format::Ogg},
                                       {"tone.mp3", SoundFiles::Format::Mp3}}) {
        SCOPED_TRACE(name);
        const int handle = Sounds().PlayStream(SoundGroupType::MUSIC_SUB_1, PutSound(name, samples, 2, 44100, format));
        ASSERT_NE(handle, 0);
        Sounds().ResumeChannel(handle, 0.0f);
        const std::vector<float> mix = Mix(50000);
        EXPECT_GT(Peak(mix), 0.45f);
        if (format == SoundFiles::Format::Wav) {
            EXPECT_LT(MaxDifference(mix, Expected(samples, 2, 1.0f, 0.0f)), 1e-6f);
        }
        Mix(5000);
        Sounds().Update(0.02f);
        EXPECT_TRUE(Sounds().GetChannel(handle & 15).IsFree());
    }
}

// Test that pausing a group silences its branch of the tree and nothing else, and that MASTER
// silences everything until it is resumed.
TEST_F(SoundSystemTest, APausedGroupSilencesItsBranch)
{
    const std::string music = PutSound("music.wav", Constant(44100, 1, 8192), 1);
    const std::string effect = PutSound("effect.wav", Constant(44100, 1, 4096), 1);
    for (const auto& [name, group] : {std::pair{music, SoundGroupType::MUSIC_SUB_0}, {effect, SoundGroupType::SFX_SUB_1}})
        Sounds().ResumeChannel(Sounds().PlaySound(group, name), 0.0f);
    const struct {
        SoundGroupType group;
        bool pause;
        float heard; // each side
    } steps[] = {
        {SoundGroupType::MASTER, false, 0.375f}, {SoundGroupType::MUSIC, true, 0.125f},
        {SoundGroupType::MASTER, true, 0.0f},    {SoundGroupType::MASTER, false, 0.125f},
        {SoundGroupType::MUSIC, false, 0.375f},  {SoundGroupType::SFX, true, 0.25f},
    };
    for (const auto& step : steps) {
        if (step.pause)
            Sounds().PauseGroup(step.group, 0.0f);
        else
            Sounds().ResumeGroup(step.group, 0.0f);
        Sounds().Update(0.02f);
        const std::vector<float> mix = Mix(100);
        EXPECT_FLOAT_EQ(mix.front(), step.heard) << static_cast<int>(step.group) << (step.pause ? " paused" : " resumed");
        EXPECT_FLOAT_EQ(mix.back(), step.heard);
    }
}

// Test that the slot of a channel is freed by the update after its last sample, not before.
TEST_F(SoundSystemTest, TheSlotIsFreedByTheUpdateAfterTheLastSample)
{
    const int handle = Sounds().PlaySound(SoundGroupType::UI, PutSound("click.wav", SoundFiles::Ramp(1000, 1), 1));
    const int slot = handle & 15;
    Sounds().ResumeChannel(handle, 0.0f);
    Mix(999);
    Sounds().Update(0.02f);
    EXPECT_EQ(Sounds().GetChannel(slot).GetHandle(), handle);
    Mix(1);
    EXPECT_EQ(Sounds().GetChannel(slot).GetHandle(), handle);
    Sounds().Update(0.02f);
    EXPECT_TRUE(Sounds().GetChannel(slot).IsFree());
}

// Test that the end of a channel that FMOD reports after its slot was given to a new play leaves
// the new play alone, and that the old handle addresses nothing.
TEST_F(SoundSystemTest, AStaleChannelEndLeavesTheReusedSlotAlone)
{
    const std::string name = PutSound("tone.wav", Constant(44100, 1, 8192), 1);
    const int first = Sounds().PlaySound(SoundGroupType::SFX_SUB_0, name);
    Sounds().StopChannel(first, 0.0f);
    const int second = Sounds().PlaySound(SoundGroupType::SFX_SUB_0, name);
    ASSERT_EQ(first & 15, second & 15);
    EXPECT_NE(first, second);
    Sounds().ResumeChannel(second, 0.0f);
    // The update delivers the first channel's end.
    Sounds().Update(0.02f);
    EXPECT_EQ(Sounds().GetChannel(second & 15).GetHandle(), second);
    Sounds().SetChannelVolume(first, 0.0f, 0.0f);
    Sounds().StopChannel(first, 0.0f);
    EXPECT_FLOAT_EQ(Mix(10).back(), 0.25f);
    Sounds().StopChannel(second, 0.0f);
    EXPECT_EQ(Peak(Mix(10)), 0.0f);
}

// Test the handle arithmetic: the generation above the slot, unsigned up to the sign bit, and no
// generation whose low 28 bits are 0.
TEST_F(SoundSystemTest, HandlesCarryTheGenerationAboveTheSlot)
{
    EXPECT_EQ(Vell::SoundSystem::MakeHandle(1, 3), 0x13);
    EXPECT_EQ(Vell::SoundSystem::MakeHandle(0x0FFFFFFF, 15), -1);
    EXPECT_EQ(Vell::SoundSystem::MakeHandle(0x08000000, 0), static_cast<int>(0x80000000u));
    EXPECT_EQ(Vell::SoundSystem::MakeHandle(0x10000001, 3), 0x13);
    EXPECT_EQ(Vell::SoundSystem::NextGeneration(0), 1u);
    EXPECT_EQ(Vell::SoundSystem::NextGeneration(0x0FFFFFFF), 0x10000001u);
    EXPECT_EQ(Vell::SoundSystem::NextGeneration(0xFFFFFFFF), 1u);

    const std::string name = PutSound("tone.wav", Constant(4410, 1, 8192), 1);
    const int first = Sounds().PlaySound(SoundGroupType::SFX, name);
    Sounds().StopChannel(first, 0.0f);
    const int second = Sounds().PlaySound(SoundGroupType::SFX, name);
    EXPECT_EQ(first & 15, second & 15);
    EXPECT_EQ(static_cast<unsigned>(second) >> 4, (static_cast<unsigned>(first) >> 4) + 1);
}

// Test that a group resumed without a fade after a faded pause is heard at full volume again,
// also when the resume comes while the pause still fades.
TEST_F(SoundSystemTest, AGroupResumedWithoutFadeAfterAFadedPauseIsHeard)
{
    const int handle = Sounds().PlaySound(SoundGroupType::SFX_SUB_2, PutSound("hum.wav", Constant(4410, 1, 8192), 1));
    Sounds().SetChannelLoopCount(handle, -1);
    Sounds().ResumeChannel(handle, 0.0f);
    Sounds().PauseGroup(SoundGroupType::SFX_SUB_2, 0.5f);
    const float written[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float volume : written) {
        Sounds().Update(0.125f);
        EXPECT_FLOAT_EQ(FModGroupVolume(SoundGroupType::SFX_SUB_2), volume);
    }
    Sounds().Update(0.125f);
    EXPECT_TRUE(Sounds().GetGroup(SoundGroupType::SFX_SUB_2)->IsPaused());
    EXPECT_EQ(Peak(Mix(100)), 0.0f);
    Sounds().ResumeGroup(SoundGroupType::SFX_SUB_2, 0.0f);
    Sounds().Update(0.125f);
    EXPECT_FLOAT_EQ(Mix(100).back(), 0.25f);

    Sounds().PauseGroup(SoundGroupType::SFX_SUB_2, 0.5f);
    Sounds().Update(0.125f);
    Sounds().ResumeGroup(SoundGroupType::SFX_SUB_2, 0.0f);
    for (int i = 0; i < 6; ++i)
        Sounds().Update(0.125f);
    EXPECT_FALSE(Sounds().GetGroup(SoundGroupType::SFX_SUB_2)->IsPaused());
    EXPECT_FLOAT_EQ(Mix(100).back(), 0.25f);

    // A resume with a fade brings the volume up over it.
    Sounds().PauseGroup(SoundGroupType::SFX_SUB_2, 0.0f);
    Sounds().ResumeGroup(SoundGroupType::SFX_SUB_2, 0.25f);
    Sounds().Update(0.125f);
    EXPECT_FLOAT_EQ(FModGroupVolume(SoundGroupType::SFX_SUB_2), 0.5f);
    Sounds().Update(0.125f);
    EXPECT_FLOAT_EQ(FModGroupVolume(SoundGroupType::SFX_SUB_2), 1.0f);
}

// Test the steps of the channel's ramps and fades, one update after another: each update writes
// the next value, and a stop fade stops the channel one update after it reached 0. A paused
// channel does not advance them.
TEST_F(SoundSystemTest, RampsAndFadesWriteTheirStepsThenEnd)
{
    const std::string name = PutSound("long.wav", Constant(44100, 1, 8192), 1);
    const struct {
        const char* what;
        float start; // the volume written before
        void (*begin)(Vell::SoundSystem&, int);
        float fadeIn;
        std::vector<float> volumes;
        bool stops;
    } rows[] = {
        {"stop fade 0.5", 1.0f, [](Vell::SoundSystem& s, int h) { s.StopChannel(h, 0.5f); }, 0.0f,
         {0.75f, 0.5f, 0.25f, 0.0f}, true},
        {"volume ramp to 0", 1.0f, [](Vell::SoundSystem& s, int h) { s.SetChannelVolume(h, 0.0f, 0.5f); }, 0.0f,
         {0.75f, 0.375f, 0.09375f, 0.0f}, false},
        {"stop fade from 0.5", 0.5f, [](Vell::SoundSystem& s, int h) { s.StopChannel(h, 0.25f); }, 0.0f,
         {0.25f, 0.0f}, true},
        {"fade-in 0.25", 1.0f, [](Vell::SoundSystem&, int) {}, 0.25f, {0.5f, 1.0f}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int handle = Sounds().PlaySound(SoundGroupType::SFX, name);
        Sounds().SetChannelVolume(handle, row.start, 0.0f);
        row.begin(Sounds(), handle);
        // Paused: nothing moves.
        Sounds().Update(0.125f);
        EXPECT_FLOAT_EQ(FModVolumeOf(handle), row.start);
        Sounds().ResumeChannel(handle, row.fadeIn);
        for (float volume : row.volumes) {
            Sounds().Update(0.125f);
            EXPECT_FLOAT_EQ(FModVolumeOf(handle), volume);
        }
        Sounds().Update(0.125f);
        EXPECT_EQ(Sounds().GetChannel(handle & 15).IsFree(), row.stops);
        Sounds().StopAll();
    }

    const int panned = Sounds().PlaySound(SoundGroupType::SFX, name);
    Sounds().ResumeChannel(panned, 0.0f);
    Sounds().SetChannelPan(panned, 1.0f, 0.25f);
    for (float pan : {0.5f, 1.0f}) {
        Sounds().Update(0.125f);
        float written = 0.0f;
        EXPECT_EQ(FMOD_Channel_GetPan(FModChannelOf(panned), &written), FMOD_OK);
        EXPECT_FLOAT_EQ(written, pan);
    }
}

// Test that channel priorities put every stream above every sound loaded whole.
TEST_F(SoundSystemTest, PrioritiesRankStreamsAboveSounds)
{
    const std::string name = PutSound("p.wav", Constant(4410, 1, 100), 1);
    const std::string streamName = PutSound("s.wav", Constant(4410, 1, 100), 1);
    const struct {
        bool streamed;
        int priority;
        int fmod;
    } rows[] = {{false, 0, 128}, {false, 200, 200}, {true, 200, 72}, {true, 0, 0}, {false, 88, 216}, {true, 88, 88}};
    for (const auto& row : rows) {
        const int handle = row.streamed ? Sounds().PlayStream(SoundGroupType::MUSIC, streamName)
                                        : Sounds().PlaySound(SoundGroupType::SFX, name);
        Sounds().SetChannelPriority(handle, row.priority);
        int priority = -1;
        EXPECT_EQ(FMOD_Channel_GetPriority(FModChannelOf(handle), &priority), FMOD_OK);
        EXPECT_EQ(priority, row.fmod) << row.priority << (row.streamed ? " stream" : " sound");
    }
}

// Test that sounds are shared by name, and that loading beyond 85 per cent of the budget unloads
// the least recently requested sounds that do not play, starting the walk over after each.
TEST_F(SoundSystemTest, TheBudgetUnloadsTheLeastRecentlyRequestedIdleSounds)
{
    std::string names[4];
    for (int i = 0; i < 4; ++i)
        names[i] = PutSound("s" + std::to_string(i) + ".wav", Constant(20000, 1, 100), 1);
    const unsigned int base = Sounds().GetMemoryUsage();
    Vell::SoundInstance* first = Sounds().LoadSound(names[0], false);
    const unsigned int each = Sounds().GetMemoryUsage() - base;
    EXPECT_GE(each, 40000u);
    EXPECT_EQ(Sounds().LoadSound(names[0], true), first);
    Sounds().LoadSound(names[1], false);
    Sounds().LoadSound(names[2], false);
    EXPECT_EQ(Sounds().PlaySound(SoundGroupType::SFX, names[1]) & 15, 0);
    EXPECT_EQ(Sounds().FindSound(names[1]), Sounds().GetChannel(0).GetSound()) << "a play shares the loaded sound";
    EXPECT_EQ(Sounds().GetLoadOrder(), (std::vector<std::string>{names[0], names[2], names[1]}));

    // Room for three and a half sounds: the fourth makes the oldest idle one (names[0]) go;
    // names[2] stays because the usage is below the line again.
    Sounds().SetMemoryBudget(static_cast<unsigned int>((base + each * 3.5) / 0.85));
    ASSERT_NE(Sounds().LoadSound(names[3], false), nullptr);
    EXPECT_EQ(Sounds().GetLoadOrder(), (std::vector<std::string>{names[2], names[1], names[3]}));
    EXPECT_EQ(Sounds().FindSound(names[0]), nullptr);

    // With room for one: the playing names[1] is passed over, every idle one goes.
    Sounds().SetMemoryBudget(static_cast<unsigned int>((base + each * 1.5) / 0.85));
    ASSERT_NE(Sounds().LoadSound(names[0], false), nullptr);
    EXPECT_EQ(Sounds().GetLoadOrder(), (std::vector<std::string>{names[1], names[0]}));
    EXPECT_EQ(Sounds().FindPlayingChannel(names[1], 0), Sounds().GetChannel(0).GetHandle());
    EXPECT_EQ(Sounds().FindPlayingChannel(names[1], Sounds().GetChannel(0).GetHandle()), 0);
    EXPECT_EQ(Sounds().FindPlayingChannel(names[0], 0), 0);
}

// Test that a file that cannot be played gives no handle and logs FMOD's error and the name.
TEST_F(SoundSystemTest, MissingFilesPlayNothingAndLogWhy)
{
    LogCapture capture;
    EXPECT_EQ(Sounds().PlayStream(SoundGroupType::MUSIC, "sounds/nowhere.ogg"), 0);
    EXPECT_NE(capture.log.find("Error: FMOD Error (" + std::to_string(FMOD_ERR_FILE_NOTFOUND) +
                               ") at file \"Common/SoundInstance\", line "),
              std::string::npos)
        << capture.log;
    EXPECT_NE(capture.log.find(": File not found.\n"), std::string::npos) << capture.log;
    EXPECT_NE(capture.log.find("Error: Failed to create stream \"sounds/nowhere.ogg\"\n"), std::string::npos)
        << capture.log;
    EXPECT_TRUE(Sounds().GetLoadOrder().empty());
    // Out of the tree: a damaged scene file's group plays nothing.
    EXPECT_EQ(Sounds().PlaySound(static_cast<SoundGroupType>(17), PutSound("x.wav", Constant(10, 1, 1), 1)), 0);
}

// Test that a start-up whose version query fails is a failed start-up, as a failed Init is: the
// error is logged, the system stays inert, and the next start-up that can ask succeeds.
TEST(SoundSystemStartUp, AFailedVersionQueryFailsTheStartUp)
{
    Vell::SoundSystem& sounds = *Vell::SoundSystem::Instance();
    const std::string sound = PutSound("start.wav", Constant(100, 1, 1000), 1);
    LogCapture capture;
    FModSimulateVersionFailure(FMOD_ERR_UNSUPPORTED);
    const bool started = sounds.Initialize();
    FModSimulateVersionFailure(FMOD_OK);
    EXPECT_FALSE(started);
    EXPECT_EQ(sounds.GetFModSystem(), nullptr);
    EXPECT_EQ(sounds.PlaySound(SoundGroupType::MUSIC, sound), 0);
    EXPECT_EQ(sounds.GetGroup(SoundGroupType::MASTER), nullptr);
    EXPECT_NE(capture.log.find("Error: FMOD Error (" + std::to_string(FMOD_ERR_UNSUPPORTED) +
                               ") at file \"Common/SoundSystem\", line "),
              std::string::npos)
        << capture.log;

    ASSERT_TRUE(sounds.Initialize());
    ASSERT_NE(sounds.GetGroup(SoundGroupType::MASTER), nullptr);
    EXPECT_NE(sounds.PlaySound(SoundGroupType::MUSIC, sound), 0);
    sounds.StopAll();
}

TEST_F(SoundSystemTest, UnloadingANameNeverLoadedIsFatal)
{
    EXPECT_EQ(FileTest::FailureSiteOf([&] { Sounds().UnloadSound("sounds/never.wav"); }), "Common/SoundSystem:287");
}

// Test that FMOD's memory is counted from any thread and published by the update as
// "FModMemoryUsage" in MiB.
TEST_F(SoundSystemTest, FModMemoryIsCountedOnEveryThreadAndPublishedByTheUpdate)
{
    const std::string name = PutSound("big.wav", Constant(300000, 2, 100), 2);
    const std::int64_t before = Vell::SoundSystem::GetHookedMemory();
    FMOD_SOUND* sound = nullptr;
    std::thread([&] {
        EXPECT_EQ(FMOD_System_CreateSound(Sounds().GetFModSystem(), name.c_str(), FMOD_DEFAULT, nullptr, &sound),
                  FMOD_OK);
    }).join();
    const std::int64_t during = Vell::SoundSystem::GetHookedMemory();
    EXPECT_GE(during - before, 300000 * 2 * 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(Vell::SoundSystem::PublishIntervalMs + 20));
    Sounds().Update(0.0f);
    EXPECT_EQ(Vell::VarManager::Instance()->GetString("FModMemoryUsage"),
              Vell::Sprintf("%.6f", static_cast<float>(static_cast<double>(during) / 1048576.0)));
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    EXPECT_EQ(Vell::SoundSystem::GetHookedMemory(), before);
}

// Test that every group carries a reverb unit that is bypassed and active.
TEST_F(SoundSystemTest, EveryGroupCarriesABypassedActiveReverb)
{
    for (int i = 0; i < Vell::SoundSystem::GroupCount; ++i) {
        FMOD_DSP* reverb = Sounds().GetGroup(static_cast<SoundGroupType>(i))->GetReverb();
        FMOD_BOOL bypass = 0;
        FMOD_BOOL active = 0;
        EXPECT_EQ(FMOD_DSP_GetBypass(reverb, &bypass), FMOD_OK);
        EXPECT_EQ(FMOD_DSP_GetActive(reverb, &active), FMOD_OK);
        EXPECT_TRUE(bypass && active) << i;
    }
}

} // namespace
