// The actor tree: registration, lifetime, the per-frame update and its steps, the drawing,
// collecting, hit-test, cursor and resource passes, deferred deletion, lookups, the edit mode and
// the draw bracket. The timeline is in ActorTimeline.cpp; base paths, sources and copies are in
// ActorSources.cpp.
#include "Actor.h"

#include "ActorDiagnostics.h"
#include "BlendMode.h"
#include "Diagnostics.h"
#include "DrawCollector.h"
#include "PlatformRenderer.h"
#include "Prefetch.h"
#include "TypedAnimator.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cstddef>
#include <vector>

VELL_REGISTER_CLASS(Vell::Actor)

namespace Vell {

namespace {

int g_editorMode = 0;
int g_liveActors = 0;
// The newest queued actor; PreviousDeferred leads to older ones, NextDeferred to newer ones.
Actor* g_deferredHead = nullptr;

// Every typed animator has this size (the value type lives in the key block).
constexpr std::size_t kTypedAnimatorSize = sizeof(TypedAnimator<float>);

// Trigger's key callback: the timeline reached a key of the actor's Trigger track.
void TriggerKeyReached(Object& target, Animator&, int)
{
    if (Actor* actor = DynamicCast<Actor>(&target))
        actor->PlayFromTrigger();
}

} // namespace

void SetEditorMode(int mode)
{
    g_editorMode = mode;
}

int GetEditorMode()
{
    return g_editorMode;
}

//-----------------------------------------------------------------------------
// Registration and lifetime
//-----------------------------------------------------------------------------
void Actor::RegisterProperties()
{
    AddProperty("Name", &Actor::GetName, &Actor::SetName);
    AddProperty("Source", &Actor::GetSource, &Actor::SetSource);
    AddProperty("Attributes", &Actor::GetAttributes, &Actor::SetAttributes);
    AddAnimableProperty("Trigger", &Actor::GetTrigger, &Actor::SetTrigger, &TriggerKeyReached);
    AddCollection("Actors", &Actor::m_children);
    AddCollection("Markers", &Actor::m_markers);
    AddProperty("Tag", &Actor::GetTag, &Actor::SetTag);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'Name' } "
                "Metadata::PathProperty { Name 'Source' Wildcard 'Scene files (*.scene)|*.scene' } "
                "Metadata::StringProperty { Name 'Trigger' Group 1 } "
                "Metadata::StringProperty { Name 'Tag' } ] }");
}

Actor::Actor()
{
    ++g_liveActors;
}

Actor::~Actor()
{
    --g_liveActors;
    CancelDeleteLater();
    if (m_parent) {
        // Detached, not deleted: the parent's entry goes, the remove hook clears m_parent.
        const int index = m_parent->m_children.Find(this);
        if (index >= 0)
            m_parent->m_children.RemoveAt(static_cast<std::uint32_t>(index));
        m_parent = nullptr;
    }
    m_children.Resize(0);
    m_markers.Resize(0);
}

int Actor::GetLiveCount()
{
    return g_liveActors;
}

Actor* Actor::GetEnabledChild(std::uint32_t index) const
{
    return m_children.IsItemDisabled(index) ? nullptr : m_children.GetAt(index);
}

void Actor::PrefetchChildren(std::uint32_t index, int direction, bool withAnimators) const
{
    // How far ahead each step asks: far enough that the object's lines have arrived when the
    // list is looked up through them, the list when the animators are, and the animators when
    // their key blocks are. Each step waits on memory once, so each leads the next by as many
    // children as a miss takes to be served while the children between are worked on.
    constexpr std::uint32_t kObjectsAhead = 48;
    constexpr std::uint32_t kListsAhead = 24;
    constexpr std::uint32_t kAnimatorsAhead = 12;
    constexpr std::uint32_t kKeysAhead = 6;
    constexpr std::uint32_t kAnimatorsShown = 4;
    const std::uint32_t count = m_children.GetCount();
    const auto* entries = m_children.GetEntries();
    // Before the first child the index wraps round to a large one, past the count as well.
    auto childAt = [&](std::uint32_t distance) -> const Actor* {
        const std::uint32_t at = direction > 0 ? index + distance : index - distance;
        return at < count ? entries[at].item : nullptr;
    };
    if (const Actor* far = childAt(kObjectsAhead)) {
        // The two lines the passes read (see the field order).
        PrefetchLine(far);
        PrefetchLine(&far->m_playing);
    }
    if (!withAnimators)
        return;
    if (const Actor* near = childAt(kListsAhead))
        PrefetchLine(near->GetAnimators().GetEntries());
    if (const Actor* next = childAt(kAnimatorsAhead)) {
        const AnimatorCollection& animators = next->GetAnimators();
        const auto* list = animators.GetEntries();
        const std::uint32_t shown = std::min(animators.GetCount(), kAnimatorsShown);
        for (std::uint32_t i = 0; i < shown; ++i) {
            // A typed animator may straddle two lines.
            const char* animator = reinterpret_cast<const char*>(list[i].item);
            PrefetchLine(animator);
            PrefetchLine(animator + kTypedAnimatorSize - 1);
        }
    }
    if (const Actor* next = childAt(kKeysAhead)) {
        const AnimatorCollection& animators = next->GetAnimators();
        const auto* list = animators.GetEntries();
        const std::uint32_t shown = std::min(animators.GetCount(), kAnimatorsShown);
        for (std::uint32_t i = 0; i < shown; ++i)
            if (const Animator* animator = list[i].item)
                PrefetchLine(animator->GetKeyBlockAddress());
    }
}

