// Vell::TexturePreloadingThread: decodes texture files ahead of time, one request at a time, for
// the texture manager.
//
// The main thread and the worker share one request and one result without a lock. The done flag
// says whose turn it is: while it is clear the worker owns the requested name and the result;
// while it is set the main thread does. Each side writes the flag last (release) and reads it
// first (acquire).
#pragma once

#include "MemoryTexture.h"
#include "Win32Thread.h"

#include <atomic>
#include <memory>
#include <string>

namespace Vell {

class TexturePreloadingThread : public Win32::Thread {
public:
    // Idle (done) and not started: Create starts it.
    TexturePreloadingThread();
    // Stops the worker and waits until its thread has ended, so that the shared fields outlive it.
    ~TexturePreloadingThread() override;

    // Polls every millisecond for a request until asked to stop.
    int Run() override;

    // Asks the worker to end and waits until its thread has ended. The done flag is set
    // afterwards. Main thread; does nothing more once the thread has ended.
    void Stop();

    // Main thread: whether the last request is answered (also true before the first one).
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Main thread, only while done: asks for the texture of the name (without extension). Any
    // earlier result is deleted.
    void Request(const std::string& name);
    // Main thread, only while done: the name of the answered request, empty when there was no
    // file for it; and its decoded image, null then.
    const std::string& GetRequestedName() const { return m_requestedName; }
    const MemoryTexture* GetResult() const { return m_result.get(); }

private:
    void Answer();

    std::atomic<bool> m_done{true};
    std::atomic<bool> m_stop{false};
    std::string m_requestedName;
    std::unique_ptr<MemoryTexture> m_result;
};

} // namespace Vell
