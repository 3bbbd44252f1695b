/*
 * Default behaviour for the game render window's non-abstract operations. The aspect ratio and the
 * resolution list ask video device 0 through the video system. Adapter tracking, activity and the
 * per-frame update do nothing. Initialize must run after construction, because Create has to make
 * the window before its handle can be given to the renderer.
 */
#include "GameRenderWindow.h"

#include "PlatformRenderer.h"
#include "PlatformVideoSystem.h"
#include "VideoDevice.h"
#include "VideoMode.h"
#include "ZoraCommon.h"

GameRenderWindow::~GameRenderWindow() = default;

float GameRenderWindow::GetAspectRatio() const
{
    const VideoMode* mode = SubsystemBase<PlatformVideoSystem>::Get()->GetCurrentMode(0);
    // With no current display mode, pixels count as square, so the ratio is 1.
    return mode ? mode->GetPixelAspect() : 1.0f;
}

void GameRenderWindow::UpdateAdapter()
{
}

void GameRenderWindow::GetResolutionList(std::vector<std::string>& list) const
{
    SubsystemBase<PlatformVideoSystem>::Get()->GetDevice(0)->GetResolutionList(kMinimumListedWidth,
                                                                               kMinimumListedHeight, list);
}

bool GameRenderWindow::IsActive() const
{
    return true;
}

void GameRenderWindow::Update(int)
{
}

void GameRenderWindow::Initialize()
{
    Create();
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    // The render context is made for the handle that Create just produced.
    m_renderContext = renderer->CreateRenderContext(GetHandle(), IsFullscreen());
    renderer->SetMainRenderContext(m_renderContext);
}
