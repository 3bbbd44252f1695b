// Helpers of the pane tests: a scripted main frame that hands the layer list and the picker
// reset to real panes, as the editor's main frame does, and a fixture that puts the panes beside a
// real level view of the sample project.
#pragma once

#include "EditingTestSupport.h"
#include "LayersPane.h"
#include "ToolsPane.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace EditorTest {

// The fake main frame with the layers pane's list and the tools pane's pickers real.
class PaneHost : public FakeMainFrame {
public:
    void SetLayerRows(const std::vector<LayerListRow>& rows) override
    {
        FakeMainFrame::SetLayerRows(rows);
        if (layers)
            layers->SetLayerRows(rows);
    }
    void SelectLayerRow(int row) override
    {
        FakeMainFrame::SelectLayerRow(row);
        if (layers)
            layers->SelectLayerRow(row);
    }
    int GetSelectedLayerRow() const override { return layers ? layers->GetSelectedLayerRow() : selectedRow; }
    bool IsLayerRowChecked(int row) const override
    {
        return layers ? layers->IsLayerRowChecked(row) : FakeMainFrame::IsLayerRowChecked(row);
    }
    void RepaintLayerList() override
    {
        FakeMainFrame::RepaintLayerList();
        if (layers)
            layers->RepaintLayerList();
    }
    void ResetPickers() override
    {
        FakeMainFrame::ResetPickers();
        if (tools)
            tools->ResetPickers();
    }

    LayersPane* layers = nullptr;
    ToolsPane* tools = nullptr;
};

// A level view on the left of the test frame, the panes under test on its right; the host is
// the main frame (it replaces the fixture's fake one as g_mainFrame).
class PaneFixture : public EditingFixture {
protected:
    static void SetUpTestSuite()
    {
        EditingFixture::SetUpTestSuite();
        // The engine lists a folder only when every mounted directory has it: the test project
        // root gets an empty one, so the sample's landscape elements are listed.
        std::filesystem::create_directories(ProjectRoot::Get().Absolute("Data/LandscapeElements"));
    }

    void TearDown() override
    {
        host.activeWindow = nullptr;
        host.layers = nullptr;
        host.tools = nullptr;
        for (wxWindow* pane : panes)
            pane->Destroy();
        EditingFixture::TearDown();
    }

    // A view of a new 32 x 32 level, the host's active one.
    EditorWindow& MakePaneView()
    {
        EditorWindow& view = MakeEmptyView();
        view.SetSize(0, 0, 900, 700);
        host.activeWindow = &view;
        view.NewLevel(32, 32, 256.0f);
        return view;
    }

    LayersPane& MakeLayersPane() { return MakePane(host.layers, 400); }
    ToolsPane& MakeToolsPane() { return MakePane(host.tools, 600); }

    PaneHost host;
    std::vector<wxWindow*> panes;

private:
    // A pane of the height at its own width right of the view, known to the host.
    template <typename Pane>
    Pane& MakePane(Pane*& slot, int height)
    {
        auto* pane = new Pane(TestFrame(), host);
        pane->SetSize(1000, 0, pane->GetSize().x, height);
        panes.push_back(pane);
        slot = pane;
        PumpEvents();
        return *pane;
    }
};

} // namespace EditorTest
