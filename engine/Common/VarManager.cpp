/*
 * Keeps the engine's named settings in a map keyed by the upper-cased name, so lookups ignore
 * case. Each Variable records the type it was last set as in the upper flag bits, and which forms
 * are current in the low bits. The getters convert lazily: on first read of another form they
 * convert, store the result and set its valid bit, so later reads reuse it. The setters overwrite
 * the whole flags byte, so any cached form from before goes stale. The constructor seeds the
 * product names and the render window size.
 */
#include "VarManager.h"

#include "Diagnostics.h"
#include "Strings.h"

#include <cmath>
#include <cstdint>

namespace Vell {

namespace {

// Source name passed to Panic and AssertFailed to say where a failure came from.
const char* const kSourceFile = ".\\Common\\VarManager";

void SetString(VarManager& manager, const char* name, const char* value)
{
    VarManager::Variable* variable = manager.FindVar(name, true);
    variable->stringValue = value;
    // Plain assignment, not OR: a string set after an int drops the IntValid bit, so the next
    // GetInt parses the new text instead of returning the old number.
    variable->flags = VarManager::Variable::TypeString | VarManager::Variable::StringValid;
}

void SetInt(VarManager& manager, const char* name, int value)
{
    VarManager::Variable* variable = manager.FindVar(name, true);
    variable->intValue = value;
    variable->flags = VarManager::Variable::TypeInt | VarManager::Variable::IntValid;
}

// Rounds half up. Values no int can hold (and NaN) give INT_MIN, as the x86 conversion does,
// rather than leaving the result undefined.
std::int32_t RoundToInt(float value)
{
    // Half up via floor(x + 0.5) in double: 2.5 gives 3, -2.5 gives floor(-2.0) = -2, 1.4 gives 1.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // Written as a negated range test so NaN, which fails every comparison, also lands here; 3e9
    // is out of range and likewise gives INT32_MIN.
    if (!(rounded >= -2147483648.0 && rounded < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

} // namespace

VarManager* VarManager::Instance()
{
    return Singleton::Instance();
}

VarManager::VarManager()
{
    // Stored under upper-cased keys, so "renderwidth" finds the RenderWidth entry.
    SetString(*this, "CompanyName", "Company name");
    SetString(*this, "ProductName", "VellBox");
    SetString(*this, "ProductVersion", "1.00");
    SetInt(*this, "RenderWidth", 800);
    SetInt(*this, "RenderHeight", 600);
    SetInt(*this, "Fullscreen", 0);
}

VarManager::~VarManager() = default;

VarManager::Variable* VarManager::FindVar(const std::string& name, bool create)
{
    // Both lookup and insertion use the upper-cased key, so "Fullscreen" and "FULLSCREEN" are one
    // variable.
    const std::string key = ToUpper(name);
    auto found = m_variables.find(key);
    if (found != m_variables.end())
        return &found->second;
    if (!create)
        return nullptr;
    // The new Variable has flags 0 until a setter fills it; the pointer is to the map node, which
    // std::map keeps in place across later inserts.
    return &m_variables.emplace(key, Variable()).first->second;
}

int VarManager::GetInt(const std::string& name)
{
    Variable* variable = FindVar(name, false);
    if (!variable)
        return 0;
    // A variable set as an int already has IntValid and returns directly; a float or string one
    // converts once here.
    if (!(variable->flags & Variable::IntValid))
        ConvertToInt(*variable);
    return variable->intValue;
}

std::string VarManager::GetString(const std::string& name)
{
    Variable* variable = FindVar(name, false);
    if (!variable)
        return std::string();
    if (!(variable->flags & Variable::StringValid))
        ConvertToString(*variable);
    return variable->stringValue;
}

void VarManager::SetFloat(const std::string& name, float value)
{
    Variable* variable = FindVar(name, true);
    variable->floatValue = value;
    // Replaces every flag, so a string cached by an earlier GetString is no longer used after
    // this.
    variable->flags = Variable::TypeFloat | Variable::FloatValid;
}

void VarManager::ConvertToInt(Variable& variable)
{
    // Matches the whole type nibble, so TypeString (0x30) is not confused with TypeInt or
    // TypeFloat; a never-set variable (flags 0) reaches the default.
    switch (variable.flags & Variable::TypeMask) {
    case Variable::TypeFloat:
        // A float of 2.5 caches 3, and -2.5 caches -2 (see RoundToInt).
        variable.intValue = RoundToInt(variable.floatValue);
        break;
    case Variable::TypeString:
        // ParseInt writes straight into intValue; text that does not parse is a panic naming the
        // text.
        if (!ParseInt(variable.stringValue, variable.intValue))
            Panic(kSourceFile, 240, Sprintf("Failed to convert \"%s\" to integer", variable.stringValue.c_str()));
        break;
    default:
        AssertFailed(kSourceFile, 67);
    }
    // Only the valid bit is added: the type nibble stays, so the variable still counts as what it
    // was set as.
    variable.flags |= Variable::IntValid;
}

void VarManager::ConvertToString(Variable& variable)
{
    switch (variable.flags & Variable::TypeMask) {
    case Variable::TypeFloat:
        // Six decimals: 1.5 becomes "1.500000".
        variable.stringValue = Sprintf("%.6f", static_cast<double>(variable.floatValue));
        break;
    // 800 becomes "800".
    case Variable::TypeInt:
        variable.stringValue = Sprintf("%d", variable.intValue);
        break;
    default:
        AssertFailed(kSourceFile, 115);
    }
    variable.flags |= Variable::StringValid;
}

} // namespace Vell
