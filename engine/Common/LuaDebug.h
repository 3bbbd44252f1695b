// Vell::LuaDebug: readable texts of a Lua 5.1 state for people debugging scripts: the call
// stack of a fatal report, and Lua values turned into text.
//
// The functions work on whatever state they are given and leave its stack as they found it.
// The engine registers none of the script-callable functions itself: a host that runs Lua
// registers ValueFunctions under a library name of its choosing.
#pragma once

#include <lua.hpp>

#include <string>

namespace Vell::LuaDebug {

// One line per active level, innermost first: the function's name, then, when the level has a
// current line, "; ", the function's source, ':' and the line; each line ends with '\n'.
std::string GetCallStack(lua_State* state);

// The name of a level's function ("Snl" record): its own name when the call site gives it one,
// otherwise "?" (C function, tail call), "main_chunk", or "no name [defined <src:line>]".
std::string GetFunctionName(const lua_Debug& record);

// The type name of a Lua type number; numbers outside 0 to 8 give an empty name.
const char* GetTypeName(int type);

// "none", "nil", "true"/"false", numbers as Lua writes them, strings as they are, every other
// value "<type>: <address>".
std::string ValueToString(lua_State* state, int index);
// The text the debugger shows for a variable: the "__tostring" metamethod's result when there is
// one, otherwise like ValueToString except that none is "nil" and other types are the address.
std::string VarValueToString(lua_State* state, int index);
// The text of the script debugger's own "tostring" (LDB.tostring), called protected; the plain
// text when there is no debugger or its function fails.
std::string ValueToStringDetail(lua_State* state, int index);
// The values first to last, each with its metatable and table entries, separated by ",\n".
std::string DetailToString(lua_State* state, int first, int last);

// Pushes LDB[name] and returns true; pushes nothing and returns false when the global "LDB" is
// not a table.
bool GetDebuggerField(lua_State* state, const char* name);

// The light-userdata key under which the host keeps its table of tracked variables in the
// registry (read by "get_luavar_table"; skipped when the registry itself is dumped).
void* GetVarTableKey();

// The engine's main Lua state, when a host has set one: the program entry adds its call stack to
// the report of an unknown exception. This program never creates one.
lua_State* GetMainState();
void SetMainState(lua_State* state);

// The live coroutines of a state as the statistics overlay shows them. Lua 5.1 keeps no count of
// its threads, so this counts the distinct coroutines reachable from the state's globals and its
// registry through tables (keys, values and metatables), the main thread not included; 0 for a
// null state. It walks every reachable table: for overlays and debugging, not for hot paths.
int CountCoroutines(lua_State* state);

// "tostring", "tostring_for_varvalue", "tostring_detail", "get_luavar_table"; ends with the
// empty record.
extern const luaL_Reg ValueFunctions[];

} // namespace Vell::LuaDebug
