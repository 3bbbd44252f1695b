/*
 * Tells whether the running executable is the studio, judged from the end of its module path.
 */
#include "Studio.h"

#include "Diagnostics.h"

#include <Win32Kernel.h>

#include <cstring>

namespace Vell {

namespace Detail {

bool IsStudioPath(const char* path)
{
    static constexpr char kName[] = "VellStudio.exe";
    constexpr std::size_t kNameLength = sizeof kName - 1;
    std::size_t length = std::strlen(path);
    // The match is case-sensitive, and the path must be longer than the name, so "VellStudio.exe"
    // alone gives false.
    return length > kNameLength && std::memcmp(path + length - kNameLength, kName, kNameLength) == 0;
}

} // namespace Detail

bool IsStudio()
{
    // The system is asked only once, on the first call.
    static const bool s_studio = [] {
        char path[512];
        if (::GetModuleFileNameA(nullptr, path, sizeof path) >= sizeof path)
            AssertFailed(".\\Platforms\\Win32\\Win32Application", 433, "::GetModuleFileNameA: size of buffer is insufficient");
        return Detail::IsStudioPath(path);
    }();
    return s_studio;
}

} // namespace Vell
