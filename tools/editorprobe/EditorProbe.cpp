// editor_probe: the editor, started as a designer starts it, with what a script or a test needs to
// watch it from outside: it opens a level, reports when the main window has first been drawn,
// saves a picture of the main window, and closes itself. Everything else is the editor's own code:
// the same Application start-up, main frame, level view and shut-down.
//
// Usage: editor_probe [--size <width>x<height>] [--open <level path in the project>]
//                     [--zoom-out <steps>] [--centre <x>,<y>] [--screenshot <file.png>] [--stay]
//                     [--throw menu|queued] [--deactivate] [--report-frames]
//   --size        gives the main window that size (as the user would drag it);
//   --open        opens the level (as the Open command does after its dialog);
//   --zoom-out    turns the mouse wheel back that many steps over the middle of the level's view;
//   --centre      then scrolls the view to have that point of the level (level units) in its middle;
//   --screenshot  saves the main window as a PNG once it has been drawn;
//   --stay        keeps running until the window is closed (default: close once drawn);
//   --throw       once drawn, a command whose handler throws: sent as a menu sends it, or queued
//                 (the unhandled-exception roads);
//   --deactivate  once drawn, the application is deactivated as when the user switches to another
//                 one (the toolkit's activation event);
//   --report-frames  once settled, prints "frames <frames the level's view drew> <CLOCK_MONOTONIC
//                 nanoseconds> <advances between its looks at a still picture, 1 while it moves>"
//                 on stdout every second, for a measurement of how often it draws.
// Once drawn it prints "first-frame <CLOCK_MONOTONIC nanoseconds>" on stdout. Every message box
// is written to stderr as "caption: text" and answered at once (OK, or No to a question): no
// one needs to be at the screen. Like the editor, it must live in the project directory.
#include "ChildFrame.h"
#include "EditorApplication.h"
#include "EditorToolkit.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "GameUtils.h"
#include "MainFrame.h"
#include "WxDesktop.h"

#include "HostMain.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Options {
    std::string Level;
    std::string Screenshot;
    int ZoomOutSteps = 0;
    wxSize Size;
    bool Centre = false;
    float CentreX = 0.0f;
    float CentreY = 0.0f;
    bool Stay = false;
    bool Deactivate = false;
    bool ReportFrames = false;
    std::string Throw;
};

Options g_options;
// Non-zero when the probe could not do what it was asked (the picture could not be saved).
int g_probeResult = 0;

class AnsweringDesktop : public WxDesktop {
public:
    bool ChooseFile(const FileDialogRequest& request, std::string&) override
    {
        std::fprintf(stderr, "editor_probe: file dialog \"%s\" cancelled\n", request.Message.c_str());
        return false;
    }
    int ShowMessage(wxWindow*, const std::string& text, const std::string& caption, long style) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    bool AskText(wxWindow*, const std::string&, const std::string&, std::string&) override { return false; }
    bool ChooseColour(wxWindow*, Vell::Color&) override { return false; }
};

std::uint64_t MonotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// The main window's pixels as the X server shows them.
bool SaveWindowPicture(wxWindow& window, const std::string& path)
{
    const wxRect rect = window.GetScreenRect();
    Display* display = ::XOpenDisplay(nullptr);
    if (!display)
        return false;
    XImage* shot = ::XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                               static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    bool saved = false;
    if (shot) {
        wxImage image(rect.width, rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                             static_cast<unsigned char>(pixel));
            }
        XDestroyImage(shot);
        saved = image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }
    ::XCloseDisplay(display);
    return saved;
}

class ProbeApplication : public Application {
public:
    bool OnInit() override
    {
        SetDesktop(&m_desktop);
        Application::OnInit();
        m_frame = dynamic_cast<MainFrame*>(g_mainFrame);
        if (g_options.Size.x > 0 && g_options.Size.y > 0) {
            m_frame->SetSize(g_options.Size);
            m_frame->Centre(wxBOTH);
        }
        if (!g_options.Level.empty()) {
            m_child = m_frame->OpenLevel(GetProjectFilePath(g_options.Level));
            if (!m_child)
                return false;
        }
        m_frame->GetStatusBar()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            event.Skip();
            m_framePainted = true;
        });
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Watch(); });
        m_timer.Start(5);
        return true;
    }

    int OnExit() override
    {
        SetDesktop(nullptr);
        return Application::OnExit();
    }

