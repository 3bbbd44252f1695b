// The FMOD Ex stand-in on its own: what the mixer makes of sounds and streams, channels, groups
// and priorities, when channel ends are reported, the memory hooks and the output device.
// Sound files are written into a temporary directory and opened by path (no file hooks).
#include "FMod.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using SoundFiles::Expected;
using SoundFiles::Format;
using SoundFiles::MaxDifference;

namespace {

struct EndRecord {
    FMOD_CHANNEL* channel;
    std::thread::id thread;
};
std::vector<EndRecord> g_ends;

FMOD_RESULT RecordEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
        g_ends.push_back({channel, std::this_thread::get_id()});
    return FMOD_OK;
}

class FModTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vell-fmod-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        g_ends.clear();
        ASSERT_EQ(FMOD_System_Create(&m_system), FMOD_OK);
        ASSERT_EQ(FMOD_System_Init(m_system, 4, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_EQ(FModSetManualMix(m_system, 1), FMOD_OK);
    }
    void TearDown() override
    {
        if (m_system) {
            EXPECT_EQ(FMOD_System_Release(m_system), FMOD_OK);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string Put(const std::string& name, const std::vector<short>& samples, int channels, int rate = 44100,
                    Format format = Format::Wav)
    {
        const std::string path = m_dir + "/" + name;
        EXPECT_TRUE(SoundFiles::Write(path, samples, channels, rate, format)) << path;
        return path;
    }
    FMOD_SOUND* Load(const std::string& path, FMOD_MODE mode = FMOD_DEFAULT)
    {
        FMOD_SOUND* sound = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(m_system, path.c_str(), mode, nullptr, &sound), FMOD_OK) << path;
        return sound;
    }
    FMOD_CHANNEL* Start(FMOD_SOUND* sound)
    {
        FMOD_CHANNEL* channel = nullptr;
        EXPECT_EQ(FMOD_System_PlaySound(m_system, FMOD_CHANNEL_FREE, sound, 0, &channel), FMOD_OK);
        return channel;
    }
    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(FModMix(m_system, out.data(), frames), FMOD_OK);
        return out;
    }
    static bool IsPlaying(FMOD_CHANNEL* channel)
    {
        FMOD_BOOL playing = 0;
        EXPECT_EQ(FMOD_Channel_IsPlaying(channel, &playing), FMOD_OK);
        return playing != 0;
    }

    FMOD_SYSTEM* m_system = nullptr;
    std::string m_dir;
};

// Test that an initialised system (its output device opened where there is one) leaves the
// process's signals alone: SIGINT and SIGTERM still end the program.
TEST_F(FModTest, InterruptAndTerminateStillEndTheProcess)
{
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signalNumber;
    }
}

// Test that a channel's samples reach the mix at its volume and pan, mono on both sides.
TEST_F(FModTest, ChannelSamplesAtItsVolumeAndPan)
{
    const struct {
        int channels;
        float volume;
        float pan;
    } rows[] = {{1, 1.0f, 0.0f}, {1, 0.5f, -1.0f}, {1, 0.8f, 0.25f}, {2, 1.0f, 0.0f}, {2, 0.25f, 0.5f}, {2, 0.6f, -0.75f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << " channels, volume " << row.volume << ", pan " << row.pan);
        const std::vector<short> samples = SoundFiles::Ramp(3000, row.channels);
        FMOD_SOUND* sound = Load(Put("ramp.wav", samples, row.channels));
        FMOD_CHANNEL* channel = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(m_system, FMOD_CHANNEL_FREE, sound, 1, &channel), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_SetVolume(channel, row.volume), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_SetPan(channel, row.pan), FMOD_OK);
        // Paused: nothing is heard and the channel does not move on.
        EXPECT_EQ(SoundFiles::Peak(Mix(500)), 0.0f);
        EXPECT_EQ(FMOD_Channel_SetPaused(channel, 0), FMOD_OK);
        EXPECT_LT(MaxDifference(Mix(3000), Expected(samples, row.channels, row.volume, row.pan)), 1e-6f);
        EXPECT_FALSE(IsPlaying(channel));
        EXPECT_EQ(SoundFiles::Peak(Mix(100)), 0.0f);
        EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
}