//-----------------------------------------------------------------------------
// Virtual operations
//-----------------------------------------------------------------------------
void Actor::SetParent(Actor* parent)
{
    if (m_basePath) {
        m_parent = parent;
        return;
    }
    // Only a change of the inherited base path concerns the subtree. A file is read from the
    // leaves up, each subtree joining a parent that has no base path yet: announcing those
    // would walk every subtree again at every level above it.
    const std::string before = GetBasePath();
    m_parent = parent;
    if (GetBasePath() != before)
        OnBasePathChanged();
}

void Actor::UpdateStep(int milliseconds)
{
    if (milliseconds < 0)
        AssertFailed(Detail::kActorSourceFile, Detail::kNegativeTimeLine, "Negative timeDelta");
    if (milliseconds >= 50)
        AssertFailed(Detail::kActorSourceFile, Detail::kTimeTooLargeLine, "timeDelta too large");
    AdvanceTimeline(milliseconds);
    // Children may leave the collection while they update; the index is checked each time.
    for (std::uint32_t i = m_children.GetCount(); i-- > 0;) {
        if (i >= m_children.GetCount())
            continue;
        PrefetchChildren(i, -1, false);
        if (Actor* child = GetEnabledChild(i))
            child->UpdateStep(milliseconds);
    }
}

void Actor::AcquireResources()
{
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i) {
        Actor* child = GetEnabledChild(i);
        if (child && child->IsActive())
            child->AcquireResources();
    }
}

void Actor::ReleaseResources()
{
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i) {
        Actor* child = GetEnabledChild(i);
        if (child && child->IsActive())
            child->ReleaseResources();
    }
}

bool Actor::HitTest(const RenderState&, const Vector2&)
{
    return false;
}

int Actor::GetCursorAt(const RenderState& state, int device, const Vector2& point)
{
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i) {
        Actor* child = GetEnabledChild(i);
        if (!child || !child->IsActive())
            continue;
        RenderState childState;
        child->ComputeRenderState(childState, state);
        if (const int cursor = child->GetCursorAt(childState, device, point))
            return cursor;
    }
    return 0;
}

RenderState& Actor::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    out = parent;
    return out;
}

Matrix32& Actor::GetLocalTransform(Matrix32& out)
{
    out = Matrix32::Identity();
    return out;
}

void Actor::Render(const RenderState& state)
{
    for (std::uint32_t i = m_children.GetCount(); i-- > 0;) {
        Actor* child = GetEnabledChild(i);
        if (!child || !child->IsActive())
            continue;
        RenderState childState;
        child->ComputeRenderState(childState, state);
        child->Render(childState);
    }
}

void Actor::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    for (std::uint32_t i = m_children.GetCount(); i-- > 0;) {
        Actor* child = GetEnabledChild(i);
        if (!child || !child->IsActive())
            continue;
        RenderState childState;
        child->ComputeRenderState(childState, state);
        child->CollectDrawables(childState, collector);
    }
}

void Actor::OnBasePathChanged()
{
    for (Actor* child : m_children)
        if (child)
            child->OnBasePathChanged();
}

bool Actor::IsActive() const
{
    return !(g_editorMode != 0 && HasAttribute(HiddenWhileEditing));
}

bool Actor::HasMissingTexture() const
{
    return false;
}

void Actor::OnSourceLoaded(Actor*)
{
}

//-----------------------------------------------------------------------------
// Update and traversals
//-----------------------------------------------------------------------------
void Actor::Update(int milliseconds)
{
    if (milliseconds < 0)
        AssertFailed(Detail::kActorSourceFile, Detail::kNegativeTimeLine, "Negative timeDelta");
    if (milliseconds <= 49) {
        UpdateStep(milliseconds);
        return;
    }
    const int fullSteps = (milliseconds - 50) / 49 + 1;
    for (int i = 0; i < fullSteps; ++i)
        UpdateStep(49);
    UpdateStep((milliseconds - 50) % 49 + 1);
}

