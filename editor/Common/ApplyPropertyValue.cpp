/*
 * Turns one property-grid row into a change of the level, and separately judges whether a row's
 * value may be applied. ApplyPropertyValue wraps the variant in a RowValue, which reads it as a
 * long, int, float, bool, text or engine value. It then hands the row to per-kind helpers: game
 * objects go through every class block they match, layers through one chain of labels, and
 * graphics through circle rows before the common rows. CheckPropertyValue changes nothing; it only
 * fills a refusal text. Because of that it can run before ApplyPropertyValue on the same label and
 * variant.
 */
#include "ApplyPropertyValue.h"

#include "EditorStrings.h"
#include "EditorWindow.h"
#include "EngineVariantData.h"
#include "MainFrameServices.h"
#include "PropertyRowBuilders.h"

#include "AreaTrigger.h"
#include "Bosses.h"
#include "Bubble.h"
#include "Catcher.h"
#include "Coin.h"
#include "Creature.h"
#include "Crusher.h"
#include "DragonFish.h"
#include "ElectricEel.h"
#include "FishSchool.h"
#include "FriendsHouse.h"
#include "Geyser.h"
#include "Hive.h"
#include "Jellyfish.h"
#include "Light.h"
#include "LostLure.h"
#include "PathVertex.h"
#include "ProgressChainElement.h"
#include "SeaHog.h"
#include "SeaSerpent.h"
#include "Tentacle.h"
#include "ToxicJunk.h"

#include "Debris.h"
#include "GradientCircle.h"
#include "Layer.h"
#include "OcclusionCircle.h"
#include "TileGrid.h"

#include "Graphic.h"
#include "Image.h"

#include <wx/variant.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// The value of a row read as each kind needs it.
class RowValue {
public:
    // Holds a reference, not a copy, so a RowValue must not outlive its variant. Both entry points
    // build it from their own parameter and use it only within that call.
    explicit RowValue(const wxVariant& value) : m_value(value) {}

    long Long() const
    {
        // A longlong variant is read directly and narrowed to long. Any other kind goes through
        // wxVariant's conversion, and a value that does not convert reads as 0 rather than
        // failing.
        if (m_value.IsType("longlong"))
            return static_cast<long>(m_value.GetLongLong().GetValue());
        long number = 0;
        return m_value.Convert(&number) ? number : 0;
    }
    // Narrowed from Long with no check here; FitsInt32 in CheckPropertyValue is what bounds
    // integer rows to int32.
    std::int32_t Int() const { return static_cast<std::int32_t>(Long()); }
    float Float() const
    {
        double number = 0.0;
        // Converted through double, so an integer row read as a float also works; a value that
        // does not convert reads as 0.0f.
        return m_value.Convert(&number) ? static_cast<float>(number) : 0.0f;
    }
    bool Bool() const
    {
        bool flag = false;
        // False both for a false value and for a value that does not convert to bool.
        return m_value.Convert(&flag) && flag;
    }
    // Text with "\n" turned into line feeds.
    std::string Text() const { return UnescapeLineBreaks(m_value.GetString()); }
    // Text exactly as in the row: file paths.
    std::string RawText() const { return FromWx(m_value.GetString()); }

    // Copies out an engine value (vector, colour, range, cell rectangle) that EngineVariantData
    // stored in the variant. For a variant of another kind, out is left untouched and false is
    // returned. Callers use that result to test a row's kind and read it in one step.
    template <typename T>
    bool Get(T& out) const
    {
        const T* value = ValueFromVariant<T>(m_value);
        if (value)
            out = *value;
        return value != nullptr;
    }

private:
    const wxVariant& m_value;
};