private:
    // Drawn: the main window has painted, and the level's view (if one was opened) has shown a
    // frame of the level.
    void Watch()
    {
        if (!m_framePainted || (m_child && m_child->GetView()->GetLastFrame().Count == 0))
            return;
        if (!m_reported) {
            m_reported = true;
            if (m_child)
                ShowPartOfLevel(*m_child->GetView());
            std::printf("first-frame %llu\n", static_cast<unsigned long long>(MonotonicNanoseconds()));
            std::fflush(stdout);
            if (!g_options.Throw.empty()) {
                m_timer.Stop();
                m_frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw std::runtime_error("thrown by a command"); },
                              wxID_HIGHEST + 1);
                wxCommandEvent command(wxEVT_MENU, wxID_HIGHEST + 1);
                if (g_options.Throw == "queued")
                    m_frame->GetEventHandler()->QueueEvent(command.Clone());
                else
                    m_frame->HandleWindowEvent(command);
                return;
            }
        }
        // A few more passes, so that everything the first paint asked for is on the screen.
        if (++m_settlePasses < 20)
            return;
        m_timer.Stop();
        if (!g_options.Screenshot.empty() && !SaveWindowPicture(*m_frame, g_options.Screenshot))
            g_probeResult = 1;
        if (g_options.Deactivate) {
            wxActivateEvent deactivation(wxEVT_ACTIVATE_APP, false);
            ProcessEvent(deactivation);
        }
        if (g_options.ReportFrames && m_child) {
            m_reportTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReportFrames(); });
            m_reportTimer.Start(1000);
            ReportFrames();
        }
        if (!g_options.Stay)
            m_frame->Close(false);
    }

    void ReportFrames()
    {
        std::printf("frames %d %llu %d\n", m_child->GetView()->GetLastFrame().Count,
                    static_cast<unsigned long long>(MonotonicNanoseconds()), m_child->GetView()->GetStillLook());
        std::fflush(stdout);
    }

    static void ShowPartOfLevel(EditorWindow& view)
    {
        for (int step = 0; step < g_options.ZoomOutSteps; ++step) {
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.SetEventObject(&view);
            wheel.m_x = view.GetClientSize().x / 2;
            wheel.m_y = view.GetClientSize().y / 2;
            wheel.m_wheelRotation = -120;
            wheel.m_wheelDelta = 120;
            view.GetEventHandler()->ProcessEvent(wheel);
        }
        if (g_options.Centre) {
            view.CenterOn(g_options.CentreX / WorldToLevel.X, g_options.CentreY / WorldToLevel.Y);
            view.UpdateScrollbars();
        }
        view.Refresh();
    }

    AnsweringDesktop m_desktop;
    MainFrame* m_frame = nullptr;
    ChildFrame* m_child = nullptr;
    wxTimer m_timer;
    wxTimer m_reportTimer;
    bool m_framePainted = false;
    bool m_reported = false;
    int m_settlePasses = 0;
};

bool ReadOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--open") == 0 && hasValue)
            g_options.Level = argv[++i];
        else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &g_options.Size.x, &g_options.Size.y) != 2)
                return false;
        } else if (std::strcmp(argv[i], "--centre") == 0 && hasValue) {
            g_options.Centre = std::sscanf(argv[++i], "%f,%f", &g_options.CentreX, &g_options.CentreY) == 2;
            if (!g_options.Centre)
                return false;
        } else if (std::strcmp(argv[i], "--zoom-out") == 0 && hasValue)
            g_options.ZoomOutSteps = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue)
            g_options.Screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--stay") == 0)
            g_options.Stay = true;
        else if (std::strcmp(argv[i], "--deactivate") == 0)
            g_options.Deactivate = true;
        else if (std::strcmp(argv[i], "--report-frames") == 0)
            g_options.ReportFrames = true;
        else if (std::strcmp(argv[i], "--throw") == 0 && hasValue)
            g_options.Throw = argv[++i];
        else
            return false;
    }
    return true;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(ProbeApplication);

int HostMain(int argc, char** argv)
{
    if (!ReadOptions(argc, argv)) {
        std::fprintf(stderr, "usage: editor_probe [--size <w>x<h>] [--open <level>] [--zoom-out <steps>] "
                             "[--centre <x>,<y>] [--screenshot <file.png>] [--stay] [--throw menu|queued] "
                             "[--deactivate] [--report-frames]\n");
        return 2;
    }
    int toolkitArgc = 1;
    const int result = wxEntry(toolkitArgc, argv);
    ReleaseToolkitTables();
    return result != 0 ? result : g_probeResult;
}