// Test that a stream decodes while it plays, across refills of its window, the same frames as
// the sound decoded whole, in every format libsndfile reads (lossy ones against themselves).
TEST_F(FModTest, StreamsPlayWhatSoundsLoadedWholePlay)
{
    const int frames = 40000;
    const std::vector<short> samples = SoundFiles::Sine(frames, 2, 44100, 441.0);
    for (Format format : {Format::Wav, Format::Ogg, Format::Mp3}) {
        SCOPED_TRACE(SoundFiles::FormatCode(format));
        const std::string path = Put("tone", samples, 2, 44100, format);
        FMOD_SOUND* whole = Load(path);
        FMOD_SOUND* stream = nullptr;
        ASSERT_EQ(FMOD_System_CreateStream(m_system, path.c_str(), FMOD_DEFAULT, nullptr, &stream), FMOD_OK);
        long long length = 0;
        ASSERT_EQ(FMOD_Sound_GetLengthFrames(whole, &length), FMOD_OK);
        // Lossy coders add their own delay and padding.
        EXPECT_GE(length, frames);

        FMOD_CHANNEL* channel = Start(whole);
        const std::vector<float> fromWhole = Mix(static_cast<int>(length));
        EXPECT_FALSE(IsPlaying(channel));
        channel = Start(stream);
        const std::vector<float> fromStream = Mix(static_cast<int>(length));
        EXPECT_EQ(MaxDifference(fromStream, fromWhole), 0.0f);
        EXPECT_GT(SoundFiles::Peak(fromStream), 0.4f);
        EXPECT_FALSE(IsPlaying(channel));
        if (format == Format::Wav) {
            EXPECT_LT(MaxDifference(fromWhole, Expected(samples, 2, 1.0f, 0.0f)), 1e-6f);
        }
        FMOD_Sound_Release(whole);
        FMOD_Sound_Release(stream);
    }
}

// Test that a sound at another rate is resampled to the output rate: 22050 Hz plays twice as
// many frames, every other one a source frame, the ones between halfway.
TEST_F(FModTest, OtherRatesAreResampledLinearly)
{
    const std::vector<short> samples = SoundFiles::Ramp(100, 1);
    FMOD_CHANNEL* channel = Start(Load(Put("slow.wav", samples, 1, 22050)));
    const std::vector<float> mix = Mix(200);
    EXPECT_FALSE(IsPlaying(channel));
    for (int i = 0; i < 99; ++i) {
        EXPECT_FLOAT_EQ(mix[static_cast<std::size_t>(4 * i)], samples[i] / 32768.0f) << i;
        EXPECT_NEAR(mix[static_cast<std::size_t>(4 * i + 2)], (samples[i] + samples[i + 1]) / 65536.0f, 1e-6f) << i;
    }
}

