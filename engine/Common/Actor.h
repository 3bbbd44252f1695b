// Vell::Actor: the node of the scene graph.
//
// Every object that can be placed in a scene, drawn, hit-tested or animated is an actor; a scene
// is a tree of actors rooted in a Vell::Scene. An actor owns its children, its timeline markers
// and (through Vell::AnimableObject) the animators of its own properties.
//
// Child order: index 0 is the frontmost child. Drawing, collecting and updating run from the last
// child to the first (back to front); hit tests and cursor lookups from the first to the last,
// stopping at the first hit. Disabled child entries take no part in updates, drawing, hit tests,
// cursors, resources, counting, animators and key events; lookups by name, base-path
// notifications and the loading of sources visit them too.
//
// Timeline: an actor's time advances while it plays and is read as frames of 50 ms (20 per
// second). The timeline drives the animators of the actor's children, not its own: each update
// step applies every enabled child's animators at the (eased) time, and reaching the start of a
// frame runs the marker of that frame and fires the children's key events. A step is at most
// 49 ms, so no frame start is ever skipped; Update splits longer times.
//
// Per frame: Update on the root, then FlushDeferredDeletes; when drawing, AcquireResources on
// the root, RenderSubtree between the renderer's BeginFrame and EndFrame, ReleaseResources.
//
// Sources: an actor whose Source names a scene file shows that file's children and markers once
// sources are loaded (LoadSources). Relative file paths inside a subtree resolve against the
// nearest base path (ResolvePath); a loaded file's content resolves against its own directory.
//
// Main thread only: the edit mode, the live count and the deferred-deletion list are unguarded
// process-wide state.
#pragma once

#include "ActorCollection.h"
#include "AnimableObject.h"
#include "BoneTable.h"
#include "Marker.h"
#include "Matrix32.h"
#include "OptionalString.h"
#include "RenderState.h"
#include "Vector2.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace Vell {

class DrawCollector;

class Actor : public AnimableClass<Actor, AnimableObject> {
public:
    // Bits of Attributes.
    enum AttributeBits : std::uint32_t {
        // In any edit mode the actor is inactive (a graphic invisible); emitters emit nothing.
        HiddenWhileEditing = 0x1,
        // In any edit mode a graphic is visible whatever its own visibility says.
        ShownWhileEditing = 0x4,
        // Read by the handle drawing of points and bones in the scene tool.
        Highlighted = 0x8,
        ShowChildHandles = 0x10,
        // The timeline skips marker commands.
        IgnoreMarkers = 0x20,
    };

    // The alignment of every actor's memory: a cache line (see the field order below).
    static constexpr std::size_t kAlignment = 64;

    Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    // Leaves the deferred-deletion list and its parent's children (detached, not deleted), then
    // deletes its children and markers.
    ~Actor() override;
    static void RegisterProperties();

    // Actors and every derived class are allocated on a cache line (kAlignment).
    static void* operator new(std::size_t size) { return ::operator new(size, std::align_val_t(kAlignment)); }
    static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
    {
        return ::operator new(size, std::align_val_t(kAlignment), tag);
    }
    static void operator delete(void* pointer) noexcept { ::operator delete(pointer, std::align_val_t(kAlignment)); }
    static void operator delete(void* pointer, const std::nothrow_t& tag) noexcept
    {
        ::operator delete(pointer, std::align_val_t(kAlignment), tag);
    }

    // ---- Virtual operations, in the engine's slot order --------------------------------------
    // Whether the content shown for Source is current.
    virtual bool IsSourceUpToDate() const;
    // Reloads the sources of the subtree when Source changed since they were last loaded.
    virtual void UpdateSource();
    // Copies the properties and timeline state of an actor of this class, a base of it or a class
    // derived from it ("Can't assign %s to %s" otherwise). Children are not copied.
    virtual void Assign(const Actor& from);
    // Assign plus a deep copy of the children.
    virtual void CopyFrom(const Actor& from);
    // Called by the child collections; the actor re-resolves its paths unless it has a base path
    // of its own.
    virtual void SetParent(Actor* parent);
    // One update step of 0 to 49 ms: the timeline, then every enabled child, last to first.
    virtual void UpdateStep(int milliseconds);
    virtual void AcquireResources();
    virtual void ReleaseResources();
    // Whether the point (in the root's coordinates) hits the actor drawn with state. Never for a
    // plain actor.
    virtual bool HitTest(const RenderState& state, const Vector2& point);
    // The cursor id for a pointer device at the point: the first child from the front that
    // answers one; 0 for none.
    virtual int GetCursorAt(const RenderState& state, int device, const Vector2& point);
    // The actor's state under a parent drawn with parent. A plain actor passes it on unchanged.
    virtual RenderState& ComputeRenderState(RenderState& out, const RenderState& parent);
    // The identity for a plain actor.
    virtual Matrix32& GetLocalTransform(Matrix32& out);
    // Draws the enabled, active children back to front, each with its own state.
    virtual void Render(const RenderState& state);
    // Hands the drawables of the subtree to the collector, back to front.
    virtual void CollectDrawables(const RenderState& state, DrawCollector& collector);
    // Tells every child, disabled ones included, that the base path above it changed.
    virtual void OnBasePathChanged();
    // False in an edit mode when HiddenWhileEditing is set.
    virtual bool IsActive() const;
    virtual bool HasMissingTexture() const;
    // Called with the root of a scene file loaded for Source, before its children are taken over.
    virtual void OnSourceLoaded(Actor* loaded);