void Actor::RenderSubtree()
{
    if (!IsActive())
        return;
    RenderState parentState;
    if (m_parent)
        m_parent->GetRenderState(parentState);
    RenderState state;
    ComputeRenderState(state, parentState);
    Render(state);
}

bool Actor::HitTestPoint(const Vector2& point)
{
    if (!IsActiveInHierarchy())
        return false;
    RenderState state;
    GetRenderState(state);
    return HitTest(state, point);
}

RenderState& Actor::GetRenderState(RenderState& out)
{
    RenderState parentState;
    if (m_parent)
        m_parent->GetRenderState(parentState);
    return ComputeRenderState(out, parentState);
}

Matrix32& Actor::GetWorldTransform(Matrix32& out)
{
    GetLocalTransform(out);
    if (m_parent) {
        Matrix32 parentWorld;
        m_parent->GetWorldTransform(parentWorld);
        out = out * parentWorld;
    }
    return out;
}

bool Actor::IsActiveInHierarchy() const
{
    for (const Actor* actor = this; actor; actor = actor->m_parent)
        if (!actor->IsActive())
            return false;
    return true;
}

int Actor::CountActors() const
{
    int count = 1;
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i)
        if (const Actor* child = GetEnabledChild(i))
            count += child->CountActors();
    return count;
}

void Actor::SetAttribute(std::uint32_t mask, bool on)
{
    if (on)
        m_attributes |= mask;
    else
        m_attributes &= ~mask;
}

//-----------------------------------------------------------------------------
// Deferred deletion
//-----------------------------------------------------------------------------
bool Actor::IsDeleteLaterPending() const
{
    return g_deferredHead == this || m_nextDeferred || m_previousDeferred;
}

void Actor::DeleteLater()
{
    if (IsDeleteLaterPending())
        return;
    m_previousDeferred = g_deferredHead;
    if (g_deferredHead) {
        m_nextDeferred = g_deferredHead->m_nextDeferred;
        g_deferredHead->m_nextDeferred = this;
    }
    g_deferredHead = this;
}

void Actor::CancelDeleteLater()
{
    if (!IsDeleteLaterPending())
        return;
    if (g_deferredHead == this)
        g_deferredHead = m_previousDeferred;
    if (m_previousDeferred)
        m_previousDeferred->m_nextDeferred = m_nextDeferred;
    if (m_nextDeferred)
        m_nextDeferred->m_previousDeferred = m_previousDeferred;
    m_previousDeferred = nullptr;
    m_nextDeferred = nullptr;
}

void Actor::FlushDeferredDeletes()
{
    // Each destructor unlinks its actor (and any queued descendant it takes with it).
    while (g_deferredHead)
        delete g_deferredHead;
}

//-----------------------------------------------------------------------------
// Lookups
//-----------------------------------------------------------------------------
Actor* Actor::FindChild(const std::string& path, bool recursive) const
{
    if (path.find('/') == std::string::npos)
        return recursive ? FindDescendant(path) : m_children.FindByName(path);
    const Actor* current = this;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string piece = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Actor* next = current->m_children.FindByName(piece);
        if (!next)
            return nullptr;
        if (slash == std::string::npos || slash + 1 == path.size())
            return next;
        current = next;
        start = slash + 1;
    }
}

Actor* Actor::GetChild(const std::string& path, bool recursive) const
{
    Actor* child = FindChild(path, recursive);
    if (!child)
        AssertFailed(Detail::kActorSourceFile, Detail::kObjectNotFoundLine, "Object not found: " + path);
    return child;
}

Actor* Actor::FindDescendant(const std::string& name) const
{
    std::vector<const Actor*> queue{this};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const ActorCollection& children = queue[next]->m_children;
        if (Actor* match = children.FindByName(name))
            return match;
        for (const Actor* child : children)
            if (child)
                queue.push_back(child);
    }
    return nullptr;
}

//-----------------------------------------------------------------------------
// Draw bracket
//-----------------------------------------------------------------------------
void BeginDraw(const RenderState& state)
{
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    renderer->PushTransform(false);
    renderer->MultiplyWorldTransform(state.Transform);
    ApplyBlendMode(static_cast<BlendMode>(state.Blend));
}

void EndDraw()
{
    SubsystemBase<PlatformRenderer>::Get()->PopTransform(false);
}

} // namespace Vell
