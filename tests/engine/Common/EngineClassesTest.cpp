// The registered engine classes against their catalogue. Each engine class has one row in
// EngineCatalogue(): what the class registers itself (its base's lists are checked in the base's
// row), in registration order, and for each property the typed animator class that animates it.
// A class added to the engine adds its row here; a registered "Vell::" class without a row fails.
// Every concrete class is also written and read back through both archives.
#include "EngineClasses.h"

#include "ActorTestSupport.h"
#include "AnimationTestClasses.h"
#include "AnimatorRegistry.h"
#include "ClassRegistry.h"
#include "Object.h"
#include "PropertyEnums.h"
#include "RandomPair.h"
#include "ReflectionTestClasses.h"
#include "SceneFile.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using AnimationTest::ReadErrorOf;

// One expected property: its name is compared in registration order, and its animator against the
// class of the record AnimatorRegistry keeps for it.
struct PropertyRow {
    std::string name;
    // The registered name of the typed animator class of the property; empty when the property
    // is not animable.
    std::string animator;
};

// One expected class, looked up by its registered name; base holds the registered name of the
// direct base.
struct ClassRow {
    std::string name;
    std::string base; // empty for Vell::Object
    // Compared with IsAbstract, and it decides whether the round-trip and creation tests build an
    // instance or expect a refusal.
    bool isAbstract;
    // Read-write properties the class registers itself, in order; each must be owned by this class
    // and be neither read-only nor load-only.
    std::vector<PropertyRow> properties;
    // Load-only properties the class registers itself, checked the same way but expected to report
    // IsLoadOnly.
    std::vector<PropertyRow> loadOnly;
    // Names of the class's own collections, in registration order.
    std::vector<std::string> collections;
};

// Names for the isAbstract column, so each row reads as words.
constexpr bool kAbstract = true;
constexpr bool kConcrete = false;

// These are the exact registered class names, compared as whole strings; the string animator
// spells out std::basic_string with its default traits and allocator and no spaces, and the same
// constants also name the typed animator rows themselves.
const std::string kStringAnimator =
    "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>";
const std::string kColorAnimator = "Vell::TypedAnimator<Vell::Color>";
const std::string kVector2Animator = "Vell::TypedAnimator<Vell::Vector2>";
const std::string kFloatAnimator = "Vell::TypedAnimator<float>";
const std::string kBoolAnimator = "Vell::TypedAnimator<bool>";
const std::string kBlendModeAnimator = "Vell::TypedAnimator<Vell::BlendMode>";
// The action types are spelled Vell::Movie::Action and Vell::Audio::Action here, while
// TypedAnimatorsAreNamedAfterTheirValueTypes writes the specialisations with Vell::MovieAction and
// Vell::AudioAction and requires each to carry this name.
const std::string kMovieActionAnimator = "Vell::TypedAnimator<Vell::Movie::Action>";
const std::string kEmitterShapeAnimator = "Vell::TypedAnimator<Vell::EmitterShape>";
const std::string kEmissionTypeAnimator = "Vell::TypedAnimator<Vell::EmissionType>";
const std::string kRandomPairAnimator = "Vell::TypedAnimator<Vell::RandomPair>";
const std::string kIntAnimator = "Vell::TypedAnimator<int>";
// The alignment names carry no namespace, matching the global HorizontalAlignment and
// VerticalAlignment used with TypedAnimator elsewhere in this file.
const std::string kHorizontalAlignmentAnimator = "Vell::TypedAnimator<HorizontalAlignment>";
const std::string kVerticalAlignmentAnimator = "Vell::TypedAnimator<VerticalAlignment>";
const std::string kAudioActionAnimator = "Vell::TypedAnimator<Vell::Audio::Action>";
const std::string kUIntAnimator = "Vell::TypedAnimator<unsigned int>";
const std::string kSoundGroupTypeAnimator = "Vell::TypedAnimator<Vell::SoundGroupType>";

