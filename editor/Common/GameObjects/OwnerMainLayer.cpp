/*
 * Holds the installed lookup in one file-level pointer and sends owner queries through it.
 */
#include "OwnerMainLayer.h"

namespace {

MainLayerLookup s_lookup = nullptr;

} // namespace

void SetMainLayerLookup(MainLayerLookup lookup) { s_lookup = lookup; }

Layer* GetOwnerMainLayer(const EditorWindow* owner) { return owner && s_lookup ? s_lookup(*owner) : nullptr; }
