#include "ProcessLauncher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The thread owns nothing but the process id, carried in its argument, so it allocates nothing.
void* ReapChild(void* argument)
{
    const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(argument));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

void StartReaper(pid_t pid)
{
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    if (::pthread_create(&thread, &attributes, &ReapChild, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid))) !=
        0) {
        // Without a thread the child is reaped now if it has already ended; otherwise it stays a
        // zombie until the editor exits, which is harmless.
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
    }
    ::pthread_attr_destroy(&attributes);
}

} // namespace

long SpawnDetachedProcess(const std::string& executable, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory, std::string& error)
{
    if (executable.empty() || executable[0] != '/') {
        error = std::strerror(EINVAL);
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = std::strerror(result);
        return -1;
    }
    StartReaper(pid);
    return static_cast<long>(pid);
}