    // ---- Update and traversals ---------------------------------------------------------------
    // The per-frame entry: steps of 49 ms and a last step of 1 to 49 ms that add up to the time
    // (one step for 0 to 49).
    void Update(int milliseconds);
    // Draws this subtree with the state inherited from all ancestors; nothing when inactive.
    void RenderSubtree();
    // Hit-tests the actor at a point in the root's coordinates; false when it or an ancestor is
    // inactive.
    bool HitTestPoint(const Vector2& point);
    // The state from a fresh one at the root down through every ancestor and this actor.
    RenderState& GetRenderState(RenderState& out);
    // The local transform times the parent's, the grandparent's, ... up to the root.
    Matrix32& GetWorldTransform(Matrix32& out);
    bool IsActiveInHierarchy() const;
    // 1 plus the count of every enabled descendant.
    int CountActors() const;

    // ---- Deferred deletion -------------------------------------------------------------------
    // Queues the actor for the next FlushDeferredDeletes; queuing it twice queues it once.
    void DeleteLater();
    void CancelDeleteLater();
    bool IsDeleteLaterPending() const;
    // Deletes the queued actors, newest first. An actor that a deleted parent takes with it
    // leaves the queue on its own.
    static void FlushDeferredDeletes();
    // Actors alive in the process.
    static int GetLiveCount();

    // ---- Lookups -----------------------------------------------------------------------------
    // A name selects the first direct child of that name, or with recursive the nearest
    // descendant (FindDescendant). A path "a/b" selects child by child (recursive is ignored);
    // a trailing '/' ends the walk; an empty piece selects a child with an empty name.
    Actor* FindChild(const std::string& path, bool recursive) const;
    // FindChild; nothing found is the fatal assertion "Object not found: <path>".
    Actor* GetChild(const std::string& path, bool recursive) const;
    // Breadth first below this actor; the first match of the shallowest level, in index order.
    Actor* FindDescendant(const std::string& name) const;

    // ---- Timeline ----------------------------------------------------------------------------
    // Plays from the start of the frame: the marker there runs, the children's key events there
    // fire and the subtree takes a step of 0 ms at once.
    void PlayFromFrame(int frame);
    // PlayFromFrame at the first marker of that name; nothing when there is none.
    void PlayFromMarker(const std::string& name);
    // The key callback of the animable Trigger: plays from the Trigger marker, or from time 0
    // when Trigger is empty.
    void PlayFromTrigger();
    // The first marker of exactly that name (disabled entries included), or null.
    Marker* FindMarker(const std::string& name) const;
    // The steps of one update of the timeline (UpdateStep runs them before the children).
    void AdvanceTimeline(int milliseconds);
    void ProcessMarkers(int frame);
    void ApplyChildAnimators(std::int64_t milliseconds);
    std::int64_t EaseTime(std::int64_t milliseconds) const;
    int GetCurrentFrame() const;
    static std::int64_t SnapToFrameStart(std::int64_t milliseconds);

    // ---- Base paths, sources, copies -----------------------------------------------------------
    // The base path of this actor or of its nearest ancestor that has one; "" when none has.
    std::string GetBasePath() const;
    // Stores the path (empty removes it) and tells the subtree.
    void SetBasePath(const std::string& path);
    // The file path a path stored in this actor means: '#' names stay as they are; a leading
    // '/' or '\' is relative to the root of the mounted data; anything else is joined to the
    // base path.
    std::string ResolvePath(const std::string& path) const;
    // A different value marks the source out of date; an equal one changes nothing.
    void SetSource(const std::string& source);
    const std::string& GetSource() const { return ReadOptionalString(m_source); }
    // Loads every source of the subtree; an actor with a Source loads it instead of visiting its
    // children (they are the source's content).
    void LoadSources();
    // Replaces this container's children and markers by those of its Source's scene file (none
    // when the file does not exist). A file that sources itself, directly or through others, is
    // the panic "Cyclic dependency of scenes has detected: <path>".
    void LoadSource();
    // Removes the loaded content of every source of the subtree, so that only the references are
    // written when the tree is saved.
    void UnloadSources();
    // Replaces this actor's children by the other's, in order and enabled; moved children keep
    // resolving their paths against the other's base path.
    void TakeChildren(Actor& from);
    // A new actor of this class, a deep copy, without parent.
    Actor* Clone() const;

