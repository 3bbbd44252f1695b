/*
 * Registers the marker class with its six editable properties. It implements the collection hooks
 * that keep markers in strictly increasing frame order and point each inserted marker back at its
 * collection. CopyFrom rebuilds a collection from copies, and each copy passes through the same
 * insert hook.
 */
#include "Marker.h"

#include "Diagnostics.h"

VELL_REGISTER_CLASS(Vell::Marker)

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Actor";
constexpr int kMarkerOrderLine = 1092;
} // namespace

// m_owner is left out, so a copy has no collection until it is inserted.
Marker::Marker(const Marker& other)
    : RTTIClass(other),
      m_easeParameters(other.m_easeParameters),
      m_easeInterpolation(other.m_easeInterpolation),
      m_command(other.m_command),
      m_otherMarkerName(other.m_otherMarkerName),
      m_frame(other.m_frame),
      m_name(other.m_name)
{
}

void Marker::RegisterProperties()
{
    AddProperty("Name", &Marker::GetName, &Marker::SetName);
    AddProperty("Frame", &Marker::GetFrame, &Marker::SetFrame);
    AddProperty("EaseInterpolation", &Marker::GetEaseInterpolation, &Marker::SetEaseInterpolation);
    AddProperty("Command", &Marker::GetCommand, &Marker::SetCommand);
    AddProperty("OtherMarkerName", &Marker::GetOtherMarkerName, &Marker::SetOtherMarkerName);
    AddProperty("EaseParameters", &Marker::GetEaseParameters, &Marker::SetEaseParameters);
}

void MarkerCollection::OnInsert(Base& collection, std::uint32_t index)
{
    Marker* marker = collection.GetAt(index);
    if (!marker)
        return;
    // Empty entries (a collection being resized before it is filled) take no part in the order.
    const std::uint32_t count = collection.GetCount();
    // A lone marker has no neighbour to compare with. Example: frames 10 and 30 around index 1
    // accept 20 but reject 10 or 30. A null neighbour is not compared.
    if (count > 1) {
        const Marker* next = index + 1 < count ? collection.GetAt(index + 1) : nullptr;
        const Marker* previous = index > 0 ? collection.GetAt(index - 1) : nullptr;
        if ((next && marker->GetFrame() >= next->GetFrame()) || (previous && previous->GetFrame() >= marker->GetFrame()))
            AssertFailed(kSourceFile, kMarkerOrderLine, "Markers must be inserted in frame order");
    }
    marker->m_owner = &collection;
}

void MarkerCollection::OnRemove(Base& collection, std::uint32_t index)
{
    // A null entry has no owner to clear.
    if (Marker* marker = collection.GetAt(index))
        marker->m_owner = nullptr;
}

void MarkerCollection::CopyFrom(const MarkerCollection& other)
{
    // Copying into itself would empty the source before reading it.
    if (&other == this)
        return;
    Resize(0);
    // Null entries are skipped. Each copy goes through OnInsert, so a source in frame order stays
    // valid.
    for (const Marker* marker : other)
        if (marker)
            Add(new Marker(*marker));
}

} // namespace Vell
