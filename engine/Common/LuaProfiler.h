// Vell::LuaProfiler: a function profiler for one Lua 5.1 state, driven by a call hook.
//
// Each profiled function has a record (a zeroed full userdata) in the registry table
// "prof_table" under the key "<source>.<line defined>:<name>"; the host creates that table and
// clears it when it wants fresh numbers. The profiler's own state is process-wide and unguarded:
// it serves one state on one thread.
//
// Reports go to the host's output function; while none is installed they are dropped.
#pragma once

#include <lua.hpp>

#include <cstdint>

namespace Vell::LuaProfiler {

// What the profiler keeps per function, in performance-counter ticks.
struct Record {
    int calls;
    int callsMade;    // calls this function made to profiled functions
    int active;       // above 1 while it recurses
    std::int64_t fullTime;
    std::int64_t calleeTime;
};

// Starts are counted: only the first installs the hook, only the matching last Stop removes it.
// A Stop while the profiler is not running does nothing.
void Start(lua_State* state);
void Stop(lua_State* state);
// Stops the profiler completely and reports every record of "prof_table", the largest full time
// first.
void Dump(lua_State* state);

using OutputFunction = void (*)(void* context, const char* message);
// Null removes the output.
void SetOutput(OutputFunction output, void* context);

// "start", "stop", "dump"; ends with the empty record.
extern const luaL_Reg Functions[];

} // namespace Vell::LuaProfiler
