// Vell::Marker: a named frame on an actor's timeline, with a command that runs when the timeline
// reaches the start of that frame (stop, go to another marker, stop and delete the actor), and
// the ease setting of the stretch up to the next marker.
//
// Vell::MarkerCollection holds an actor's markers in strictly increasing Frame order: inserting
// out of order fails "Markers must be inserted in frame order". Setting a marker's Frame
// afterwards neither reorders nor checks the collection.
#pragma once

#include "Collection.h"
#include "EaseParameters.h"
#include "Object.h"
#include "PropertyEnums.h"

#include <cstdint>
#include <string>

namespace Vell {

class Marker;

class MarkerCollection : public Collection<MarkerCollection, Marker> {
public:
    using Collection::Collection;

    // The marker must lie strictly between its neighbours' frames; it then records the
    // collection as its owner.
    static void OnInsert(Base& collection, std::uint32_t index);
    // The marker forgets its owner.
    static void OnRemove(Base& collection, std::uint32_t index);

    // Empties this collection, then appends a copy of each marker of the other, in order and
    // enabled.
    void CopyFrom(const MarkerCollection& other);
};

class Marker : public RTTIClass<Marker, Object> {
public:
    Marker() = default;
    // Field by field, except the owner, which the copy starts without.
    Marker(const Marker& other);
    Marker& operator=(const Marker&) = delete;
    static void RegisterProperties();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    bool GetEaseInterpolation() const { return m_easeInterpolation; }
    void SetEaseInterpolation(bool ease) { m_easeInterpolation = ease; }
    MarkerCommand GetCommand() const { return m_command; }
    void SetCommand(MarkerCommand command) { m_command = command; }
    const std::string& GetOtherMarkerName() const { return m_otherMarkerName; }
    void SetOtherMarkerName(const std::string& name) { m_otherMarkerName = name; }
    const EaseParameters& GetEaseParameters() const { return m_easeParameters; }
    void SetEaseParameters(const EaseParameters& parameters) { m_easeParameters = parameters; }

    // The collection that holds the marker, or null.
    const MarkerCollection::Base* GetOwner() const { return m_owner; }

private:
    friend class MarkerCollection;

    const MarkerCollection::Base* m_owner = nullptr;
    EaseParameters m_easeParameters;
    bool m_easeInterpolation = false;
    MarkerCommand m_command = MarkerCommand::None;
    std::string m_otherMarkerName;
    int m_frame = 0;
    std::string m_name;
};

} // namespace Vell
