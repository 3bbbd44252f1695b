#include "CompactSpinButtons.h"

#include <wx/window.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK3__
constexpr const char* kCompactClass = "vell-compact-spin";

// The spin button, its entry (its own text, which stays empty) and its buttons lose the theme's
// minimum sizes and padding, and the frame around them; the buttons keep the line between them.
constexpr const char* kCompactStyle =
    ".vell-compact-spin spinbutton,"
    ".vell-compact-spin spinbutton entry,"
    ".vell-compact-spin spinbutton button {"
    "  min-width: 0; min-height: 0; padding: 0; margin: 0;"
    "}"
    ".vell-compact-spin spinbutton { border-width: 0; }";

// One provider for the screen, whose selectors match only inside marked windows: the spin
// buttons the property grid makes for its own editors are styled before they are first measured.
void InstallCompactStyle()
{
    static bool installed = false;
    if (installed)
        return;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen)
        return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    installed = true;
}
#endif

} // namespace

void UseCompactSpinButtons(wxWindow& window)
{
#ifdef __WXGTK3__
    InstallCompactStyle();
    if (GtkWidget* widget = window.GetHandle())
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), kCompactClass);
#else
    (void)window;
#endif
}
