/*
 * Starts FMOD with allocation hooks into the memory manager and file hooks into the bundle system.
 * Sounds are kept in a name map beside a least-recently-requested list, play into 16 slots reached
 * by generation handles, and sit in a fixed tree of channel groups. Update drives FMOD, publishes
 * the hooked byte count and advances the group and slot fades. Shutdown stops the slots and
 * releases sounds and groups before the FMOD system.
 */
#include "SoundSystem.h"

#include "BundleSystem.h"
#include "ChannelGroup.h"
#include "Diagnostics.h"
#include "FileSystem.h"
#include "MemoryManager.h"
#include "SoundInstance.h"
#include "Strings.h"
#include "VarManager.h"

#include <Win32Kernel.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/SoundSystem";
// The line that AssertFailed reports when UnloadSound meets a name missing from the load order.
constexpr int kUnloadUnknownLine = 287;

// The parent of each group in the engine's tree; MASTER has none.
constexpr SoundGroupType kNoParent = static_cast<SoundGroupType>(-1);
// Indexed by SoundGroupType value, with 17 entries; for example, entries 2 and 3 hang under MUSIC.
constexpr SoundGroupType kGroupParents[kSoundGroupTypeCount] = {
    kNoParent,
    SoundGroupType::MASTER,
    SoundGroupType::MUSIC,
    SoundGroupType::MUSIC,
    SoundGroupType::MASTER,
    SoundGroupType::AMBIENT,
    SoundGroupType::AMBIENT,
    SoundGroupType::MASTER,
    SoundGroupType::SFX,
    SoundGroupType::SFX,
    SoundGroupType::SFX,
    SoundGroupType::SFX,
    SoundGroupType::SFX,
    SoundGroupType::SFX,
    SoundGroupType::MASTER,
    SoundGroupType::UI,
    SoundGroupType::UI,
};
// The groups that have children, in the order their children are linked.
constexpr SoundGroupType kGroupLinkOrder[] = {SoundGroupType::MASTER, SoundGroupType::MUSIC, SoundGroupType::AMBIENT,
                                              SoundGroupType::SFX, SoundGroupType::UI};

// The bytes handed to FMOD through the memory hooks. FMOD's threads allocate too, so it is
// counted atomically and only published, by Update on the main thread.
std::atomic<std::int64_t> g_hookedMemory{0};
// Main thread only.
DWORD g_lastPublication = 0;

// Rejects out-of-range values, kNoParent included, before they index the group tables.
bool IsGroup(SoundGroupType group)
{
    return static_cast<int>(group) >= 0 && static_cast<int>(group) < kSoundGroupTypeCount;
}

//-----------------------------------------------------------------------------
// Memory hooks (any thread)
//-----------------------------------------------------------------------------
void* AllocateForFMod(unsigned int size, FMOD_MEMORY_TYPE)
{
    // A request of 0 bytes still gets a 1-byte block, so null always means failure. The counter
    // adds the manager's block size, which can exceed the request, and Free subtracts the same
    // figure.
    void* block = MemoryManager::Allocate(std::max(size, 1u));
    if (!block) {
        char text[128];
        FormatBuffer(sizeof text, text, "Failed to allocate memory for FMod: %d bytes\n", static_cast<int>(size));
        LogError(text);
        return nullptr;
    }
    g_hookedMemory += static_cast<std::int64_t>(MemoryManager::GetBlockSize(block));
    return block;
}

void* ReallocateForFMod(void* block, unsigned int size, FMOD_MEMORY_TYPE)
{
    // A null block makes this an allocation with nothing to subtract. The old size is read before
    // the block can move.
    const auto old = static_cast<std::int64_t>(block ? MemoryManager::GetBlockSize(block) : 0);
    if (block && size == 0) {
        // The memory manager frees the block for a size of 0.
        g_hookedMemory -= old;
        MemoryManager::Deallocate(block);
        return nullptr;
    }
    void* moved = MemoryManager::Reallocate(block, std::max(size, 1u));
    // On failure nothing changes: the old block is left alone and stays counted.
    if (!moved) {
        char text[128];
        FormatBuffer(sizeof text, text, "Failed to reallocate memory for FMod: %d -> %d bytes\n", static_cast<int>(old),
                     static_cast<int>(size));
        LogError(text);
        return nullptr;
    }
    // Adds the difference of the block sizes; for example, sizes 64 then 96 add 32.
    g_hookedMemory += static_cast<std::int64_t>(MemoryManager::GetBlockSize(moved)) - old;
    return moved;
}

