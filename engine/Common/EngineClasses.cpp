#include "EngineClasses.h"

namespace Vell {

namespace {
// Nothing reads it: the call exists so that a host names the engine's class registrations.
bool g_engineClassesRegistered = false;
} // namespace

void RegisterEngineClasses()
{
    if (g_engineClassesRegistered)
        return;
    g_engineClassesRegistered = true;
}

} // namespace Vell
