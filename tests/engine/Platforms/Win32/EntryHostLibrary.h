// The entry tests' host's shared library (see EntryHostLibrary.cpp).
#pragma once

namespace EntryHostLibrary {

// The blocks its static initialiser keeps.
constexpr int kBlocks = 3000;

// The blocks it holds (ties the host to the library).
int GetBlockCount();

} // namespace EntryHostLibrary
