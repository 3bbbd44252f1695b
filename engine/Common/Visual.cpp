/*
 * Registers Visual with the class system, exposes ControlClass as a property, marks each Visual as
 * a container, and finds its first text presenter child.
 */
#include "Visual.h"

#include "Text.h"

VELL_REGISTER_CLASS(Vell::Visual)

namespace Vell {

void Visual::RegisterProperties()
{
    AddProperty("ControlClass", &Visual::GetControlClass, &Visual::SetControlClass);
}

Visual::Visual()
{
    SetContainer(true);
}

TextPresenter* Visual::GetTextPresenter() const
{
    const ActorCollection& children = GetChildren();
    // Linear scan in child order; the first match wins.
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (TextPresenter* presenter = DynamicCast<TextPresenter>(children.GetAt(i)))
            return presenter;
    return nullptr;
}

} // namespace Vell
