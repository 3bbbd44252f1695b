// Helpers of the sound tests: sound files written with libsndfile into the bundle root that the
// tests of a binary share (one directory per test), and a fixture that takes the engine's mixer
// off the output device, so that each test mixes by hand and reads exactly what was mixed.
#pragma once

#include "ChannelGroup.h"
#include "FileTestSupport.h"
#include "SoundFiles.h"
#include "SoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SoundTest {

// The bundle path of a file in the running test's own directory.
inline std::string PathOf(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("sounds/") + test->test_suite_name() + "." + test->name() + "/" + name;
}

// Writes a sound file there; returns its bundle path.
inline std::string PutSound(const std::string& name, const std::vector<short>& samples, int channels,
                            int rate = 44100, SoundFiles::Format format = SoundFiles::Format::Wav)
{
    const std::string path = PathOf(name);
    const std::string file = FileTest::SharedBundleRoot() / path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    EXPECT_TRUE(SoundFiles::Write(file, samples, channels, rate, format)) << file;
    return path;
}

// Frames of one constant value.
inline std::vector<short> Constant(int frames, int channels, short value)
{
    return std::vector<short>(static_cast<std::size_t>(frames * channels), value);
}

// Takes the engine's mixer off the output device while it exists, so that the test mixes by
// hand and reads exactly what was mixed; every sound is stopped and every group resumed at
// both ends.
class ManualMix {
public:
    ManualMix() : m_sounds(Vell::SoundSystem::Instance())
    {
        FileTest::SharedBundleRoot();
        EXPECT_NE(m_sounds->GetFModSystem(), nullptr);
        EXPECT_EQ(FModSetManualMix(m_sounds->GetFModSystem(), 1), FMOD_OK);
        Reset();
    }
    ~ManualMix()
    {
        Reset();
        FModSetManualMix(m_sounds->GetFModSystem(), 0);
    }
    ManualMix(const ManualMix&) = delete;
    ManualMix& operator=(const ManualMix&) = delete;

    Vell::SoundSystem& Sounds() { return *m_sounds; }
    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(FModMix(m_sounds->GetFModSystem(), out.data(), frames), FMOD_OK);
        return out;
    }
    // The FMOD channel of a live handle (null for a stale one).
    FMOD_CHANNEL* FModChannelOf(int handle)
    {
        const Vell::SoundChannel& slot = m_sounds->GetChannel(static_cast<int>(static_cast<unsigned>(handle) & 15u));
        return slot.GetHandle() == handle ? slot.GetFModChannel() : nullptr;
    }
    float FModVolumeOf(int handle)
    {
        float volume = -1.0f;
        EXPECT_EQ(FMOD_Channel_GetVolume(FModChannelOf(handle), &volume), FMOD_OK);
        return volume;
    }
    float FModGroupVolume(Vell::SoundGroupType group)
    {
        float volume = -1.0f;
        EXPECT_EQ(FMOD_ChannelGroup_GetVolume(m_sounds->GetGroup(group)->GetFModGroup(), &volume), FMOD_OK);
        return volume;
    }

private:
    void Reset()
    {
        m_sounds->StopAll();
        m_sounds->Update(0.0f);
        for (int i = 0; i < Vell::SoundSystem::GroupCount; ++i)
            m_sounds->ResumeGroup(static_cast<Vell::SoundGroupType>(i), 0.0f);
        m_sounds->SetMemoryBudget(Vell::SoundSystem::DefaultMemoryBudget);
    }

    Vell::SoundSystem* m_sounds;
};

class SoundFixture : public ::testing::Test, protected ManualMix {};

} // namespace SoundTest
