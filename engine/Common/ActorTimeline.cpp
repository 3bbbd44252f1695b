// The actor's timeline: advancing time, marker commands, the children's animators and key
// events, easing between markers, and playing from a frame, a marker or the Trigger.
#include "Actor.h"

#include "EaseCurve.h"
#include "KeyEventChanges.h"
#include "TimelineFrames.h"

namespace Vell {

int Actor::GetCurrentFrame() const
{
    return static_cast<int>(TimelineFrame(m_time));
}

std::int64_t Actor::SnapToFrameStart(std::int64_t milliseconds)
{
    return TimelineFrameStart(TimelineFrame(milliseconds));
}

Marker* Actor::FindMarker(const std::string& name) const
{
    for (Marker* marker : m_markers)
        if (marker && marker->GetName() == name)
            return marker;
    return nullptr;
}

void Actor::AdvanceTimeline(int milliseconds)
{
    if (!m_playing)
        return;
    const std::int64_t oldTime = m_time;
    const std::int64_t newTime = oldTime + milliseconds;
    const int frame = static_cast<int>(TimelineFrame(newTime));
    const std::int64_t frameStart = TimelineFrameStart(frame);
    m_time = newTime;
    // A step is shorter than a frame, so at most one frame start lies in [old, new]; a step of
    // 0 standing on a frame start reaches it.
    const bool reached = oldTime <= frameStart && frameStart <= newTime && m_lastFrame != frame;
    if (reached) {
        m_lastFrame = frame;
        if (!HasAttribute(IgnoreMarkers))
            ProcessMarkers(frame);
    }
    const std::uint64_t changes = KeyEventChanges::Get();
    KeyEventChildren keyEvents;
    ApplyChildAnimators(m_time, reached ? &keyEvents : nullptr);
    // A go-to marker may have moved the time: the key events are those of where it stands.
    if (reached)
        FireChildKeyEvents(GetCurrentFrame(), keyEvents, changes);
}

void Actor::FireChildKeyEvents(int frame, const KeyEventChildren& keyEvents, std::uint64_t changes)
{
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i) {
        if (!keyEvents.overflowed && KeyEventChanges::Get() == changes) {
            // The children and their animators are still those that were applied: on to the
            // next child noted.
            while (next < keyEvents.count && keyEvents.indices[next] < i)
                ++next;
            if (next == keyEvents.count)
                return;
            i = keyEvents.indices[next];
        } else {
            PrefetchChildren(i, 1, true);
        }
        if (Actor* child = GetEnabledChild(i))
            child->FireKeyEvents(frame);
    }
}

void Actor::ProcessMarkers(int frame)
{
    const Marker* found = nullptr;
    for (const Marker* marker : m_markers) {
        if (marker && marker->GetFrame() == frame) {
            found = marker;
            break;
        }
    }
    if (!found)
        return;
    switch (found->GetCommand()) {
    case MarkerCommand::Stop:
        m_time = SnapToFrameStart(m_time);
        m_lastFrame = -1;
        m_playing = false;
        break;
    case MarkerCommand::GoToMarker:
        if (const Marker* target = FindMarker(found->GetOtherMarkerName()))
            m_time = TimelineFrameStart(target->GetFrame());
        break;
    case MarkerCommand::StopAndDelete:
        m_lastFrame = -1;
        m_playing = false;
        if (GetEditorMode() == 0)
            DeleteLater();
        break;
    default:
        break;
    }
}

void Actor::ApplyChildAnimators(std::int64_t milliseconds)
{
    ApplyChildAnimators(milliseconds, nullptr);
}

void Actor::ApplyChildAnimators(std::int64_t milliseconds, KeyEventChildren* keyEvents)
{
    m_time = milliseconds;
    const std::int64_t eased = EaseTime(milliseconds);
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i) {
        PrefetchChildren(i, 1, true);
        Actor* child = GetEnabledChild(i);
        const bool mayFire = child ? child->ApplyAnimators(eased) : m_children.GetAt(i) != nullptr;
        if (mayFire && keyEvents)
            keyEvents->Note(i);
    }
}

std::int64_t Actor::EaseTime(std::int64_t milliseconds) const
{
    if (GetEditorMode() == 1)
        return milliseconds;
    const std::int64_t frame = TimelineFrame(milliseconds);
    int last = -1;
    for (std::uint32_t i = 0; i < m_markers.GetCount(); ++i) {
        const Marker* marker = m_markers.GetAt(i);
        if (!marker || marker->GetFrame() > frame)
            break;
        last = static_cast<int>(i);
    }
    if (last < 0 || static_cast<std::uint32_t>(last) + 1 >= m_markers.GetCount())
        return milliseconds;
    const Marker* marker = m_markers.GetAt(static_cast<std::uint32_t>(last));
    const Marker* next = m_markers.GetAt(static_cast<std::uint32_t>(last) + 1);
    if (!marker->GetEaseInterpolation() || !next)
        return milliseconds;
    // The walk stopped at next because its frame lies beyond the time's: end > start.
    const std::int64_t start = TimelineFrameStart(marker->GetFrame());
    const std::int64_t end = TimelineFrameStart(next->GetFrame());
    const EaseCurve curve(marker->GetEaseParameters());
    const float u = static_cast<float>(milliseconds - start) / static_cast<float>(end - start);
    return static_cast<std::int64_t>(static_cast<double>(start) +
                                     static_cast<double>(curve.Evaluate(u)) * static_cast<double>(end - start));
}

void Actor::PlayFromFrame(int frame)
{
    m_playing = true;
    m_lastFrame = -1;
    ApplyChildAnimators(TimelineFrameStart(frame));
    UpdateStep(0);
}

void Actor::PlayFromMarker(const std::string& name)
{
    if (const Marker* marker = FindMarker(name))
        PlayFromFrame(marker->GetFrame());
}

void Actor::PlayFromTrigger()
{
    const std::string& trigger = GetTrigger();
    if (!trigger.empty()) {
        // A copy: playing applies animators, which may set Trigger anew.
        PlayFromMarker(std::string(trigger));
        return;
    }
    m_playing = true;
    m_lastFrame = -1;
    ApplyChildAnimators(0);
    UpdateStep(0);
}

} // namespace Vell
