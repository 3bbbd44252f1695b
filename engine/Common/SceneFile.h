// Scene files: text archives whose root object is an actor (typically "Vell::RootScene" or
// "Vell::Scene"), read into actor trees. The engine reads scene files and never writes them.
//
//     "Vell::RootScene" {
//         Name "menu"
//         Actors [
//             "Vell::Scene" {
//                 Name "panel"
//                 Source "panel.scene"
//             }
//         ]
//         Markers [
//             "Vell::Marker" {
//                 Name "Loop"
//                 Frame 10
//             }
//         ]
//     }
//
// File paths inside are relative to the file's directory unless they begin with '/' or '\'
// (relative to the root of the mounted data) or '#' (render targets). Every failure is fatal: a
// missing file, archive errors, unknown classes or fields, a root that is no actor. Under a
// Vell::ReadGuard the failure throws instead and nothing half-read is left behind.
#pragma once

#include <string>

namespace Vell {

class Actor;

// Reads the file; returns its root, owned by the caller, with the file's directory as base path
// and its sources loaded.
Actor* LoadActor(const std::string& path);
Actor* LoadActor(const std::string& directory, const std::string& name);

// Reads the file into an existing actor of a related class: its properties and markers, the
// file's children, the file's directory as base path; then its sources are loaded. The target
// keeps its place in its tree.
void LoadActorInto(Actor& target, const std::string& path);
void LoadActorInto(Actor& target, const std::string& directory, const std::string& name);

} // namespace Vell
