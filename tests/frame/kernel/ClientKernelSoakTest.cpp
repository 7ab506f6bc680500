// A bounded, seeded stream of random plaza messages, well-formed and not.
// Run it in the sanitizer build (-DTAVREL_SANITIZE=ON) to catch memory faults.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unistd.h>

#include "../../support/KernelTestSupport.h"

using namespace kerneltest;

namespace
{

// Makes the message stream for the test below from one random engine, m_Random. Next draws through
// the small helpers, so every draw shifts the ones after it: adding or removing one changes the
// rest of a seed's stream. Some draws sit in arguments of the same call, whose order C++ leaves
// open, so a seed may give a different stream under another compiler.
class Soak
{
public:
    explicit Soak(unsigned seed) : m_Random(seed) {}

    // Gives 0 to n - 1, so n must be at least 1: with 0 the unsigned upper bound wraps to the
    // largest value.
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(m_Random); }
    bool Chance(unsigned percent) { return Pick(100) < percent; }
    // Twelve ids, 1000 to 1011, so later messages often name a user that an earlier one named too.
    DWORD User() { return 1000 + Pick(12); }
    // Mostly exact sizes, sometimes one off, sometimes anything.
    std::size_t Size(std::size_t exact)
    {
        // Half of the draws, 3 to 5, keep the exact size; 0, 1 and 2 each give one of the odd
        // ones.
        switch (Pick(6))
        {
        case 0:
            // Without the test, 0 - 1 would wrap to a huge size_t.
            return exact > 0 ? exact - 1 : 0;
        case 1:
            return exact + 1;
        case 2:
            return Pick(300);
        default:
            return exact;
        }
    }
    Bytes Noise(std::size_t n)
    {
        Bytes b;
        for (std::size_t i = 0; i < n; ++i)
            b.u8(Pick(256));
        return b;
    }

    // One random message: main, sub and data.
    void Next(WORD* main, WORD* sub, Bytes* data)
    {
        // The number of labels on a block is its weight: the EnterHead block has three chances in
        // sixteen, the chat block two. The labels stop at 14, so default takes the one value left,
        // 15.
        switch (Pick(16))
        {
        case 0:
            *main = 2, *sub = 1;
            *data =
                Config(User(), 3, static_cast<WORD>(Pick(10)), static_cast<WORD>(Chance(10) ? Pick(130) : 1 + Pick(8)));
            data->resize(Size(192));
            break;
        case 1:
        case 2:
        case 3:
        {
            static const BYTE statuses[] = {0, 1, 2, 2, 3, 4, 5};
            *main = 3, *sub = 1;
            *data = EnterHead(User(), Chance(5) ? 0xFFFF : 3, static_cast<WORD>(Chance(5) ? Pick(200) : Pick(9)),
                              statuses[Pick(sizeof(statuses))]);
            for (unsigned d = Pick(5); d > 0; --d)
            {
                static const WORD types[] = {0, 3, 9, 11, 301, 304, 77};
                std::size_t n = Pick(40);
                // About nine in ten length fields match the n bytes of noise; the others take any
                // 16-bit value and may claim far more than follows.
                data->u16(static_cast<unsigned>(Chance(10) ? Pick(0x10000) : n))
                    .u16(types[Pick(7)])
                    .bytes(Noise(n).data());
            }
            // The + 1 lets the cut fall anywhere from nothing to the full size, and keeps Pick's
            // argument above 0 for empty data.
            if (Chance(10))
                data->resize(Pick(static_cast<unsigned>(data->size()) + 1));
            break;
        }
        case 4:
        case 5:
        {
            static const BYTE statuses[] = {0, 1, 2, 4, 5, 9};
            *main = 3, *sub = 2;
            *data = Bytes().u32(User()).u16(3).u8(statuses[Pick(6)]).u8(0);
            // The fields above add up to 8 bytes, 4 + 2 + 1 + 1, so the exact size is the whole
            // message.
            data->resize(Size(8));
            break;
        }
        case 6:
            *main = 3, *sub = static_cast<WORD>(3 + Pick(6)); // score, start, finish, own value, attribute, goods
            *data = Noise(Size(72)).at32(4, User());
            break;
        case 7:
            *main = 4, *sub = static_cast<WORD>(Pick(6));
            *data = Noise(Pick(4));
            break;
        case 8:
        case 9:
        { // chat, sometimes with a length that does not match
            Bytes text = Noise(Pick(150));
            // One in five takes a length of 0 to 299 drawn apart from the text, which has at most
            // 149 bytes.
            WORD length = static_cast<WORD>(Chance(80) ? text.size() : Pick(300));
            *main = 1, *sub = 2;
            *data =
                Relay(101, 200,
                      Bytes().u16(length).u16(0).u32(0).u32(User()).u32(Chance(50) ? 0 : User()).bytes(text.data()));
            break;
        }
        case 10:
        { // system message
            Bytes text = Noise(Pick(100));
            WORD length = static_cast<WORD>(Chance(80) ? text.size() : Pick(200));
            *main = 1, *sub = 2;
            *data = Relay(101, 300, Bytes().u16(Pick(0x40)).u16(length).bytes(text.data()));
            if (Chance(10))
                data->resize(4 + Pick(4));
            break;
        }
        case 11:
        {
            static const WORD subs[] = {1, 2, 3, 32, 100, 101, 302, 753, 999};
            *main = 1, *sub = 2;
            *data = Relay(101, subs[Pick(9)], Noise(Size(8)));
            break;
        }
        case 12:
        {
            static const WORD mains[] = {100, 102, 200, 7};
            static const WORD subs[] = {1, 100, 500, 501, 552, 553, 554, 301};
            *main = 1, *sub = static_cast<WORD>(Chance(90) ? 2 : Pick(4));
            *data = Relay(mains[Pick(4)], subs[Pick(8)], Noise(Chance(10) ? 2400 : Pick(200)));
            if (Chance(5))
                data->resize(Pick(4));
            break;
        }
        case 13:
            *main = 5, *sub = static_cast<WORD>(3 + Pick(3));
            *data = Noise(Pick(100));
            break;
        case 14:
            *main = 6, *sub = static_cast<WORD>(1 + Pick(3));
            *data = Noise(Pick(20));
            break;
        default:
            *main = static_cast<WORD>(Pick(10)), *sub = static_cast<WORD>(Pick(10));
            *data = Noise(Pick(300));
            break;
        }
    }

private:
    std::mt19937 m_Random;
};

