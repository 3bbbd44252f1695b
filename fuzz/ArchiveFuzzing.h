// What both archive fuzzers check on every input, over the registered test class tree.
//
// Reading any bytes ends either in objects or in a Vell::ReadError (the guard turns the fatal
// report into one); it never crashes, hangs, leaks or reads outside the data. Whatever was read
// is then written and read back, twice: writing may normalise once (numbers keep five decimals,
// so a value can become its class's default and drop out), but after that the written form must
// reproduce itself exactly, so that everything the reader accepts the writer can save.
#pragma once

#include "Object.h"
#include "ReadGuard.h"

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ArchiveFuzzing {

// read(bytes) -> objects (throws Vell::ReadError on damaged data); write(objects) -> bytes.
template <class Read, class Write>
void Check(const std::string& input, Read read, Write write)
{
    std::vector<std::unique_ptr<Vell::Object>> objects;
    {
        Vell::ReadGuard guard;
        try {
            objects = read(input);
        } catch (const Vell::ReadError&) {
            return;
        }
    }
    // Written data must always read back.
    auto readBack = [&](const std::string& written) {
        Vell::ReadGuard guard;
        try {
            return read(written);
        } catch (const Vell::ReadError& error) {
            std::fprintf(stderr, "written data does not read back: %s\n", error.Message().c_str());
            std::abort();
        }
    };
    const std::string normalised = write(readBack(write(objects)));
    if (write(readBack(normalised)) != normalised) {
        std::fprintf(stderr, "written data reads back differently\n");
        std::abort();
    }
}

} // namespace ArchiveFuzzing
