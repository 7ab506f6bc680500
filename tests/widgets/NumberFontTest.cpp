/*
 * Checks what a picture-based number widget draws by reading its child sprites back instead of its
 * pixels. The fixture writes small pictures, a font is built from them, and glyphs() turns the
 * sprites into characters and positions, which text() and xs() reduce to a string or a list of x
 * values. That reading relies on the sizes set in SetUp(), digit cells 20 wide and a dot 8 wide,
 * so a change there must be carried into glyphs() and the expected numbers.
 */
#include "ToolkitFixture.h"

#include <algorithm>
#include <type_traits>

#include "widgets/NumberFont.h"
#include "widgets/Sprite.h"

namespace
{

struct Glyph
{
    char c; // digit, '.' or 'u' (unit)
    float x, y;
};

class NumberFontTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        strip("digits.png", 200, 30, 10);
        strip("dot.png", 8, 8);
        strip("unit.png", 24, 30);
        // Fetched after the picture has been written, so that glyphs() can tell digit sprites by
        // comparing their texture pointer with this one.
        digits = ZEMDirector::getInstance()->addImageToCache("digits.png", false);
    }

    ZEMNumFont* make(enNumFontDir dir, bool withDot = true)
    {
        ZEMNumFont* font = ZEMNumFont::create("digits.png", dir);
        if (font != nullptr && withDot)
            font->setDotImage("dot.png");
        return font;
    }

    // The glyphs drawn, left to right.
    std::vector<Glyph> glyphs(ZEMNumFont* font)
    {
        std::vector<Glyph> out;
        for (CCNode* child : childrenOf(font))
        {
            CCSprite* sprite = dynamic_cast<CCSprite*>(child);
            if (sprite == nullptr)
                continue;
            char c = '?';
            // The texture is tested first, since it marks a digit; the cell then follows from the
            // rectangle's left edge, so 140 / 20 gives '7'. Another texture counts as the point if
            // its rectangle is 8 wide, otherwise as the unit.
            if (sprite->getTexture() == digits)
                c = static_cast<char>('0' + static_cast<int>(sprite->getTextureRect().origin.x / 20));
            else if (sprite->getTextureRect().size.width == 8)
                c = '.';
            else
                c = 'u';
            out.push_back(Glyph{c, sprite->getPosition().x, sprite->getPosition().y});
        }
        // Sorted by x because child order need not be reading order; sprites at the same x keep
        // their child order.
        std::stable_sort(out.begin(), out.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
        return out;
    }
    std::string text(ZEMNumFont* font)
    {
        std::string s;
        for (const Glyph& g : glyphs(font))
            s += g.c;
        return s;
    }
    std::vector<float> xs(ZEMNumFont* font)
    {
        std::vector<float> out;
        for (const Glyph& g : glyphs(font))
            out.push_back(g.x);
        return out;
    }

    CCTexture2D* digits = nullptr;
};

class Probe : public ZEMNumFont
{
public:
    static Probe* make(CCTexture2D* texture)
    {
        Probe* p = new Probe();
        p->init(texture, enNumFontDir_Left);
        p->autorelease();
        return p;
    }
    using ZEMNumFont::getNumItem;
};

} // namespace

TEST_F(NumberFontTest, NewFontShowsZeroFromTheFirstFrame)
{
    ZEMNumFont* font = make(enNumFontDir_Left, false);
    ASSERT_NE(nullptr, font);
    ASSERT_EQ(1u, font->getChildrenCount());
    CCNode* zero = childrenOf(font)[0];
    EXPECT_TRUE(rectOf(zero).equals(CCRect(0, 0, 20, 30)));
    EXPECT_EQ(CCPoint(0, 0), zero->getPosition());
    EXPECT_EQ(CCPoint(0.5f, 0.5f), zero->getAnchorPoint());
    EXPECT_EQ(0, font->getValue());
    EXPECT_FLOAT_EQ(-1, font->getSpace());
}

// A centred or right-aligned number starts from its digit cells without the spacing: three cells
// of 20 make 60, so it begins at -30 or -60, and each later digit stands 19 further on. An unknown
// direction starts at 0, as left does. The sign is not drawn, though getValue() keeps it. The
// smallest long long is included because its magnitude does not fit a positive long long.
TEST_F(NumberFontTest, IntegersAreDrawnByAlignment)
{
    struct Case
    {
        long long value;
        enNumFontDir dir;
        std::string drawn;
        std::vector<float> x;
    } cases[] = {
        {-45, enNumFontDir_Left, "45", {0, 19}},
        {123, enNumFontDir_Center, "123", {-30, -11, 8}},
        {123, enNumFontDir_Right, "123", {-60, -41, -22}},
        {7, static_cast<enNumFontDir>(9), "7", {0}},
        {1234567890123LL, enNumFontDir_Left, "1234567890123", {}},
        {-9223372036854775807LL - 1, enNumFontDir_Left, "9223372036854775808", {}},
    };
    for (const Case& c : cases)
    {
        ZEMNumFont* font = make(c.dir);
        font->setValue(c.value);
        EXPECT_EQ(c.drawn, text(font)) << c.value;
        if (!c.x.empty())
        {
            EXPECT_EQ(c.x, xs(font)) << c.value;
        }
        EXPECT_EQ(c.value, font->getValue());
    }
}

