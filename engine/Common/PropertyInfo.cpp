/*
 * Defines the out-of-line parts of property descriptions: the panic raised when a read-only
 * property is set, and the list forms that fixed-size float values take in archives.
 */
#include "PropertyInfo.h"

#include "Diagnostics.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/PropertyInfo";
constexpr int kReadOnlyLine = 161;
} // namespace

void Detail::ReadOnlyPropertyWritten()
{
    Panic(kSourceFile, kReadOnlyLine, "Attempt to write read-only property");
}

PropertyInfo::PropertyInfo(std::string name, const ClassInfo* owner, std::uint8_t flags)
    : m_flags(flags), m_name(std::move(name)), m_owner(owner)
{
}

PropertyInfo::~PropertyInfo() = default;

void WriteFloatList(OArchive& archive, const float* values, int count)
{
    // Each float is its own item in a collection opened with false, the single-line form;
    // ReadFloatList reads count items back in the same order.
    archive.BeginCollection(false);
    for (int i = 0; i < count; ++i) {
        archive.BeginItem();
        archive.WriteFloat(values[i]);
        archive.EndItem();
    }
    archive.EndCollection();
}

void ReadFloatList(IArchive& archive, float* values, int count)
{
    archive.BeginCollection();
    for (int i = 0; i < count; ++i) {
        archive.BeginItem();
        values[i] = archive.ReadFloat();
        archive.EndItem();
    }
    archive.EndCollection();
}

void WriteVector2(OArchive& archive, float x, float y)
{
    const float values[2] = {x, y};
    WriteFloatList(archive, values, 2);
}

Vector2 ReadVector2(IArchive& archive)
{
    float values[2];
    ReadFloatList(archive, values, 2);
    return Vector2(values[0], values[1]);
}

} // namespace Vell
