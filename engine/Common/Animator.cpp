/*
 * Reads and writes an animator's archive fields and turns the "Property" text into a registry
 * binding. Reading binds before the keys are loaded, and writing produces the text from the
 * current binding. Binding looks among the named class's own properties, then its load-only ones,
 * and requires a registry record whose animator class is exactly this animator's class. Key events
 * look for a key on the frame and pass its index to the callback.
 */
#include "Animator.h"

#include "Archive.h"
#include "ClassRegistry.h"
#include "Diagnostics.h"
#include "StringUtils.h"

VELL_REGISTER_CLASS(Vell::Animator)

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Animator";
constexpr int kUnboundWriteLine = 231;
constexpr int kPropertyTextLine = 240;
constexpr int kNotAnimableLine = 247;
constexpr int kWrongAnimatorLine = 250;
constexpr int kUnboundKeyEventLine = 262;
} // namespace

void Animator::ReadFields(IArchive& archive)
{
    archive.ExpectFieldName("Property");
    BindProperty(archive.ReadString());
    archive.EndField();
    GetKeySequence().Load(archive);
}

void Animator::WriteFields(OArchive& archive)
{
    archive.BeginField("Property");
    archive.WriteString(GetPropertyText());
    archive.EndField();
    GetKeySequence().Save(archive);
}

std::string Animator::GetPropertyText() const
{
    const PropertyInfo* property = GetProperty();
    if (!property)
        AssertFailed(kSourceFile, kUnboundWriteLine);
    // For example, "Rotation" registered by Vell::Graphic gives "Rotation@Vell::Graphic".
    return property->GetName() + "@" + property->GetOwner()->GetName();
}

void Animator::BindProperty(const std::string& text)
{
    // "Rotation@Vell::Graphic" splits into "Rotation" and "Vell::Graphic". Text with no at sign,
    // or with more than one, fails the assertion.
    const std::vector<std::string> pieces = SplitAny(text, "@");
    if (pieces.size() != 2)
        AssertFailed(kSourceFile, kPropertyTextLine);
    const ClassInfo* owner = ClassRegistry::Get(pieces[1]);
    const PropertyInfo* property = owner->FindProperty(pieces[0], false);
    if (!property)
        property = owner->GetLoadOnlyProperty(pieces[0], false);

    // Without these checks a track of a property that is not animable, or one whose keys are of
    // another value type than the property's, would reach the property through a null record or
    // a setter of the wrong type.
    const AnimableProperty* binding = AnimatorRegistry::Instance().Find(property);
    if (!binding)
        Panic(kSourceFile, kNotAnimableLine, "Property '" + text + "' cannot be animated");
    // The comparison is exact, so an animator of a class derived from the registered one is
    // refused too.
    if (binding->AnimatorClass != GetClassInfo())
        Panic(kSourceFile, kWrongAnimatorLine,
              "Property '" + text + "' is animated by " + binding->AnimatorClass->GetName() + ", not by " +
                  GetClassInfo()->GetName());
    SetBinding(binding);
}

void Animator::FireKeyEvent(Object& target, int frame)
{
    if (!m_binding)
        AssertFailed(kSourceFile, kUnboundKeyEventLine);
    int index = 0;
    // The callback receives the index of the key found on the frame, and is called only when such
    // a key exists.
    if (m_binding->Callback && GetKeySequence().FindKey(frame, index))
        m_binding->Callback(target, *this, index);
}

} // namespace Vell
