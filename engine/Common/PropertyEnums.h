// The enumerations that registered properties hold, with the value names the editor metadata
// texts give them.
//
// Each is a distinct value type (its own type identity, its own typed animator where a property
// of it is animable) stored and archived as a 32-bit integer. Values outside the named ones can
// be stored and loaded; nothing checks them.
//
// Two of them belong to classes: `Vell::Movie::Action` and `Vell::Audio::Action`. They are
// declared here at namespace scope (MovieAction, AudioAction) so that their animators can be
// registered without the actor classes, and the classes alias them:
//
//     class Movie : public ... {
//     public:
//         using Action = MovieAction;
//
// Their registered names are those of the nested spelling (TypeNameOf below).
#pragma once

#include "TypeName.h"

#include <cstdint>

namespace Vell {

// A graphic's blend mode; Default takes the parent's.
enum class BlendMode : std::int32_t {
    Default = 0,
    Alpha = 1,
    Add = 2,
    Burn = 3,
    Overlay = 4,
    Modulate = 5,
    Modulate2X = 6,
    Silhouette = 7,
    Opaque = 8,
};
inline constexpr const char* kBlendModeNames = "Default,Alpha,Add,Burn,Overlay,Modulate,Modulate2X,Silhouette,Opaque";

enum class HitTestMethod : std::int32_t {
    BoundingRect = 0,
    Contents = 1,
    Skip = 2,
};
inline constexpr const char* kHitTestMethodNames = "Bounding Rect,Contents,Skip";

// The render target a scene draws into: none, or one of the four shared target textures.
enum class RenderTargetNumber : std::int32_t {
    None = 0,
    A = 1,
    B = 2,
    C = 3,
    D = 4,
};
inline constexpr const char* kRenderTargetNumberNames = "None,A (256x256),B (256x256),C (512x512),D (1024x1024)";

// What a timeline marker does when its frame start is reached. No metadata text names them.
enum class MarkerCommand : std::int32_t {
    None = 0,
    Stop = 1,
    GoToMarker = 2,
    StopAndDelete = 3,
};

// `Vell::Movie::Action`.
enum class MovieAction : std::int32_t {
    Play = 0,
    Pause = 1,
    Stop = 2,
};
inline constexpr const char* kMovieActionNames = "Play,Pause,Stop";

enum class EmitterShape : std::int32_t {
    Point = 0,
    Line = 1,
    Ellipse = 2,
    Area = 3,
};
inline constexpr const char* kEmitterShapeNames = "Point,Line,Ellipse,Area";

// A bit mask: where an emitter's shape emits.
enum class EmissionType : std::int32_t {
    Inner = 0x1,
    Outer = 0x2,
};
inline constexpr const char* kEmissionTypeBitNames = "Inner,Outer";

enum class ParticlesLinkage : std::int32_t {
    Root = 0,
    Parent = 1,
};
inline constexpr const char* kParticlesLinkageNames = "Root,Parent";

// `Vell::Audio::Action`.
enum class AudioAction : std::int32_t {
    Play = 0,
    Stop = 1,
};
inline constexpr const char* kAudioActionNames = "Play,Stop";

// The sound channel groups, in the order of the group array.
enum class SoundGroupType : std::int32_t {
    MASTER = 0,
    MUSIC = 1,
    MUSIC_SUB_0 = 2,
    MUSIC_SUB_1 = 3,
    AMBIENT = 4,
    AMBIENT_SUB_0 = 5,
    AMBIENT_SUB_1 = 6,
    SFX = 7,
    SFX_SUB_0 = 8,
    SFX_SUB_1 = 9,
    SFX_SUB_2 = 10,
    SFX_SUB_3 = 11,
    SFX_SUB_4 = 12,
    SFX_SUB_5 = 13,
    UI = 14,
    UI_SUB_0 = 15,
    UI_SUB_1 = 16,
};
inline constexpr int kSoundGroupTypeCount = 17;
inline constexpr const char* kSoundGroupTypeNames =
    "MASTER,MUSIC,MUSIC_SUB_0,MUSIC_SUB_1,AMBIENT,AMBIENT_SUB_0,AMBIENT_SUB_1,SFX,SFX_SUB_0,SFX_SUB_1,SFX_SUB_2,"
    "SFX_SUB_3,SFX_SUB_4,SFX_SUB_5,UI,UI_SUB_0,UI_SUB_1";

template <>
struct TypeNameOf<MovieAction> {
    static std::string Get() { return "Vell::Movie::Action"; }
};

template <>
struct TypeNameOf<AudioAction> {
    static std::string Get() { return "Vell::Audio::Action"; }
};

} // namespace Vell

// Text alignments stand outside the engine namespace: files name them without it.
enum class HorizontalAlignment : std::int32_t {
    Left = 0,
    Center = 1,
    Right = 2,
};
inline constexpr const char* kHorizontalAlignmentNames = "Left,Center,Right";

enum class VerticalAlignment : std::int32_t {
    Top = 0,
    Center = 1,
    Bottom = 2,
};
inline constexpr const char* kVerticalAlignmentNames = "Top,Center,Bottom";
