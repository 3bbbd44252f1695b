/*
 * Measures a control's GTK 3 minimum size. It clears the size requests wx made on the control and
 * on any windows set aside, asks GTK for the minimum width and height, then restores every
 * request. Off GTK 3 every size is zero. MeasureThrowawayControls builds controls under a hidden
 * holder, measures each one and destroys the holder with them.
 */
#include "ToolkitMinSize.h"

#include <wx/window.h>

#include <cstddef>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

wxSize ToolkitMinSize(wxWindow& window, const std::vector<wxWindow*>& setAside)
{
#ifdef __WXGTK3__
    GtkWidget* widget = window.GetHandle();
    if (!widget)
        return wxSize(0, 0);
    // wxWidgets asks GTK for the size it gave each control, which GTK then counts as the
    // minimum; the control's own minimum is measured without those requests.
    std::vector<GtkWidget*> widgets{widget};
    for (wxWindow* other : setAside)
        if (other->GetHandle())
            widgets.push_back(other->GetHandle());
    // Each widget's request is saved so that it is put back exactly, including -1 for none.
    std::vector<wxSize> requested(widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        gtk_widget_get_size_request(widgets[i], &requested[i].x, &requested[i].y);
        gtk_widget_set_size_request(widgets[i], -1, -1);
    }
    wxSize minimum;
    gtk_widget_get_preferred_width(widget, &minimum.x, nullptr);
    gtk_widget_get_preferred_height(widget, &minimum.y, nullptr);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        gtk_widget_set_size_request(widgets[i], requested[i].x, requested[i].y);
    return minimum;
#else
    (void)window;
    (void)setAside;
    return wxSize(0, 0);
#endif
}

void KeepToolkitMinSize(wxWindow& window)
{
    window.SetMinSize(ToolkitMinSize(window));
}

std::vector<wxSize> MeasureThrowawayControls(wxWindow& parent,
                                             const std::function<std::vector<wxWindow*>(wxWindow& holder)>& make)
{
    auto* holder = new wxWindow();
    // Hidden before Create, so the holder is never shown while its controls are built and
    // measured.
    holder->Hide();
    holder->Create(&parent, wxID_ANY);
    std::vector<wxSize> sizes;
    for (wxWindow* control : make(*holder))
        sizes.push_back(ToolkitMinSize(*control));
    // Destroying the holder takes the measured controls with it; only their sizes are kept.
    holder->Destroy();
    return sizes;
}
