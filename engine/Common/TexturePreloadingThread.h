// Vell::TexturePreloadingThread: decodes texture files ahead of time, one request at a time, for
// the texture manager.
//
// The main thread and the worker share one request and one result without a lock. The done flag
// says whose turn it is: while it is clear the worker owns the requested name and the result;
// while it is set the main thread does. Each side writes the flag last (release) and reads it
// first (acquire). With nothing asked the worker sleeps on a condition that Request and Stop
// signal, so an idle program spends nothing on it; the lock guards only that wake-up.
#pragma once

#include "MemoryTexture.h"
#include "Win32Thread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace Vell {

class TexturePreloadingThread : public Win32::Thread {
public:
    // Idle (done) and not started: Create starts it.
    TexturePreloadingThread();
    // Stops the worker and waits until its thread has ended, so that the shared fields outlive it.
    ~TexturePreloadingThread() override;

    // Answers requests as they come until asked to stop; between them it waits to be woken.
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
    // Blocks until a request or a stop is signalled, or a while has passed (then the thread passes
    // a point where the stand-in can end it, should it be terminated).
    void WaitForWork();

    std::atomic<bool> m_done{true};
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::string m_requestedName;
    std::unique_ptr<MemoryTexture> m_result;
};

} // namespace Vell
