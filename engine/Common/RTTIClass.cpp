/*
 * Holds the out-of-line panic for creating an abstract reflected class.
 */
#include "RTTIClass.h"

#include "Diagnostics.h"

namespace Vell::Detail {

void AbstractInstantiation()
{
    Panic("Common/RTTIClass", 36, "Attempt to instantiate abstract class");
}

} // namespace Vell::Detail