// The first chain holds rows every GameObject has. Each class block after it is tested on its own,
// so a label shared by several classes reaches whichever of them the object is. For example,
// "Radius" is handled by both the Creature and the Light block. A label no block knows changes
// nothing.
void ApplyGameObjectValue(GameObject& object, const std::string& label, const RowValue& value)
{
    // Shared by the Position and Size rows. Get fills it only when the variant holds a vector, so
    // a Position row carrying another kind falls through and matches nothing.
    Vell::Vector2 vector;
    if (label == "Position" && value.Get(vector))
        object.SetPosition(vector);
    else if (label == "Name")
        object.SetName(value.Text());
    else if (label == "Goal" || label == "Goal icon") {
        // Goal text and goal icon are stored together: both parts are read, the edited one
        // replaced, and both written back. Editing the icon to "star" therefore keeps the current
        // goal text as it was.
        std::string text, icon;
        object.GetGoalParts(text, icon);
        (label == "Goal" ? text : icon) = value.Text();
        object.SetGoalParts(text, icon);
    } else if (label == "Goal target")
        object.SetGoalTarget(value.Text());
    else if (label == "Target")
        object.SetTarget(value.Text());
    else if (label == "Save game")
        object.SetSaveOnTrigger(value.Bool());

    // Creature rows; Speed and Radius here are floats.
    if (auto* creature = Vell::DynamicCast<Creature>(&object)) {
        if (label == "Radius")
            creature->SetRadius(value.Float());
        else if (label == "Speed")
            creature->SetSpeed(value.Float());
        else if (label == "Instant kill")
            creature->SetInstantKill(value.Bool());
    }
    // Friends count arrives as an integer row; CheckPropertyValue refuses negative counts before
    // this is reached.
    if (auto* house = Vell::DynamicCast<FriendsHouse>(&object)) {
        if (label == "Friends count")
            house->SetCount(value.Int());
        else if (label == "Take all friends")
            house->SetTakeAllFriends(value.Bool());
        else if (label == "Bubble wall")
            house->SetBubbleWallName(value.Text());
    }
    if (auto* element = Vell::DynamicCast<ProgressChainElement>(&object))
        if (label == "Order")
            // The leading number of the text, like atoi: "Undefined" is 0.
            element->SetOrder(static_cast<std::int32_t>(std::atoi(value.Text().c_str())));
    if (auto* light = Vell::DynamicCast<Light>(&object)) {
        Vell::Color colour;
        // A Color row whose variant is not an engine colour falls past the colour branch, and no
        // later label in this block equals "Color", so it changes nothing.
        if (label == "Color" && value.Get(colour))
            light->SetColor(colour);
        else if (label == "Radius")
            light->SetRadius(value.Float());
        else if (label == "Enabled")
            light->SetEnabled(value.Bool());
        else if (label == "Turn On/Off time")
            light->SetEnableTime(value.Float());
    }
    // Size is taken only when the row holds a vector. Secret Area score is an integer that
    // CheckPropertyValue keeps non-negative.
    if (auto* trigger = Vell::DynamicCast<AreaTrigger>(&object)) {
        if (label == "Size" && value.Get(vector))
            trigger->SetSize(vector);
        else if (label == "Secret Area score")
            trigger->SetSecretAreaScore(value.Int());
        else if (label == "Enabled")
            trigger->SetEnabled(value.Bool());
    }
    // Three unrelated classes share the Max friends row. Each cast is tried, so whichever of them
    // the object is receives the value.
    if (label == "Max friends") {
        if (auto* catcher = Vell::DynamicCast<Catcher>(&object))
            catcher->SetMaxFriends(value.Int());
        if (auto* bubble = Vell::DynamicCast<Bubble>(&object))
            bubble->SetMaxFriends(value.Int());
        if (auto* dragon = Vell::DynamicCast<DragonFish>(&object))
            dragon->SetMaxFriends(value.Int());
    }
    if (auto* dragon = Vell::DynamicCast<DragonFish>(&object))
        if (label == "Path vertex")
            dragon->SetPathVertex(value.Text());
    if (auto* crusher = Vell::DynamicCast<Crusher>(&object)) {
        // Visual arrives as the enumeration row's integer and is cast to CrusherVisual as it
        // stands. The delays and speeds are floats.
        if (label == "Visual")
            crusher->SetVisual(static_cast<CrusherVisual>(value.Int()));
        else if (label == "Enabled")
            crusher->SetEnabled(value.Bool());
        else if (label == "Horizontal")
            crusher->SetHorizontal(value.Bool());
        else if (label == "Initially closed")
            crusher->SetInitiallyClosed(value.Bool());
        else if (label == "Distance")
            crusher->SetDistance(value.Float());
        else if (label == "Initial delay")
            crusher->SetInitialDelay(value.Float());
        else if (label == "Forward delay")
            crusher->SetForwardDelay(value.Float());
        else if (label == "Back delay")
            crusher->SetBackDelay(value.Float());
        else if (label == "Forward speed")
            crusher->SetForwardSpeed(value.Float());
        else if (label == "Backward speed")
            crusher->SetBackwardSpeed(value.Float());
        else if (label == "Sound preset")
            crusher->SetSoundPreset(value.Text());
    }
    // Direction and the three timings are plain floats, written as the row gives them.
    if (auto* geyser = Vell::DynamicCast<Geyser>(&object)) {
        if (label == "Enabled")
            geyser->SetEnabled(value.Bool());
        else if (label == "Direction")
            geyser->SetDirection(value.Float());
        else if (label == "Initial delay")
            geyser->SetInitialDelay(value.Float());
        else if (label == "Idle time")
            geyser->SetIdleTime(value.Float());
        else if (label == "Eruption time")
            geyser->SetEruptionTime(value.Float());
    }
    if (auto* tentacle = Vell::DynamicCast<Tentacle>(&object)) {
        if (label == "Scale")
            tentacle->SetScale(value.Float());
        else if (label == "Rotation")
            tentacle->SetRotation(value.Float());
        else if (label == "Amplitude")
            tentacle->SetAmplitude(value.Float());
    }
    if (auto* eel = Vell::DynamicCast<ElectricEel>(&object)) {
        if (label == "Rotation")
            eel->SetRotation(value.Float());
        else if (label == "Speed")
            eel->SetSpeed(value.Float());
        else if (label == "Scale")
            eel->SetScale(value.Float());
    }
    // Parts count is bounded in CheckPropertyValue by SeaSerpent::MaxShownParts; this only writes
    // it.
    if (auto* serpent = Vell::DynamicCast<SeaSerpent>(&object)) {
        if (label == "Rotation")
            serpent->SetRotation(value.Float());
        else if (label == "Parts count")
            serpent->SetPartsCount(value.Int());
    }
    if (auto* jellyfish = Vell::DynamicCast<Jellyfish>(&object)) {
        if (label == "Scale")
            jellyfish->SetScale(value.Float());
        else if (label == "UpSpeed")
            jellyfish->SetUpSpeed(value.Float());
        else if (label == "DownSpeed")
            jellyfish->SetDownSpeed(value.Float());
        else if (label == "Distance")
            jellyfish->SetDistance(value.Float());
        else if (label == "AnimationSpeed")
            jellyfish->SetAnimationSpeed(value.Float());
        else if (label == "InitialDelay")
            jellyfish->SetInitialDelay(value.Float());
    }
    // SeaHog distances and velocities are floats.
    if (auto* hog = Vell::DynamicCast<SeaHog>(&object)) {
        if (label == "Attack distance")
            hog->SetAttackDistance(value.Float());
        else if (label == "Attack velocity")
            hog->SetAttackVelocity(value.Float());
        else if (label == "Return velocity")
            hog->SetReturnVelocity(value.Float());
        else if (label == "Rotation")
            hog->SetRotation(value.Float());
    }
    // Size here is an enumeration row, so a Coin's Size is an integer cast to CoinSize. It is not
    // a vector as for an AreaTrigger.
    if (auto* coin = Vell::DynamicCast<Coin>(&object)) {
        if (label == "Size")
            coin->SetSize(static_cast<CoinSize>(value.Int()));
        else if (label == "Ignored by swimmer")
            coin->SetIgnoredBySwimmer(value.Bool());
    }
    if (auto* vertex = Vell::DynamicCast<PathVertex>(&object))
        if (label == "Next vertex")
            vertex->SetNextVertexName(value.Text());
    // BossSwimmer reads its path vertex by name, like DragonFish above.
    if (auto* swimmer = Vell::DynamicCast<BossSwimmer>(&object))
        if (label == "Path vertex")
            swimmer->SetPathVertex(value.Text());
    if (auto* scout = Vell::DynamicCast<BossScout>(&object))
        if (label == "Final")
            scout->SetFinal(value.Bool());
    if (auto* urchin = Vell::DynamicCast<BossDrUrchin>(&object)) {
        if (label == "Weaken message")
            urchin->SetWeakenMessage(value.Text());
        else if (label == "Vulnerable message")
            urchin->SetVulnerableMessage(value.Text());
    }
    // Count is bounded by Debris::kMaxCount in CheckPropertyValue; Visual is cast to
    // FishSchoolVisual as given.
    if (auto* school = Vell::DynamicCast<FishSchool>(&object)) {
        if (label == "Count")
            school->SetCount(value.Int());
        else if (label == "Visual")
            school->SetVisual(static_cast<FishSchoolVisual>(value.Int()));
    }
    if (auto* junk = Vell::DynamicCast<ToxicJunk>(&object)) {
        if (label == "Rotation")
            junk->SetRotation(value.Float());
        else if (label == "Scale")
            junk->SetScale(value.Float());
        else if (label == "Visual")
            junk->SetVisual(static_cast<ToxicJunkVisual>(value.Int()));
    }
    if (auto* lure = Vell::DynamicCast<LostLure>(&object))
        if (label == "Scale")
            lure->SetScale(value.Float());
    // Health is an integer kept non-negative by CheckPropertyValue; Reload time is a float.
    if (auto* hive = Vell::DynamicCast<Hive>(&object)) {
        if (label == "Health")
            hive->SetHealth(value.Int());
        else if (label == "Spawn description")
            hive->SetSpawnDescription(value.Text());
        else if (label == "Reload time")
            hive->SetReloadTime(value.Float());
    }
}

