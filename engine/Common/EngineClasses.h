// Vell::RegisterEngineClasses: the engine's classes register themselves during static
// initialisation, each from its own source file (VELL_REGISTER_CLASS), before the program entry
// runs. The editor calls this at the start of its application's construction, before it
// initialises the engine application, as the point from which every engine class is known.
#pragma once

namespace Vell {

// Sets a process-wide flag the first time; later calls do nothing. Registers nothing itself.
void RegisterEngineClasses();

} // namespace Vell
