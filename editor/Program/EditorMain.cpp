// The editor's program: the engine's process entry calls HostMain with the command line, which
// hands it unchanged to the toolkit's entry. The toolkit creates the Application (which begins
// loading the graphics driver), initialises it (the toolkit's own start, then the engine's and the
// project's), runs OnInit and the event loop, then OnExit, and deletes the application; the
// engine's services are shut down after HostMain returns.
#include "EditorApplication.h"
#include "EditorToolkit.h"

#include "HostMain.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(Application);

int HostMain(int argc, char** argv)
{
    const int result = wxEntry(argc, argv);
    ReleaseToolkitTables();
    return result;
}