void FreeForFMod(void* block, FMOD_MEMORY_TYPE)
{
    if (!block)
        return;
    g_hookedMemory -= static_cast<std::int64_t>(MemoryManager::GetBlockSize(block));
    MemoryManager::Deallocate(block);
}

//-----------------------------------------------------------------------------
// File hooks (any thread): every sound file comes through the bundle system
//-----------------------------------------------------------------------------
FMOD_RESULT OpenForFMod(const char* name, unsigned int* fileSize, void** handle)
{
    *handle = nullptr;
    // A null name reports success with a null handle, which the other file hooks reject with
    // FMOD_ERR_INVALID_PARAM.
    if (!name)
        return FMOD_OK;
    BundleSystem* bundles = BundleSystem::Instance();
    FileHandle* file = bundles->OpenFile(name, OpenMode::Read | OpenMode::ShareRead);
    if (!file)
        return FMOD_ERR_FILE_NOTFOUND;
    const std::int64_t size = bundles->GetFileSize(file);
    // FMOD counts file sizes in 32 bits.
    if (size < 0 || size > static_cast<std::int64_t>(UINT_MAX)) {
        // Closed here because FMOD never receives this handle.
        bundles->CloseFile(file);
        return FMOD_ERR_FILE_BAD;
    }
    *fileSize = static_cast<unsigned int>(size);
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT CloseForFMod(void* handle)
{
    if (!handle)
        return FMOD_ERR_INVALID_PARAM;
    BundleSystem::Instance()->CloseFile(static_cast<FileHandle*>(handle));
    return FMOD_OK;
}

FMOD_RESULT ReadForFMod(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead)
{
    if (!handle)
        return FMOD_ERR_INVALID_PARAM;
    // Clamped because ReadFile takes an int count, so a larger request comes back short and
    // reports FMOD_ERR_FILE_EOF.
    const int wanted = static_cast<int>(std::min(size, static_cast<unsigned int>(INT_MAX)));
    const int count = BundleSystem::Instance()->ReadFile(static_cast<FileHandle*>(handle), buffer, wanted);
    if (count < 0)
        return FMOD_ERR_FILE_BAD;
    *bytesRead = static_cast<unsigned int>(count);
    // A short read still fills bytesRead; for example, asking 2048 bytes with 500 left gives 500
    // and FMOD_ERR_FILE_EOF.
    return *bytesRead == size ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT SeekForFMod(void* handle, unsigned int position)
{
    if (!handle)
        return FMOD_ERR_INVALID_PARAM;
    const std::int64_t reached = BundleSystem::Instance()->SeekFile(static_cast<FileHandle*>(handle), position, 0);
    return reached == static_cast<std::int64_t>(position) ? FMOD_OK : FMOD_ERR_FILE_COULDNOTSEEK;
}

} // namespace

SoundSystem* SoundSystem::Instance()
{
    return Singleton::Instance();
}

SoundSystem::SoundSystem()
{
    m_memoryBudget = DefaultMemoryBudget;
    Initialize();
}

SoundSystem::~SoundSystem()
{
    Shutdown();
}

bool SoundSystem::CheckResult(FMOD_RESULT result, const char* file, int line)
{
    if (result == FMOD_OK)
        return true;
    char text[512];
    FormatBuffer(sizeof text, text, "FMOD Error (%d) at file \"%s\", line %d: %s\n", static_cast<int>(result), file,
                 line, FMOD_ErrorString(result));
    LogError(text);
    return false;
}

std::int64_t SoundSystem::GetHookedMemory()
{
    return g_hookedMemory.load();
}

//-----------------------------------------------------------------------------
// Life cycle
//-----------------------------------------------------------------------------
bool SoundSystem::Initialize()
{
    // Shutdown first releases any earlier system, sounds and groups, so Initialize can run again.
    // If that release fails, the old system stays and nothing new starts.
    if (!Shutdown())
        return false;
    // The hooks go in before FMOD_System_Create so that the system's own allocations pass through
    // them and are counted.
    bool started =
        CheckResult(FMOD_Memory_Initialize(nullptr, 0, &AllocateForFMod, &ReallocateForFMod, &FreeForFMod, 0),
                    kSourceFile, __LINE__) &&
        CheckResult(FMOD_System_Create(&m_system), kSourceFile, __LINE__);
    if (started) {
        // The version is not compared, but a system that cannot tell it is not started.
        unsigned int version = 0;
        started = CheckResult(FMOD_System_GetVersion(m_system, &version), kSourceFile, __LINE__) &&
                  CheckResult(FMOD_System_Init(m_system, ChannelCount, FMOD_INIT_NORMAL, nullptr), kSourceFile,
                              __LINE__) &&
                  CheckResult(FMOD_System_SetFileSystem(m_system, &OpenForFMod, &CloseForFMod, &ReadForFMod,
                                                        &SeekForFMod, 2048),
                              kSourceFile, __LINE__);
    }
    // A failed step releases what was created and leaves m_system null, so every later call does
    // nothing.
    if (!started) {
        Shutdown();
        return false;
    }
    for (SoundChannel& slot : m_channels)
        slot.Reset();
    for (int i = 0; i < GroupCount; ++i)
        m_groups.push_back(std::make_unique<ChannelGroup>(m_system));
    // Children are linked parent by parent in kGroupLinkOrder and, under each parent, in ascending
    // group value. MASTER's entry is kNoParent, so it matches no parent.
    for (SoundGroupType parent : kGroupLinkOrder) {
        for (int child = 0; child < GroupCount; ++child) {
            if (kGroupParents[child] == parent)
                m_groups[static_cast<int>(parent)]->AddGroup(*m_groups[child]);
        }
    }
    return true;
}

bool SoundSystem::Shutdown()
{
    // Runs even without a system, so the sound map and load order are always cleared.
    StopAll();
    if (!m_system)
        return true;
    while (!m_groups.empty())
        m_groups.pop_back();
    if (!CheckResult(FMOD_System_Release(m_system), kSourceFile, __LINE__))
        return false;
    // Cleared only after a successful release; on failure m_system stays set and false is
    // returned.
    m_system = nullptr;
    return true;
}

void SoundSystem::Update(float seconds)
{
    if (!m_system)
        return;
    // FMOD's update comes first because it delivers the channel-end callbacks that free slots, so
    // the fades below only see slots still in use.
    CheckResult(FMOD_System_Update(m_system), kSourceFile, __LINE__);
    PublishMemoryUsage();
    for (const std::unique_ptr<ChannelGroup>& group : m_groups)
        group->Update(seconds);
    for (SoundChannel& slot : m_channels)
        slot.Update(seconds);
}

void SoundSystem::PublishMemoryUsage()
{
    const DWORD now = ::timeGetTime();
    // Unsigned subtraction keeps the interval right across the wrap of timeGetTime. The value is
    // written only after more than 250 ms; for example, 3145728 bytes is written as 3.0.
    if (now - g_lastPublication <= PublishIntervalMs)
        return;
    VarManager::Instance()->SetFloat("FModMemoryUsage",
                                     static_cast<float>(static_cast<double>(g_hookedMemory.load()) / 1048576.0));
    g_lastPublication = now;
}

unsigned int SoundSystem::GetMemoryUsage() const
{
    if (!m_system)
        return 0;
    int current = 0;
    CheckResult(FMOD_Memory_GetStats(&current, nullptr), kSourceFile, __LINE__);
    return static_cast<unsigned int>(std::max(current, 0));
}

//-----------------------------------------------------------------------------
// Sounds
//-----------------------------------------------------------------------------
SoundInstance* SoundSystem::FindSound(const std::string& name) const
{
    const auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second.get();
}

SoundInstance* SoundSystem::LoadSound(const std::string& name, bool streamed)
{
    if (!m_system)
        return nullptr;
    if (SoundInstance* known = FindSound(name)) {
        // A known name moves to the end of the load order, as the most recently requested, so
        // eviction reaches it last.
        m_loadOrder.erase(std::find(m_loadOrder.begin(), m_loadOrder.end(), name));
        m_loadOrder.push_back(name);
        return known;
    }
    SoundInstance* sound = SoundInstance::Create(m_system, name, streamed);
    if (!sound)
        return nullptr;
    m_sounds[name].reset(sound);
    // With the default budget of 33554432 bytes, the threshold is 28521267.
    const auto threshold = static_cast<std::int64_t>(static_cast<double>(m_memoryBudget) * 0.85);
    // Unloads the oldest listed sound that no slot holds, then restarts from the front. It stops
    // once usage drops below the threshold or every listed sound is held. The new name is listed
    // only afterwards, so its own load never evicts it.
    for (std::size_t i = 0; i < m_loadOrder.size();) {
        if (static_cast<std::int64_t>(GetMemoryUsage()) < threshold)
            break;
        if (FindPlayingChannel(m_loadOrder[i], 0) != 0) {
            ++i;
            continue;
        }
        UnloadSound(m_loadOrder[i]);
        i = 0;
    }
    m_loadOrder.push_back(name);
    return sound;
}

void SoundSystem::UnloadSound(const std::string& name)
{
    const auto found = m_sounds.find(name);
    if (found != m_sounds.end()) {
        found->second->Release();
        m_sounds.erase(found);
    }
    const auto listed = std::find(m_loadOrder.begin(), m_loadOrder.end(), name);
    if (listed == m_loadOrder.end())
        AssertFailed(kSourceFile, kUnloadUnknownLine);
    m_loadOrder.erase(listed);
    // Frees each slot whose channel no longer plays, such as those that played the released sound.
    for (SoundChannel& slot : m_channels)
        slot.IsPlaying();
}

int SoundSystem::FindPlayingChannel(const std::string& name, int afterHandle)
{
    const SoundInstance* sound = FindSound(name);
    if (!m_system || !sound)
        return 0;
    int first = 0;
    // An afterHandle found in no slot leaves first at 16, so nothing is found; afterHandle in slot
    // 5 starts the search at slot 6.
    if (afterHandle != 0) {
        first = ChannelCount;
        for (int i = 0; i < ChannelCount; ++i) {
            if (m_channels[i].GetHandle() == afterHandle)
                first = i + 1;
        }
    }
    for (int i = first; i < ChannelCount; ++i) {
        if (m_channels[i].GetSound() == sound)
            return m_channels[i].GetHandle();
    }
    return 0;
}

void SoundSystem::StopAll()
{
    for (SoundChannel& slot : m_channels) {
        // Stop with 0 frees each playing slot at once, before the sounds it points at are
        // released.
        if (slot.IsPlaying())
            slot.Stop(0.0f);
    }
    for (auto& [name, sound] : m_sounds)
        sound->Release();
    m_sounds.clear();
    m_loadOrder.clear();
}

//-----------------------------------------------------------------------------
// Playing and channels
//-----------------------------------------------------------------------------
int SoundSystem::Play(const std::string& name, SoundGroupType group, bool streamed)
{
    // The group comes from scene files: a value outside the tree plays nothing.
    if (!m_system || !IsGroup(group))
        return 0;
    SoundInstance* sound = LoadSound(name, streamed);
    if (!sound)
        return 0;
    FMOD_CHANNEL* channel = nullptr;
    if (!sound->Play(m_system, &channel))
        return 0;
    int index = -1;
    // FMOD's channel index is used as the slot index, so it must be 0..15. Otherwise the paused
    // channel is stopped and 0 is returned.
    if (!CheckResult(FMOD_Channel_SetCallback(channel, &OnChannelCallback), kSourceFile, __LINE__) ||
        !CheckResult(FMOD_Channel_GetIndex(channel, &index), kSourceFile, __LINE__) || index < 0 ||
        index >= ChannelCount) {
        CheckResult(FMOD_Channel_Stop(channel), kSourceFile, __LINE__);
        return 0;
    }
    // Each successful play takes a new generation, so the slot's earlier handle no longer matches.
    m_generation = NextGeneration(m_generation);
    const int handle = MakeHandle(m_generation, index);
    SoundChannel& slot = m_channels[index];
    slot.Init(sound, handle, channel);
    slot.SetPriority(0);
    slot.SetLoopCount(0);
    m_groups[static_cast<int>(group)]->AddChannel(slot);
    return handle;
}

int SoundSystem::MakeHandle(std::uint32_t generation, int slot)
{
    // For example, generation 1 and slot 3 give (1 << 4) | 3 = 19. Generation 0x0FFFFFFF gives
    // 0xFFFFFFF0 or'ed with the slot, a negative int.
    return static_cast<int>(((generation & 0x0FFFFFFFu) << 4) | (static_cast<std::uint32_t>(slot) & 15u));
}

std::uint32_t SoundSystem::NextGeneration(std::uint32_t generation)
{
    // For example, 0x0FFFFFFF steps to 0x10000000, whose low 28 bits are 0, and so on to
    // 0x10000001.
    do
        ++generation;
    while ((generation & 0x0FFFFFFFu) == 0);
    return generation;
}

int SoundSystem::PlaySound(SoundGroupType group, const std::string& name)
{
    return Play(name, group, false);
}

int SoundSystem::PlayStream(SoundGroupType group, const std::string& name)
{
    return Play(name, group, true);
}

SoundChannel* SoundSystem::FindChannel(int handle)
{
    if (!m_system || handle == 0)
        return nullptr;
    // The low 4 bits pick the slot, so 19 gives slot 3. The whole handle must then match, so a
    // handle from an earlier generation of that slot finds nothing.
    SoundChannel& slot = m_channels[static_cast<std::uint32_t>(handle) & 15u];
    return slot.GetHandle() == handle ? &slot : nullptr;
}

FMOD_RESULT SoundSystem::OnChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    // Peek is used instead of Instance; a null result ignores the callback.
    SoundSystem* self = Singleton::Peek();
    // Only the end of a channel is handled; every other callback type returns FMOD_OK.
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END || !self)
        return FMOD_OK;
    int index = -1;
    if (!CheckResult(FMOD_Channel_GetIndex(channel, &index), kSourceFile, __LINE__) || index < 0 ||
        index >= ChannelCount)
        return FMOD_OK;
    // The end of an earlier play arrives after its slot may have been given to a new one: only
    // the slot's own channel frees it.
    SoundChannel& slot = self->m_channels[index];
    if (slot.GetFModChannel() == channel)
        slot.Reset();
    return FMOD_OK;
}