// Built once on first call and shared by every test here, so a change to a row reaches all of them
// at once.
const std::vector<ClassRow>& EngineCatalogue()
{
    // Each row holds only what its own class registers: Scene lists VisualName and SuppressSkin as
    // load-only while SkinnedControl registers the same names read-write, and neither is repeated
    // in a derived row.
    static const std::vector<ClassRow> rows = {
        {"Vell::Object", "", kConcrete, {}, {}, {}},
        {"Vell::AnimableObject", "Vell::Object", kConcrete, {}, {}, {"Animators"}},
        {"Vell::Actor",
         "Vell::AnimableObject",
         kConcrete,
         {{"Name", ""}, {"Source", ""}, {"Attributes", ""}, {"Trigger", kStringAnimator}, {"Tag", ""}},
         {},
         {"Actors", "Markers"}},
        {"Vell::Marker",
         "Vell::Object",
         kConcrete,
         {{"Name", ""},
          {"Frame", ""},
          {"EaseInterpolation", ""},
          {"Command", ""},
          {"OtherMarkerName", ""},
          {"EaseParameters", ""}},
         {},
         {}},
        {"Vell::Graphic",
         "Vell::Actor",
         kConcrete,
         {{"Visible", kBoolAnimator},
          {"Rotation", kFloatAnimator},
          {"Position", kVector2Animator},
          {"Scale", kVector2Animator},
          {"Pivot", kVector2Animator},
          {"Size", kVector2Animator},
          {"Color", kColorAnimator},
          {"BlendMode", kBlendModeAnimator},
          {"Anchors", ""},
          {"HitTestMethod", ""},
          {"SkinningWeights", ""}},
         {{"Layer", ""}},
         {}},
        {"Vell::Control",
         "Vell::Graphic",
         kConcrete,
         {{"Transparent", kBoolAnimator}, {"Enabled", kBoolAnimator}, {"DefaultFocus", ""}, {"Modal", ""}},
         {},
         {}},
        {"Vell::Scene", "Vell::Control", kConcrete, {{"RenderTarget", ""}}, {{"VisualName", ""}, {"SuppressSkin", ""}}, {}},
        {"Vell::RootScene", "Vell::Scene", kConcrete, {}, {}, {}},
        {"Vell::FolderBegin", "Vell::Actor", kConcrete, {{"Expanded", ""}}, {}, {}},
        {"Vell::FolderEnd", "Vell::Actor", kConcrete, {}, {}, {}},
        {"Vell::Image",
         "Vell::Graphic",
         kConcrete,
         {{"TexturePath", kStringAnimator}, {"TexCoordForMins", kVector2Animator}, {"TexCoordForMaxs", kVector2Animator}},
         {},
         {}},
        {"Vell::NineGrid",
         "Vell::Graphic",
         kConcrete,
         {{"TexturePath", kStringAnimator},
          {"LeftOffset", kFloatAnimator},
          {"TopOffset", kFloatAnimator},
          {"RightOffset", kFloatAnimator},
          {"BottomOffset", kFloatAnimator}},
         {},
         {}},
        {"Vell::Sticker", "Vell::Graphic", kConcrete, {{"Text", ""}}, {}, {}},
        {"Vell::Movie",
         "Vell::Graphic",
         kConcrete,
         {{"Action", kMovieActionAnimator}, {"File", ""}, {"Flags", ""}},
         {},
         {}},
        {"Vell::Bone",
         "Vell::Actor",
         kConcrete,
         {{"Position", kVector2Animator},
          {"Rotation", kFloatAnimator},
          {"Length", kFloatAnimator},
          {"IKStopper", ""},
          {"Index", ""},
          {"BaseIndex", ""},
          {"EffectiveRadius", ""},
          {"FadeoutZone", ""},
          {"RefPosition", ""},
          {"RefRotation", ""},
          {"RefLength", ""}},
         {{"SkinningScale", kFloatAnimator}, {"SkinningFalloff", kFloatAnimator}},
         {}},
        {"Vell::Audio",
         "Vell::Actor",
         kConcrete,
         {{"Action", kAudioActionAnimator},
          {"File", kStringAnimator},
          {"Flags", kUIntAnimator},
          {"Group", kSoundGroupTypeAnimator},
          {"Priority", kFloatAnimator},
          {"FadeTime", kFloatAnimator},
          {"Volume", kFloatAnimator},
          {"Pan", kFloatAnimator}},
         {},
         {}},
        {"Vell::DistortionMesh",
         "Vell::Graphic",
         kConcrete,
         {{"TexturePath", kStringAnimator}, {"NumRows", ""}, {"NumCols", ""}},
         {},
         {}},
        {"Vell::PointObject",
         "Vell::Actor",
         kConcrete,
         {{"Position", kVector2Animator}, {"Anchor", kVector2Animator}, {"SkinningWeights", ""}},
         {},
         {}},
        {"Vell::MeshPoint", "Vell::PointObject", kConcrete, {{"Color", kColorAnimator}, {"UV", kVector2Animator}}, {}, {}},
        {"Vell::SplinePoint",
         "Vell::PointObject",
         kConcrete,
         {{"Straight", kBoolAnimator}, {"TangentAngle", kFloatAnimator}, {"TangentWeight", kFloatAnimator}},
         {},
         {}},
        {"Vell::Spline", "Vell::Graphic", kConcrete, {}, {}, {}},
        {"Vell::Gear",
         "Vell::Actor",
         kConcrete,
         {{"WidgetName", kStringAnimator}, {"SplineName", kStringAnimator}, {"SplineOffset", kFloatAnimator}},
         {},
         {}},
        {"Vell::ParticleEmitter",
         "Vell::Graphic",
         kConcrete,
         {{"Shape", kEmitterShapeAnimator},
          {"EmissionType", kEmissionTypeAnimator},
          {"ParticlesLinkage", ""},
          {"Number", kFloatAnimator},
          {"TimeShift", ""},
          {"ImmortalParticles", ""},
          {"Speed", kFloatAnimator},
          {"Life", kRandomPairAnimator},
          {"Velocity", kRandomPairAnimator},
          {"Zoom", kRandomPairAnimator},
          {"AspectRatio", kRandomPairAnimator},
          {"Spin", kRandomPairAnimator},
          {"AngularVelocity", kRandomPairAnimator},
          {"Orientation", kRandomPairAnimator},
          {"AlongTrackOrientation", kBoolAnimator},
          {"Direction", kRandomPairAnimator},
          {"WindDirection", kRandomPairAnimator},
          {"WindAmount", kRandomPairAnimator},
          {"GravityDirection", kRandomPairAnimator},
          {"GravityAmount", kRandomPairAnimator},
          {"MagnetAmount", kRandomPairAnimator},
          {"RandMotionRadius", kRandomPairAnimator},
          {"RandMotionRotation", kRandomPairAnimator},
          {"RandMotionSpeed", kRandomPairAnimator},
          {"RandMotionAspectRatio", kFloatAnimator}},
         {{"InitialPhase", ""}, {"ParticlesLimit", ""}},
         {}},
        {"Vell::ParticleEmitter2", "Vell::ParticleEmitter", kConcrete, {}, {}, {}},
        {"Vell::ParticlesMagnet",
         "Vell::Graphic",
         kConcrete,
         {{"Attenuation", kFloatAnimator}, {"Strength", kFloatAnimator}},
         {},
         {}},
        {"Vell::ParticleTemplate",
         "Vell::Actor",
         kConcrete,
         {{"TexturePath", ""},
          {"FirstFrame", kIntAnimator},
          {"LastFrame", kIntAnimator},
          {"LoopedAnimation", kBoolAnimator},
          {"AnimationFPS", kFloatAnimator},
          {"Scale", kFloatAnimator},
          {"AspectRatio", kFloatAnimator},
          {"Velocity", kFloatAnimator},
          {"WindAmount", kFloatAnimator},
          {"GravityAmount", kFloatAnimator},
          {"MagnetAmount", kFloatAnimator},
          {"Spin", kFloatAnimator},
          {"AngularVelocity", kFloatAnimator},
          {"Color", kColorAnimator}},
         {{"RandMotionRadius", kFloatAnimator}, {"RandMotionSpeed", kFloatAnimator}},
         {}},
        {"Vell::MaskedEffect", "Vell::Actor", kConcrete, {{"Enabled", ""}, {"BlendMode", kBlendModeAnimator}}, {}, {}},
        {"Vell::Animator", "Vell::Object", kAbstract, {}, {}, {}},
        {kStringAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kColorAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kVector2Animator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kFloatAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kBoolAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kBlendModeAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kMovieActionAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kEmitterShapeAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kEmissionTypeAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kRandomPairAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kIntAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kHorizontalAlignmentAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kVerticalAlignmentAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kAudioActionAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kUIntAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {kSoundGroupTypeAnimator, "Vell::Animator", kConcrete, {}, {}, {}},
        {"Vell::Font", "Vell::Object", kAbstract, {}, {}, {"Characters", "Pairs"}},
        {"Vell::FontChar",
         "Vell::Object",
         kConcrete,
         {{"CharCode", ""}, {"TexPosition", ""}, {"TexSize", ""}, {"ACWidths", ""}},
         {},
         {}},
        {"Vell::FontCharPair", "Vell::Object", kConcrete, {{"CharCodeL", ""}, {"CharCodeR", ""}, {"Delta", ""}}, {}, {}},
        {"Vell::Text",
         "Vell::Graphic",
         kConcrete,
         {{"FontName", ""},
          {"FontSize", kFloatAnimator},
          {"LineIndent", kFloatAnimator},
          {"Text", kStringAnimator},
          {"TextColor", kColorAnimator},
          {"ShadowColor", kColorAnimator},
          {"HAlign", kHorizontalAlignmentAnimator},
          {"VAlign", kVerticalAlignmentAnimator}},
         {},
         {}},
        {"Vell::TextPresenter",
         "Vell::Graphic",
         kConcrete,
         {{"FontName", kStringAnimator},
          {"TextColor", kColorAnimator},
          {"ShadowColor", kColorAnimator},
          {"FontSize", kFloatAnimator},
          {"HAlign", kHorizontalAlignmentAnimator},
          {"VAlign", kVerticalAlignmentAnimator},
          {"LineIndent", kFloatAnimator}},
         {},
         {}},
        {"Vell::RichText",
         "Vell::Graphic",
         kConcrete,
         {{"Text", kStringAnimator}, {"HAlign", ""}, {"VAlign", ""}},
         {},
         {}},
        {"Vell::TextStyle",
         "Vell::Actor",
         kConcrete,
         {{"BulletPath", ""},
          {"BulletSize", ""},
          {"Font", ""},
          {"Size", ""},
          {"SpaceAfter", ""},
          {"Bold", ""},
          {"Underlined", ""},
          {"DropShadow", ""},
          {"TextColor", ""},
          {"ShadowColor", ""},
          {"ShadowOffset", ""}},
         {},
         {}},
        {"Vell::Visual", "Vell::Graphic", kConcrete, {{"ControlClass", ""}}, {}, {}},
        {"Vell::SkinnedControl", "Vell::Control", kConcrete, {{"VisualName", ""}, {"SuppressSkin", ""}}, {}, {}},
        {"Vell::Button", "Vell::SkinnedControl", kConcrete, {{"Text", kStringAnimator}}, {}, {}},
        {"Vell::Edit",
         "Vell::SkinnedControl",
         kConcrete,
         {{"Text", kStringAnimator}, {"MaxLength", ""}, {"ExclusiveMode", ""}, {"CaretChar", ""}},
         {},
         {}},
        {"Vell::Slider",
         "Vell::SkinnedControl",
         kConcrete,
         {{"RangeMin", kFloatAnimator}, {"RangeMax", kFloatAnimator}, {"Value", kFloatAnimator}, {"Step", kFloatAnimator}},
         {},
         {}},
    };
    return rows;
}

// Reduces a registry list to names, so one ASSERT_EQ compares content and order and prints both
// vectors on a mismatch.
std::vector<std::string> Names(const std::vector<Vell::PropertyInfo*>& properties)
{
    std::vector<std::string> names;
    for (const Vell::PropertyInfo* property : properties)
        names.push_back(property->GetName());
    return names;
}

// Same reduction for catalogue rows, so they compare directly with the registry's names.
std::vector<std::string> Names(const std::vector<PropertyRow>& rows)
{
    std::vector<std::string> names;
    for (const PropertyRow& row : rows)
        names.push_back(row.name);
    return names;
}

// Checks one list of a class, own read-write or own load-only, entry by entry against its rows.
void ExpectProperties(const Vell::ClassInfo& description, const std::vector<Vell::PropertyInfo*>& properties,
                      const std::vector<PropertyRow>& rows, bool loadOnly)
{
    // ASSERT stops only this helper, and it does so before properties[i] is read with a row count
    // that might exceed the list.
    ASSERT_EQ(Names(properties), Names(rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Vell::PropertyInfo* property = properties[i];
        SCOPED_TRACE(rows[i].name);
        // The owner must be this very ClassInfo, so a property met here was registered by this
        // class and not by a base.
        EXPECT_EQ(property->GetOwner(), &description);
        EXPECT_FALSE(property->IsReadOnly());
        EXPECT_EQ(property->IsLoadOnly(), loadOnly);
        // The registry is looked up by the PropertyInfo pointer, so a record only counts if it
        // belongs to this exact property.
        const Vell::AnimableProperty* record = Vell::AnimatorRegistry::Instance().Find(property);
        if (rows[i].animator.empty()) {
            EXPECT_EQ(record, nullptr);
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->AnimatorClass->GetName(), rows[i].animator);
            // Finding the animator by name must give the same ClassInfo object as the record, not
            // just one with an equal name.
            EXPECT_EQ(Vell::ClassRegistry::Find(rows[i].animator), record->AnimatorClass);
        }
    }
}

// For each row, checks name, base, abstractness, own read-write properties, own load-only
// properties and own collections; lists are fetched with false, paired with rows that hold only
// each class's own entries.
TEST(EngineClasses, EveryCatalogueClassIsRegisteredAsListed)
{
    for (const ClassRow& row : EngineCatalogue()) {
        SCOPED_TRACE(row.name);
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.name);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetName(), row.name);
        // Only a class without a base compares equal to an empty base string, which is
        // Vell::Object's row.
        EXPECT_EQ(description->GetBase() ? description->GetBase()->GetName() : "", row.base);
        EXPECT_EQ(description->IsAbstract(), row.isAbstract);
        ExpectProperties(*description, description->GetProperties(false), row.properties, false);
        ExpectProperties(*description, description->GetLoadOnlyProperties(false), row.loadOnly, true);
        std::vector<std::string> collections;
        for (const Vell::CollectionInfo* collection : description->GetCollections(false))
            collections.push_back(collection->GetName());
        EXPECT_EQ(collections, row.collections);
    }
}

