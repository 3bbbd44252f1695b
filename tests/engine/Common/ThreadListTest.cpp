/*
 * Tests of the engine's table of thread ids. Ids hash into buckets whose entries are chained, and
 * entries freed by deletion are taken again by later adds. Iteration follows entry order, and
 * misuse (overfilling, adding a duplicate, deleting an unknown id) ends the process with a panic.
 */
#include "ThreadTestSupport.h"

#include "ThreadList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Vell::Detail::ThreadList;

// The list never dereferences its thread objects: any distinct address will do.
Vell::Thread* Fake(int n)
{
    // Each n gives its own address, 16 bytes from the next, so a Find result can be compared with
    // Fake(n).
    return reinterpret_cast<Vell::Thread*>(static_cast<std::uintptr_t>(0x1000 + n * 16));
}

std::vector<std::uint32_t> Ids(ThreadList& list)
{
    std::vector<std::uint32_t> ids;
    list.ForEach([&](std::uint32_t id, Vell::Thread*) { ids.push_back(id); });
    return ids;
}

// Ids that share one bucket, so that removal has to mend a chain.
std::vector<std::uint32_t> SameBucketIds(int count)
{
    std::vector<std::uint32_t> ids;
    // Scans upward from 100 and keeps each id whose bucket matches that of 100, with 100 itself
    // first.
    for (std::uint32_t id = 100; static_cast<int>(ids.size()) < count; ++id)
        if (ThreadList::BucketOf(id) == ThreadList::BucketOf(100))
            ids.push_back(id);
    return ids;
}

TEST(ThreadList, BucketsFollowTheIdHash)
{
    struct Case {
        std::uint32_t id;
        int bucket;
    };
    // h = ((id >> 2) ^ (id >> 12)) & 0x3FF, bucket = (h >> 5) ^ (h & 31).
    for (Case c : {Case{0, 0}, Case{4, 1}, Case{128, 1}, Case{0x1000, 1}, Case{0x1004, 0}, Case{0xFFFFFFFF, 0}})
        EXPECT_EQ(ThreadList::BucketOf(c.id), c.bucket) << c.id;
}

TEST(ThreadList, FindsAndRemovesWithinOneBucketChain)
{
    ThreadList list;
    std::vector<std::uint32_t> ids = SameBucketIds(4);
    for (int i = 0; i < 4; ++i)
        list.AddToList(ids[i], Fake(i));
    EXPECT_EQ(list.GetCount(), 4);
    // Removing ids[1], ids[3] and ids[0] leaves ids[2] alone, and each unlink happens while other
    // ids still share the bucket.
    for (int removed : {1, 3, 0}) {
        list.DeleteFromList(ids[removed]);
        EXPECT_EQ(list.Find(ids[removed]), nullptr);
    }
    EXPECT_EQ(list.Find(ids[2]), Fake(2));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find(12345), nullptr);
}

TEST(ThreadList, FreedEntriesAreReusedAndIterationFollowsEntryOrder)
{
    ThreadList list;
    for (std::uint32_t id = 1; id <= 64; ++id)
        list.AddToList(id * 8, Fake(static_cast<int>(id)));
    EXPECT_EQ(list.GetCount(), 64);
    list.DeleteFromList(3 * 8);
    list.DeleteFromList(40 * 8);
    // The first free entry takes the next thread: entry 2 (where id 24 was).
    list.AddToList(7777, Fake(100));
    std::vector<std::uint32_t> ids = Ids(list);
    // 64 added, two removed and one added back leaves 63 live entries.
    ASSERT_EQ(ids.size(), 63u);
    EXPECT_EQ(ids[0], 8u);
    EXPECT_EQ(ids[1], 16u);
    EXPECT_EQ(ids[2], 7777u);
    EXPECT_EQ(ids[3], 32u);
    EXPECT_EQ(list.Find(7777), Fake(100));
}

using ThreadListDeathTest = testing::Test;

TEST_F(ThreadListDeathTest, MisuseIsFatal)
{
    const std::string file = ".\\Common\\ThreadList";
    // The 65th add finds no free entry and panics.
    EXPECT_EXIT(
        {
            ThreadList list;
            for (std::uint32_t id = 1; id <= 65; ++id)
                list.AddToList(id, Fake(static_cast<int>(id)));
        },
        testing::ExitedWithCode(1),
        ThreadTest::PanicPattern(file, 60, "Vell::Detail::ThreadList.AddToList(): too many threads in list"));
    EXPECT_EXIT(
        {
            ThreadList list;
            std::vector<std::uint32_t> ids = SameBucketIds(3);
            list.AddToList(ids[0], Fake(0));
            list.AddToList(ids[1], Fake(1));
            list.AddToList(ids[0], Fake(2));
        },
        testing::ExitedWithCode(1),
        ThreadTest::PanicPattern(file, 57, "Vell::Detail::ThreadList.AddToList(): threadId is duplicated"));
    EXPECT_EXIT(
        {
            ThreadList list;
            list.AddToList(5, Fake(0));
            list.DeleteFromList(6);
        },
        testing::ExitedWithCode(1),
        ThreadTest::PanicPattern(file, 96, "Vell::Detail::ThreadList.DeleteFromList(): threadId not found"));
}

} // namespace
