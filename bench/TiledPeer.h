// Tiled 1.8, the peer the level and start-up benchmarks are measured against, run side by side in
// the same run when it is installed (Debian's package `tiled`; nothing installs it for the
// benches): the program found on PATH, a child process timed from its start to its exit with its
// peak memory, and its resident memory while it runs. Without it the benches say so and print
// the editor's figures alone.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace TiledPeer {

// The tiled program on PATH; empty when it is not installed.
inline std::string Find()
{
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= directories.size();) {
        std::size_t end = directories.find(':', at);
        if (end == std::string::npos)
            end = directories.size();
        const std::string candidate = directories.substr(at, end - at) + "/tiled";
        struct stat info {};
        if (end > at && ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

// The line a bench prints when the peer is missing.
inline void SayAbsent(const char* bench)
{
    std::printf("%s: tiled is not installed (Debian package tiled): the editor's figures alone\n", bench);
}

inline double MonotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The environment of a Tiled child: this process's, with its own settings directory, so that
// no session of the user's (files reopened at start) and no earlier round changes what it does.
inline std::vector<std::string> ChildEnvironment(const std::string& settingsDirectory)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("XDG_CONFIG_HOME=", 0) != 0 && text.rfind("XDG_CACHE_HOME=", 0) != 0 &&
            text.rfind("XDG_DATA_HOME=", 0) != 0)
            variables.push_back(text);
    }
    variables.push_back("XDG_CONFIG_HOME=" + settingsDirectory + "/config");
    variables.push_back("XDG_CACHE_HOME=" + settingsDirectory + "/cache");
    variables.push_back("XDG_DATA_HOME=" + settingsDirectory + "/data");
    return variables;
}

// Starts the program with the arguments (and the environment, else this process's), its standard
// output and error going to the descriptors given (nowhere for -1; closeInChild is closed in
// the child); 0 when it could not be started.
inline pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>* environment = nullptr,
                   int output = -1, int error = -1, int closeInChild = -1)
{
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (error >= 0)
        posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, words[0].c_str(), &actions, nullptr, argv.data(),
                                      environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// A figure of a running process's /proc status (the field with its colon) in MiB; 0 when the
// process is gone.
inline double StatusMiB(pid_t process, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    const std::string name = field;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0)
            return std::stod(line.substr(name.size())) / 1024.0;
    return 0.0;
}

// A running process's resident memory (VmRSS) in MiB; 0 when it is gone.
inline double ResidentMiB(pid_t process)
{
    return StatusMiB(process, "VmRSS:");
}

struct Finished {
    double Seconds = -1.0; // from the start to the exit; negative when it failed
    double PeakMiB = 0.0;  // the child's peak resident memory
};

// Waits for a child, watching its peak memory every 2 ms; started is when it was started. (The
// peak that wait4 reports is no use here: a child started by this process counts this process's
// own peak from before its exec.)
inline Finished Wait(pid_t child, double started)
{
    Finished finished;
    int status = 0;
    for (;;) {
        const double peak = StatusMiB(child, "VmHWM:");
        finished.PeakMiB = peak > finished.PeakMiB ? peak : finished.PeakMiB;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return finished;
        ::usleep(2000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        finished.Seconds = MonotonicSeconds() - started;
    return finished;
}

// The whole process of `tiled --export-map source target`: Tiled opens the map and saves it again.
inline Finished ExportMap(const std::string& tiled, const std::string& source, const std::string& target,
                          const std::string& settingsDirectory)
{
    const std::vector<std::string> environment = ChildEnvironment(settingsDirectory);
    const double started = MonotonicSeconds();
    const pid_t child = Start({tiled, "--export-map", source, target}, &environment);
    return child ? Wait(child, started) : Finished{};
}

} // namespace TiledPeer