// Every record the tables point at must be one the kernel still holds, on one
// place only, and a seated record must sit on its own chair.
void ExpectConsistentTables(CClientKernel* kernel)
{
    // Shared by both loops below, so a record found on a chair and again in the look-on list fails
    // its second insert. It compares addresses, not user ids.
    std::set<const tagUserData*> seen;
    // Clamped to MAX_CHAIR, so a larger count in the attribute does not lead the loop past the
    // chair table.
    const WORD chairs = std::min<WORD>(kernel->GetServerAttribute()->wChairCount, MAX_CHAIR);
    for (WORD c = 0; c < chairs; ++c)
    {
        const tagUserData* u = kernel->GetUserData(c);
        if (u == nullptr)
            continue;
        EXPECT_EQ(u->wChairID, c);
        EXPECT_NE(kernel->SearchUserItem(u->dwUserID), nullptr);
        EXPECT_TRUE(seen.insert(u).second) << "a record on two places";
    }
    for (WORD i = 0; const tagUserData* u = kernel->EnumLookonUser(i); ++i)
    {
        EXPECT_NE(kernel->SearchUserItem(u->dwUserID), nullptr);
        EXPECT_TRUE(seen.insert(u).second) << "a record on two places";
    }
    // Not put into seen: the own record may rightly have been met on its chair already.
    if (const tagUserData* me = kernel->GetMeUserData())
    {
        EXPECT_NE(kernel->SearchUserItem(me->dwUserID), nullptr);
    }
}

} // namespace

// The three seeds run one after another on the same kernel, so the second stream starts from the
// tables the first one left.
TEST_F(KernelTest, SeededRandomMessagesLeaveTheTablesConsistent)
{
    QuietAsserts quiet;
    // Seat conflicts would log; keep them out of the build folder.
    char dir[] = "/tmp/kernel-soak-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why dir is a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(dir), 0);

    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        Soak soak(seed);
        for (int i = 0; i < 20000; ++i)
        {
            WORD main = 0, sub = 0;
            Bytes data;
            soak.Next(&main, &sub, &data);
            Deliver(main, sub, data);
            // Checks at 0, 1000 and so on up to 19000, which narrows a failure to a thousand
            // messages; the check after the loop covers the last 999.
            if (i % 1000 == 0)
                ExpectConsistentTables(kernel);
            if (i % 5000 == 0)
                sink.calls.clear();
        }
        ExpectConsistentTables(kernel);
    }
    // The working directory belongs to the whole process, so later tests would otherwise run in
    // the temporary one.
    ASSERT_EQ(chdir(previous), 0);
    rmdir(dir);
}
