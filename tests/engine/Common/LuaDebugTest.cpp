/*
 * Tests the Lua debugging helpers on a fresh Lua state for each test, with a C function 'capture'
 * that stores the call stack in a global and with the ValueFunctions registered as the 'dbg'
 * table. Chunks run under the name "@a.lua", so stack lines show where they were called. The tests
 * check the call-stack text, type names, the plain and display texts of values, the hook through
 * LDB.tostring, table dumps with metatables, how the engine's registry key is treated, and the
 * counting of reachable coroutines. Most checks also assert that the Lua stack top is unchanged.
 */
#include "LuaDebug.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace LuaDebug = Vell::LuaDebug;

// Holds the last stack written by CaptureStack; SetUp clears it.
std::string g_captured;

// A C function that records the call stack it runs in.
int CaptureStack(lua_State* state)
{
    g_captured = LuaDebug::GetCallStack(state);
    return 0;
}

class LuaDebugTest : public testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "capture", &CaptureStack);
        luaL_register(L, "dbg", LuaDebug::ValueFunctions);
        // luaL_register leaves the dbg table on the stack; popping it leaves the stack empty, so
        // results from Run start at index 1.
        lua_pop(L, 1);
        g_captured.clear();
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk named "@a.lua", leaving its results on the stack.
    void Run(const char* code, int results = 0)
    {
        // Results are kept on the stack so that later checks can address them by index.
        ASSERT_EQ(luaL_loadbuffer(L, code, std::char_traits<char>::length(code), "@a.lua"), 0);
        ASSERT_EQ(lua_pcall(L, 0, results, 0), 0) << lua_tostring(L, -1);
    }

    // Formats an address the way the value texts show it, so expectations can embed it.
    std::string Pointer(int index) { return Vell::Sprintf("%p", lua_topointer(L, index)); }

    lua_State* L = nullptr;
};

// Each level is one line, innermost first; a Lua level ends with its chunk name and current line.
TEST_F(LuaDebugTest, CallStackNamesEachLevelInnermostFirst)
{
    // A C function reached through a metamethod has no name, nor a current line; the anonymous
    // function calling it is named by where it was defined.
    Run("(function()\n"
        "  return setmetatable({}, {__index = capture}).x\n"
        "end)()\n");
    EXPECT_EQ(g_captured, "?\n"
                          "no name [defined <a.lua:1>]; @a.lua:2\n"
                          "main_chunk; @a.lua:3\n");

    Run("function update()\n"
        "  capture()\n"
        "end\n"
        "update()\n");
    EXPECT_EQ(g_captured, "capture\n"
                          "update; @a.lua:2\n"
                          "main_chunk; @a.lua:4\n");

    // Called from C with no Lua function running, the stack text is empty.
    EXPECT_EQ(LuaDebug::GetCallStack(L), "");
}

// Indexes 0 to 8 follow Lua's type constants, from LUA_TNIL to LUA_TTHREAD; values outside that
// range give an empty string.
TEST_F(LuaDebugTest, TypeNamesCoverTheNineLuaTypes)
{
    const char* names[] = {"nil",   "boolean",  "lightuserdata", "number", "string",
                           "table", "function", "userdata",      "thread"};
    for (int type = 0; type < 9; ++type)
        EXPECT_STREQ(LuaDebug::GetTypeName(type), names[type]);
    EXPECT_STREQ(LuaDebug::GetTypeName(9), "");
    EXPECT_STREQ(LuaDebug::GetTypeName(-1), "");
}

