/*
 * Provides the helpers shared by the actor tests. The test actors write to a process-wide log as
 * they step, draw, acquire and release resources, and LogOf filters that log by prefix. Box,
 * TestActor and NotifiedScene each log first and then call their base class, so engine behaviour
 * is kept and only observed. Scene files go to a directory named after the running gtest test.
 * SceneFixture swaps in a recording renderer and play mode in SetUp, and TearDown checks for
 * leaked actors and unbalanced transforms before restoring what it replaced.
 */
#include "ActorTestSupport.h"

#include "FileTestSupport.h"
#include "MemoryStream.h"
#include "PlatformRenderer.h"
#include "Strings.h"
#include "TextArchive.h"
#include "ZoraCommon.h"
#include "StreamText.h"

VELL_REGISTER_CLASS(ActorTest::TestActor)
VELL_REGISTER_CLASS(ActorTest::Box)
VELL_REGISTER_CLASS(ActorTest::NotifiedScene)

namespace ActorTest {

std::vector<std::string>& Log()
{
    // A function-local static gives one log for the whole test binary, created on first use. SetUp
    // clears it for each test.
    static std::vector<std::string> log;
    return log;
}

// rfind at 0 keeps entries that start with the prefix, which is then cut off: with "draw ", "draw
// root" yields "root".
std::vector<std::string> LogOf(const std::string& prefix)
{
    std::vector<std::string> entries;
    for (const std::string& entry : Log())
        if (entry.rfind(prefix, 0) == 0)
            entries.push_back(entry.substr(prefix.size()));
    return entries;
}

TestActor::TestActor(const std::string& name, bool container)
{
    SetName(name);
    SetContainer(container);
}

void TestActor::UpdateStep(int milliseconds)
{
    // The entry is logged before the base step runs the children, so a parent's entry always
    // precedes its children's.
    Log().push_back(Vell::Sprintf("step %s %d", GetName().c_str(), milliseconds));
    Actor::UpdateStep(milliseconds);
}

Box::Box(const std::string& name)
{
    SetName(name);
    SetContainer(true);
}

void Box::UpdateStep(int milliseconds)
{
    Log().push_back(Vell::Sprintf("step %s %d", GetName().c_str(), milliseconds));
    Graphic::UpdateStep(milliseconds);
}

void Box::Render(const Vell::RenderState& state)
{
    Log().push_back("draw " + GetName());
    // The rectangle is drawn at the local origin with the box's size, between a balanced BeginDraw
    // and EndDraw. Actor::Render then draws the children over it.
    Vell::BeginDraw(state);
    SubsystemBase<PlatformRenderer>::Get()->DrawAabb2d(Vell::Vector2(0.0f, 0.0f), GetSize(), state.Tint, true);
    Vell::EndDraw();
    Actor::Render(state);
}

void Box::CollectDrawables(const Vell::RenderState& state, Vell::DrawCollector& collector)
{
    // The box adds itself before its children, matching the order of Render.
    collector.Add(*this, state, nullptr, CombineMode::Modulate, GetBlendMode());
    Actor::CollectDrawables(state, collector);
}

void Box::AcquireResources()
{
    Log().push_back("acquire " + GetName());
    Actor::AcquireResources();
}

void Box::ReleaseResources()
{
    Log().push_back("release " + GetName());
    Actor::ReleaseResources();
}

std::vector<std::string> RecordingCollector::Names() const
{
    std::vector<std::string> names;
    for (const Item& item : items)
        names.push_back(item.name);
    return names;
}

std::string TestDirectory()
{
    // current_test_info is only set while a test runs, so these path helpers must be called from
    // inside a test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, "scenes/ActorTreeTest.DeferredDeletion".
    return std::string("scenes/") + test->test_suite_name() + "." + test->name();
}

std::string PathOf(const std::string& name)
{
    return TestDirectory() + "/" + name;
}

std::string PutFile(const std::string& name, const std::string& contents)
{
    FileTest::SharedBundleRoot().Put(PathOf(name), contents);
    return PathOf(name);
}

NotifiedScene::NotifiedScene(const std::string& name)
{
    SetName(name);
}

void NotifiedScene::OnButtonClicked(Vell::Button* button)
{
    Log().push_back("clicked " + GetName());
    Scene::OnButtonClicked(button);
}

void NotifiedScene::OnButtonStateChanged(Vell::Button* button, int index, const std::string& state)
{
    Log().push_back("state " + GetName() + " " + std::to_string(index) + " " + state);
    Scene::OnButtonStateChanged(button, index, state);
}

void NotifiedScene::OnSliderChanged(Vell::Slider* slider)
{
    Log().push_back("slider " + GetName());
    Scene::OnSliderChanged(slider);
}

void NotifiedScene::OnEditChanged(Vell::Edit* edit)
{
    Log().push_back("edited " + GetName());
    Scene::OnEditChanged(edit);
}

bool NotifiedScene::OnEditChanging(Vell::Edit* edit, const std::u16string& text)
{
    Log().push_back("editing " + GetName());
    // The log entry is always written. The edit is accepted only when both the base scene and the
    // accept field agree.
    return Scene::OnEditChanging(edit, text) && accept;
}

std::vector<std::string> Names(const std::vector<Vell::PropertyInfo*>& properties)
{
    std::vector<std::string> names;
    for (const Vell::PropertyInfo* property : properties)
        names.push_back(property->GetName());
    return names;
}

std::vector<std::string> MetadataNames(const Vell::ClassInfo& description)
{
    std::vector<std::string> names;
    const std::string& text = description.GetMetadata();
    // Each "Name '" starts a name; 6 is that marker's length. The search resumes one character
    // later, and the name runs to the next quote: "Name 'X'" gives "X".
    for (std::size_t at = text.find("Name '"); at != std::string::npos; at = text.find("Name '", at + 1)) {
        const std::size_t start = at + 6;
        names.push_back(text.substr(start, text.find('\'', start) - start));
    }
    return names;
}

void SceneFixture::SetUp()
{
    // The shared bundle root is mounted before any test counts its actors.
    FileTest::SharedBundleRoot();
    // The renderer found at start is kept so TearDown can put it back.
    m_previousRenderer = SubsystemBase<PlatformRenderer>::GetInstance();
    SubsystemBase<PlatformRenderer>::SetInstance(&m_renderer);
    m_previousEditorMode = Vell::GetEditorMode();
    Vell::SetEditorMode(0);
    Log().clear();
    m_liveActors = Vell::Actor::GetLiveCount();
}

void SceneFixture::TearDown()
{
    // Flushing first means actors queued with DeleteLater count as gone before the live count is
    // compared.
    Vell::Actor::FlushDeferredDeletes();
    EXPECT_EQ(Vell::Actor::GetLiveCount(), m_liveActors) << "actors left alive";
    EXPECT_EQ(m_renderer.GetTransformDepth(), 0u) << "unbalanced transform pushes";
    SubsystemBase<PlatformRenderer>::SetInstance(m_previousRenderer);
    Vell::SetEditorMode(m_previousEditorMode);
}

} // namespace ActorTest
