/*
 * Turns Lua 5.1 values and call stacks into debug text, and counts the coroutines a state can
 * reach. ValueToString is the plain form; VarValueToString and ValueToStringDetail try a
 * "__tostring" metamethod or LDB.tostring first, and DetailToString combines them over a range of
 * slots, adding metatables and table entries. The script entry points in ValueFunctions wrap these
 * formatters and return one string. The main state and the variable-table key are file-level
 * globals reached through getters.
 */
#include "LuaDebug.h"

#include "Strings.h"

#include <set>

namespace Vell::LuaDebug {

namespace {

// Its address is the registry key of the host's table of tracked variables.
char g_varTableKey;
lua_State* g_mainState = nullptr;

// Indexes relative to the top stay valid while this code pushes temporaries.
int AbsoluteIndex(lua_State* state, int index)
{
    // Pseudo-indices (registry, globals, upvalues) lie at or below LUA_REGISTRYINDEX and pass
    // unchanged; with 5 values on the stack, -2 becomes 5 - 2 + 1 = 4.
    if (index > 0 || index <= LUA_REGISTRYINDEX)
        return index;
    return lua_gettop(state) + index + 1;
}

// The text of the value on top of the stack (a string or a number), which is popped; any
// other value gives an empty text.
std::string PopText(lua_State* state)
{
    std::size_t length = 0;
    // Gives null for anything that is neither string nor number; converting a number in place is
    // harmless because the slot is popped next.
    const char* text = lua_tolstring(state, -1, &length);
    std::string result = text ? std::string(text, length) : std::string();
    lua_pop(state, 1);
    return result;
}

void PushText(lua_State* state, const std::string& text)
{
    lua_pushlstring(state, text.data(), text.size());
}

bool IsRegistry(lua_State* state, int index)
{
    lua_pushvalue(state, LUA_REGISTRYINDEX);
    // A raw comparison, so no "__eq" metamethod runs.
    bool registry = lua_rawequal(state, -1, index) != 0;
    lua_pop(state, 1);
    return registry;
}

int ScriptToString(lua_State* state)
{
    PushText(state, ValueToString(state, 1));
    return 1;
}

int ScriptToStringForVarValue(lua_State* state)
{
    PushText(state, VarValueToString(state, 1));
    return 1;
}

int ScriptToStringDetail(lua_State* state)
{
    PushText(state, DetailToString(state, 1, lua_gettop(state)));
    return 1;
}

int ScriptGetVarTable(lua_State* state)
{
    lua_pushlightuserdata(state, GetVarTableKey());
    // A raw read; the result is nil when the host never stored a table under the key.
    lua_rawget(state, LUA_REGISTRYINDEX);
    return 1;
}

} // namespace

const luaL_Reg ValueFunctions[] = {
    {"tostring", &ScriptToString},
    {"tostring_for_varvalue", &ScriptToStringForVarValue},
    {"tostring_detail", &ScriptToStringDetail},
    {"get_luavar_table", &ScriptGetVarTable},
    {nullptr, nullptr},
};

std::string GetCallStack(lua_State* state)
{
    std::string stack;
    lua_Debug record;
    // Level 0 is the running function; lua_getstack returns 0 past the outermost level, which ends
    // the loop.
    for (int level = 0; lua_getstack(state, level, &record); ++level) {
        lua_getinfo(state, "Snl", &record);
        stack += GetFunctionName(record);
        // C functions report -1, so their line holds only the name, while a Lua level reads like
        // "update; @a.lua:12".
        if (record.currentline >= 0) {
            stack += "; ";
            stack += record.source ? record.source : "";
            stack += ':';
            stack += Sprintf("%d", record.currentline);
        }
        stack += '\n';
    }
    return stack;
}

std::string GetFunctionName(const lua_Debug& record)
{
    // The call site gives a name only when namewhat is non-empty.
    if (record.namewhat && *record.namewhat)
        return record.name ? record.name : "?";
    const std::string what = record.what ? record.what : "";
    if (what == "main")
        return "main_chunk";
    if (what == "Lua")
        return Sprintf("no name [defined <%s:%d>]", record.short_src, record.linedefined);
    return "?";
}

const char* GetTypeName(int type)
{
    static const char* const names[] = {"nil",   "boolean",  "lightuserdata", "number", "string",
                                        "table", "function", "userdata",      "thread"};
    // LUA_TNONE is -1 and so gives the empty name too.
    if (type < 0 || type >= static_cast<int>(sizeof names / sizeof names[0]))
        return "";
    return names[type];
}

std::string ValueToString(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    switch (type) {
    case LUA_TNONE:
        return "none";
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "true" : "false";
    case LUA_TNUMBER:
        // Lua's own number format, written without the process locale; lua_tostring would also
        // turn the value on the stack into a string, which breaks a running lua_next.
        return Sprintf(LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(state, index)));
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        // The length keeps embedded zero bytes.
        return std::string(text, length);
    }
    default:
        return Sprintf("%s: %p", GetTypeName(type), lua_topointer(state, index));
    }
}

