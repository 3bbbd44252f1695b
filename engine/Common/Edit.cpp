#include "Edit.h"

#include "InputDevice.h"
#include "Scene.h"
#include "TextEncoding.h"

#include <algorithm>

VELL_REGISTER_CLASS(Vell::Edit)

namespace Vell {

namespace {
// The length in bytes of the text's last character: a whole UTF-8 sequence when the text ends
// with one, else the last byte alone.
std::size_t LastCharacterLength(const std::string& text)
{
    const std::size_t size = text.size();
    for (std::size_t length = 2; length <= 4 && length <= size; ++length) {
        const unsigned char byte = static_cast<unsigned char>(text[size - length]);
        if ((byte & 0xC0) != 0x80)
            return static_cast<std::size_t>(Utf8SequenceLength(byte)) == length ? length : 1;
    }
    return size == 0 ? 0 : 1;
}

// The first character of the text as UTF-8 bytes; empty for an empty text.
std::string FirstCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    const std::size_t length = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[0])));
    return text.substr(0, std::clamp<std::size_t>(length, 1, text.size()));
}
} // namespace

void Edit::RegisterProperties()
{
    AddAnimableProperty("Text", &Edit::GetText, &Edit::SetText);
    AddProperty("MaxLength", &Edit::GetMaxLength, &Edit::SetMaxLength);
    AddProperty("ExclusiveMode", &Edit::GetExclusiveMode, &Edit::SetExclusiveMode);
    AddProperty("CaretChar", &Edit::GetCaretChar, &Edit::SetCaretChar);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'Text' } "
                "Metadata::IntProperty { Name 'MaxLength' } "
                "Metadata::BoolProperty { Name 'ExclusiveMode' } "
                "Metadata::StringProperty { Name 'CaretChar' } ] }");
}

Edit::Edit()
{
    SetFocusable(true);
}

void Edit::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (Scene* scene = GetNotifiedScene())
        scene->OnEditChanged(this);
}

std::string Edit::GetDisplayText() const
{
    // An empty CaretChar shows no caret (rather than a NUL byte in the caption), and a caret
    // beyond ASCII is shown whole.
    return m_text + FirstCharacter(m_caretChar);
}

void Edit::UpdateStep(int milliseconds)
{
    SetSkinText(GetDisplayText());
    SkinnedControl::UpdateStep(milliseconds);
}

//-----------------------------------------------------------------------------
// Visual state
//-----------------------------------------------------------------------------
const char* Edit::GetStateMarker() const
{
    if (HasFocus())
        return "Focus";
    return GetEnabled() ? "Normal" : "Disable";
}

void Edit::OnFocusGained()
{
    if (Graphic* skin = GetSkin())
        skin->PlayFromMarker("Focus");
}

void Edit::OnFocusLost()
{
    if (Graphic* skin = GetSkin())
        skin->PlayFromMarker(GetEnabled() ? "Normal" : "Disable");
}

void Edit::UpdateVisualState()
{
    if (Graphic* skin = GetSkin())
        skin->PlayFromMarker(GetStateMarker());
}

//-----------------------------------------------------------------------------
// Typing
//-----------------------------------------------------------------------------
void Edit::HandleInput(const InputEvent& event)
{
    if (m_exclusiveMode)
        HandleKeys(event);
}

void Edit::HandleFocusedInput(const InputEvent& event)
{
    if (!m_exclusiveMode)
        HandleKeys(event);
}

void Edit::HandleKeys(const InputEvent& event)
{
    if (!GetSkin())
        return;
    if (event.IsButtonPressed("KEYBOARD", "BACKSPACE")) {
        Backspace();
        return;
    }
    if (static_cast<long long>(m_text.size()) < m_maxLength && event.IsCharacterFrom("KEYBOARD"))
        TypeChar(event.GetCharacter());
}

void Edit::Backspace()
{
    if (!m_text.empty())
        SetText(m_text.substr(0, m_text.size() - LastCharacterLength(m_text)));
}

void Edit::TypeChar(unsigned char character)
{
    // Control characters and every byte from 0x80 up (negative as a signed byte) are not typed.
    if (static_cast<signed char>(character) < 0x20)
        return;
    const std::string proposed = m_text + static_cast<char>(character);
    const std::u16string wide = Utf8ToWide(proposed);
    if (static_cast<long long>(wide.size()) > m_maxLength)
        return;
    Scene* scene = GetNotifiedScene();
    if (scene && !scene->OnEditChanging(this, wide))
        return;
    SetText(proposed);
}

} // namespace Vell