// Runs the catalogue both ways: each row name must occur once, and each registered class whose
// name starts with "Vell::" must have a row.
TEST(EngineClasses, EveryRegisteredEngineClassIsInTheCatalogue)
{
    std::set<std::string> listed;
    for (const ClassRow& row : EngineCatalogue())
        EXPECT_TRUE(listed.insert(row.name).second) << row.name << " is listed twice";
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* description) {
        // rfind at position 0 only matches a prefix; classes under other names, such as test
        // classes, are skipped, but typed animators start with "Vell::TypedAnimator<" and must be
        // listed.
        if (description->GetName().rfind("Vell::", 0) == 0) {
            EXPECT_EQ(listed.count(description->GetName()), 1u) << description->GetName() << " has no catalogue row";
        }
    });
}

// Ties the catalogue to the engine's class count: 39 object and actor classes with the abstract
// animator base beside them, 16 typed animators, and the properties and collections they register
// in all.
TEST(EngineClasses, TheCatalogueHoldsEveryEngineClass)
{
    int objectClasses = 0;
    int typedAnimators = 0;
    std::size_t properties = 0;
    std::size_t loadOnly = 0;
    std::size_t animable = 0;
    std::size_t collections = 0;
    // Rows with base Vell::Animator count as typed animators, the Vell::Animator row itself counts
    // as neither kind, and every other row counts as an object class.
    for (const ClassRow& row : EngineCatalogue()) {
        if (row.base == "Vell::Animator")
            ++typedAnimators;
        else if (row.name != "Vell::Animator")
            ++objectClasses;
        properties += row.properties.size();
        loadOnly += row.loadOnly.size();
        // Pointers to both lists let one inner loop count animable entries in read-write and
        // load-only properties alike; adding a property to any row means updating these totals
        // too.
        for (const auto* list : {&row.properties, &row.loadOnly})
            for (const PropertyRow& property : *list)
                animable += property.animator.empty() ? 0 : 1;
        collections += row.collections.size();
    }
    EXPECT_EQ(objectClasses, 39);
    EXPECT_EQ(typedAnimators, 16);
    EXPECT_EQ(properties, 164u);
    EXPECT_EQ(loadOnly, 9u);
    EXPECT_EQ(animable, 105u);
    EXPECT_EQ(collections, 5u);
}

