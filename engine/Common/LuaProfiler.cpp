#include "LuaProfiler.h"

#include "Strings.h"

#include <Win32Kernel.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace Vell::LuaProfiler {

namespace {

// One active call. Nodes stay on the list when their call ends, to be reused by the next call
// at that depth.
struct Node {
    std::int64_t entryTime = 0;
    std::int64_t suspendTime = -1; // when it called a profiled function; -1 while it runs
    Record* record = nullptr;
    Node* parent = nullptr;
    Node* next = nullptr;
};

struct ProfilerState {
    int nesting = 0;
    std::int64_t startTime = 0;
    Node* base = nullptr; // owns its own record; the other records live in "prof_table"
    Node* top = nullptr;
    int depth = 0;
    // The first return seen at the base is the return of the function that started the
    // profiler, which was never entered: it is expected and not reported.
    bool atBase = false;
    OutputFunction output = nullptr;
    void* outputContext = nullptr;
};

ProfilerState g_profiler;

const char* const kTableName = "prof_table";

std::int64_t Now()
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...)
{
    if (!g_profiler.output)
        return;
    std::vector<char> buffer(256);
    for (;;) {
        va_list arguments;
        va_start(arguments, format);
        int count = FormatBufferV(static_cast<int>(buffer.size()), buffer.data(), format, arguments);
        va_end(arguments);
        if (count >= 0)
            break;
        buffer.resize(buffer.size() * 2);
    }
    g_profiler.output(g_profiler.outputContext, buffer.data());
}

// The table of records is on top of the stack.
Record* FindRecord(lua_State* state, lua_Debug* record)
{
    lua_getinfo(state, "nS", record);
    // A function called from C, or through a table field the call site cannot name, has no name.
    char key[256];
    FormatBuffer(sizeof key, key, "%s.%d:%s", record->source ? record->source : "?", record->linedefined,
                 record->name ? record->name : "?");
    lua_getfield(state, -1, key);
    if (lua_type(state, -1) == LUA_TUSERDATA) {
        Record* found = static_cast<Record*>(lua_touserdata(state, -1));
        lua_pop(state, 1);
        return found;
    }
    lua_pop(state, 1);
    Record* created = static_cast<Record*>(lua_newuserdata(state, sizeof(Record)));
    std::memset(created, 0, sizeof(Record));
    lua_setfield(state, -2, key);
    return created;
}

void Enter(lua_State* state, lua_Debug* debugRecord, std::int64_t time)
{
    Record* record = FindRecord(state, debugRecord);
    ++record->calls;
    Node* caller = g_profiler.top;
    caller->suspendTime = time;
    ++caller->record->callsMade;
    if (!caller->next) {
        caller->next = new Node;
        caller->next->parent = caller;
    }
    Node* node = caller->next;
    node->entryTime = time;
    node->suspendTime = -1;
    node->record = record;
    g_profiler.top = node;
    ++record->active;
    ++g_profiler.depth;
}

void Leave(std::int64_t time)
{
    Node* node = g_profiler.top;
    if (node == g_profiler.base) {
        if (!g_profiler.atBase)
            Print("WARNING: prof_leave at stack base, ignored\n");
        g_profiler.atBase = false;
        return;
    }
    Record* record = node->record;
    --record->active;
    --g_profiler.depth;
    // An inner activation of a recursing function: the outer one counts the whole time, and
    // the parent step below books this span as the outer one's callee time; taking it off here
    // leaves the span counted once, as the outer one's own time.
    if (record->active > 0)
        record->calleeTime -= time - node->entryTime;
    else
        record->fullTime += time - node->entryTime;
    Node* parent = node->parent;
    parent->record->calleeTime += time - parent->suspendTime;
    parent->suspendTime = -1;
    g_profiler.top = parent;
}

void Hook(lua_State* state, lua_Debug* record)
{
    const std::int64_t time = Now() - g_profiler.startTime;
    lua_getfield(state, LUA_REGISTRYINDEX, kTableName);
    switch (record->event) {
    case LUA_HOOKCALL:
        Enter(state, record, time);
        break;
    case LUA_HOOKRET:
    case LUA_HOOKTAILRET:
        Leave(time);
        break;
    default:
        Print("ERROR: invalid profiler event %d\n", record->event);
        break;
    }
    lua_pop(state, 1);
}

