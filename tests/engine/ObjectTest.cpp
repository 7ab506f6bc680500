/*
 * Checks the base object rules that the rest of the engine builds on: reference counting with a
 * per-frame autorelease pool, a name hash, point and rectangle arithmetic, an array that holds
 * references, and UTF-8/UTF-16 conversion. The lifetime tests run on a fixture whose director
 * drains the pool at the end of stepFrame, and they read a static count of live instances, so each
 * must bring that count back to 0 for the next. The remaining tests need no director and call the
 * functions directly.
 */
#include "EngineFixture.h"

namespace
{
// Counts live instances, and on destruction optionally autoreleases another object.
struct Tracked : CCObject
{
    static int live;
    CCObject* onDestroy = nullptr;
    Tracked() { ++live; }
    ~Tracked() override
    {
        --live;
        if (onDestroy)
            onDestroy->autorelease();
    }
};
int Tracked::live = 0;
} // namespace

using ObjectTest = EngineTest;

TEST_F(ObjectTest, AutoreleasedObjectsAreFreedAtTheEndOfTheFrameUnlessRetained)
{
    Tracked* dropped = new Tracked();
    dropped->autorelease();
    Tracked* kept = new Tracked();
    kept->autorelease();
    // The count goes from 1 to 2 here; the pool's release at the end of the frame takes it back to
    // 1, which the test then gives up itself.
    kept->retain();
    ASSERT_EQ(Tracked::live, 2);

    director->stepFrame(0.1f);
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ObjectTest, DrainingFreesWhatDestructorsAutoreleaseInTheSameFrame)
{
    Tracked* outer = new Tracked();
    // The inner object enters the pool only when outer's destructor runs, that is, while the pool
    // is being emptied. A drain that made one pass over the entries it started with would leave
    // live at 1.
    outer->onDestroy = new Tracked();
    outer->autorelease();
    director->stepFrame(0);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ObjectTest, DeletingAnAutoreleasedObjectDirectlyLeavesNoDanglingRelease)
{
    Tracked* t = new Tracked();
    t->autorelease();
    delete t;
    director->stepFrame(0); // would release freed memory (caught by the sanitizer build)
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(CCAutoreleasePool::sharedPool()->count(), 0u);
}

TEST(TypeNameHash, IsCaseInsensitiveMultiplyXorInThirtyTwoBits)
{
    struct Case
    {
        const char* name;
        // The hash starts at 0 and, for each upper-cased character, is multiplied by 16777619 and
        // then xor-ed with it. "AB" gives 65 * 16777619 = 1090545235, and xor 66 makes 1090545169.
        unsigned int hash;
    } cases[] = {
        {"", 0}, {"A", 65}, {"AB", 1090545169u}, {"ab", 1090545169u}, {"ZEMCallFunc", 318992342u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getHashCodeByString(c.name), c.hash) << c.name;
}

TEST(Geometry, RectanglesContainTheirEdgesAndEqualsComparesAllFields)
{
    const CCRect r(10, 20, 30, 40);
    struct Case
    {
        CCPoint p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},      {{40, 20}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(CCRect(0, 0, 0, 0).equals(CCRectZero));
    EXPECT_FALSE(CCRect(0, 0, 0, 1).equals(CCRectZero));
    EXPECT_TRUE(CCRect(0, 0, 0, 0).containsPoint(CCPoint(0, 0)));
    // The product binds first: (1 + 6 - 0.5, 2 + 8 - 0.5) = (6.5, 9.5).
    const CCPoint p = CCPoint(1, 2) + CCPoint(3, 4) * 2 - CCPoint(0.5f, 0.5f);
    EXPECT_EQ(p, CCPoint(6.5f, 9.5f));
}

TEST(Array, KeepsNullEntriesAndRetainsWhatItHolds)
{
    CCArray* a = new CCArray();
    CCObject* o = new CCObject();
    a->addObject(o);
    a->addObject(nullptr);
    a->addObject(o);
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(a->objectAtIndex(1), nullptr);
    EXPECT_EQ(a->objectAtIndex(7), nullptr);
    EXPECT_EQ(o->retainCount(), 3u);
    // Only the first occurrence goes, so the null moves down to index 0 and the second reference
    // to o stays until the array itself is released.
    a->removeObject(o);
    EXPECT_EQ(a->count(), 2u);
    EXPECT_EQ(a->objectAtIndex(0), nullptr);
    a->release();
    EXPECT_EQ(o->retainCount(), 1u);
    o->release();
}

TEST(TextConversion, Utf8AndUtf16RoundTripAndBadInputGivesNull)
{
    int units = -1;
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    unsigned short* u16 = cc_utf8_to_utf16(u8"牌A\U0001F600", -1, &units);
    ASSERT_NE(u16, nullptr);
    EXPECT_EQ(units, 4); // one BMP character, one ASCII, one surrogate pair
    EXPECT_EQ(u16[0], 0x724C);
    EXPECT_EQ(u16[1], 'A');
    EXPECT_EQ(u16[2], 0xD83D);
    EXPECT_EQ(u16[3], 0xDE00);
    EXPECT_EQ(u16[4], 0);
    EXPECT_EQ(cc_wcslen(u16), 4);
    char* back = cc_utf16_to_utf8(u16);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, reinterpret_cast<const char*>(u8"牌A\U0001F600"));
    // Both conversions hand over a new[] buffer that the caller must free with delete[].
    delete[] back;
    delete[] u16;

    // The byte 0xFF cannot occur in UTF-8. The failed call also overwrites the 4 left in units.
    EXPECT_EQ(cc_utf8_to_utf16("\xff\xfe", -1, &units), nullptr);
    EXPECT_EQ(units, 0);
    EXPECT_EQ(cc_utf8_to_utf16(nullptr), nullptr);
    // 0xD800 opens a surrogate pair, but 'x' is no second half.
    const unsigned short lone[] = {0xD800, 'x', 0};
    EXPECT_EQ(cc_utf16_to_utf8(lone), nullptr);
}