// Gives the cheap properties of the object values other than their defaults: numbers, flags,
// points and colours (strings, enumerations and masks may name files or states, so they keep
// theirs). Actors get a marker.
void SetOtherValues(Vell::Object& object)
{
    // Walks the same GetProperties(true) list the round-trip test uses to decide whether the
    // written text must change.
    for (Vell::PropertyInfo* property : object.GetClassInfo()->GetProperties(true)) {
        // Dispatches on the registered value type; each static_cast relies on that type matching
        // the TypedPropertyInfo specialisation, and types other than these five are left as they
        // are.
        const std::type_info& type = property->GetType();
        if (type == typeid(float)) {
            auto* typed = static_cast<Vell::TypedPropertyInfo<float>*>(property);
            // Adding a step moves a number away from whatever it held, default or not, so the
            // written text differs.
            typed->Set(object, typed->Get(object) + 1.5f);
        } else if (type == typeid(int)) {
            auto* typed = static_cast<Vell::TypedPropertyInfo<int>*>(property);
            typed->Set(object, typed->Get(object) + 2);
        } else if (type == typeid(bool)) {
            auto* typed = static_cast<Vell::TypedPropertyInfo<bool>*>(property);
            typed->Set(object, !typed->Get(object));
        } else if (type == typeid(Vell::Vector2)) {
            auto* typed = static_cast<Vell::TypedPropertyInfo<Vell::Vector2>*>(property);
            typed->Set(object, typed->Get(object) + Vell::Vector2(2.5f, -3.25f));
        } else if (type == typeid(Vell::Color)) {
            // Colour is set to one fixed value instead of being shifted, so a colour property
            // whose default already equals it would stay unchanged.
            static_cast<Vell::TypedPropertyInfo<Vell::Color>*>(property)->Set(object, Vell::Color(0x80402010u));
        }
    }
    // Actors also get a marker named "Loop" at frame 4, so their Markers collection is not empty
    // when written.
    if (auto* actor = Vell::DynamicCast<Vell::Actor>(&object)) {
        auto* marker = new Vell::Marker;
        marker->SetName("Loop");
        marker->SetFrame(4);
        actor->GetMarkers().Add(marker);
    }
}