    // ---- Fields ------------------------------------------------------------------------------
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetTag() const { return ReadOptionalString(m_tag); }
    void SetTag(const std::string& tag) { AssignOptionalString(m_tag, tag); }
    const std::string& GetTrigger() const { return ReadOptionalString(m_trigger); }
    void SetTrigger(const std::string& trigger) { AssignOptionalString(m_trigger, trigger); }
    std::uint32_t GetAttributes() const { return m_attributes; }
    void SetAttributes(std::uint32_t attributes) { m_attributes = attributes; }
    void SetAttribute(std::uint32_t mask, bool on);
    bool HasAttribute(std::uint32_t mask) const { return (m_attributes & mask) != 0; }
    bool IsContainer() const { return m_container; }
    void SetContainer(bool container) { m_container = container; }
    bool IsSourceChanged() const { return m_sourceChanged; }
    Actor* GetParent() const { return m_parent; }
    ActorCollection& GetChildren() { return m_children; }
    const ActorCollection& GetChildren() const { return m_children; }
    MarkerCollection& GetMarkers() { return m_markers; }
    const MarkerCollection& GetMarkers() const { return m_markers; }
    BoneTable& GetBoneStates() { return m_boneStates; }
    const BoneTable& GetBoneStates() const { return m_boneStates; }
    std::int64_t GetTime() const { return m_time; }
    void SetTime(std::int64_t milliseconds) { m_time = milliseconds; }
    int GetLastFrame() const { return m_lastFrame; }
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }

private:
    friend class ActorCollection;

    // The children that may have key events to fire, noted while their animators are applied:
    // those with a key callback among their animators, and the disabled ones (which may be
    // enabled by then). Past its room it notes only that there were more.
    struct KeyEventChildren {
        static constexpr std::uint32_t kRoom = 32;
        std::uint32_t indices[kRoom];
        std::uint32_t count = 0;
        bool overflowed = false;
        void Note(std::uint32_t index)
        {
            if (count < kRoom)
                indices[count++] = index;
            else
                overflowed = true;
        }
    };

    // The child of the entry when it takes part in the passes (enabled), else null.
    Actor* GetEnabledChild(std::uint32_t index) const;
    // Applies the children's animators at milliseconds (eased); notes into keyEvents, when
    // given, the children that may fire key events.
    void ApplyChildAnimators(std::int64_t milliseconds, KeyEventChildren* keyEvents);
    // Fires the key events of every enabled child in index order. While the count of
    // Vell::KeyEventChanges still stands at changes, read before the animators were applied,
    // only the children keyEvents noted are visited: the others have nothing to fire.
    void FireChildKeyEvents(int frame, const KeyEventChildren& keyEvents, std::uint64_t changes);
    // The passes over every child of a large scene wait on memory: each child's object, its
    // animator list, its animators and their key blocks lie in blocks of their own. Asks, while
    // child index is visited in the given direction (1 or -1), for what the next children will
    // read: objects 48 ahead, animator lists 24 ahead, animators 12 ahead and key blocks 6
    // ahead (with animators: the passes that apply them or fire their key events). A hint only:
    // it changes nothing.
    void PrefetchChildren(std::uint32_t index, int direction, bool withAnimators) const;

    // Field order: the members every frame's passes read of each child (the children's count,
    // Playing, Attributes) come last, so that they share one cache line with the first fields
    // of a graphic (Graphic.h); the others come first. Actors start on a cache line (operator
    // new); on 64-bit builds that line is the fifth (bytes 256 to 319), so the passes read two
    // lines of each actor: it and the first (the class and the animators).
    MarkerCollection m_markers{this};
    BoneTable m_boneStates;
    std::string m_name;
    OptionalString m_tag;
    OptionalString m_source;
    Actor* m_nextDeferred = nullptr;
    Actor* m_previousDeferred = nullptr;
    Actor* m_parent = nullptr;
    // Milliseconds. 64 bits, so that a timeline left playing for weeks keeps counting.
    std::int64_t m_time = 0;
    OptionalString m_trigger;
    OptionalString m_basePath;
    int m_lastFrame = -1;
    ActorCollection m_children{this};
    bool m_playing = false;
    bool m_container = false;
    bool m_sourceChanged = false;
    std::uint32_t m_attributes = 0;
};

// The process-wide edit mode: 0 play (the game), 1 the engine's scene tool, 2 the level editor.
// Tests of it ask whether it is non-zero or whether it is 1.
void SetEditorMode(int mode);
int GetEditorMode();

// The bracket every drawing class puts around its own drawing: BeginDraw pushes the renderer's
// world transform, multiplies it by the state's transform and sets the blend factors of the
// state's blend mode; EndDraw pops the world transform. Both need the renderer.
void BeginDraw(const RenderState& state);
void EndDraw();

} // namespace Vell
