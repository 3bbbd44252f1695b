/*
 * Installs the always-accepting validator on one grid property.
 */
#include "PassThroughValidator.h"

#include <wx/propgrid/property.h>

void PassThroughValidator::Install(wxPGProperty& property)
{
    property.SetValidator(PassThroughValidator());
}
