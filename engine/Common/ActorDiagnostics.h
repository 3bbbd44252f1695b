// The source file and lines under which the actor tree's fatal reports appear. Internal to the
// actor's source files.
#pragma once

namespace Vell::Detail {

inline constexpr const char* kActorSourceFile = "Common/Actor";
inline constexpr const char* kUtilsSourceFile = "Common/Utils";

inline constexpr int kNegativeTimeLine = 412;
inline constexpr int kTimeTooLargeLine = 413;
inline constexpr int kNotContainerLine = 1041;
inline constexpr int kAlreadyInCollectionLine = 1043;
inline constexpr int kObjectNotFoundLine = 871;
inline constexpr int kCantAssignLine = 236;
inline constexpr int kCyclicSourceLine = 655;
inline constexpr int kNotAnActorLine = 58;

} // namespace Vell::Detail
