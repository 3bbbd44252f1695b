// A shared library of the entry tests' host: its static initialiser keeps blocks from the
// global operator new for the process's life, as a GUI toolkit's class and module tables do.
// The loader runs it before any initialiser of the host program itself.
#include "EntryHostLibrary.h"

#include <memory>
#include <vector>

namespace {

struct ClassTable {
    std::vector<std::unique_ptr<char[]>> entries;

    ClassTable()
    {
        for (int i = 0; i < EntryHostLibrary::kBlocks; ++i)
            entries.emplace_back(new char[64]);
    }
};

ClassTable* g_table = new ClassTable;

} // namespace

int EntryHostLibrary::GetBlockCount()
{
    return static_cast<int>(g_table->entries.size());
}
