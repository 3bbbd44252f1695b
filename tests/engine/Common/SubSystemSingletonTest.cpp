/*
 * Tests SubSystemSingleton<Interface, Impl>, whose static Instance() builds the implementation on
 * first use and returns the same pointer afterwards. Each Probe class provokes one case: counting
 * constructions, calling Instance() again from inside its own constructor, and calling it after
 * the instance has been destroyed at process exit. The two misuses are death tests that expect an
 * assertion naming the interface class and an exit code of 1.
 */
#include "SubSystemSingleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Probe {

class Service {
public:
    virtual ~Service() = default;
    // This process-wide count is shared by every test in the binary. The test below expects it to
    // be 1 after two calls to Instance().
    static inline int constructed = 0;
};

class ServiceImpl : public Service {
public:
    ServiceImpl() { ++constructed; }
};

class Greedy {
public:
    virtual ~Greedy() = default;
};

class GreedyImpl : public Greedy {
public:
    GreedyImpl(); // asks for itself
};

using GreedySingleton = Vell::SubSystemSingleton<Greedy, GreedyImpl>;
GreedyImpl::GreedyImpl()
{
    // The first Instance() call re-enters Instance() before construction has finished, which must
    // be detected as an assertion.
    GreedySingleton::Instance();
}

class Late {
public:
    virtual ~Late() = default;
    virtual int Value() const { return 1; }
};

class LateImpl : public Late {
public:
    ~LateImpl() override
    {
        // While the destructor runs, the accessor still hands out the service.
        std::fprintf(stderr, "[destroying, instance %s]",
                     Vell::SubSystemSingleton<Late, LateImpl>::Instance() == this ? "same" : "other");
    }
};

} // namespace Probe

namespace {

using ServiceSingleton = Vell::SubSystemSingleton<Probe::Service, Probe::ServiceImpl>;
using LateSingleton = Vell::SubSystemSingleton<Probe::Late, Probe::LateImpl>;

TEST(SubSystemSingleton, CreatesOnceAndHandsOutTheSameService)
{
    Probe::Service* first = ServiceSingleton::Instance();
    Probe::Service* second = ServiceSingleton::Instance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Probe::Service::constructed, 1);
}

using SubSystemSingletonDeathTest = testing::Test;

TEST_F(SubSystemSingletonDeathTest, AskingForItselfDuringConstructionIsFatal)
{
    EXPECT_EXIT(Probe::GreedySingleton::Instance(), testing::ExitedWithCode(1),
                "Assertion failed in file \"Common/CoreUtils\", line 257:\n  Trying to access Probe::Greedy "
                "singleton during its construction");
}

TEST_F(SubSystemSingletonDeathTest, UseAfterDestructionIsFatal)
{
    auto body = [] {
        // Registered before the service exists, so it runs after the service is destroyed.
        std::atexit([] { LateSingleton::Instance(); });
        // Instance() creates the LateImpl here. On exit its destructor prints "same", and then the
        // earlier atexit handler asks for the destroyed service, so the exit code turns from 0
        // into 1.
        LateSingleton::Instance();
        std::exit(0);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "\\[destroying, instance same\\]Assertion failed in file \"Common/CoreUtils\", line 253:\n  "
                "Trying to access Probe::Late singleton but it was already destructed");
}

} // namespace