// One chain: the first matching label ends it. Any label not listed whose row holds a Range is
// then tried against the four debris ranges.
void ApplyLayerValue(Layer& layer, const std::string& label, const RowValue& value)
{
    // Dereferenced before any label is tested, so every Layer passed here must have debris,
    // whatever row is edited.
    Debris& debris = *layer.GetDebris();
    Vell::IntAabb2 cells;
    Vell::Color colour;
    Range range;
    // Unescaped as every other name: the row shows a line feed as "\n".
    if (label == "Name")
        layer.SetName(value.Text());
    else if (label == "Speed factor") {
        // The main layer's speed factor and scale are left as they are; these rows change nothing
        // for it.
        if (!layer.Main)
            layer.SpeedFactor = value.Float();
    } else if (label == "Global scale") {
        if (!layer.Main)
            layer.GlobalScale = std::max(value.Float(), 0.1f);
    } else if (label == "Tile layer size") {
        // Applied only when the row holds a cell rectangle; any other kind leaves the grid as it
        // is.
        if (value.Get(cells))
            layer.SetTileRect(cells);
    } else if (label == "Tile size")
        layer.SetTileSize(value.Float());
    else if (label == "Color") {
        if (value.Get(colour))
            layer.SetColor(colour);
    } else if (label == "Objects color") {
        if (value.Get(colour))
            layer.SetObjectsColor(colour);
    } else if (label == "Count")
        debris.SetCount(value.Int());
    else if (label == "Image")
        debris.SetTexturePath(value.RawText());
    else if (value.Get(range)) {
        if (label == "Speed")
            debris.SetSpeed(range);
        else if (label == "Scale")
            debris.SetScale(range);
        else if (label == "Spin")
            debris.SetSpin(range);
        else if (label == "Alpha")
            debris.SetAlpha(range);
    }
}

