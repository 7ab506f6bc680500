/*
 * Follows records through CFactoryTemplate: ActiveItem hands them out, FreeItem and FreeAllItem
 * take them back for reuse, and the pool's end deletes them. Reuse is shown by comparing
 * addresses, deletion by a count of live records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/UserData.h"
#include "templates/FactoryTemplate.h"

namespace
{

// Shared by all CountedRecord objects in the process, so a test that reads it sets it to zero
// first.
int g_liveRecords = 0;

struct CountedRecord
{
    CountedRecord() { ++g_liveRecords; }
    ~CountedRecord() { --g_liveRecords; }
    int value = 0;
};

TEST(FactoryTemplate, FreedRecordIsReusedByTheNextUser)
{
    CFactoryTemplate<tagUserData> pool;
    tagUserData* first = pool.ActiveItem();
    tagUserData* second = pool.ActiveItem();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->dwUserID, 0u); // new records start zero
    first->dwUserID = 1;
    second->dwUserID = 2;
    EXPECT_TRUE(pool.FreeItem(first));
    tagUserData* third = pool.ActiveItem();
    EXPECT_EQ(third, first);
    // Old contents stay until the caller overwrites them.
    EXPECT_EQ(third->dwUserID, 1u);
    // Active and free records count together; still 2 shows that the third request allocated
    // nothing.
    EXPECT_EQ(pool.GetStorageCount(), 2);
    // A reused record joins the end of the active order, so second has moved up to index 0.
    EXPECT_EQ(pool.EnumActiveObject(0), second);
    EXPECT_EQ(pool.EnumActiveObject(1), third);
    EXPECT_EQ(pool.EnumActiveObject(2), nullptr);
    EXPECT_EQ(pool.EnumActiveObject(-1), nullptr);
}

TEST(FactoryTemplate, CapLimitsAllocationNotReuse)
{
    CFactoryTemplate<CountedRecord> pool(2);
    CountedRecord* a = pool.ActiveItem();
    CountedRecord* b = pool.ActiveItem();
    ASSERT_NE(b, nullptr);
    // At the cap with nothing free, the pool answers null instead of throwing.
    EXPECT_EQ(pool.ActiveItem(), nullptr);
    pool.FreeItem(a);
    EXPECT_EQ(pool.ActiveItem(), a);
}

TEST(FactoryTemplate, FreeingAnUnknownRecordFails)
{
    CFactoryTemplate<CountedRecord> pool;
    CountedRecord* a = pool.ActiveItem();
    CountedRecord outsider;
    EXPECT_FALSE(pool.FreeItem(&outsider));
    EXPECT_TRUE(pool.FreeItem(a));
    EXPECT_FALSE(pool.FreeItem(a)); // already free
    // The refused second free must not list the record twice, or two users could be given the same
    // one.
    EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST(FactoryTemplate, DestructionDeletesEveryRecordOnce)
{
    g_liveRecords = 0;
    {
        CFactoryTemplate<CountedRecord> pool;
        CountedRecord* a = pool.ActiveItem();
        pool.ActiveItem();
        pool.ActiveItem();
        // Freed singly before the rest, so records reach the free list by both routes and a double
        // entry would show in the count of 3.
        pool.FreeItem(a);
        pool.FreeAllItem();
        EXPECT_EQ(pool.GetActiveCount(), 0);
        EXPECT_EQ(pool.GetFreeCount(), 3);
        // Freeing runs no destructors; the records live until the pool itself goes at the end of
        // this block.
        EXPECT_EQ(g_liveRecords, 3);
    }
    EXPECT_EQ(g_liveRecords, 0);
}

} // namespace