// "Name@Class" of the first read-write property of the catalogue that the animator class
// animates: an animator is written bound to its property.
std::string FirstAnimatedProperty(const std::string& animator)
{
    // Searches rows in catalogue order and only their read-write lists: kFloatAnimator first meets
    // Rotation in the Graphic row and gives "Rotation@Vell::Graphic", kStringAnimator gives
    // "Trigger@Vell::Actor".
    for (const ClassRow& row : EngineCatalogue())
        for (const PropertyRow& property : row.properties)
            if (property.animator == animator)
                return property.name + "@" + row.name;
    // ADD_FAILURE is not fatal, so the caller goes on and binds an empty name.
    ADD_FAILURE() << animator << " animates no property";
    return std::string();
}

// An empty subclass, so the round-trip test runs under ActorTest::SceneFixture with its own suite
// name.
class EngineClassFiles : public ActorTest::SceneFixture {};

// Test that every concrete engine class comes back from the text archive, from a scene file (the
// actors) and from the binary archive as it was written, values other than the defaults included.
TEST_F(EngineClassFiles, EveryConcreteClassIsWrittenAndReadBack)
{
    for (const ClassRow& row : EngineCatalogue()) {
        // Abstract classes are skipped because creating them is refused, as
        // ConcreteClassesAreCreatedByNameAndAbstractOnesRefused checks.
        if (row.isAbstract)
            continue;
        SCOPED_TRACE(row.name);
        std::unique_ptr<Vell::Object> object(Vell::ClassRegistry::Get(row.name)->CreateInstance());
        // A typed animator is written bound to a property, so it is bound to the first property
        // its class animates before any text is taken.
        if (row.base == "Vell::Animator")
            static_cast<Vell::Animator*>(object.get())->BindProperty(FirstAnimatedProperty(row.name));
        // Defaults are written before SetOtherValues so the two texts can be compared.
        const std::string defaults = ReflectionTest::WriteText(*object);
        SetOtherValues(*object);
        const std::string text = ReflectionTest::WriteText(*object);
        // A class with no properties gets no changed values, so its text may equal the defaults
        // and the check is skipped.
        if (!object->GetClassInfo()->GetProperties(true).empty()) {
            EXPECT_NE(text, defaults) << "no value was changed";
        }

        // Reading the text must give the same class and write back the identical text.
        std::unique_ptr<Vell::Object> fromText = ReflectionTest::ReadText(text);
        ASSERT_NE(fromText, nullptr);
        EXPECT_EQ(fromText->GetClassInfo(), object->GetClassInfo());
        EXPECT_EQ(ReflectionTest::WriteText(*fromText), text);

        // The binary copy is compared through its text form, so the binary archive must keep every
        // value the text shows.
        std::unique_ptr<Vell::Object> fromBinary = ReflectionTest::ReadBinary(ReflectionTest::WriteBinary(*object));
        ASSERT_NE(fromBinary, nullptr);
        EXPECT_EQ(ReflectionTest::WriteText(*fromBinary), text);

        // Actors are also loaded through a scene file.
        if (Vell::DynamicCast<Vell::Actor>(object.get())) {
            // The file is named after the class name past its last colon: "Vell::Image" gives
            // "Image.scene".
            const std::string name = row.name.substr(row.name.rfind(':') + 1) + ".scene";
            std::unique_ptr<Vell::Actor> loaded(Vell::LoadActor(ActorTest::PutFile(name, text)));
            EXPECT_EQ(ReflectionTest::WriteText(*loaded), text);
        }
    }
}