// Each circle row returns as soon as it is applied, so it never reaches the common rows below. A
// circle label that does not match, or an Inner color row without a colour, falls through to the
// common rows.
void ApplyGraphicValue(Vell::Graphic& graphic, const std::string& label, const RowValue& value)
{
    Vell::Color colour;
    Vell::Vector2 vector;
    if (auto* circle = Vell::DynamicCast<GradientCircle>(&graphic)) {
        if (label == "Radius")
            return circle->SetLevelRadius(value.Float());
        if (label == "Inner color" && value.Get(colour))
            return circle->SetInnerColor(colour);
        if (label == "Outer color" && value.Get(colour))
            return circle->SetOuterColor(colour);
    } else if (auto* occlusion = Vell::DynamicCast<OcclusionCircle>(&graphic)) {
        if (label == "Radius")
            return occlusion->SetRadius(value.Float());
        if (label == "OcclusionRadius")
            return occlusion->SetOcclusionRadius(value.Float());
        if (label == "Ignore layers")
            return occlusion->SetIgnoreLayers(value.Text());
    }
    // Common rows for any graphic. Color and Scale apply only when the variant holds the matching
    // engine value.
    if (label == "Color" && value.Get(colour))
        graphic.SetColor(colour);
    else if (label == "Rotation")
        graphic.SetRotation(value.Float());
    else if (label == "Scale" && value.Get(vector))
        graphic.SetScale(vector);
    else if (label == "Size" && Vell::DynamicCast<Vell::Image>(&graphic) && value.Get(vector))
        graphic.SetSize(vector);
}