void FreeStack()
{
    Node* node = g_profiler.base;
    delete node->record;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    g_profiler.base = nullptr;
    g_profiler.top = nullptr;
    g_profiler.depth = 0;
}

struct DumpEntry {
    std::string module;
    std::string function;
    Record record;
};

double Seconds(std::int64_t ticks, std::int64_t frequency)
{
    // Whole ten-thousandths of a second, as the report shows them.
    return static_cast<double>(ticks * 10000 / frequency) / 10000.0;
}

int ScriptStart(lua_State* state)
{
    Start(state);
    return 0;
}

int ScriptStop(lua_State* state)
{
    Stop(state);
    return 0;
}

int ScriptDump(lua_State* state)
{
    Dump(state);
    return 0;
}

} // namespace

const luaL_Reg Functions[] = {
    {"start", &ScriptStart},
    {"stop", &ScriptStop},
    {"dump", &ScriptDump},
    {nullptr, nullptr},
};

void Start(lua_State* state)
{
    if (++g_profiler.nesting > 1)
        return;
    lua_sethook(state, &Hook, LUA_MASKCALL | LUA_MASKRET, 0);
    g_profiler.base = new Node;
    g_profiler.base->record = new Record{};
    g_profiler.top = g_profiler.base;
    g_profiler.depth = 1;
    g_profiler.atBase = true;
    g_profiler.startTime = Now();
}

void Stop(lua_State* state)
{
    if (g_profiler.nesting == 0 || --g_profiler.nesting > 0)
        return;
    const std::int64_t time = Now() - g_profiler.startTime;
    if (g_profiler.top != g_profiler.base)
        Print("WARNING: profiler stopped at a different stack level.\n");
    while (g_profiler.top != g_profiler.base)
        Leave(time);
    FreeStack();
    lua_sethook(state, nullptr, 0, 0);
}

void Dump(lua_State* state)
{
    if (g_profiler.nesting > 0) {
        g_profiler.nesting = 1;
        Stop(state);
    }

    std::vector<DumpEntry> entries;
    lua_getfield(state, LUA_REGISTRYINDEX, kTableName);
    if (lua_istable(state, -1)) {
        lua_pushnil(state);
        while (lua_next(state, -2)) {
            if (lua_type(state, -2) == LUA_TSTRING && lua_type(state, -1) == LUA_TUSERDATA) {
                std::size_t length = 0;
                const char* text = lua_tolstring(state, -2, &length);
                const std::string key(text, length);
                const std::size_t colon = key.rfind(':');
                DumpEntry entry;
                entry.module = key.substr(0, colon);
                entry.function = colon == std::string::npos ? std::string() : key.substr(colon + 1);
                entry.record = *static_cast<const Record*>(lua_touserdata(state, -1));
                entries.push_back(std::move(entry));
            }
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);

    std::stable_sort(entries.begin(), entries.end(), [](const DumpEntry& a, const DumpEntry& b) {
        return a.record.fullTime > b.record.fullTime;
    });

    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    const std::string dashes(90, '-');
    Print("%8s %11s %11s %25s %s\n", "Calls", "Full Time", "Own Time", "Function", "Module");
    Print("%s\n", dashes.c_str());
    double total = 0.0;
    for (const DumpEntry& entry : entries) {
        const double full = Seconds(entry.record.fullTime, frequency.QuadPart);
        const double own = Seconds(entry.record.fullTime - entry.record.calleeTime, frequency.QuadPart);
        total += own;
        Print("%8d %11.4f %11.4f %25s %s\n", entry.record.calls, full, own, entry.function.c_str(),
              entry.module.c_str());
    }
    Print("%s\n", dashes.c_str());
    Print("  Total:  %11.4f\n", total);
}

void SetOutput(OutputFunction output, void* context)
{
    g_profiler.output = output;
    g_profiler.outputContext = context;
}

} // namespace Vell::LuaProfiler