void SoundSystem::SetChannelVolume(int handle, float volume, float seconds)
{
    // Each by-handle setter goes through FindChannel, so 0, a stale handle or a missing system
    // changes nothing.
    if (SoundChannel* slot = FindChannel(handle))
        slot->SetVolume(volume, seconds);
}

void SoundSystem::SetChannelPan(int handle, float pan, float seconds)
{
    if (SoundChannel* slot = FindChannel(handle))
        slot->SetPan(pan, seconds);
}

void SoundSystem::ResumeChannel(int handle, float fadeInSeconds)
{
    if (SoundChannel* slot = FindChannel(handle))
        slot->Resume(fadeInSeconds);
}

void SoundSystem::StopChannel(int handle, float fadeOutSeconds)
{
    if (SoundChannel* slot = FindChannel(handle))
        slot->Stop(fadeOutSeconds);
}

void SoundSystem::SetChannelLoopCount(int handle, int count)
{
    if (SoundChannel* slot = FindChannel(handle))
        slot->SetLoopCount(count);
}

void SoundSystem::SetChannelPriority(int handle, int priority)
{
    if (SoundChannel* slot = FindChannel(handle))
        slot->SetPriority(priority);
}

//-----------------------------------------------------------------------------
// Groups
//-----------------------------------------------------------------------------
ChannelGroup* SoundSystem::GetGroup(SoundGroupType group) const
{
    // m_groups is empty before Initialize fills it and after Shutdown, so the size check keeps a
    // valid enum value from indexing it.
    if (!IsGroup(group) || static_cast<std::size_t>(group) >= m_groups.size())
        return nullptr;
    return m_groups[static_cast<int>(group)].get();
}

void SoundSystem::PauseGroup(SoundGroupType group, float fadeSeconds)
{
    if (ChannelGroup* target = m_system ? GetGroup(group) : nullptr)
        target->Pause(fadeSeconds);
}

void SoundSystem::ResumeGroup(SoundGroupType group, float fadeSeconds)
{
    if (ChannelGroup* target = m_system ? GetGroup(group) : nullptr)
        target->Resume(fadeSeconds);
}

} // namespace Vell
