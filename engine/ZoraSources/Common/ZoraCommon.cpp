/*
 * Reports a missing subsystem instance as a failed assertion; declared never to return.
 */
#include "ZoraCommon.h"

#include "Diagnostics.h"

namespace Vell::Detail {

void RenderSubsystemMissing()
{
    AssertFailed("ZoraSources/Common/ZoraCommon", 60);
}

} // namespace Vell::Detail