// For each row, walks the class and every base through GetBase, collecting own read-write and
// load-only names in one set; a repeat means a class names a property twice or reuses a base's
// name.
TEST(EngineClasses, NoClassRegistersANameTwiceOrANameOfItsBases)
{
    for (const ClassRow& row : EngineCatalogue()) {
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.name);
        ASSERT_NE(description, nullptr) << row.name;
        std::set<std::string> names;
        // Only the class's own base chain counts: Scene's load-only VisualName never meets
        // SkinnedControl's, since Scene's chain runs through Control and not SkinnedControl.
        for (const Vell::ClassInfo* c = description; c; c = c->GetBase()) {
            for (const std::string& name : Names(c->GetProperties(false)))
                EXPECT_TRUE(names.insert(name).second) << row.name << ": " << name;
            for (const std::string& name : Names(c->GetLoadOnlyProperties(false)))
                EXPECT_TRUE(names.insert(name).second) << row.name << ": " << name;
        }
    }
}

// Abstract classes must refuse creation with the given message, and concrete ones must create an
// object whose ClassInfo is the very description they were created from.
TEST(EngineClasses, ConcreteClassesAreCreatedByNameAndAbstractOnesRefused)
{
    for (const ClassRow& row : EngineCatalogue()) {
        const Vell::ClassInfo* description = Vell::ClassRegistry::Get(row.name);
        if (row.isAbstract) {
            // delete releases whatever CreateInstance might return; the whole error message,
            // location text included, must match exactly.
            EXPECT_EQ(ReadErrorOf([&] { delete description->CreateInstance(); }),
                      "Attempt to instantiate abstract class (Common/RTTIClass:36)")
                << row.name;
            continue;
        }
        std::unique_ptr<Vell::Object> object(description->CreateInstance());
        ASSERT_NE(object, nullptr) << row.name;
        // The same pointer rules out an instance of a base or another class coming back.
        EXPECT_EQ(object->GetClassInfo(), description) << row.name;
    }
}

