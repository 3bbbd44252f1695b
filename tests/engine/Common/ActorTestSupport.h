// Helpers of the actor, timeline, graphic, control, scene and scene-file tests.
//
// - Box: a graphic that draws its own rectangle between BeginDraw and EndDraw and logs its name
//   when it draws, steps, takes or gives back resources; TestActor: a plain actor that logs its
//   steps and draws nothing, and may be made a container.
// - SceneFixture: a RecordingRenderer installed as the renderer, play mode, the logs cleared, and
//   a check at the end that every actor the test made is gone again; the renderer and the edit
//   mode found at the start are put back (an initialised application keeps its own).
// - Scene files are written into a directory below a bundle root that every test of the binary
//   shares (the bundle system has no unmount), one directory per test.
#pragma once

#include "Actor.h"
#include "Application.h"
#include "DrawCollector.h"
#include "FileTestSupport.h"
#include "Graphic.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "StreamText.h"

#include "../../ZoraSources/Common/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ActorTest {

// What the test actors did, oldest first: "draw <name>", "step <name> <ms>", "acquire <name>",
// "release <name>".
std::vector<std::string>& Log();
// The entries of Log() that begin with the prefix, without it ("draw " gives the drawn names).
std::vector<std::string> LogOf(const std::string& prefix);

class TestActor : public Vell::RTTIClass<TestActor, Vell::Actor> {
public:
    explicit TestActor(const std::string& name = std::string(), bool container = true);
    void UpdateStep(int milliseconds) override;
};

class Box : public Vell::RTTIClass<Box, Vell::Graphic> {
public:
    explicit Box(const std::string& name = std::string());
    void UpdateStep(int milliseconds) override;
    void Render(const Vell::RenderState& state) override;
    void CollectDrawables(const Vell::RenderState& state, Vell::DrawCollector& collector) override;
    void AcquireResources() override;
    void ReleaseResources() override;
};

// Records what CollectDrawables hands over.
class RecordingCollector : public Vell::DrawCollector {
public:
    struct Item {
        std::string name;
        Vell::RenderState state;
        Vell::Texture* texture;
        CombineMode combineMode;
        Vell::BlendMode blendMode;
    };
    void Add(Vell::Actor& actor, const Vell::RenderState& state, Vell::Texture* texture, CombineMode combineMode,
             Vell::BlendMode blendMode) override
    {
        items.push_back({actor.GetName(), state, texture, combineMode, blendMode});
    }
    std::vector<std::string> Names() const;

    std::vector<Item> items;
};

// A scene that logs each notification as "clicked <name>", "state <name> <index> <state>",
// "slider <name>", "edited <name>" and "editing <name>", and answers edits with its own verdict
// where the notification ends at it.
class NotifiedScene : public Vell::RTTIClass<NotifiedScene, Vell::Scene> {
public:
    explicit NotifiedScene(const std::string& name = std::string());
    void OnButtonClicked(Vell::Button* button) override;
    void OnButtonStateChanged(Vell::Button* button, int index, const std::string& state) override;
    void OnSliderChanged(Vell::Slider* slider) override;
    void OnEditChanged(Vell::Edit* edit) override;
    bool OnEditChanging(Vell::Edit* edit, const std::u16string& text) override;

    bool accept = true;
};

// The names of the property descriptions, in order.
std::vector<std::string> Names(const std::vector<Vell::PropertyInfo*>& properties);
// The class name and the property names the editor metadata text of the class lists, in order.
std::vector<std::string> MetadataNames(const Vell::ClassInfo& description);

// Appends the child to the parent's children and returns it.
template <class T>
T* AddChild(Vell::Actor& parent, T* child)
{
    parent.GetChildren().Add(child);
    return child;
}

using FileTest::FailureOf;
using FileTest::FailureSiteOf;

using TestSupport::WriteText;

// The bundle path of the running test's own directory below the shared bundle root.
std::string TestDirectory();
// Writes a file into the running test's directory; returns its bundle path.
std::string PutFile(const std::string& name, const std::string& contents);
// The bundle path of a file in the running test's directory (written or not).
std::string PathOf(const std::string& name);

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingRenderer& Renderer() { return m_renderer; }

private:
    RecordingRenderer m_renderer;
    PlatformRenderer* m_previousRenderer = nullptr;
    int m_previousEditorMode = 0;
    int m_liveActors = 0;
};

} // namespace ActorTest