// ---- checks -------------------------------------------------------------------------------------

bool IsFinite(const wxVariant& value)
{
    // Doubles are checked directly, and vectors and ranges component by component. A range with
    // Min 0 and Max infinity is therefore refused. Every other kind passes, including longs, text
    // and colours.
    if (value.IsType("double"))
        return std::isfinite(value.GetDouble());
    const auto finite = [](std::initializer_list<float> parts) {
        return std::all_of(parts.begin(), parts.end(), [](float part) { return std::isfinite(part); });
    };
    if (const Vell::Vector2* vector = Vector2FromVariant(value))
        return finite({vector->X, vector->Y});
    if (const Range* range = RangeFromVariant(value))
        return finite({range->Min, range->Max});
    return true;
}

bool FitsInt32(const wxVariant& value)
{
    // Only long and longlong variants are bounded: a longlong 3000000000 is refused, and -5
    // passes. Every other kind passes here.
    long long number;
    if (value.IsType("longlong"))
        number = value.GetLongLong().GetValue();
    else if (value.IsType("long"))
        number = value.GetLong();
    else
        return true;
    return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

// Stores the text and returns false, so a check can refuse in a single return statement.
bool Refuse(std::string& refusal, std::string text)
{
    refusal = std::move(text);
    return false;
}

// Counts of things the game makes one by one: no more than it can make.
struct CountLimit {
    // The row label the limit applies to.
    const char* label;
    // Upper bound for the count; a negative value switches the limit off for objects not of the
    // limited class.
    long maximum;
};

} // namespace

// Null objects and null variants are ignored. The three sections are not exclusive: every cast is
// tried, so an object of several kinds gets each section in turn.
void ApplyPropertyValue(Vell::Object* object, const std::string& label, const wxVariant& value, EditorWindow* view)
{
    if (!object || value.IsNull())
        return;
    const RowValue row(value);
    if (auto* gameObject = Vell::DynamicCast<GameObject>(object))
        ApplyGameObjectValue(*gameObject, label, row);
    if (auto* layer = Vell::DynamicCast<Layer>(object)) {
        ApplyLayerValue(*layer, label, row);
        // Bounds are measured again for any layer row, whatever label changed.
        if (view) {
            view->UpdateLevelBounds();
            // The layer list shows the active view's level only, so it is refilled just when view
            // is that one. Refilling drops the selection, which is why the active layer is set
            // again below.
            if (g_mainFrame && g_mainFrame->GetActiveEditorWindow() == view) {
                view->RefreshLayerList();
                // Without an active layer there is nothing to select again.
                if (Layer* active = view->GetActiveLayer())
                    view->SetActiveLayer(active);
            }
        }
    }
    if (auto* graphic = Vell::DynamicCast<Vell::Graphic>(object))
        ApplyGraphicValue(*graphic, label, row);
}

