// Vell::Edit: typing and Backspace from the keyboard, the scene's veto, exclusive and focused
// typing, the caret, and UTF-8 text that a file brings.
#include "Edit.h"

#include "Slider.h"
#include "Text.h"
#include "UiTestSupport.h"
#include "Visual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::Edit;
using Vell::InputEvent;

namespace {

class EditTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        edit = MakeControl<Edit>("edit");
        Log().clear();
    }

    std::string Caption()
    {
        Step();
        return Vell::DynamicCast<Vell::Visual>(edit->PeekSkin())->GetTextPresenter()->GetText();
    }

    Edit* edit = nullptr;
};

TEST_F(EditTest, TypingAndBackspace)
{
    const struct {
        const char* text;
        int maxLength;
        InputEvent event;
        const char* result;
        std::vector<std::string> notifications;
    } rows[] = {
        {"ab", 3, KeyboardCharacter('c'), "abc", {"editing ui", "edited ui"}},
        {"abc", 3, KeyboardCharacter('d'), "abc", {}},
        {"", 3, KeyboardCharacter(0x1F), "", {}},
        {"", 3, KeyboardCharacter(0xE9), "", {}},
        {"", 3, KeyboardCharacter(0x7F), "\x7F", {"editing ui", "edited ui"}},
        {"ab", 3, KeyboardPress("BACKSPACE"), "a", {"edited ui"}},
        {"ab", 3, KeyboardPress("BACKSPACE", InputEvent::Repeated), "a", {"edited ui"}},
        {"ab", 3, KeyboardPress("BACKSPACE", InputEvent::Released), "ab", {}},
        {"", 3, KeyboardPress("BACKSPACE"), "", {}},
        // Text from a file, beyond ASCII: Backspace removes whole characters.
        {"a\xC3\xA9", 5, KeyboardPress("BACKSPACE"), "a", {"edited ui"}},
        {"a\xE2\x82\xAC", 5, KeyboardPress("BACKSPACE"), "a", {"edited ui"}},
        {"a\xF0\x9F\x99\x82", 5, KeyboardPress("BACKSPACE"), "a", {"edited ui"}},
        {"a\xA9", 5, KeyboardPress("BACKSPACE"), "a", {"edited ui"}},
        // Three bytes, but only two UTF-16 units with the new character: within MaxLength 3.
        {"\xC3\xA9", 3, KeyboardCharacter('x'), "\xC3\xA9x", {"editing ui", "edited ui"}},
        // A character of another device types nothing.
        {"", 3, VirtualEvent(InputEvent::Character, ""), "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        edit->SetText(row.text);
        edit->SetMaxLength(row.maxLength);
        Log().clear();
        focus.HandleInputEvent(row.event);
        EXPECT_EQ(edit->GetText(), row.result);
        EXPECT_EQ(Notifications(), row.notifications);
    }
}

TEST_F(EditTest, TheSceneMayRefuseAChange)
{
    ui->accept = false;
    focus.HandleInputEvent(KeyboardCharacter('a'));
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(Notifications(), std::vector<std::string>{"editing ui"});

    // The setter itself is not offered: it stores and reports.
    Log().clear();
    edit->SetText("set");
    edit->SetText("set");
    EXPECT_EQ(Notifications(), std::vector<std::string>{"edited ui"});

    // Without a scene above it an edit takes typing and tells nobody.
    Vell::Edit lone;
    lone.SetText("x");
    lone.HandleKeys(KeyboardCharacter('y'));
    EXPECT_EQ(lone.GetText(), "xy");
    Vell::Slider alone;
    alone.SetValue(3.0f);
    EXPECT_EQ(alone.GetValue(), 3.0f);
    EXPECT_EQ(Notifications(), std::vector<std::string>{"edited ui"});
}

TEST_F(EditTest, ExclusiveBoxesTypeWithoutTheFocus)
{
    const struct {
        bool exclusive;
        bool focused;
        const char* result;
    } rows[] = {
        {true, false, "a"},
        {true, true, "a"},
        {false, false, ""},
        {false, true, "a"},
    };
    for (const auto& row : rows) {
        edit->SetText("");
        edit->SetExclusiveMode(row.exclusive);
        focus.SetFocus(row.focused ? edit : nullptr);
        focus.HandleInputEvent(KeyboardCharacter('a'));
        EXPECT_EQ(edit->GetText(), row.result) << row.exclusive << row.focused;
    }

    // Behind a modal control an exclusive box takes nothing.
    auto* modal = new InputLog("dialog", false);
    root->GetChildren().InsertAt(0, modal);
    modal->SetModal(true);
    Step();
    edit->SetText("");
    edit->SetExclusiveMode(true);
    focus.SetFocus(nullptr);
    focus.HandleInputEvent(KeyboardCharacter('a'));
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(EditTest, TheCaptionShowsTheCaret)
{
    edit->SetText("abc");
    const struct {
        const char* caret;
        const char* caption;
    } rows[] = {
        {"_", "abc_"},
        {"|#", "abc|"},
        // No caret character: the caption ends with the text, not with a NUL byte.
        {"", "abc"},
        // A caret beyond ASCII is shown whole.
        {"\xE2\x96\xAE!", "abc\xE2\x96\xAE"},
    };
    for (const auto& row : rows) {
        edit->SetCaretChar(row.caret);
        EXPECT_EQ(Caption(), row.caption) << row.caret;
    }
}

TEST_F(EditTest, TheSkinShowsTheState)
{
    auto frame = [&] { return edit->PeekSkin()->GetCurrentFrame(); };
    EXPECT_EQ(frame(), 0) << "Normal";
    focus.SetFocus(edit);
    EXPECT_EQ(frame(), 2) << "Focus";
    focus.SetFocus(nullptr);
    EXPECT_EQ(frame(), 0) << "Normal";
    edit->SetEnabled(false);
    EXPECT_EQ(frame(), 4) << "Disable";
    EXPECT_EQ(Notifications(), std::vector<std::string>{}) << "an edit reports no states";

    // Without a skin nothing is typed, but the setter still reports.
    edit->SetEnabled(true);
    edit->SetVisualName("no such skin");
    focus.HandleInputEvent(KeyboardCharacter('a'));
    EXPECT_EQ(edit->GetText(), "");
    edit->SetText("b");
    EXPECT_EQ(Notifications(), std::vector<std::string>{"edited ui"});
}

} // namespace
