// Vell::Edit: a one-line text entry box drawn by its skin.
//
// The skin's text presenter shows Text followed by the caret (the first character of CaretChar),
// focused or not. Typing reaches the box from the keyboard device: a character event types a
// printable ASCII character (0x20 to 0x7F) while the text stays within MaxLength, and the
// enclosing scene may refuse the proposed text (Vell::Scene::OnEditChanging); "BACKSPACE" removes
// the last character. Each change of Text is reported to the scene (Vell::Scene::OnEditChanged).
// An exclusive box takes typing whenever the focus manager hands it input, focused or not; a
// non-exclusive one only while focused. The skin shows "Focus", "Normal" or "Disable".
//
// Text is UTF-8; a file may give it characters beyond ASCII, and Backspace removes a whole
// character, never part of one.
#pragma once

#include "SkinnedControl.h"

#include <string>

namespace Vell {

class Edit : public AnimableClass<Edit, SkinnedControl> {
public:
    static constexpr int kDefaultMaxLength = 50;

    Edit();
    static void RegisterProperties();

    // The text and caret into the skin, then the skinned control's step.
    void UpdateStep(int milliseconds) override;
    // Typing while ExclusiveMode is clear.
    void HandleFocusedInput(const InputEvent& event) override;
    // Typing while ExclusiveMode is set.
    void HandleInput(const InputEvent& event) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void UpdateVisualState() override;

    // A "BACKSPACE" press or repeat, or a character, of the keyboard; nothing without a skin.
    void HandleKeys(const InputEvent& event);
    // Removes the last character of Text.
    void Backspace();
    // Appends a printable ASCII character when the text stays within MaxLength and the scene
    // accepts it.
    void TypeChar(unsigned char character);
    // What the skin shows: Text and the caret.
    std::string GetDisplayText() const;

    const std::string& GetText() const { return m_text; }
    // A different text is stored and reported to the enclosing scene; an equal one changes
    // nothing.
    void SetText(const std::string& text);
    // In bytes for typing, in UTF-16 units for the proposed text.
    int GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }
    bool GetExclusiveMode() const { return m_exclusiveMode; }
    void SetExclusiveMode(bool exclusive) { m_exclusiveMode = exclusive; }
    const std::string& GetCaretChar() const { return m_caretChar; }
    void SetCaretChar(const std::string& caret) { m_caretChar = caret; }

private:
    // The skin's marker for the current state.
    const char* GetStateMarker() const;

    std::string m_text;
    int m_maxLength = kDefaultMaxLength;
    bool m_exclusiveMode = true;
    std::string m_caretChar = "_";
};

} // namespace Vell
