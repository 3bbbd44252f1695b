#include "EditorToolkit.h"

#include <Win32Kernel.h>

#include <wx/init.h>

bool StartToolkit(int& argc, char** argv)
{
    KernelForeignCodeScope foreign;
    return wxEntryStart(argc, argv);
}

void StopToolkit()
{
    wxEntryCleanup();
}
