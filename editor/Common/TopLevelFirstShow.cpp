#include "TopLevelFirstShow.h"

#include <wx/toplevel.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

void PrepareFirstShow(wxTopLevelWindow& window)
{
#ifdef __WXGTK3__
    GtkWidget* widget = window.GetHandle();
    if (!widget || gtk_widget_get_realized(widget))
        return;
    // GTK's mark of a widget never laid out is a 1 by 1 allocation: wxGTK replaces only that one
    // with its placeholder, and GTK realizes a window at its allocation without laying it out
    // when the allocation is another.
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.width != 1 || allocation.height != 1)
        return;
    const wxSize size = window.GetSize();
    allocation.width = size.x;
    allocation.height = size.y;
    gtk_widget_set_allocation(widget, &allocation);
#else
    (void)window;
#endif
}
