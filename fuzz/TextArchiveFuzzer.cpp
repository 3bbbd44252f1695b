// libFuzzer target: the text archive reader on the registered test class tree.
#include "ArchiveFuzzing.h"
#include "ReflectionTestClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ArchiveFuzzing::Check(std::string(reinterpret_cast<const char*>(data), size), ArchiveFuzzing::ReadText,
                          ArchiveFuzzing::WriteText);
    return 0;
}
