#include "EditorToolkit.h"

#include <Win32Kernel.h>

#include <wx/init.h>
#include <wx/uilocale.h>

bool StartToolkit(int& argc, char** argv)
{
    KernelForeignCodeScope foreign;
    if (!wxEntryStart(argc, argv))
        return false;
    wxUILocale::GetCurrent().GetLayoutDirection();
    return true;
}

void StopToolkit()
{
    wxEntryCleanup();
}
