// The C heap given back to the system as the editor runs: the free heap top that the driver bins
// zoomed-out frames in stays with the process while the editor starts, while a view is resized
// and while the device is reset; it goes back when a level's view closes.
#include "MainFrameTestSupport.h"

#include "D3D8.h"
#include "RenderContext.h"

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>

namespace {

std::atomic<int> g_trims{0};

} // namespace

// Every malloc_trim of this test program, the Direct3D stand-in's included (linked in statically),
// comes here and is counted before it goes on to the C library's.
extern "C" int malloc_trim(size_t pad) __THROW
{
    using Trim = int (*)(size_t);
    static const Trim real = reinterpret_cast<Trim>(::dlsym(RTLD_NEXT, "malloc_trim"));
    ++g_trims;
    return real ? real(pad) : 0;
}

namespace {

using EditorTest::PumpEvents;
using EditorTest::PumpUntil;

class HeapGiveBackTest : public EditorTest::MainFrameFixture {
protected:
    // The count starts before the main frame is made: its start-up is counted too.
    void SetUp() override
    {
        g_trims = 0;
        MainFrameFixture::SetUp();
    }

    // Draws the view anew and waits for that frame, presented at the view's present size.
    static bool DrawnAtItsSize(EditorWindow& view)
    {
        const int before = view.GetLastFrame().Count;
        view.Refresh(false);
        return PumpUntil([&] {
            const wxSize size = view.GetClientSize();
            const VellStudio::PresentedFrame& frame = view.GetLastFrame();
            return frame.Count > before && frame.Width == size.x && frame.Height == size.y;
        });
    }
};

// Test that starting the editor and opening a level to its first frame gives the heap back at
// most twice, that resizing the main window (each size a new swap chain for the view and the
// previews) and a device reset give it back never, and that closing the level's tab gives it back
// once.
TEST_F(HeapGiveBackTest, OnlyAClosedViewGivesTheHeapBack)
{
    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);
    EditorWindow& view = *reef->GetView();
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > 0; }));
    EXPECT_LE(g_trims.load(), 2) << "while the editor started";

    // Without its render context the view has no back buffer to compare; a missing one fails
    // the test here, and one lost while resizing fails the wait below, not the whole program.
    ASSERT_NE(view.GetRenderContext(), nullptr);
    const int started = g_trims;
    for (const wxSize size : {wxSize(900, 700), wxSize(1100, 820), wxSize(1000, 650), wxSize(1024, 768)}) {
        const wxSize before = view.GetClientSize();
        main->SetSize(size);
        // The resize reached the view: its size handler made the swap chain anew at the view's new
        // size (without a window manager the toolkit does it all inside SetSize; with one, later).
        ASSERT_TRUE(PumpUntil([&] {
            const wxSize now = view.GetClientSize();
            const RenderContext* context = view.GetRenderContext();
            if (!context)
                return false;
            const Vell::IntVector2 backBuffer = context->GetBackBufferSize();
            return now != before && backBuffer.X == now.x && backBuffer.Y == now.y;
        })) << size.x << " x " << size.y;
        ASSERT_TRUE(DrawnAtItsSize(view)) << size.x << " x " << size.y;
    }
    EXPECT_EQ(g_trims - started, 0) << "while the main window was resized";

    const int resized = g_trims;
    D3D8SimulateDeviceLost(true);
    const int lostFrom = view.GetLastFrame().Paints;
    view.Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Paints > lostFrom; }));
    D3D8SimulateDeviceLost(false);
    ASSERT_TRUE(DrawnAtItsSize(view)) << "after the device was reset";
    EXPECT_EQ(g_trims - resized, 0) << "while the device was reset";

    const int open = g_trims;
    ASSERT_TRUE(reef->Close());
    EXPECT_TRUE(PumpUntil([&] { return main->GetChildFrames().empty() && g_trims - open >= 1; }));
    PumpEvents();
    EXPECT_EQ(g_trims - open, 1) << "when the level's view closed";
}

} // namespace
