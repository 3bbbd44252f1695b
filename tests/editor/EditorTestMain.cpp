// The editor test binary's host program: the engine entry has created heap "Common" and the
// services; this starts one toolkit application for the whole run (the editor's own Application,
// without its project start-up and main window), brings up the engine application (renderer, game
// window) and runs the tests. A toolkit assertion fails the test that raised it instead of opening
// a dialog.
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

#include <cstdio>
#include <cstdlib>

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
