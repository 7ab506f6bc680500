// The stand-in resource pack is complete and fits where the library puts it:
// every file the frame and the toolkit load exists under its exact name, with
// the frame count and the size limits their layouts imply; the lists are GBK
// and carry the attributes their readers take; the enciphered plaza lists
// decode to their XML; the bitmap font and the click sound load.
#include <gtest/gtest.h>

#include "PackCatalogue.h"
#include "commonservice/CommonService.h"
#include "engine/backend/BMFontFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <iconv.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The pack's root comes from the build as a macro, and the path is joined on unchanged, so upper
// and lower case count wherever the file system tells them apart.
std::string Res(const std::string& relative)
{
    return std::string(TAVREL_RESOURCE_DIR) + "/" + relative;
}

// Binary mode keeps the bytes as stored, which the encoding checks and the comparison of decoded
// lists depend on. A file that cannot be opened gives an empty string rather than an error, so
// callers must check for emptiness themselves.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lets unique_ptr release surfaces, so a failed ASSERT, which returns from the test at once, does
// not leak them.
struct SurfaceFree
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The image as RGBA bytes, or null when it does not load.
Picture Load(const std::string& relative)
{
    Picture loaded(IMG_Load(Res(relative).c_str()));
    if (!loaded)
        return nullptr;
    // The conversion makes a second surface and the loaded one is freed on return. Palette and
    // 24-bit images come out with four bytes a pixel too, and RGBA32 means that order in memory on
    // any machine, so PixelAt can read red, green, blue and alpha by index.
    return Picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Takes only surfaces in the layout Load produces and does no bounds check, so x and y must lie
// inside the picture.
SDL_Color PixelAt(const SDL_Surface* s, int x, int y)
{
    // Rows are pitch bytes apart, which may be more than w * 4 because of padding. With a pitch of
    // 48, pixel (2, 1) starts at byte 48 + 8 = 56.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

// The 3 x 3 marker in the bottom-left corner of the frame at x: every one of
// its pixels has the colour, or the marker does not count.
bool MarkerIs(const SDL_Surface* s, int x, int height, SDL_Color want)
{
    // height is the y just below the frame, not always the height of the picture: the expression
    // sheets pass the bottom edge of a cell. For an edge at 40 the rows read are 39, 38 and 37.
    for (int dy = 1; dy <= 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
        {
            SDL_Color c = PixelAt(s, x + dx, height - dy);
            // Opacity is compared with 255 itself; the alpha in want is not looked at.
            if (c.r != want.r || c.g != want.g || c.b != want.b || c.a != 255)
                return false;
        }
    return true;
}

// True when all the bytes are valid in the given encoding. The converted text is thrown away, and
// an encoding that iconv does not know counts as a failure.
bool Converts(const std::string& bytes, const char* from)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv wants a pointer to non-const input and moves it forward, so it works on a copy.
    std::string in = bytes;
    // A two-byte GBK character takes at most three bytes in UTF-8, so the output cannot run out of
    // room and a failure means bad input. The extra 4 keeps the buffer non-empty for empty input.
    std::vector<char> out(bytes.size() * 4 + 4);
    char* src = in.data();
    size_t left = in.size();
    char* dst = out.data();
    size_t room = out.size();
    bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    return ok;
}

class PackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

// The limits apply to one frame, not to the sheet. A title_close.png of four frames, each 10 to 28
// px wide, may be 40 to 112 px wide in steps of 4. A picture that does not load ends the test
// there, while a wrong size is noted and the loop goes on.
TEST_F(PackTest, EveryImageHasItsFrameCountAndFitsItsPlace)
{
    for (const Shape& shape : kShapes)
    {
        SCOPED_TRACE(shape.path);
        Picture picture = Load(shape.path);
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_EQ(picture->w % shape.frames, 0) << "width " << picture->w;
        int frameW = picture->w / shape.frames;
        EXPECT_GE(frameW, shape.minW);
        EXPECT_LE(frameW, shape.maxW);
        EXPECT_GE(picture->h, shape.minH);
        EXPECT_LE(picture->h, shape.maxH);
    }
}

TEST_F(PackTest, ButtonStripsShowTheirStatesInOrder)
{
    const SDL_Color order[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {128, 128, 128, 255}};
    for (const Shape& shape : kShapes)
    {
        // Only four-frame strips carry these state colours; the check box has 2 frames and the
        // number font 10.
        if (shape.frames != 4)
            continue;
        SCOPED_TRACE(shape.path);
        Picture picture = Load(shape.path);
        ASSERT_TRUE(picture);
        int frameW = picture->w / 4;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(MarkerIs(picture.get(), i * frameW, picture->h, order[i])) << "frame " << i;
    }
}

TEST_F(PackTest, ChosenChatTabIsBrightNotGreyedOut)
{
    // A tab's disabled frame is the only sign of the active tab.
    for (const char* tab :
         {"GameCommon/Chat/button/0.png", "GameCommon/Chat/button/1.png", "GameCommon/Chat/button/2.png"})
    {
        SCOPED_TRACE(tab);
        Picture picture = Load(tab);
        ASSERT_TRUE(picture);
        int frameW = picture->w / 4;
        // Both samples are taken in the middle of a frame, 6 rows below the top. With frames 80 px
        // wide they are at x 40 for frame 0 and 3 * 80 + 40 = 280 for frame 3, the disabled one.
        SDL_Color normal = PixelAt(picture.get(), frameW / 2, 6);
        SDL_Color chosen = PixelAt(picture.get(), 3 * frameW + frameW / 2, 6);
        EXPECT_EQ(chosen.a, 255);
        // The margin is on the sum of the three channels: a normal tab of 100, 100, 100 needs a
        // chosen one above 450.
        EXPECT_GT(chosen.r + chosen.g + chosen.b, normal.r + normal.g + normal.b + 150);
    }
}

// The widths of the two top pieces depend on each other. With a right piece of 100 px the left one
// must cover 1345 - 170 = 1175 px, so it needs at least 633 px before scaling.
TEST_F(PackTest, SkinPiecesCloseTheTitleBarAndTheBorders)
{
    Picture left = Load("GameCommon/GameFrame/TavrelSkin/bg_topLeft.png");
    Picture right = Load("GameCommon/GameFrame/TavrelSkin/bg_topRight.png");
    Picture side = Load("GameCommon/GameFrame/TavrelSkin/img_sideols.png");
    ASSERT_TRUE(left && right && side);
    // The left piece starts at screen x 0 scaled 1.858; the right one ends at
    // cw + 65 scaled 1.7 (content 1280 wide): no gap between them.
    EXPECT_GE(1.858 * left->w, 1280 + 65 - 1.7 * right->w);
    // Sides scaled 4.0 cover the 720 px content; the bottom, turned and
    // scaled 7.1, covers the 1278 px between the sides.
    EXPECT_GE(4.0 * side->h, 720);
    // The catalogue fixes this height at 180, which gives exactly 720 and 1278, so there is
    // nothing to spare in either direction.
    EXPECT_GE(7.1 * side->h, 1278);
}

TEST_F(PackTest, ExpressionSheetsMatchTheirListRows)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(Res("GameCommon/Chat/Expression.xml").c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
    tinyxml2::XMLElement* root = doc.FirstChildElement("Expressions");
    ASSERT_NE(root, nullptr);
    std::set<int> shown;
    for (tinyxml2::XMLElement* row = root->FirstChildElement(); row != nullptr; row = row->NextSiblingElement())
    {
        const char* pic = row->Attribute("pic");
        const char* smalPic = row->Attribute("smalPic");
        // Presence is settled first because the values are used below without another check: pic
        // and smalPic build file names and dely goes to atof, none of which may be null.
        ASSERT_TRUE(pic && smalPic && row->Attribute("dely"));
        SCOPED_TRACE(pic);
        int id = 0, state = 0, cols = 0, rows = 0, count = 0, repeat = 0;
        ASSERT_EQ(row->QueryIntAttribute("id", &id), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(row->QueryIntAttribute("iState", &state), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(row->QueryIntAttribute("xCount", &cols), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(row->QueryIntAttribute("yCount", &rows), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(row->QueryIntAttribute("sumCount", &count), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(row->QueryIntAttribute("repeat", &repeat), tinyxml2::XML_SUCCESS);
        EXPECT_GT(std::atof(row->Attribute("dely")), 0.0);
        // These two must stop the test, since the cell size is found by dividing by them.
        ASSERT_GT(cols, 0);
        ASSERT_GT(rows, 0);
        EXPECT_GE(repeat, 1);
        EXPECT_LT(id, 256); // carried as a byte in interactions
        // Only rows in state 1 take a grid place, but the sheet and icon of the others are still
        // checked below.
        if (state == 1)
            shown.insert(id);
        // The last cells of a sheet may stay unused: 4 columns by 2 rows allow any count from 1 to
        // 8.
        EXPECT_TRUE(count >= 1 && count <= cols * rows);

        std::string folder = "GameCommon/Chat/SelfExpression/";
        Picture sheet = Load(folder + pic);
        ASSERT_TRUE(sheet) << IMG_GetError();
        // Cells are cut by integer division: exact multiples, shown unscaled in the preview.
        EXPECT_EQ(sheet->w % cols, 0);
        EXPECT_EQ(sheet->h % rows, 0);
        // In a sheet of 4 columns, cell 5 starts at x 1 * cellW and its bottom edge is at (5 / 4 +
        // 1) * cellH = 2 * cellH. The marker's red numbers the cells in steps of 16, so cell 5 has
        // 80; as a byte it starts again from 0 at cell 16.
        int cellW = sheet->w / cols, cellH = sheet->h / rows;
        EXPECT_LE(cellW, 96);
        EXPECT_LE(cellH, 96);
        // Frames are the first count cells, row-major from the top-left.
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(
                MarkerIs(sheet.get(), i % cols * cellW, (i / cols + 1) * cellH, SDL_Color{Uint8(16 * i), 255, 0, 255}))
                << "cell " << i;

        Picture icon = Load(folder + smalPic);
        ASSERT_TRUE(icon) << IMG_GetError();
        EXPECT_LE(icon->w, 70); // inside the cell background
        EXPECT_LE(icon->h, 70);
    }
    // Ids are grid places: a full grid has no gaps.
    ASSERT_FALSE(shown.empty());
    // The set is sorted, so its last element is the largest id. Ids 0, 1, 2 give 3 against 3; ids
    // 0, 1, 3 give 4 against 3 and fail.
    EXPECT_EQ(*shown.rbegin() + 1, static_cast<int>(shown.size()));
}

// What one list file must hold: the name of its root element and the attributes of each row. Those
// in ints must parse as whole numbers; those in texts need only be present and may be empty.
struct List
{
    const char* path;
    const char* root;
    std::vector<const char*> ints;
    std::vector<const char*> texts;
};

const List kLists[] = {
    {"GameCommon/Chat/QuickChat.xml", "QuickChats", {"id", "iState"}, {"szText"}},
    {"GameCommon/Chat/Expression.xml",
     "Expressions",
     {"id", "iState", "xCount", "yCount", "sumCount", "repeat"},
     {"dely", "pic", "smalPic"}},
    {"GameCommon/Chat/FunnyExpression.xml",
     "FunnyExpressions",
     {"id", "iState", "flyTime", "flyAction", "flyAngleSpeed", "xCount", "yCount", "sumCount", "repeat"},
     {"dely", "smalPic1", "smalPic2", "picFly", "picAction"}},
    {"Common/Bag/GameGoods.xml", "rows", {"id"}, {"GoodsPicture", "name"}},
    {"GameCommon/GameHVPokerTask.xml",
     "GameHVPokerTask",
     {"iId", "iCoinCount", "iStatue"},
     {"szTaskDescription", "szRewardDesCription", "szRewardDesCription2"}},
    {"GamePlaza/Frame/VUNO/Kind.xml", "rows", {"SortID", "KindID"}, {"KindName"}},
    {"GamePlaza/Frame/VUNO/KeyWord.xml", "rows", {}, {"word"}},
    {"GamePlaza/Frame/VUNO/Server.xml", "rows", {"SortID", "KindID", "ServerID"}, {"ServerName"}},
};

TEST_F(PackTest, ListsAreGbkAndEveryRowHasTheReadersAttributes)
{
    for (const List& list : kLists)
    {
        SCOPED_TRACE(list.path);
        std::string bytes = ReadAll(Res(list.path));
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(Converts(bytes, "GBK"));
        // Chinese text in GBK is not valid UTF-8: a list written in UTF-8 by
        // mistake would be read as garbage by the GBK conversion.
        bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        // Pure ASCII is valid in both encodings, so the check below would wrongly fail for a list
        // without Chinese text.
        if (!ascii)
        {
            EXPECT_FALSE(Converts(bytes, "UTF-8"));
        }
        EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark";

        tinyxml2::XMLDocument doc;
        // The parser is given the GBK bytes as they are. That works because the second byte of a
        // GBK character is never below 0x40, so it cannot be taken for a quote, an ampersand or an
        // angle bracket.
        ASSERT_EQ(doc.LoadFile(Res(list.path).c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
        tinyxml2::XMLElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Name(), list.root);
        int rows = 0;
        for (tinyxml2::XMLElement* row = root->FirstChildElement(); row != nullptr; row = row->NextSiblingElement())
        {
            ++rows;
            int value = 0;
            for (const char* name : list.ints)
                EXPECT_EQ(row->QueryIntAttribute(name, &value), tinyxml2::XML_SUCCESS) << name << " in row " << rows;
            for (const char* name : list.texts)
                EXPECT_NE(row->Attribute(name), nullptr) << name << " in row " << rows;
        }
        EXPECT_GE(rows, 3);
    }
    // This literal is GBK at run time, as the list readers expect the files to be.
    EXPECT_NE(ReadAll(Res("GameCommon/Chat/QuickChat.xml")).find("大家好"), std::string::npos);
}

TEST_F(PackTest, QuickPhrasesFillTheirGridAndFitTheButtons)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(Res("GameCommon/Chat/QuickChat.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::set<int> shown;
    for (tinyxml2::XMLElement* row = doc.RootElement()->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement())
    {
        int id = 0, state = 0;
        row->QueryIntAttribute("id", &id);
        row->QueryIntAttribute("iState", &state);
        if (state != 1)
            continue;
        // Hidden phrases were skipped above, so neither the length limit nor the grid rule binds
        // them.
        shown.insert(id);
        // A 140 px button holds 8 characters at 16 px: 16 GBK bytes.
        EXPECT_LE(std::string(row->Attribute("szText")).size(), 16u) << "phrase " << id;
    }
    // This must be an ASSERT: rbegin() on an empty set may not be dereferenced.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(*shown.rbegin() + 1, static_cast<int>(shown.size()));
}

TEST_F(PackTest, EncipheredPlazaListsDecodeToTheirXml)
{
    for (const char* name : {"Kind", "KeyWord", "Server"})
    {
        SCOPED_TRACE(name);
        std::string base = Res(std::string("GamePlaza/Frame/VUNO/") + name);
        std::string zem = ReadAll(base + ".zem");
        ASSERT_FALSE(zem.empty());
        EXPECT_EQ(zem.find("<rows>"), std::string::npos) << "stored in the clear";
        const char* xml = CCommonService::GetListXml((base + ".zem").c_str());
        ASSERT_NE(xml, nullptr);
        // The result is wrapped in a string so that the text is compared and not the pointer.
        EXPECT_EQ(std::string(xml), ReadAll(base + ".xml"));
        // If the .xml file could not be read, an empty result would pass the comparison above;
        // this catches that case.
        EXPECT_FALSE(std::string(xml).empty());
    }
}

TEST_F(PackTest, BitmapFontHasDigitsLettersAndPunctuationOnItsPage)
{
    textbackend::BMFontFile font;
    std::string error;
    ASSERT_TRUE(textbackend::LoadBMFont(Res("GameCommon/GameFrame/roomSetting/futura-48.fnt"), font, &error)) << error;
    ASSERT_EQ(font.pages.size(), 1u);
    // The page name is used as the font loader returns it, without Res, so LoadBMFont has to give
    // a path that can be opened directly.
    Picture page(IMG_Load(font.pages[0].c_str()));
    ASSERT_TRUE(page) << font.pages[0];
    EXPECT_EQ(page->w, font.scaleW);
    EXPECT_EQ(page->h, font.scaleH);
    EXPECT_LE(font.lineHeight, 48);
    std::string wanted = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:;!?-+%()/ ";
    for (char c : wanted)
    {
        SCOPED_TRACE(std::string("glyph '") + c + "'");
        // Glyphs are looked up by character code; the cast keeps a char from turning into a
        // negative key.
        auto it = font.glyphs.find(static_cast<unsigned char>(c));
        ASSERT_NE(it, font.glyphs.end());
        const textbackend::BMGlyph& g = it->second;
        EXPECT_GT(g.xadvance, 0);
        EXPECT_LE(g.x + g.width, page->w);
        EXPECT_LE(g.y + g.height, page->h);
        EXPECT_LE(g.height, font.lineHeight);
        // A space may have an empty picture; only its advance, checked above, moves the text on.
        if (c != ' ')
        {
            EXPECT_GT(g.width, 0);
        }
    }
}

TEST_F(PackTest, ClickIsAShortMp3)
{
    std::string path = Res("Halvorn/Tavrel/Sound/HV_Click_Sound.mp3");
    std::string bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 4u);
    bool id3 = bytes.compare(0, 3, "ID3") == 0;
    // An MP3 without an ID3 tag starts with a frame header, whose first 11 bits are set: 0xFF,
    // then a byte such as 0xFB, where 0xFB & 0xE0 is 0xE0.
    bool frameSync =
        static_cast<unsigned char>(bytes[0]) == 0xFF && (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frameSync);

    // SDL picks its driver in SDL_Init, so this has to come first. The dummy driver lets the test
    // run without a sound card, and a driver already chosen in the environment is kept.
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    // The mixer must be open by now, because the clip is converted to the device's format as it
    // loads.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may have been opened with other values than those asked for, so the length is
    // worked out from the real ones.
    Mix_QuerySpec(&rate, &format, &channels);
    // alen counts converted bytes. At 44100 Hz, one channel and 16 bits, a second is 88200 bytes,
    // so the limits below stand for 1764 and 44100 bytes.
    double seconds = double(chunk->alen) / (rate * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 0.5);
    // The chunk is freed while the mixer is still open, then the mixer is closed, then SDL's
    // audio: the reverse of the order they were set up in.
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
