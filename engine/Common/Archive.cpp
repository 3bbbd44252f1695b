/*
 * Holds the archive destructors and ExpectFieldName, which consumes one field name and panics with
 * it when it differs from the expected one.
 */
#include "Archive.h"

#include "Diagnostics.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Archive";
constexpr int kUnexpectedFieldLine = 21;
} // namespace

IArchive::~IArchive() = default;

OArchive::~OArchive() = default;

void IArchive::ExpectFieldName(const std::string& expected)
{
    const std::string name = ReadFieldName();
    if (name != expected)
        Panic(kSourceFile, kUnexpectedFieldLine, "Unexpected field name: " + name);
}

} // namespace Vell
