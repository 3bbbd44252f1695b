// The test binaries' host program: the engine entry creates heap "Common" and the services,
// then calls this, as it calls the editor's.
#include "HostMain.h"

#include <gtest/gtest.h>

int HostMain(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal paths end the process: they run in children, started afresh through the entry.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
