#include "TexturePreloadingThread.h"

#include "TextureFiles.h"

#include <chrono>

namespace Vell {

namespace {

// How long an idle worker waits before it passes the point where a terminated thread ends.
constexpr std::chrono::seconds kLongestWait{1};

} // namespace

TexturePreloadingThread::TexturePreloadingThread() = default;

TexturePreloadingThread::~TexturePreloadingThread()
{
    Stop();
}

void TexturePreloadingThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_stop.store(true, std::memory_order_release);
    }
    m_wake.notify_one();
    // Joining, not just waiting for the done flag: the worker sets the flag before it returns,
    // and this object must not go away while the thread still runs its last steps.
    Wait();
}

int TexturePreloadingThread::Run()
{
    while (!m_stop.load(std::memory_order_acquire)) {
        if (!m_done.load(std::memory_order_acquire))
            Answer();
        WaitForWork();
    }
    m_result.reset();
    m_requestedName.clear();
    m_done.store(true, std::memory_order_release);
    return 0;
}

void TexturePreloadingThread::Answer()
{
    const std::string path = FindTextureFile(m_requestedName);
    if (path.empty()) {
        m_result.reset();
        m_requestedName.clear();
    } else {
        m_result = std::make_unique<MemoryTexture>();
        m_result->LoadFromFile(path);
    }
    m_done.store(true, std::memory_order_release);
}

void TexturePreloadingThread::WaitForWork()
{
    {
        std::unique_lock<std::mutex> lock(m_wakeLock);
        m_wake.wait_for(lock, kLongestWait, [this] {
            return m_stop.load(std::memory_order_acquire) || !m_done.load(std::memory_order_acquire);
        });
    }
    // The stand-in ends a terminated thread only where it sleeps.
    Sleep(0);
}

void TexturePreloadingThread::Request(const std::string& name)
{
    m_requestedName = name;
    m_result.reset();
    {
        // Under the lock, so that the worker cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_done.store(false, std::memory_order_release);
    }
    m_wake.notify_one();
}

} // namespace Vell
