/*
 * Holds the parts of the key sequences that are not inline: the two fatal checks the template
 * raises, reading and writing the integer list fields for frames and interpolation modes, and the
 * one explicit instantiation of TypedKeySequence for each of the sixteen value types the header
 * declares extern.
 */
#include "KeySequence.h"

#include "Diagnostics.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/KeySequence";
constexpr int kIndexLine = 112;
constexpr int kListLengthLine = 370;
} // namespace

void Detail::KeyIndexOutOfRange()
{
    AssertFailed(kSourceFile, kIndexLine, "Index out of bounds");
}

void Detail::KeyListsDiffer()
{
    AssertFailed(kSourceFile, kListLengthLine);
}

// Each item is appended to out, which is not cleared first. Unsigned items are cast to int32, so
// both lists share one element type.
void Detail::ReadIntListField(IArchive& archive, const char* name, bool asUnsigned, std::vector<std::int32_t>& out)
{
    archive.ExpectFieldName(name);
    archive.BeginCollection();
    while (!archive.IsEndOfCollection()) {
        archive.BeginItem();
        out.push_back(asUnsigned ? static_cast<std::int32_t>(archive.ReadUInt()) : archive.ReadInt());
        archive.EndItem();
    }
    archive.EndCollection();
    archive.EndField();
}

void Detail::WriteIntListField(OArchive& archive, const char* name, bool asUnsigned,
                               const std::vector<std::int32_t>& values)
{
    archive.BeginField(name);
    archive.BeginCollection(false);
    for (std::int32_t value : values) {
        archive.BeginItem();
        if (asUnsigned)
            archive.WriteUInt(static_cast<std::uint32_t>(value));
        else
            archive.WriteInt(value);
        archive.EndItem();
    }
    archive.EndCollection();
    archive.EndField();
}

// Every member of these sixteen instantiations is compiled here, which the header's extern
// declarations rely on.
template class TypedKeySequence<float>;
template class TypedKeySequence<int>;
template class TypedKeySequence<unsigned int>;
template class TypedKeySequence<bool>;
template class TypedKeySequence<std::string>;
template class TypedKeySequence<Color>;
template class TypedKeySequence<Vector2>;
template class TypedKeySequence<RandomPair>;
template class TypedKeySequence<BlendMode>;
template class TypedKeySequence<MovieAction>;
template class TypedKeySequence<EmitterShape>;
template class TypedKeySequence<EmissionType>;
template class TypedKeySequence<AudioAction>;
template class TypedKeySequence<SoundGroupType>;
template class TypedKeySequence<HorizontalAlignment>;
template class TypedKeySequence<VerticalAlignment>;

} // namespace Vell