// Plain text follows Lua's tostring format with its "table: " and "function: " prefixes. Display
// text drops the prefix and uses __tostring when a metatable has one. Index 11, past the top, is
// "none" as plain text and "nil" as display text, and the embedded zero byte shows that the length
// is kept.
TEST_F(LuaDebugTest, PlainAndDisplayTextsOfEachKindOfValue)
{
    Run("return nil, true, false, 42, 2.5, 1e100, 'a\\0b', {}, print, "
        "setmetatable({}, {__tostring = function() return 'shown' end})",
        10);
    struct Case {
        int index;
        std::string plain;
        std::string display;
    };
    const Case cases[] = {
        {1, "nil", "nil"},
        {2, "true", "true"},
        {3, "false", "false"},
        {4, "42", "42"},
        {5, "2.5", "2.5"},
        {6, "1e+100", "1e+100"},
        {7, std::string("a\0b", 3), std::string("a\0b", 3)},
        {8, "table: " + Pointer(8), Pointer(8)},
        {9, "function: " + Pointer(9), Pointer(9)},
        {10, "table: " + Pointer(10), "shown"},
        {11, "none", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LuaDebug::ValueToString(L, c.index), c.plain) << c.index;
        EXPECT_EQ(LuaDebug::VarValueToString(L, c.index), c.display) << c.index;
        // Neither call may leave values on the stack.
        EXPECT_EQ(lua_gettop(L), 10);
    }
    // The number stays a number: a key under lua_next must not be converted in place.
    EXPECT_EQ(lua_type(L, 4), LUA_TNUMBER);
}

// dbg.tostring gives the same text as Lua's own tostring, and "none" when called with no argument.
TEST_F(LuaDebugTest, ScriptFunctionsGiveThePlainAndDisplayTexts)
{
    Run("local t = {}\n"
        "return dbg.tostring(t), dbg.tostring_for_varvalue(t), tostring(t), dbg.tostring()",
        4);
    EXPECT_EQ(std::string(lua_tostring(L, 1)), lua_tostring(L, 3));
    EXPECT_EQ("table: " + std::string(lua_tostring(L, 2)), lua_tostring(L, 1));
    EXPECT_STREQ(lua_tostring(L, 4), "none");
}

// The field is pushed only when LDB is a table; otherwise GetDebuggerField returns false and
// pushes nothing.
TEST_F(LuaDebugTest, DebuggerFieldNeedsAGlobalLdbTable)
{
    EXPECT_FALSE(LuaDebug::GetDebuggerField(L, "tostring"));
    Run("LDB = 5");
    EXPECT_FALSE(LuaDebug::GetDebuggerField(L, "tostring"));
    EXPECT_EQ(lua_gettop(L), 0);

    Run("LDB = {tostring = 7}");
    ASSERT_TRUE(LuaDebug::GetDebuggerField(L, "tostring"));
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
}

// The detail text falls back to the plain text when there is no LDB, when LDB has no tostring, or
// when tostring raises an error; a result that is not a string gives an empty string. A positive
// index and a negative index of the same value give the same text.
TEST_F(LuaDebugTest, DetailTextUsesTheDebuggersToStringWhenItWorks)
{
    Run("return {}", 1);
    const std::string plain = LuaDebug::ValueToString(L, 1);
    struct Case {
        const char* debugger;
        std::string expected;
    };
    const Case cases[] = {
        {"LDB = nil", plain},
        {"LDB = {}", plain}, // calling the missing field fails
        {"LDB = {tostring = function(v) return '<' .. type(v) .. '>' end}", "<table>"},
        {"LDB = {tostring = function(v) return {} end}", ""},
        {"LDB = {tostring = function(v) error('no') end}", plain},
    };
    for (const Case& c : cases) {
        Run(c.debugger);
        EXPECT_EQ(LuaDebug::ValueToStringDetail(L, 1), c.expected) << c.debugger;
        EXPECT_EQ(LuaDebug::ValueToStringDetail(L, -1), c.expected) << c.debugger;
        EXPECT_EQ(lua_gettop(L), 1);
    }

    // A missing value reaches the debugger as nil, not as its own function.
    Run("LDB = {tostring = function(v) return type(v) end}");
    // Index 2 is past the top, so the debugger receives nil.
    EXPECT_EQ(LuaDebug::ValueToStringDetail(L, 2), "nil");
    EXPECT_EQ(lua_gettop(L), 1);
}