// Ties each value type to the registered name of its animator class.
TEST(EngineClasses, TypedAnimatorsAreNamedAfterTheirValueTypes)
{
    // Pairs each TypedAnimator specialisation's static ClassInfo with the name it must register
    // under.
    const std::pair<const Vell::ClassInfo*, std::string> rows[] = {
        {&Vell::TypedAnimator<std::string>::GetStaticClassInfo(), kStringAnimator},
        {&Vell::TypedAnimator<Vell::Color>::GetStaticClassInfo(), kColorAnimator},
        {&Vell::TypedAnimator<Vell::Vector2>::GetStaticClassInfo(), kVector2Animator},
        {&Vell::TypedAnimator<float>::GetStaticClassInfo(), kFloatAnimator},
        {&Vell::TypedAnimator<bool>::GetStaticClassInfo(), kBoolAnimator},
        {&Vell::TypedAnimator<Vell::BlendMode>::GetStaticClassInfo(), kBlendModeAnimator},
        {&Vell::TypedAnimator<Vell::MovieAction>::GetStaticClassInfo(), kMovieActionAnimator},
        {&Vell::TypedAnimator<Vell::EmitterShape>::GetStaticClassInfo(), kEmitterShapeAnimator},
        {&Vell::TypedAnimator<Vell::EmissionType>::GetStaticClassInfo(), kEmissionTypeAnimator},
        {&Vell::TypedAnimator<Vell::RandomPair>::GetStaticClassInfo(), kRandomPairAnimator},
        {&Vell::TypedAnimator<int>::GetStaticClassInfo(), kIntAnimator},
        {&Vell::TypedAnimator<HorizontalAlignment>::GetStaticClassInfo(), kHorizontalAlignmentAnimator},
        {&Vell::TypedAnimator<VerticalAlignment>::GetStaticClassInfo(), kVerticalAlignmentAnimator},
        {&Vell::TypedAnimator<Vell::AudioAction>::GetStaticClassInfo(), kAudioActionAnimator},
        {&Vell::TypedAnimator<unsigned int>::GetStaticClassInfo(), kUIntAnimator},
        {&Vell::TypedAnimator<Vell::SoundGroupType>::GetStaticClassInfo(), kSoundGroupTypeAnimator},
    };
    for (const auto& [description, name] : rows) {
        EXPECT_EQ(description->GetName(), name);
        // Finding by name must return that same ClassInfo, so one name cannot belong to two
        // classes.
        EXPECT_EQ(Vell::ClassRegistry::Find(name), description) << name;
    }
}

// Registration must add nothing when repeated: the class count and the number of animator records
// stay as they were.
TEST(EngineClasses, RegisteringTheEngineClassesAgainChangesNothing)
{
    auto count = [] {
        std::size_t classes = 0;
        Vell::ClassRegistry::ForEach([&](Vell::ClassInfo*) { ++classes; });
        return classes;
    };
    const std::size_t classes = count();
    const std::size_t records = Vell::AnimatorRegistry::Instance().GetCount();
    // The classes are already registered when this runs, so both calls are repeats, and calling
    // twice checks that a repeat stays harmless more than once.
    Vell::RegisterEngineClasses();
    Vell::RegisterEngineClasses();
    EXPECT_EQ(count(), classes);
    EXPECT_EQ(Vell::AnimatorRegistry::Instance().GetCount(), records);
}

} // namespace
