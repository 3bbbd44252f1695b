/*
 * Collects the class-table rows that each row file adds at static initialisation, and generates
 * the non-default property values for the round-trip test. GeneratePropertyValue tries each known
 * value type in turn: it reads the property from a defaults object and writes a changed value into
 * the target object.
 */
#include "GameClassTable.h"

#include "GamePropertyEnums.h"
#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

#include <cmath>
#include <cstdint>

namespace {

std::vector<GameClassRow>& Rows()
{
    // A function-local static is built on first use, so rows added from any file's static
    // initialiser find it ready, whatever order the files are initialised in.
    static std::vector<GameClassRow> rows;
    return rows;
}

template <class T>
const Vell::TypedPropertyInfo<T>& As(const Vell::PropertyInfo& property)
{
    // The cast is unchecked; Generate compares the property's type before calling it.
    return static_cast<const Vell::TypedPropertyInfo<T>&>(property);
}

// Another value of the enumeration's table (the table's first that differs).
template <class E, class Record, int Count>
E OtherValue(const Record (&table)[Count], E current)
{
    // When every record equals current, as in a one-entry table, current comes back unchanged and
    // the property would keep its default.
    for (const Record& record : table)
        if (record.value != current)
            return record.value;
    return current;
}

template <class T, class Step>
bool Generate(const Vell::PropertyInfo& property, Vell::Object& object, const Vell::Object& defaults, Step step)
{
    // An exact typeid mismatch returns false so the caller's chain moves on to the next type.
    if (property.GetType() != typeid(T))
        return false;
    As<T>(property).Set(object, step(As<T>(property).Get(defaults)));
    return true;
}

// The text archive keeps five decimals: a multiple of 1/32 survives it exactly.
float Representable(float value) { return std::round(value * 32.0f) / 32.0f; }

} // namespace

GameClassRows::GameClassRows(std::initializer_list<GameClassRow> rows)
{
    // Appends, so All keeps each file's listed order, and files follow their static initialisation
    // order.
    Rows().insert(Rows().end(), rows.begin(), rows.end());
}

const std::vector<GameClassRow>& GameClassRows::All() { return Rows(); }

std::vector<GameClassRow> GameClassRows::Games()
{
    std::vector<GameClassRow> games;
    for (const GameClassRow& row : Rows())
        if (row.kind == ClassKind::Game)
            games.push_back(row);
    return games;
}

bool GeneratePropertyValue(const Vell::PropertyInfo& property, Vell::Object& object, const Vell::Object& defaults)
{
    const std::string& name = property.GetName();
    // The first matching type wins. For example, a float default of 0.1 becomes 1.35, and 1.35 *
    // 32 = 43.2 rounds to 43, giving 43 / 32 = 1.34375.
    return Generate<float>(property, object, defaults, [](float v) { return Representable(v + 1.25f); })
        || Generate<std::int32_t>(property, object, defaults, [](std::int32_t v) { return v + 3; })
        || Generate<bool>(property, object, defaults, [](bool v) { return !v; })
        || Generate<std::string>(property, object, defaults,
                                 [&](const std::string& v) { return v + name + " \"q\" 'a'\t\\ \r\nend"; })
        || Generate<Vell::Vector2>(property, object, defaults,
                                   [](Vell::Vector2 v) {
                                       // From (0, 0) this gives (1.5, -2.25), both already
                                       // multiples of 1/32.
                                       return Vell::Vector2(Representable(v.X + 1.5f), Representable(v.Y - 2.25f));
                                   })
        || Generate<Vell::Color>(property, object, defaults,
                                 [](Vell::Color v) { return Vell::Color(v.Value ^ 0x5A3C7E11u); })
        || Generate<CrusherVisual>(property, object, defaults,
                                   [](CrusherVisual v) { return OtherValue(CrusherVisuals, v); })
        || Generate<FishSchoolVisual>(property, object, defaults,
                                      [](FishSchoolVisual v) { return OtherValue(FishSchoolVisuals, v); })
        || Generate<ToxicJunkVisual>(property, object, defaults,
                                     [](ToxicJunkVisual v) { return OtherValue(ToxicJunkVisuals, v); })
        || Generate<CoinSize>(property, object, defaults, [](CoinSize v) {
               // Large wraps around to Small; any other size takes the next value of the
               // enumeration.
               return v == CoinSize::Large ? CoinSize::Small : static_cast<CoinSize>(static_cast<int>(v) + 1);
           });
}

