// The undo history: cursor moves, discarding undone actions on push, ownership of every action,
// and actions taking the main frame's property grid.
#include "Action.h"
#include "EditorTestSupport.h"
#include "UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends "undo N" / "redo N" to a log and counts its own destruction.
class LoggedAction : public Action {
public:
    LoggedAction(int id, std::vector<std::string>& log, int& deleted)
        : Action(nullptr), m_id(id), m_log(log), m_deleted(deleted)
    {
    }
    ~LoggedAction() override
    {
        m_log.push_back("delete " + std::to_string(m_id));
        ++m_deleted;
    }
    void Undo() override { m_log.push_back("undo " + std::to_string(m_id)); }
    void Redo() override { m_log.push_back("redo " + std::to_string(m_id)); }
    PropertyDisplay* GetEditor() const { return Editor; }

private:
    int m_id;
    std::vector<std::string>& m_log;
    int& m_deleted;
};

class UndoHistoryTest : public ::testing::Test {
protected:
    LoggedAction* Make(int id) { return new LoggedAction(id, log, deleted); }

    std::vector<std::string> log;
    int deleted = 0;
};

// Test that undo at the start and redo at the end do nothing, and that the cursor walks the
// actions in reverse for undo and in order for redo.
TEST_F(UndoHistoryTest, UndoAndRedoWalkTheCursorAndStopAtTheEnds)
{
    UndoHistory history;
    history.Undo();
    history.Redo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(log.empty());

    for (int id = 1; id <= 3; ++id)
        history.Push(Make(id));
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    history.Redo();
    for (int i = 0; i < 4; ++i)
        history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    for (int i = 0; i < 4; ++i)
        history.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3"}));
    EXPECT_EQ(history.GetCursor(), 3u);
}

// Test that a push after two undos deletes the two undone actions at once, and nothing can be
// redone afterwards.
TEST_F(UndoHistoryTest, PushAfterUndosDiscardsTheUndoneActions)
{
    UndoHistory history;
    for (int id = 1; id <= 3; ++id)
        history.Push(Make(id));
    history.Undo();
    history.Undo();
    log.clear();
    history.Push(Make(4));
    EXPECT_EQ(log, (std::vector<std::string>{"delete 3", "delete 2"}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(history.GetCursor(), 2u);
}

// Test that destroying a history deletes every action, done or undone, exactly once.
TEST_F(UndoHistoryTest, DestructionDeletesEveryActionOnce)
{
    {
        UndoHistory history;
        for (int id = 1; id <= 4; ++id)
            history.Push(Make(id));
        history.Undo();
        history.Undo();
    }
    EXPECT_EQ(deleted, 4);
}

// Test that the level counts as saved exactly when undoing and redoing have come back to the saved
// cursor and nothing unrecorded (a layer locked) changed since the save; a push after undoing past
// the saved state makes it unreachable.
TEST_F(UndoHistoryTest, CleanOnlyAtTheSavedCursorWithoutUnrecordedChanges)
{
    struct Step {
        const char* Operation;
        bool Clean;
    };
    const std::vector<Step> steps = {
        {"push", false},      {"undo", true},  {"redo", false},      {"save", true},        {"undo", false},
        {"redo", true},       {"push", false}, {"undo", true},       {"unrecorded", false}, {"redo", false},
        {"undo", false},      {"save", true},  {"undo", false},      {"push", false},       {"undo", false},
        {"redo", false},      {"save", true},  {"unrecorded", false}, {"save", true},
    };
    UndoHistory history;
    EXPECT_TRUE(history.IsClean()) << "a level just opened";
    int id = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string operation = steps[i].Operation;
        if (operation == "push")
            history.Push(Make(++id));
        else if (operation == "undo")
            history.Undo();
        else if (operation == "redo")
            history.Redo();
        else if (operation == "save")
            history.MarkClean();
        else
            history.MarkUnrecordedChange();
        EXPECT_EQ(history.IsClean(), steps[i].Clean) << "step " << i << ": " << operation;
    }
}

// Test that an action takes the main frame's property grid when it is made (none without a main
// frame), so that undo and redo can rebuild it.
TEST_F(UndoHistoryTest, ActionsTakeThePropertyGridOfTheMainFrame)
{
    std::unique_ptr<LoggedAction> orphan(Make(1));
    EXPECT_EQ(orphan->GetEditor(), nullptr);
    EditorTest::FakeMainFrame frame;
    std::unique_ptr<LoggedAction> action(Make(2));
    EXPECT_EQ(action->GetEditor(), &frame);
}

} // namespace
