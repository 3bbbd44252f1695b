#include "ToolkitMinHeight.h"

#include <wx/window.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

int ToolkitMinHeight(wxWindow& window)
{
#ifdef __WXGTK3__
    GtkWidget* widget = window.GetHandle();
    if (!widget)
        return 0;
    // wxWidgets asks GTK for the size it gave the control, which GTK then counts as the minimum;
    // the control's own minimum is measured without that request.
    int requestedWidth = -1;
    int requestedHeight = -1;
    gtk_widget_get_size_request(widget, &requestedWidth, &requestedHeight);
    gtk_widget_set_size_request(widget, -1, -1);
    int minimum = 0;
    gtk_widget_get_preferred_height(widget, &minimum, nullptr);
    gtk_widget_set_size_request(widget, requestedWidth, requestedHeight);
    return minimum;
#else
    (void)window;
    return 0;
#endif
}

void KeepToolkitMinHeight(wxWindow& window)
{
    window.SetMinSize(wxSize(window.GetMinSize().x, ToolkitMinHeight(window)));
}