TEST_F(NumberFontTest, FloatsKeepUpToFourDecimalsAndSetThePointLow)
{
    struct Case
    {
        float value;
        std::string drawn;
    } cases[] = {
        {2.5f, "2.5"},  {2.0f, "2"},         {0.125f, "0.125"}, {1.23456f, "1.2346"},
        {-2.5f, "2.5"}, {0.0001f, "0.0001"}, {0.00001f, "0"},   {12.5f, "12.5"},
    };
    for (const Case& c : cases)
    {
        ZEMNumFont* font = make(enNumFontDir_Left);
        font->setFloatValue(c.value);
        EXPECT_EQ(c.drawn, text(font)) << c.value;
    }

    // The digit before the point and the point take the dot's width + 5, less 1.
    ZEMNumFont* font = make(enNumFontDir_Left);
    font->setFloatValue(2.5f);
    std::vector<Glyph> g = glyphs(font);
    ASSERT_EQ(3u, g.size());
    EXPECT_FLOAT_EQ(0, g[0].x);
    // 8 + 5 - 1 = 12 for both steps, so the digit after the point lands at 24.
    EXPECT_FLOAT_EQ(12, g[1].x);
    EXPECT_FLOAT_EQ(-12, g[1].y);
    EXPECT_FLOAT_EQ(24, g[2].x);
    EXPECT_FLOAT_EQ(0, g[2].y);
    for (CCNode* child : childrenOf(font))
        EXPECT_EQ(rectOf(child).size.width == 8 ? 1 : 0, child->getZOrder());

    // Centred: the estimate is 8 + 3 x 19 + 10 = 75 wide.
    font->setDir(enNumFontDir_Center);
    // Half of 75 is 37.5, and the start is cut to a whole -37.
    EXPECT_FLOAT_EQ(-37, glyphs(font)[0].x);
}

TEST_F(NumberFontTest, FloatWithoutAPointPictureStillDraws)
{
    ZEMNumFont* font = make(enNumFontDir_Left, false);
    font->setFloatValue(1.5f);
    EXPECT_EQ("15", text(font));
    // Without a picture the point has no width, but both steps of 0 + 5 - 1 = 4 remain, so the
    // second digit stands at 8.
    EXPECT_EQ((std::vector<float>{0, 8}), xs(font));
}

TEST_F(NumberFontTest, UnitFollowsTheNumberWhileVisible)
{
    ZEMNumFont* font = make(enNumFontDir_Left);
    font->setUOMImage("unit.png");
    font->setValue(7);
    EXPECT_EQ("7u", text(font));
    EXPECT_EQ((std::vector<float>{0, 24}), xs(font));

    font->setUOMVisible(false);
    EXPECT_EQ("7u", text(font)); // no redraw of its own
    // A changed value forces the redraw that applies the hidden state; setting 7 again would leave
    // the sprites alone.
    font->setValue(8);
    EXPECT_EQ("8", text(font));
}

TEST_F(NumberFontTest, UnchangedSettingsDoNotRedraw)
{
    ZEMNumFont* font = make(enNumFontDir_Left);
    font->setValue(42);
    // A redraw builds new sprites, so finding the same first child shows that nothing was redrawn.
    CCNode* first = childrenOf(font)[0];
    font->setValue(42);
    font->setDir(enNumFontDir_Left);
    font->setSpace(-1);
    EXPECT_EQ(first, childrenOf(font)[0]);

    font->setSpace(2);
    EXPECT_NE(first, childrenOf(font)[0]);
    EXPECT_EQ((std::vector<float>{0, 22}), xs(font));
    font->setDir(enNumFontDir_Right);
    EXPECT_EQ((std::vector<float>{-40, -18}), xs(font));
}

TEST_F(NumberFontTest, MissingPicturesTellTheUserAndKeepTheEarlierOnes)
{
    ZEMNumFont* font = make(enNumFontDir_Left);
    font->setDotImage("no/dot.png");
    font->setUOMImage("no/unit.png");
    ASSERT_EQ(2u, boxes.records().size());
    EXPECT_EQ(missingText("no/dot.png"), boxes.records()[0].text);
    EXPECT_EQ(missingText("no/unit.png"), boxes.records()[1].text);
    // The point still appears, so the dot picture set by make() survived the failed load.
    font->setFloatValue(0.5f);
    EXPECT_EQ("0.5", text(font));
}

TEST_F(NumberFontTest, OnlyDigitsPointAndUnitHaveGlyphs)
{
    Probe* probe = Probe::make(digits);
    // Games that derive from the font get the toolkit's sprite type.
    static_assert(std::is_same<decltype(probe->getNumItem(9)), ZEMSprite*>::value, "glyphs are ZEMSprites");
    EXPECT_NE(nullptr, probe->getNumItem(9));
    EXPECT_EQ(nullptr, probe->getNumItem(10));
    EXPECT_EQ(nullptr, probe->getNumItem(11)); // no point picture set
    EXPECT_EQ(nullptr, probe->getNumItem(13));
    EXPECT_EQ(nullptr, probe->getNumItem(-1));
}
