#include "EditorApplication.h"

#include "ChildFrame.h"
#include "DesktopServices.h"
#include "EditorToolkit.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "MainFrame.h"

#include "Actor.h"
#include "Application.h"
#include "BundleSystem.h"
#include "EngineClasses.h"
#include "FileAttributes.h"
#include "FileSystem.h"
#include "GameConfig.h"
#include "GameRenderWindow.h"
#include "SceneCache.h"
#include "SoundManager.h"
#include "TextureManager.h"
#include "Tilesets.h"
#include "ZoraCommon.h"

#include <D3D8.h>
#include <Win32Kernel.h>

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <exception>
#include <string>

namespace {

constexpr unsigned int kTextureBudget = 512u * 1024 * 1024;

// The engine's fatal errors and its other message boxes, shown as real dialogs while the toolkit
// runs (the kernel stand-in writes them to stderr in any case).
void PresentMessageBox(const char* text, const char* caption, UINT type)
{
    long icon = wxICON_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        icon = wxICON_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        icon = wxICON_WARNING;
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | icon);
}

} // namespace

Application::Application() : m_startUp(true)
{
    // The graphics driver loads on a thread of its own while the toolkit starts; the engine's
    // renderer, made once the toolkit is up, waits for it.
    D3D8BeginPlatformSetUp();
    Bind(wxEVT_ACTIVATE_APP, &Application::OnActivateApp, this);
}

Application::Application(WithoutStartUp)
{
    Bind(wxEVT_ACTIVATE_APP, &Application::OnActivateApp, this);
}

void Application::StartUp()
{
    // The driver's set-up thread is joined before any step here can fail: a fatal error ends the
    // process through its exit handlers, which must not run while the driver is still loading
    // on that thread. Nothing is lost: the first device, made a few steps on, waits for it anyway.
    D3D8FinishPlatformSetUp();
    Vell::RegisterEngineClasses();
    Vell::Application::Instance()->Initialize();
    Vell::TextureManager::Instance()->SetBudget(kTextureBudget);

    Vell::FileSystem* files = Vell::FileSystem::Instance();
    const std::string directory = files->GetBinaryDirectory();
    files->SetCurrentDirectory(directory);
    Vell::BundleSystem::Instance()->Mount(directory);

    g_gameConfig.Load("Config.cfg");
    Vell::FileAttributes::Instance()->Rebuild();
    LoadTilesets(true);
    g_soundManager.Init();

    // The engine keeps its hidden game window as the owner of the main render context.
    ::ShowWindow(SubsystemBase<GameRenderWindow>::Get()->GetHandle(), SW_HIDE);

    SetProjectDirectory(directory);
}

bool Application::Initialize(int& argc, wxChar** argv)
{
    if (!RunToolkitStart([&] { return wxApp::Initialize(argc, argv); })) {
        // No device will be made: the driver's set-up ends before the process does.
        D3D8FinishPlatformSetUp();
        return false;
    }
    if (m_startUp)
        StartUp();
    return true;
}

bool Application::OnInit()
{
    KernelSetMessageBoxPresenter(&PresentMessageBox);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxXmlResource::Get()->InitAllHandlers();
    InitIconResources();
    Vell::SetEditorMode(2);

    auto* frame = new MainFrame("Lumaray Editor");
    SetTopWindow(frame);
    frame->Centre(wxBOTH);
    frame->Show(true);
    return true;
}

int Application::OnExit()
{
    KernelSetMessageBoxPresenter(nullptr);
    ExcludeToolkitCachesFromLeakReport();
    FreeTilesets();
    ClearSceneCache();
    wxApp::OnExit();
    return 0;
}

void Application::OnUnhandledException()
{
    std::string text = kUnknownExceptionText;
    if (std::current_exception()) {
        try {
            throw;
        } catch (const std::exception& error) {
            text = error.what();
        } catch (...) {
        }
    }
    GetDesktop().ShowMessage(nullptr, text, kExceptionCaption, wxOK | wxICON_ERROR);
    ::ExitProcess(1);
}

bool Application::OnExceptionInMainLoop()
{
    Application::OnUnhandledException();
}

void Application::ProcessPendingEvents()
{
    try {
        wxApp::ProcessPendingEvents();
    } catch (...) {
        Application::OnUnhandledException();
    }
}

void Application::OnActivateApp(wxActivateEvent& event)
{
    event.Skip();
    auto* frame = dynamic_cast<MainFrame*>(g_mainFrame);
    ChildFrame::SetApplicationActive(event.GetActive(), frame ? frame->GetActiveChildFrame() : nullptr);
}