// DetailToString covers the indexes from first to last, joined by ",\n". A table without
// __tostring lists its metatable and entries indented by four spaces, while one with __tostring
// shows only that text. A reversed range gives an empty string.
TEST_F(LuaDebugTest, DetailedTextListsMetatableAndEntries)
{
    Run("local meta = {}\n"
        "return 5, setmetatable({a = 1}, meta), meta, "
        "setmetatable({b = 2}, {__tostring = function() return 'shown' end})",
        4);
    const std::string expected = "5,\n" +
                                 ("table: " + Pointer(2)) + ",\n    (*metatable) = table: " + Pointer(3) +
                                 ",\n    a = 1,\n"
                                 "shown";
    EXPECT_EQ(LuaDebug::DetailToString(L, 1, 2) + ",\n" + LuaDebug::DetailToString(L, 4, 4), expected);
    EXPECT_EQ(LuaDebug::DetailToString(L, 2, 1), "");
    EXPECT_EQ(lua_gettop(L), 4);

    // The script function covers all of its arguments.
    Run("return dbg.tostring_detail(1, true)", 1);
    EXPECT_STREQ(lua_tostring(L, -1), "1,\ntrue");
}

// The registry dump leaves out the entry under GetVarTableKey but lists other light userdata keys;
// the same key in an ordinary table is listed.
TEST_F(LuaDebugTest, RegistryDumpSkipsTheEnginesOwnKey)
{
    static char otherKey;
    lua_pushlightuserdata(L, LuaDebug::GetVarTableKey());
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &otherKey);
    lua_pushinteger(L, 3);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushvalue(L, LUA_REGISTRYINDEX);
    const std::string dump = LuaDebug::DetailToString(L, -1, -1);
    EXPECT_NE(dump.find(Vell::Sprintf("lightuserdata: %p = 3", static_cast<void*>(&otherKey))), std::string::npos);
    EXPECT_EQ(dump.find(Vell::Sprintf("lightuserdata: %p", LuaDebug::GetVarTableKey())), std::string::npos);

    // A table holding the same key elsewhere lists it.
    Run("return {}", 1);
    lua_pushlightuserdata(L, LuaDebug::GetVarTableKey());
    lua_pushinteger(L, 4);
    lua_rawset(L, -3);
    EXPECT_NE(LuaDebug::DetailToString(L, -1, -1).find(Vell::Sprintf("lightuserdata: %p = 4", LuaDebug::GetVarTableKey())),
              std::string::npos);
}

TEST_F(LuaDebugTest, VariableTableIsTheRegistryEntryUnderTheEnginesKey)
{
    lua_pushlightuserdata(L, LuaDebug::GetVarTableKey());
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "tracked");
    lua_rawset(L, LUA_REGISTRYINDEX);
    // get_luavar_table returns the same table that is stored in the registry under the engine's
    // key.
    Run("return dbg.get_luavar_table() == tracked", 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
}

// Test that the coroutines reachable from the globals and the registry are counted once each,
// through nested tables, keys and metatables, and that a state-less count is 0.
TEST_F(LuaDebugTest, CountsReachableCoroutinesOnce)
{
    EXPECT_EQ(LuaDebug::CountCoroutines(nullptr), 0);
    // Later counts are taken relative to this one, so coroutines the fresh state already reaches
    // don't affect them.
    const int before = LuaDebug::CountCoroutines(L);
    Run("local f = function() coroutine.yield() end\n"
        "worker = coroutine.create(f)\n"
        "alias = worker\n"
        "jobs = { inner = { coroutine.create(f) }, [coroutine.create(f)] = true }\n"
        "jobs.self = jobs\n"
        "setmetatable(jobs, { hidden = coroutine.create(f) })\n"
        "coroutine.create(f)\n");
    // worker and alias count once, plus the one in the inner table, the one used as a key and the
    // one in the metatable, making 4; the last one created is stored nowhere, so it is not
    // counted.
    EXPECT_EQ(LuaDebug::CountCoroutines(L) - before, 4);
    Run("jobs = nil");
    // With jobs gone, only worker is still reachable.
    EXPECT_EQ(LuaDebug::CountCoroutines(L) - before, 1);
}

} // namespace
