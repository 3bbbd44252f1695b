// The editor test binary's host program: the engine entry has created heap "Common" and the
// services; this starts one toolkit application for the whole run (the editor's own Application,
// without its project start-up and main window), brings up the engine application (renderer, game
// window) and runs the tests. A toolkit assertion fails the test that raised it instead of opening
// a dialog, and so does a warning or critical that GTK, GDK or GLib logs (see FailOnToolkitLog).
#include "EditorApplication.h"
#include "EditorTestSupport.h"
#include "EditorToolkit.h"
#include "EglTestSupport.h"

#include "Application.h"
#include "HostMain.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class EditorTestApp : public Application {
public:
    EditorTestApp() : Application(WithoutStartUp{}) {}
    bool OnInit() override { return true; }
};

void FailOnToolkitAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                         const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wxWidgets assertion \"" << condition.utf8_str().data() << "\" in " << function.utf8_str().data() << ": "
        << message.utf8_str().data();
}

// The text of one field of a structured log message, or an empty string.
std::string LogField(const GLogField* fields, gsize count, const char* key)
{
    for (gsize i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, key) == 0 && fields[i].value)
            return fields[i].length < 0 ? static_cast<const char*>(fields[i].value)
                                        : std::string(static_cast<const char*>(fields[i].value),
                                                      static_cast<std::size_t>(fields[i].length));
    return {};
}

// Every GLib log message of the process passes here (the toolkit's unstructured messages too,
// through GLib's default handler). It is printed as GLib prints it; a warning or critical fails the
// test that caused it (or the run, outside a test): the toolkit was given something it refuses,
// such as a child window treated as a top-level one or a control allocated less than its minimum.
GLogWriterOutput FailOnToolkitLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    const GLogWriterOutput output = g_log_writer_default(level, fields, count, data);
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        ADD_FAILURE() << (level & G_LOG_LEVEL_WARNING ? "GLib warning" : "GLib critical") << " in "
                      << LogField(fields, count, "GLIB_DOMAIN") << ": " << LogField(fields, count, "MESSAGE");
    return output;
}

// No display: a failure under CI, where the test must run; a skip elsewhere.
int NoDisplay(const char* why)
{
    std::fprintf(stderr, "editor_tests: %s\n", why);
    if (EglTest::RunningInCi()) {
        std::fprintf(stderr, "editor_tests: CI=true: the GUI tests never skip (install xvfb: scripts/install-deps)\n");
        return 1;
    }
    std::fprintf(stderr, "editor_tests: skipped (run under xvfb-run, as ctest does)\n");
    return 77;
}

} // namespace

int HostMain(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal paths end the process: they run in children, started afresh through the entry.
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return NoDisplay("no display (DISPLAY is not set)");
    // GLib takes one writer for the whole process; the toolkit would install its own, and end the
    // process, if this variable asked it to hide its diagnostics.
    unsetenv("WXSUPPRESS_GTK_DIAGNOSTICS");
    g_log_set_writer_func(&FailOnToolkitLog, nullptr, nullptr);
    wxApp::SetInstance(new EditorTestApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!StartToolkit(toolkitArgc, toolkitArgv))
        return NoDisplay("the toolkit cannot open the display");
    wxTheApp->CallOnInit();
    wxSetAssertHandler(&FailOnToolkitAssert);
    wxImage::AddHandler(new wxPNGHandler);
    wxXmlResource::Get()->InitAllHandlers();

    Vell::Application::Instance()->Initialize();
    const int result = RUN_ALL_TESTS();

    EditorTest::DestroyTestFrame();
    wxTheApp->OnExit();
    StopToolkit();
    return result;
}
