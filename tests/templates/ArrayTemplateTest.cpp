/*
 * Pins down how CArrayTemplate grows, keeps its order and rejects bad arguments. Growth is read
 * from the capacity after a single Add to a full array. The rejection tests also check the array
 * afterwards, since a call that throws must leave the elements as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "templates/ArrayTemplate.h"

namespace
{

// The new capacity is the count needed plus an eighth of the old count, held to 4..1024. From 40:
// 41 + 5 = 46; from 8 the eighth is only 1, so 9 + 4 = 13; from 10000 it is 1250, so 10001 + 1024
// = 11025.
TEST(ArrayTemplate, GrowsByAnEighthHeldBetweenFourAnd1024)
{
    struct Case
    {
        INT_PTR full;    // elements held, capacity exactly that
        INT_PTR grownTo; // capacity after one more
    } cases[] = {
        {0, 5}, {8, 13}, {40, 46}, {100, 113}, {10000, 11025}, {20000, 21025},
    };
    for (const Case& c : cases)
    {
        CArrayTemplate<int*> array;
        array.SetSize(c.full);
        // Drops spare slots, as the next Add would otherwise fit without growing.
        array.FreeExtra();
        ASSERT_EQ(array.GetCapacity(), c.full);
        array.Add(nullptr);
        EXPECT_EQ(array.GetCapacity(), c.grownTo) << c.full;
        EXPECT_EQ(array.GetCount(), c.full + 1);
    }
    CArrayTemplate<int> stepped;
    stepped.SetGrowStep(10);
    stepped.Add(1);
    // A set step replaces the eighth: 1 needed + 10 = 11.
    EXPECT_EQ(stepped.GetCapacity(), 11);
}

TEST(ArrayTemplate, KeepsOrderAcrossGrowthAndRemoval)
{
    CArrayTemplate<int> array;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(array.Add(i), i);
    array.RemoveAt(3, 4); // 3..6 gone
    ASSERT_EQ(array.GetCount(), 16);
    EXPECT_EQ(array[2], 2);
    EXPECT_EQ(array[3], 7);
    EXPECT_EQ(array[15], 19);
    array.RemoveAt(15);
    EXPECT_EQ(array.GetCount(), 15);
    // The slots freed by removal are zero when the array grows back over them.
    array.SetSize(16);
    EXPECT_EQ(array[15], 0);

    const INT_PTR capacity = array.GetCapacity();
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), capacity);
    // Reads a slot beyond the count, which is possible because RemoveAll kept the storage; the old
    // 0 was there from the start, so this holds for a cleared slot too.
    EXPECT_EQ(array.GetData()[0], 0);
}

TEST(ArrayTemplate, OutOfRangeIndexThrows)
{
    CArrayTemplate<int> array;
    array.Add(1);
    array.Add(2);
    // With two elements, 2 is the first index past the end.
    for (INT_PTR index : {INT_PTR(-1), INT_PTR(2), INT_PTR(100)})
    {
        EXPECT_THROW(array[index], CInvalidArgException) << index;
        EXPECT_THROW(array.GetAt(index), CInvalidArgException) << index;
    }
    // Index and count near the type's limits: their sum would wrap round below the count.
    const INT_PTR kMax = INTPTR_MAX;
    struct Removal
    {
        INT_PTR index, count;
    } bad[] = {{-1, 1}, {0, -1},           {1, 2}, {2, 1}, {0, 3}, {1, kMax}, {2, kMax}, {kMax, 1}, {kMax, kMax},
               {3, 0},  {INTPTR_MIN, kMax}};
    // {1, 2} reaches one element too far, and {3, 0} fails although it removes nothing, because
    // its start lies beyond the count.
    for (const Removal& r : bad)
        EXPECT_THROW(array.RemoveAt(r.index, r.count), CInvalidArgException) << r.index << ", " << r.count;
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(array[1], 2);
    // The end itself is a valid start as long as nothing is removed.
    EXPECT_NO_THROW(array.RemoveAt(2, 0));
}

TEST(ArrayTemplate, SizeBeyondWhatStorageCanHoldThrows)
{
    CArrayTemplate<int*> array;
    array.Add(nullptr);
    // The first count whose size in bytes passes PTRDIFF_MAX.
    const INT_PTR kTooMany = static_cast<INT_PTR>(PTRDIFF_MAX / sizeof(int*)) + 1;
    for (INT_PTR size : {kTooMany, INT_PTR(INTPTR_MAX)})
        EXPECT_THROW(array.SetSize(size), CInvalidArgException) << size;
    EXPECT_EQ(array.GetCount(), 1);
}

} // namespace
