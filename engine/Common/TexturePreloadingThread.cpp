#include "TexturePreloadingThread.h"

#include "TextureFiles.h"

namespace Vell {

TexturePreloadingThread::TexturePreloadingThread() = default;

TexturePreloadingThread::~TexturePreloadingThread()
{
    Stop();
}

void TexturePreloadingThread::Stop()
{
    m_stop.store(true, std::memory_order_release);
    // Joining, not just waiting for the done flag: the worker sets the flag before it returns,
    // and this object must not go away while the thread still runs its last steps.
    Wait();
}

int TexturePreloadingThread::Run()
{
    while (!m_stop.load(std::memory_order_acquire)) {
        if (!m_done.load(std::memory_order_acquire))
            Answer();
        Sleep(1);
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

void TexturePreloadingThread::Request(const std::string& name)
{
    m_requestedName = name;
    m_result.reset();
    m_done.store(false, std::memory_order_release);
}

} // namespace Vell
