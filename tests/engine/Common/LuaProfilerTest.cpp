#include "LuaProfiler.h"
#include "Strings.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace LuaProfiler = Vell::LuaProfiler;
using LuaProfiler::Record;

// A clock that moves only when a script calls advance(ticks): 10000 ticks a second.
LONGLONG g_ticks = 0;
LONGLONG FakeCounter() { return g_ticks; }
LONGLONG FakeFrequency() { return 10000; }

int Advance(lua_State* state)
{
    g_ticks += lua_tointeger(state, 1);
    return 0;
}

int StartFromScript(lua_State* state)
{
    LuaProfiler::Start(state);
    return 0;
}

int StopFromScript(lua_State* state)
{
    LuaProfiler::Stop(state);
    return 0;
}

void Collect(void* context, const char* message)
{
    *static_cast<std::string*>(context) += message;
}

class LuaProfilerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_ticks = 0;
        KernelSetPerformanceCounterSource(&FakeCounter, &FakeFrequency);
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "advance", &Advance);
        lua_register(L, "profstart", &StartFromScript);
        lua_register(L, "profstop", &StopFromScript);
        luaL_register(L, "profiler", LuaProfiler::Functions);
        lua_pop(L, 1);
        lua_newtable(L);
        lua_setfield(L, LUA_REGISTRYINDEX, "prof_table");
        LuaProfiler::SetOutput(&Collect, &output);
    }
    void TearDown() override
    {
        LuaProfiler::SetOutput(nullptr, nullptr);
        LuaProfiler::Dump(L); // stops a profiler that a failed test left running
        lua_close(L);
        KernelSetPerformanceCounterSource(nullptr, nullptr);
    }

    void Run(const char* code)
    {
        ASSERT_EQ(luaL_loadbuffer(L, code, std::char_traits<char>::length(code), "a.lua"), 0);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    }

    // A copy of the record under key; an all-zero record when there is none.
    Record Find(const char* key)
    {
        Record record{};
        lua_getfield(L, LUA_REGISTRYINDEX, "prof_table");
        lua_getfield(L, -1, key);
        if (lua_type(L, -1) == LUA_TUSERDATA)
            record = *static_cast<const Record*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        return record;
    }

    lua_State* L = nullptr;
    std::string output;
};

TEST_F(LuaProfilerTest, DumpReportsEachFunctionByModuleAndName)
{
    LuaProfiler::Start(L);
    Run("\n\n\n\n\n\n\n\n\n\n\n"
        "function update() advance(3) end\n"
        "update()\n"
        "advance(1)\n");
    LuaProfiler::Dump(L);

    const std::string dashes(90, '-');
    // The main chunk has no name: it is listed as "?". The two entries of 4 ticks may come in
    // either order; the one of 3 ticks comes after them.
    const std::string head = Vell::Sprintf("%8s %11s %11s %25s %s\n", "Calls", "Full Time", "Own Time",
                                           "Function", "Module") +
                             dashes + "\n";
    const std::string chunk = Vell::Sprintf("%8d %11.4f %11.4f %25s %s\n", 1, 0.0004, 0.0, "?", "a.lua.0");
    const std::string advance = Vell::Sprintf("%8d %11.4f %11.4f %25s %s\n", 2, 0.0004, 0.0004, "advance", "=[C].-1");
    const std::string update = Vell::Sprintf("%8d %11.4f %11.4f %25s %s\n", 1, 0.0003, 0.0, "update", "a.lua.12");
    const std::string tail = dashes + "\n" + Vell::Sprintf("  Total:  %11.4f\n", 0.0004);
    EXPECT_TRUE(output == head + chunk + advance + update + tail || output == head + advance + chunk + update + tail)
        << output;

    // Dump stopped the profiler: nothing more is counted.
    Run("update()");
    EXPECT_EQ(Find("a.lua.12:update").calls, 1);
    EXPECT_EQ(lua_gethook(L), nullptr);
}

TEST_F(LuaProfilerTest, RecursionCountsTheOuterCallsTimeOnce)
{
    LuaProfiler::Start(L);
    Run("function rec(n) advance(1) if n > 1 then rec(n - 1) end end\n"
        "rec(3)\n");
    LuaProfiler::Stop(L);

    const Record rec = Find("a.lua.1:rec");
    EXPECT_EQ(rec.calls, 3);
    EXPECT_EQ(rec.callsMade, 5); // three calls of advance, two of itself
    EXPECT_EQ(rec.active, 0);
    EXPECT_EQ(rec.fullTime, 3);
    EXPECT_EQ(rec.fullTime - rec.calleeTime, 0); // all of it spent in advance
    EXPECT_EQ(Find("=[C].-1:advance").fullTime, 3);
    EXPECT_EQ(output, "");
}

TEST_F(LuaProfilerTest, NamelessFunctionsAreKeyedWithAQuestionMark)
{
    LuaProfiler::Start(L);
    Run("local f = {function() advance(2) end}\n"
        "f[1]()\n"
        "pcall(function() end)\n");
    LuaProfiler::Stop(L);
    EXPECT_EQ(Find("a.lua.0:?").calls, 1);
    EXPECT_EQ(Find("a.lua.3:?").calls, 1); // called by pcall, a C function: no name
    EXPECT_EQ(Find("a.lua.1:?").fullTime, 2);
}

TEST_F(LuaProfilerTest, StartsAndStopsAreCounted)
{
    LuaProfiler::Stop(L); // not running: nothing happens
    EXPECT_EQ(lua_gethook(L), nullptr);

    LuaProfiler::Start(L);
    LuaProfiler::Start(L);
    LuaProfiler::Stop(L);
    EXPECT_NE(lua_gethook(L), nullptr);
    Run("advance(1)");
    LuaProfiler::Stop(L);
    EXPECT_EQ(lua_gethook(L), nullptr);
    EXPECT_EQ(Find("=[C].-1:advance").calls, 1);
    EXPECT_EQ(output, "");
}

TEST_F(LuaProfilerTest, ReturnsBelowTheStartingLevelAreReportedAfterTheFirst)
{
    // The return of profstart itself is expected; the chunk's return is below the base.
    Run("profstart()");
    LuaProfiler::Stop(L);
    EXPECT_EQ(output, "WARNING: prof_leave at stack base, ignored\n");
}

TEST_F(LuaProfilerTest, StoppingInsideACallEndsEveryActiveCall)
{
    LuaProfiler::Start(L);
    Run("function outer() advance(2) profstop() end\n"
        "outer()\n");
    EXPECT_EQ(output, "WARNING: profiler stopped at a different stack level.\n");
    EXPECT_EQ(lua_gethook(L), nullptr);
    const Record outer = Find("a.lua.1:outer");
    EXPECT_EQ(outer.active, 0);
    EXPECT_EQ(outer.fullTime, 2);
    EXPECT_EQ(Find("=[C].-1:profstop").calls, 1);
}

TEST_F(LuaProfilerTest, ScriptFunctionsDriveTheProfiler)
{
    Run("profiler.start() advance(5) profiler.dump()");
    EXPECT_NE(output.find("advance =[C].-1"), std::string::npos) << output;
    EXPECT_EQ(lua_gethook(L), nullptr);
}

} // namespace
