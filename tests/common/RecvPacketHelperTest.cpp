/*
 * Checks the reader that steps through a list of descriptors, each a size word and a type word
 * followed by that many data bytes. Repeated GetData calls yield the entries in order; the end of
 * the list and a damaged entry both come back as type 0. The tests cut and falsify lists to show
 * that reading stays within the size given to the constructor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../support/WireBytes.h"
#include "common/RecvPacketHelper.h"

namespace
{

struct Seen
{
    WORD type;
    WORD size;
};

// Walks the list the way the kernel does: until a descriptor of type 0.
std::vector<Seen> Walk(const void* data, WORD size, const BYTE* lo, const BYTE* hi)
{
    CRecvPacketHelper helper(data, size);
    std::vector<Seen> seen;
    // The limit keeps a reader that never reports the end from hanging the test.
    for (int guard = 0; guard < 100; ++guard)
    {
        // Starts at 0xFFFF so that a call which leaves it untouched is not mistaken for the end.
        tagDataDescribe describe{0xFFFF, 0xFFFF};
        const BYTE* p = static_cast<const BYTE*>(helper.GetData(describe));
        if (describe.wDataDescribe == DTP_NULL)
        {
            EXPECT_EQ(describe.wDataSize, 0);
            EXPECT_EQ(p, nullptr);
            break;
        }
        // A descriptor without data also returns null, so only the type tells it from the end of
        // the list.
        if (describe.wDataSize == 0)
        {
            EXPECT_EQ(p, nullptr);
        }
        else
        {
            EXPECT_GE(p, lo);
            EXPECT_LE(p + describe.wDataSize, hi);
        }
        seen.push_back({describe.wDataDescribe, describe.wDataSize});
    }
    return seen;
}

TEST(RecvPacketHelper, ReadsDescriptorsInOrder)
{
    WireBytes list(0);
    list.descriptor(DTP_USER_NAME, std::string("\xD5\xC5\xC8\xFD\0", 5))
        .descriptor(77, "")
        .descriptor(DTP_CHAT_LIMIT, "\x02");
    CRecvPacketHelper helper(list.data(), static_cast<WORD>(list.size()));
    tagDataDescribe d;
    const BYTE* name = static_cast<const BYTE*>(helper.GetData(d));
    EXPECT_EQ(d.wDataDescribe, DTP_USER_NAME);
    EXPECT_EQ(d.wDataSize, 5);
    EXPECT_EQ(name, list.data() + 4);
    EXPECT_EQ(helper.GetData(d), nullptr); // 0 bytes: no data, but a descriptor
    EXPECT_EQ(d.wDataDescribe, 77);
    const BYTE* limit = static_cast<const BYTE*>(helper.GetData(d));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(*limit, 2);
    EXPECT_EQ(helper.GetData(d), nullptr);
    EXPECT_EQ(d.wDataDescribe, 0);
}

TEST(RecvPacketHelper, ListCutAnywhereYieldsNothingFurtherAndStaysInsideTheBuffer)
{
    WireBytes list(0);
    list.descriptor(DTP_USER_NAME, "abcde").descriptor(DTP_CHAT_LIMIT, "\x02").descriptor(DTP_USER_TEXT1, "xyz");
    // Each end adds 4 head bytes and the data to the one before: 4 + 5 = 9, 9 + 4 + 1 = 14, 14 + 4
    // + 3 = 21.
    const std::size_t ends[] = {9, 14, 21}; // where each descriptor ends
    // Behind every cut sits a valid descriptor the reader must never reach.
    WireBytes trap(0);
    trap.descriptor(DTP_USER_TEXT3, "trap");
    for (std::size_t cut = 0; cut <= list.size(); ++cut)
    {
        std::vector<BYTE> buffer(list.vec().begin(), list.vec().begin() + cut);
        buffer.insert(buffer.end(), trap.vec().begin(), trap.vec().end());
        const std::vector<Seen> seen = Walk(buffer.data(), static_cast<WORD>(cut), buffer.data(), buffer.data() + cut);
        std::size_t whole = 0;
        // Counts the descriptors that lie wholly before the cut. A cut at 13 gives 1, because the
        // second one still lacks its data byte.
        for (std::size_t end : ends)
            whole += end <= cut;
        ASSERT_EQ(seen.size(), whole) << "cut at " << cut;
        for (const Seen& s : seen)
            EXPECT_NE(s.type, DTP_USER_TEXT3);
    }
}

TEST(RecvPacketHelper, OversizedDescriptorStopsWithoutMoving)
{
    WireBytes list(0);
    list.descriptor(DTP_USER_NAME, "ab");
    list.u16(0, 3); // claims one byte more than there is
    CRecvPacketHelper helper(list.data(), static_cast<WORD>(list.size()));
    tagDataDescribe d;
    // Asked twice because the reader must stay at the bad entry instead of resuming somewhere
    // behind it.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(helper.GetData(d), nullptr);
        EXPECT_EQ(d.wDataDescribe, 0);
        EXPECT_EQ(d.wDataSize, 0);
    }
    CRecvPacketHelper empty(nullptr, 10);
    EXPECT_EQ(empty.GetData(d), nullptr);
}

} // namespace
