/*
 * Keeps the main-frame pointer and a shortcut to its property grid that tolerates no frame.
 */
#include "MainFrameServices.h"

MainFrameServices* g_mainFrame = nullptr;

PropertyDisplay* GetMainPropertyDisplay()
{
    return g_mainFrame ? g_mainFrame->GetPropertyDisplay() : nullptr;
}
