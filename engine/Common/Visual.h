// Vell::Visual: a designer-made graphic that serves as the skin of a skinned control.
//
// Visuals live in the engine application's skin scene, named after the control class they dress
// (or after a control's VisualName). A skinned control draws a private copy of one and shows its
// state by playing the copy's timeline from named markers; the first text presenter among its
// children shows the control's caption.
#pragma once

#include "Graphic.h"

#include <string>

namespace Vell {

class TextPresenter;

class Visual : public RTTIClass<Visual, Graphic> {
public:
    Visual();
    static void RegisterProperties();

    // The first child (disabled entries included) that is a text presenter, or null.
    TextPresenter* GetTextPresenter() const;

    // Read by the designer tools only.
    const std::string& GetControlClass() const { return m_controlClass; }
    void SetControlClass(const std::string& controlClass) { m_controlClass = controlClass; }

private:
    std::string m_controlClass;
};

} // namespace Vell
