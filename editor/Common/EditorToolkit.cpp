/*
 * Starts the toolkit inside the kernel's foreign-code scope. At shutdown it excludes the toolkit's
 * colour and font caches from the leak report, cleans the toolkit up, and then clears every event
 * lookup table through the toolkit's internal list of them.
 */
#include "EditorToolkit.h"

#include "MemoryManager.h"

#include <Win32Kernel.h>

#include <wx/event.h>
#include <wx/init.h>
#include <wx/settings.h>
#include <wx/uilocale.h>

namespace {

// The toolkit keeps its event lookup tables in a list it walks only in memory-tracing builds; a
// member pointer taken through a derived class reaches the list's links.
class EventTableList : public wxEventHashTable {
public:
    static void ClearEvery()
    {
        wxEventHashTable* wxEventHashTable::*next = &EventTableList::m_next;
        // Walks from the list head; each table is cleared in place, and nothing is unlinked or
        // deleted here.
        for (wxEventHashTable* table = sm_first; table; table = table->*next)
            table->Clear();
    }
};

} // namespace

bool RunToolkitStart(const std::function<bool()>& start)
{
    KernelForeignCodeScope foreign;
    if (!start())
        return false;
    // The result is unused; the call only has to happen before the scope closes.
    wxUILocale::GetCurrent().GetLayoutDirection();
    return true;
}

bool StartToolkit(int& argc, char** argv)
{
    // argc is captured by reference so that wxEntryStart's int& parameter acts on the caller's
    // count.
    return RunToolkitStart([&] { return wxEntryStart(argc, argv); });
}

void ExcludeToolkitCachesFromLeakReport()
{
    for (int index = 0; index < wxSYS_COLOUR_MAX; ++index) {
        const wxColour colour = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
        Vell::MemoryManager::ExcludeFromLeakReport(colour.GetRefData());
    }
    for (const wxSystemFont font : {wxSYS_OEM_FIXED_FONT, wxSYS_ANSI_FIXED_FONT, wxSYS_ANSI_VAR_FONT, wxSYS_SYSTEM_FONT,
                                    wxSYS_DEVICE_DEFAULT_FONT, wxSYS_DEFAULT_GUI_FONT})
        Vell::MemoryManager::ExcludeFromLeakReport(wxSystemSettings::GetFont(font).GetRefData());
}

void StopToolkit()
{
    ExcludeToolkitCachesFromLeakReport();
    wxEntryCleanup();
    ReleaseToolkitTables();
}

void ReleaseToolkitTables()
{
    EventTableList::ClearEvery();
}