std::string VarValueToString(lua_State* state, int index)
{
    index = AbsoluteIndex(state, index);
    // The index must be absolute because luaL_callmeta pushes the result; a metamethod result that
    // is neither string nor number gives an empty text.
    if (luaL_callmeta(state, index, "__tostring"))
        return PopText(state);
    switch (lua_type(state, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
        return ValueToString(state, index);
    default:
        return Sprintf("%p", lua_topointer(state, index));
    }
}

bool GetDebuggerField(lua_State* state, const char* name)
{
    lua_getglobal(state, "LDB");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_getfield(state, -1, name);
    // Only the field stays on the stack, even when it is nil; calling a non-function then fails in
    // lua_pcall and the plain text is used.
    lua_remove(state, -2);
    return true;
}

std::string ValueToStringDetail(lua_State* state, int index)
{
    index = AbsoluteIndex(state, index);
    // An index past the top would name the function about to be pushed.
    const bool missing = lua_isnone(state, index);
    if (GetDebuggerField(state, "tostring")) {
        if (missing)
            lua_pushnil(state);
        else
            lua_pushvalue(state, index);
        if (lua_pcall(state, 1, 1, 0) == 0)
            return PopText(state);
        lua_pop(state, 1); // the error message
    }
    return ValueToString(state, index);
}

std::string DetailToString(lua_State* state, int first, int last)
{
    first = AbsoluteIndex(state, first);
    last = AbsoluteIndex(state, last);
    std::string detail;
    for (int index = first; index <= last; ++index) {
        if (index != first)
            detail += ",\n";
        // A metamethod's text replaces the whole entry: no metatable and no table entries are
        // listed for it.
        if (luaL_callmeta(state, index, "__tostring")) {
            detail += PopText(state);
            continue;
        }
        detail += ValueToStringDetail(state, index);
        if (lua_getmetatable(state, index)) {
            detail += ",\n    (*metatable) = ";
            // The metatable sits on top; ValueToStringDetail makes its index absolute, so its own
            // pushes do not shift it.
            detail += ValueToStringDetail(state, -1);
            lua_pop(state, 1);
        }
        if (lua_type(state, index) != LUA_TTABLE)
            continue;
        const bool registry = IsRegistry(state, index);
        lua_pushnil(state);
        // Only one level is expanded: a nested table shows as its ValueToStringDetail text, not
        // its entries.
        while (lua_next(state, index)) {
            const bool ownKey = registry && lua_type(state, -2) == LUA_TLIGHTUSERDATA &&
                                lua_touserdata(state, -2) == GetVarTableKey();
            if (!ownKey) {
                detail += ",\n    ";
                detail += ValueToString(state, -2);
                detail += " = ";
                detail += ValueToStringDetail(state, -1);
            }
            // Pops the value only; the key stays for lua_next to find the following entry.
            lua_pop(state, 1);
        }
    }
    return detail;
}

void* GetVarTableKey()
{
    return &g_varTableKey;
}

lua_State* GetMainState()
{
    return g_mainState;
}

void SetMainState(lua_State* state)
{
    g_mainState = state;
}

namespace {

// Counts the coroutines in the table at the top of the stack and in the tables it reaches; the
// stack is left as found. Tables already seen are skipped, so cycles end.
void CountInTable(lua_State* state, std::set<const void*>& seen, int& count)
{
    // Tables and threads share the set of addresses; when the stack cannot grow by 4, that table
    // and everything reachable only through it go uncounted.
    if (!seen.insert(lua_topointer(state, -1)).second || !lua_checkstack(state, 4))
        return;
    auto visit = [&](int index) {
        const int type = lua_type(state, index);
        if (type == LUA_TTHREAD) {
            if (seen.insert(lua_topointer(state, index)).second)
                ++count;
        } else if (type == LUA_TTABLE) {
            lua_pushvalue(state, index);
            CountInTable(state, seen, count);
            lua_pop(state, 1);
        }
    };
    // Metatables are followed as well, so coroutines held only by a metatable are counted.
    if (lua_getmetatable(state, -1)) {
        visit(-1);
        lua_pop(state, 1);
    }
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        // Keys are visited too, since a coroutine may be a table key.
        visit(-2);
        visit(-1);
        lua_pop(state, 1);
    }
}

} // namespace

int CountCoroutines(lua_State* state)
{
    if (!state)
        return 0;
    std::set<const void*> seen;
    // The main thread is no coroutine.
    lua_pushthread(state);
    // Marking the main thread as seen keeps it out of the count even when a table holds it.
    seen.insert(lua_topointer(state, -1));
    lua_pop(state, 1);
    int count = 0;
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    // Tables reachable from both globals and registry are walked once, as the shared set already
    // holds them.
    CountInTable(state, seen, count);
    lua_pop(state, 1);
    lua_pushvalue(state, LUA_REGISTRYINDEX);
    CountInTable(state, seen, count);
    lua_pop(state, 1);
    return count;
}

} // namespace Vell::LuaDebug