// Two checks run first for every object and label: a non-finite number or an integer outside int32
// is refused. A layer is then judged by its own rows and returns. Game objects get count limits,
// and finally any object other than a layer with a negative Size vector is refused.
bool CheckPropertyValue(const Vell::Object& object, const std::string& label, const wxVariant& value,
                        std::string& refusal)
{
    if (!IsFinite(value))
        return Refuse(refusal, label + " must be a finite number");
    if (!FitsInt32(value))
        return Refuse(refusal, label + " is out of range");
    const RowValue row(value);

    if (const auto* layer = Vell::DynamicCast<Layer>(&object)) {
        // Tile size must be above 0 and large enough that 256 divided by it stays finite. For
        // example, 1e-40 is above 0, but 256 / 1e-40 overflows float to infinity, so it is
        // refused.
        if (label == "Tile size" && !(row.Float() > 0.0f && std::isfinite(256.0f / row.Float())))
            return Refuse(refusal, "Tile size must be greater than 0");
        // Checked only for layers other than the main one, matching ApplyLayerValue, which ignores
        // this row on the main layer.
        if (label == "Speed factor" && !layer->Main && row.Float() == 0.0f)
            return Refuse(refusal, "Speed factor must not be 0");
        if (label == "Count" && (row.Long() < 0 || row.Long() > Debris::kMaxCount))
            return Refuse(refusal, "Count must be between 0 and " + std::to_string(Debris::kMaxCount));
        Vell::IntAabb2 cells;
        if (label == "Tile layer size" && row.Get(cells)) {
            // Width and height are computed in long long so that Right - Left + 1 cannot overflow.
            // For example, Left 0, Right 9, Top 0, Bottom 4 gives 10 x 5 = 50 cells.
            const long long width = static_cast<long long>(cells.Right) - cells.Left + 1;
            const long long height = static_cast<long long>(cells.Bottom) - cells.Top + 1;
            // A rectangle under 2 cells in either direction passes this check whatever its other
            // side.
            if (width >= 2 && height >= 2 && width * height > TileGrid::MaxCells)
                return Refuse(refusal, "A tile layer of " + std::to_string(width) + " x " + std::to_string(height) +
                                           " cells is larger than a layer may be");
        }
        // A layer passes every label not refused above; the Size check below is never reached for
        // layers.
        return true;
    }

    if (Vell::DynamicCast<GameObject>(&object)) {
        // Each limit is active only when the object is of the named class. For other objects the
        // -1 switches it off, so a Count row elsewhere is not bounded here.
        const CountLimit limits[] = {
            {"Parts count", Vell::DynamicCast<SeaSerpent>(&object) ? SeaSerpent::MaxShownParts : -1},
            {"Count", Vell::DynamicCast<FishSchool>(&object) ? Debris::kMaxCount : -1},
        };
        for (const CountLimit& limit : limits)
            if (limit.maximum >= 0 && label == limit.label && (row.Long() < 0 || row.Long() > limit.maximum))
                return Refuse(refusal, label + " must be between 0 and " + std::to_string(limit.maximum));
        // These integer rows are refused below 0 on any game object; their upper end is bounded
        // only by FitsInt32.
        for (const char* nonNegative : {"Friends count", "Max friends", "Health", "Secret Area score"})
            if (label == nonNegative && row.Long() < 0)
                return Refuse(refusal, label + " must not be negative");
    }

    Vell::Vector2 size;
    // Only a Size row holding a vector is judged: an AreaTrigger size of (-1, 4) is refused. A
    // Coin's Size is an integer, so Get fails and it passes.
    if (label == "Size" && row.Get(size) && (size.X < 0.0f || size.Y < 0.0f))
        return Refuse(refusal, "Size must not be negative");
    return true;
}
