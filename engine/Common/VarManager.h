// Vell::VarManager: the engine's named settings.
//
// Names are case-insensitive for ASCII letters. A variable holds an int, a float or a string and
// gives the other forms on demand, converting once and keeping the result until it is set again.
// The built-in defaults name the product and size the render window; nothing loads variables
// from a file. Main thread only.
#pragma once

#include "SubSystemSingleton.h"

#include <cstdint>
#include <map>
#include <string>

namespace Vell {

class VarManager {
public:
    using Singleton = SubSystemSingleton<VarManager, VarManager>;

    // The singleton, created on first use (the program entry creates it at start-up).
    static VarManager* Instance();

    struct Variable {
        // Valid-form bits and types of the flags byte: the low bits say which forms are current,
        // the upper four bits what the variable was set as.
        enum Flags : std::uint8_t {
            IntValid = 0x01,
            FloatValid = 0x02,
            StringValid = 0x04,
            TypeInt = 0x10,
            TypeFloat = 0x20,
            TypeString = 0x30,
            TypeMask = 0xF0,
        };

        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
        std::uint8_t flags = 0; // 0: created, never set

        int GetType() const { return flags >> 4; }
    };

    VarManager();
    virtual ~VarManager();
    VarManager(const VarManager&) = delete;
    VarManager& operator=(const VarManager&) = delete;

    // The variable of that name; when there is none, a new unset one if create is true,
    // otherwise null.
    Variable* FindVar(const std::string& name, bool create);

    // 0 for a missing variable. A string that is not an integer text is a panic; a variable
    // that was never set is a fatal assertion.
    int GetInt(const std::string& name);
    // Empty for a missing variable; a float reads as "%.6f". A variable that was never set is a
    // fatal assertion.
    std::string GetString(const std::string& name);
    // Creates the variable when needed; it becomes a float variable.
    void SetFloat(const std::string& name, float value);

private:
    static void ConvertToInt(Variable& variable);
    static void ConvertToString(Variable& variable);

    std::map<std::string, Variable> m_variables; // keyed by the upper-cased name
};

} // namespace Vell
