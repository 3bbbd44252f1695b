// The main layer of the level window that owns a game object.
//
// Game objects know their owner only as an EditorWindow, a window of the editor's GUI layer,
// which this library cannot include. That layer installs the lookup once at start-up; until it
// does, and for objects without an owner, no owner has a main layer.
#pragma once

class EditorWindow;
class Layer;

using MainLayerLookup = Layer* (*)(const EditorWindow& owner);

// Installs the lookup (null removes it).
void SetMainLayerLookup(MainLayerLookup lookup);

// The main layer of the owner through the installed lookup; null for a null owner, without a
// lookup, or when the owner has no main layer.
Layer* GetOwnerMainLayer(const EditorWindow* owner);