// Test that a channel end is reported by the update on the caller's thread, after the last
// sample was mixed; the index is free at once, and the ended handle only tells its index.
TEST_F(FModTest, ChannelEndIsReportedByTheUpdateAfterTheLastSample)
{
    FMOD_SOUND* sound = Load(Put("short.wav", SoundFiles::Ramp(1000, 1), 1));
    FMOD_CHANNEL* first = Start(sound);
    ASSERT_EQ(FMOD_Channel_SetCallback(first, &RecordEnd), FMOD_OK);
    Mix(999);
    ASSERT_EQ(FMOD_System_Update(m_system), FMOD_OK);
    EXPECT_TRUE(g_ends.empty());
    EXPECT_TRUE(IsPlaying(first));

    Mix(1);
    EXPECT_FALSE(IsPlaying(first));
    EXPECT_TRUE(g_ends.empty()) << "reported before the update";
    FMOD_CHANNEL* second = Start(sound);
    int index = -1;
    ASSERT_EQ(FMOD_Channel_GetIndex(second, &index), FMOD_OK);
    EXPECT_EQ(index, 0);
    EXPECT_NE(second, first);

    std::thread([&] { Mix(10); }).join();
    EXPECT_TRUE(g_ends.empty()) << "reported from a mixing thread";
    ASSERT_EQ(FMOD_System_Update(m_system), FMOD_OK);
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(g_ends[0].channel, first);
    EXPECT_EQ(g_ends[0].thread, std::this_thread::get_id());
    ASSERT_EQ(FMOD_Channel_GetIndex(first, &index), FMOD_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FMOD_Channel_SetVolume(first, 0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(IsPlaying(second));

    // Stopping reports an end too; a sound released under its channel ends it.
    ASSERT_EQ(FMOD_Channel_SetCallback(second, &RecordEnd), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_Stop(second), FMOD_OK);
    FMOD_CHANNEL* third = Start(sound);
    ASSERT_EQ(FMOD_Channel_SetCallback(third, &RecordEnd), FMOD_OK);
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    EXPECT_FALSE(IsPlaying(third));
    ASSERT_EQ(FMOD_System_Update(m_system), FMOD_OK);
    ASSERT_EQ(g_ends.size(), 3u);
    EXPECT_EQ(g_ends[1].channel, second);
    EXPECT_EQ(g_ends[2].channel, third);
}

// Test that group volumes multiply down the tree and that a paused group silences its channels
// and holds them where they were.
TEST_F(FModTest, GroupsMultiplyDownTheTreeAndPauseHolds)
{
    FMOD_CHANNELGROUP* outer = nullptr;
    FMOD_CHANNELGROUP* inner = nullptr;
    FMOD_CHANNELGROUP* other = nullptr;
    ASSERT_EQ(FMOD_System_CreateChannelGroup(m_system, "outer", &outer), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateChannelGroup(m_system, "inner", &inner), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateChannelGroup(m_system, "other", &other), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_AddGroup(outer, inner), FMOD_OK);
    EXPECT_EQ(FMOD_ChannelGroup_AddGroup(inner, outer), FMOD_ERR_INVALID_PARAM) << "a cycle";
    const std::vector<short> samples = SoundFiles::Ramp(3000, 1);
    FMOD_CHANNEL* channel = Start(Load(Put("ramp.wav", samples, 1)));
    ASSERT_EQ(FMOD_Channel_SetChannelGroup(channel, inner), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_SetVolume(outer, 0.5f), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_SetVolume(inner, 0.5f), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_SetVolume(other, 0.0f), FMOD_OK);
    const std::vector<float> expected = Expected(samples, 1, 0.25f, 0.0f);

    std::vector<float> mix = Mix(1000);
    ASSERT_EQ(FMOD_ChannelGroup_SetPaused(outer, 1), FMOD_OK);
    EXPECT_EQ(SoundFiles::Peak(Mix(700)), 0.0f);
    ASSERT_EQ(FMOD_ChannelGroup_SetPaused(outer, 0), FMOD_OK);
    const std::vector<float> rest = Mix(2000);
    mix.insert(mix.end(), rest.begin(), rest.end());
    EXPECT_LT(MaxDifference(mix, expected), 1e-6f);

    // A released group hands its channels and children to the master group.
    ASSERT_EQ(FMOD_ChannelGroup_Release(inner), FMOD_OK);
    EXPECT_EQ(FMOD_ChannelGroup_SetVolume(inner, 1.0f), FMOD_ERR_INVALID_HANDLE);
}

// Test loop counts: a looping sound plays its count plus one times; a sound without
// FMOD_LOOP_NORMAL plays once whatever the count.
TEST_F(FModTest, LoopCountsRepeatLoopingSounds)
{
    const std::vector<short> samples = SoundFiles::Ramp(500, 1);
    const std::string path = Put("loop.wav", samples, 1);
    const struct {
        FMOD_MODE mode;
        int count;
        int plays;
    } rows[] = {{FMOD_LOOP_NORMAL, 0, 1}, {FMOD_LOOP_NORMAL, 2, 3}, {FMOD_DEFAULT, 2, 1}, {FMOD_LOOP_NORMAL, -1, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << ", count " << row.count);
        for (bool streamed : {false, true}) {
            FMOD_SOUND* sound = nullptr;
            ASSERT_EQ(streamed ? FMOD_System_CreateStream(m_system, path.c_str(), row.mode, nullptr, &sound)
                               : FMOD_System_CreateSound(m_system, path.c_str(), row.mode, nullptr, &sound),
                      FMOD_OK);
            FMOD_CHANNEL* channel = Start(sound);
            EXPECT_EQ(FMOD_Channel_SetLoopCount(channel, row.count), FMOD_OK);
            const std::vector<float> mix = Mix(500 * 8);
            std::vector<short> repeated;
            for (int i = 0; i < row.plays; ++i)
                repeated.insert(repeated.end(), samples.begin(), samples.end());
            std::vector<float> expected = Expected(repeated, 1, 1.0f, 0.0f);
            expected.resize(mix.size(), 0.0f);
            EXPECT_LT(MaxDifference(mix, expected), 1e-6f) << (streamed ? "stream" : "sound");
            FMOD_Sound_Release(sound);
        }
    }
}

// Test that a full system steals its least important channel (the oldest among equals) for a
// new sound, and refuses when every channel is more important.
TEST_F(FModTest, AFullSystemStealsItsLeastImportantChannel)
{
    FMOD_SOUND* sound = Load(Put("long.wav", SoundFiles::Ramp(44100, 1), 1));
    FMOD_CHANNEL* channels[4];
    const int priorities[4] = {10, 200, 200, 50};
    for (int i = 0; i < 4; ++i) {
        channels[i] = Start(sound);
        ASSERT_EQ(FMOD_Channel_SetPriority(channels[i], priorities[i]), FMOD_OK);
    }
    FMOD_CHANNEL* newcomer = Start(sound);
    int index = -1;
    ASSERT_EQ(FMOD_Channel_GetIndex(newcomer, &index), FMOD_OK);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(IsPlaying(channels[1]));
    EXPECT_TRUE(IsPlaying(channels[2]));

    for (FMOD_CHANNEL* channel : {newcomer, channels[2]})
        ASSERT_EQ(FMOD_Channel_SetPriority(channel, 100), FMOD_OK);
    FMOD_CHANNEL* refused = nullptr;
    EXPECT_EQ(FMOD_System_PlaySound(m_system, FMOD_CHANNEL_FREE, sound, 0, &refused), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(refused, nullptr);
}

// Test that a stream has one decoder: playing it again ends its earlier channel and starts over.
TEST_F(FModTest, PlayingAStreamAgainEndsItsEarlierChannel)
{
    const std::vector<short> samples = SoundFiles::Ramp(2000, 1);
    FMOD_SOUND* stream = nullptr;
    ASSERT_EQ(FMOD_System_CreateStream(m_system, Put("s.wav", samples, 1).c_str(), FMOD_DEFAULT, nullptr, &stream),
              FMOD_OK);
    FMOD_CHANNEL* first = Start(stream);
    Mix(700);
    FMOD_CHANNEL* second = Start(stream);
    EXPECT_FALSE(IsPlaying(first));
    EXPECT_LT(MaxDifference(Mix(2000), Expected(samples, 1, 1.0f, 0.0f)), 1e-6f);
    EXPECT_FALSE(IsPlaying(second));
}

// Test that the reverb unit exists, keeps its flags and changes nothing in the sound.
TEST_F(FModTest, ReverbUnitKeepsItsFlagsAndLeavesTheSoundAlone)
{
    FMOD_CHANNELGROUP* group = nullptr;
    FMOD_DSP* reverb = nullptr;
    ASSERT_EQ(FMOD_System_CreateChannelGroup(m_system, nullptr, &group), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateDSPByType(m_system, FMOD_DSP_TYPE_REVERB, &reverb), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_AddDSP(group, reverb), FMOD_OK);
    ASSERT_EQ(FMOD_DSP_SetBypass(reverb, 1), FMOD_OK);
    ASSERT_EQ(FMOD_DSP_SetActive(reverb, 1), FMOD_OK);
    FMOD_BOOL bypass = 0;
    FMOD_BOOL active = 0;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    EXPECT_EQ(FMOD_DSP_GetBypass(reverb, &bypass), FMOD_OK);
    EXPECT_EQ(FMOD_DSP_GetActive(reverb, &active), FMOD_OK);
    EXPECT_EQ(FMOD_DSP_GetType(reverb, &type), FMOD_OK);
    EXPECT_TRUE(bypass);
    EXPECT_TRUE(active);
    EXPECT_EQ(type, FMOD_DSP_TYPE_REVERB);

    const std::vector<short> samples = SoundFiles::Ramp(1000, 2);
    ASSERT_EQ(FMOD_DSP_SetBypass(reverb, 0), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetChannelGroup(Start(Load(Put("r.wav", samples, 2))), group), FMOD_OK);
    EXPECT_LT(MaxDifference(Mix(1000), Expected(samples, 2, 1.0f, 0.0f)), 1e-6f);
    EXPECT_EQ(FMOD_DSP_Remove(reverb), FMOD_OK);
    EXPECT_EQ(FMOD_DSP_Release(reverb), FMOD_OK);
    EXPECT_EQ(FMOD_DSP_GetActive(reverb, &active), FMOD_ERR_INVALID_HANDLE);
}

// Test that files that are missing or no sound fail to load with their FMOD results.
TEST_F(FModTest, MissingAndDamagedFilesFailToLoad)
{
    int before = 0;
    FMOD_Memory_GetStats(&before, nullptr);
    FMOD_SOUND* sound = reinterpret_cast<FMOD_SOUND*>(1);
    EXPECT_EQ(FMOD_System_CreateSound(m_system, (m_dir + "/none.wav").c_str(), FMOD_DEFAULT, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(sound, nullptr);
    std::FILE* junk = std::fopen((m_dir + "/junk.wav").c_str(), "wb");
    std::fputs("RIFF but not really a sound", junk);
    std::fclose(junk);
    EXPECT_EQ(FMOD_System_CreateStream(m_system, (m_dir + "/junk.wav").c_str(), FMOD_DEFAULT, nullptr, &sound),
              FMOD_ERR_FORMAT);
    int current = -1;
    FMOD_Memory_GetStats(&current, nullptr);
    EXPECT_EQ(current, before) << "a failed load keeps nothing";
}

// Test that with the mixer on the device it runs by itself, also with no sound device.
TEST_F(FModTest, TheDeviceRunsTheMixer)
{
    const char* driver = nullptr;
    ASSERT_EQ(FModGetOutputDriver(m_system, &driver), FMOD_OK);
    EXPECT_STRNE(driver, "");
    ASSERT_EQ(FModSetManualMix(m_system, 0), FMOD_OK);
    long long before = 0;
    ASSERT_EQ(FModGetMixedFrameCount(m_system, &before), FMOD_OK);
    long long after = before;
    for (int i = 0; i < 200 && after == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FModGetMixedFrameCount(m_system, &after);
    }
    EXPECT_GT(after, before) << "driver " << driver;
}

// Opens the output as a program does where no D-Bus session bus exists but an X display is named
// (the D-Bus library would then start a bus through dbus-launch, which the directory put first
// on PATH records), and exits 0 when the output plays and nothing was launched, the bus address
// being unset again; 1 with the reason otherwise.
void OpenOutputWithoutSessionBus(const std::string& directory)
{
    const std::string marker = directory + "/launched";
    std::ofstream(directory + "/dbus-launch") << "#!/bin/sh\necho \"$@\" > '" << marker << "'\nexit 1\n";
    std::filesystem::permissions(directory + "/dbus-launch", std::filesystem::perms::owner_all);
    std::filesystem::create_directory(directory + "/runtime");
    ::setenv("PATH", (directory + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (directory + "/runtime").c_str(), 1);
    ::setenv("DISPLAY", ":99", 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("PULSE_SERVER");
    FMOD_SYSTEM* system = nullptr;
    const char* driver = nullptr;
    if (FMOD_System_Create(&system) != FMOD_OK || FMOD_System_Init(system, 4, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
        FModGetOutputDriver(system, &driver) != FMOD_OK || !*driver) {
        std::fprintf(stderr, "no output\n");
        std::exit(1);
    }
    if (std::filesystem::exists(marker)) {
        std::fprintf(stderr, "dbus-launch was run\n");
        std::exit(1);
    }
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "the bus address stayed set\n");
        std::exit(1);
    }
    FMOD_System_Release(system);
    std::exit(0);
}

// Test that opening the output starts no D-Bus session bus where none exists: SDL asks for one
// when its audio starts, and the D-Bus library would fork dbus-launch to make one (a process the
// program waits for at start-up, and a bus daemon left behind).
TEST(FModOutputTest, OpeningTheOutputStartsNoSessionBus)
{
    char pattern[] = "/tmp/vell-fmod-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // A fresh process: SDL tries the bus once per process, and this one has opened outputs before.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenOutputWithoutSessionBus(pattern), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

// The program's files for the hook test: in memory, read at most 1000 bytes at a time.
struct OpenFile {
    const std::string* data;
    std::size_t position;
};
std::map<std::string, std::string> g_files;
int g_openFiles = 0;

FMOD_RESULT OpenInMemory(const char* name, unsigned int* size, void** handle)
{
    const auto found = g_files.find(name ? name : "");
    if (found == g_files.end())
        return FMOD_ERR_FILE_NOTFOUND;
    *size = static_cast<unsigned int>(found->second.size());
    *handle = new OpenFile{&found->second, 0};
    ++g_openFiles;
    return FMOD_OK;
}
FMOD_RESULT CloseInMemory(void* handle)
{
    delete static_cast<OpenFile*>(handle);
    --g_openFiles;
    return FMOD_OK;
}
FMOD_RESULT ReadInMemory(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead)
{
    auto* file = static_cast<OpenFile*>(handle);
    const std::size_t count = std::min<std::size_t>({size, 1000, file->data->size() - file->position});
    std::memcpy(buffer, file->data->data() + file->position, count);
    file->position += count;
    *bytesRead = static_cast<unsigned int>(count);
    return count == size ? FMOD_OK : FMOD_ERR_FILE_EOF;
}
FMOD_RESULT SeekInMemory(void* handle, unsigned int position)
{
    auto* file = static_cast<OpenFile*>(handle);
    if (position > file->data->size())
        return FMOD_ERR_FILE_COULDNOTSEEK;
    file->position = position;
    return FMOD_OK;
}

// Test that with file hooks every file is opened, read and closed through them, also when they
// answer short reads with FMOD_ERR_FILE_EOF, and that a stream keeps its file open while it lives.
TEST_F(FModTest, FilesComeThroughTheProgramsHooks)
{
    const std::vector<short> samples = SoundFiles::Ramp(30000, 2);
    for (Format format : {Format::Wav, Format::Ogg}) {
        std::ifstream in(Put("f", samples, 2, 44100, format), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        g_files[format == Format::Wav ? "memory.wav" : "memory.ogg"] = bytes.str();
    }
    ASSERT_EQ(FMOD_System_SetFileSystem(m_system, &OpenInMemory, &CloseInMemory, &ReadInMemory, &SeekInMemory, 2048),
              FMOD_OK);
    FMOD_SOUND* sound = nullptr;
    EXPECT_EQ(FMOD_System_CreateSound(m_system, (m_dir + "/f").c_str(), FMOD_DEFAULT, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND)
        << "not one of the program's files";
    sound = Load("memory.wav");
    EXPECT_EQ(g_openFiles, 0);
    Start(sound);
    EXPECT_LT(MaxDifference(Mix(30000), Expected(samples, 2, 1.0f, 0.0f)), 1e-6f);

    FMOD_SOUND* stream = nullptr;
    ASSERT_EQ(FMOD_System_CreateStream(m_system, "memory.ogg", FMOD_DEFAULT, nullptr, &stream), FMOD_OK);
    EXPECT_EQ(g_openFiles, 1);
    Start(stream);
    EXPECT_GT(SoundFiles::Peak(Mix(30000)), 0.1f);
    EXPECT_EQ(FMOD_Sound_Release(stream), FMOD_OK);
    EXPECT_EQ(g_openFiles, 0);
    g_files.clear();
}

std::atomic<int> g_allocations{0};
std::atomic<int> g_frees{0};

void* CountedAllocate(unsigned int size, FMOD_MEMORY_TYPE)
{
    ++g_allocations;
    return std::malloc(size);
}
void* CountedReallocate(void* block, unsigned int size, FMOD_MEMORY_TYPE)
{
    if (!block)
        ++g_allocations;
    return std::realloc(block, size);
}
void CountedFree(void* block, FMOD_MEMORY_TYPE)
{
    if (block)
        ++g_frees;
    std::free(block);
}

// Test that every block of the stand-in comes from the program's hooks and goes back to them,
// and that the statistics follow; hooks cannot change while a system exists.
TEST(FModMemory, EveryBlockGoesThroughTheHooks)
{
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, &CountedAllocate, &CountedReallocate, &CountedFree, 0), FMOD_OK);
    FMOD_SYSTEM* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), FMOD_ERR_INITIALIZED);
    ASSERT_EQ(FMOD_System_Init(system, 16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    ASSERT_EQ(FModSetManualMix(system, 1), FMOD_OK);

    char pattern[] = "/tmp/vell-fmod-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/m.wav";
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Ramp(10000, 2), 2, 44100));
    int before = 0;
    FMOD_Memory_GetStats(&before, nullptr);
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, path.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
    int current = 0;
    int peak = 0;
    FMOD_Memory_GetStats(&current, &peak);
    EXPECT_GE(current - before, 10000 * 2 * 2);
    EXPECT_GE(peak, current);
    ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
    std::filesystem::remove_all(pattern);

    FMOD_Memory_GetStats(&current, nullptr);
    EXPECT_EQ(current, 0);
    EXPECT_GT(g_allocations.load(), 0);
    EXPECT_EQ(g_allocations.load(), g_frees.load());
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), FMOD_OK);
}

} // namespace
