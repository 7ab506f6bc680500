#include <gtest/gtest.h>

#include "commonservice/CommonService.h"
#include "widgets/ListText.h"
#include "widgets/Tools.h"
#include "../../support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The lists are read relative to the current directory, as from the
// resource pack; each test works in a folder of its own. Literals are GBK at
// run time, so the files written here are GBK as the real lists are.

namespace
{

// Names GBK so that the parser does not take the bytes after it for UTF-8.
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

class ToolsListsTest : public ::testing::Test
{
protected:
    // The old directory is remembered and restored in TearDown, which runs before m_folder is
    // destroyed. The process is therefore no longer inside the folder by then.
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // Replaces a file as a whole and creates its folders. Binary mode keeps the bytes as given,
    // and the temporary stream closes at the end of the statement, so a reader called next sees
    // the complete text.
    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // Wraps the rows in the declaration and the root element. The root's name matters, because
    // rows under another root are not read.
    static void WriteList(const std::string& path, const char* root, const std::string& rows)
    {
        Write(path, std::string(kDecl) + "<" + root + ">\n" + rows + "</" + root + ">\n");
    }

    TempFolder m_folder;
    std::filesystem::path m_previous;
    ZEMTools m_tools;
};

const char* const kQuickChat = "GameCommon/Chat/QuickChat.xml";
const char* const kExpression = "GameCommon/Chat/Expression.xml";
const char* const kFunny = "GameCommon/Chat/FunnyExpression.xml";
const char* const kTask = "GameCommon/GameHVPokerTask.xml";
const char* const kGoods = "Common/Bag/GameGoods.xml";

} // namespace

TEST_F(ToolsListsTest, QuickChatKeepsShownRowsFirstOfAnIdAndReadsOnce)
{
    // Three of the five rows remain: id 1 is hidden and the second id 2 comes too late, which
    // leaves 0, 2 and 5.
    WriteList(kQuickChat, "QuickChats",
              "<QuickChat id=\"2\" iState=\"1\" szText=\"大家好！\"/>\n"
              "<QuickChat id=\"1\" iState=\"0\" szText=\"hidden\"/>\n"
              "<Other id=\"0\" iState=\"1\" szText=\"a &amp; b\"/>\n"
              "<QuickChat id=\"2\" iState=\"1\" szText=\"second of id 2\"/>\n"
              "<QuickChat id=\"5\" iState=\"1\"/>\n");
    auto* list = m_tools.GetQuickChatList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    auto it = list->begin(); // ascending ids
    EXPECT_EQ(it->first, 0u);
    EXPECT_STREQ(it->second.szText, "a & b") << "a row of another name is a row";
    ++it;
    EXPECT_EQ(it->second.id, 2);
    EXPECT_EQ(it->second.iState, 1);
    // The file holds GBK, but these are the UTF-8 bytes of the same text: this list is converted
    // while it is read.
    EXPECT_STREQ(it->second.szText, "\xE5\xA4\xA7\xE5\xAE\xB6\xE5\xA5\xBD\xEF\xBC\x81");
    EXPECT_EQ(it->second.pButton, nullptr);
    ++it;
    EXPECT_EQ(it->second.szText, nullptr) << "absent text";

    // Filled once: a changed or removed file is not read again, and the
    // records (which the panels point into) stay where they are.
    tagQuickChat* record = &(*list)[2];
    std::filesystem::remove(kQuickChat);
    EXPECT_EQ(m_tools.GetQuickChatList(), list);
    EXPECT_EQ(&(*list)[2], record);
    EXPECT_EQ(list->size(), 3u);
}

// Takes four readers through the same four files: missing, malformed, without a kept row, and with
// one. Only the last may count as read.
TEST_F(ToolsListsTest, MapListsAreReadAgainUntilTheyHoldARecord)
{
    using Reader = bool (*)(ZEMTools&);
    // One reader with its file. The lambdas capture nothing and so convert to the plain function
    // pointer, and they return true only for a list of exactly one record.
    struct Case
    {
        const char* path;
        const char* root;
        const char* hiddenRow; // kept by no reader that filters on iState
        const char* shownRow;
        Reader readsOne;
    };
    // The expression's hidden row has iState 2, so being non-zero is not enough to be shown. The
    // task list does not filter, so its hidden row is empty and its shown row has state 0.
    const Case cases[] = {
        {kQuickChat, "QuickChats", "<r id=\"1\" iState=\"0\"/>", "<r id=\"1\" iState=\"1\"/>",
         [](ZEMTools& t)
         {
             auto* l = t.GetQuickChatList();
             return l && l->size() == 1;
         }},
        {kExpression, "Expressions", "<r id=\"1\" iState=\"2\"/>", "<r id=\"1\" iState=\"1\"/>",
         [](ZEMTools& t)
         {
             auto* l = t.GetExpreesionList();
             return l && l->size() == 1;
         }},
        {kFunny, "FunnyExpressions", "<r id=\"1\" iState=\"0\"/>", "<r id=\"1\" iState=\"1\"/>",
         [](ZEMTools& t)
         {
             auto* l = t.GetFunyExpressionList();
             return l && l->size() == 1;
         }},
        {kTask, "GameHVPokerTask", "", "<r iId=\"1\" iStatue=\"0\"/>",
         [](ZEMTools& t)
         {
             auto* l = t.GetTaskList();
             return l && l->size() == 1;
         }},
    };
    for (const Case& c : cases)
    {
        // The same object goes through all four steps, so the final success also proves that no
        // earlier failure was remembered.
        ZEMTools tools;
        EXPECT_FALSE(c.readsOne(tools)) << c.path << ": missing file";
        // The text breaks off inside the row's tag. The row is otherwise complete and shown, so
        // taking it from the partial tree would be noticed.
        Write(c.path, std::string(kDecl) + "<" + c.root + "><r id=\"1\" iState=\"1\"");
        EXPECT_FALSE(c.readsOne(tools)) << c.path << ": malformed file";
        WriteList(c.path, c.root, c.hiddenRow);
        EXPECT_FALSE(c.readsOne(tools)) << c.path << ": no kept rows";
        WriteList(c.path, c.root, c.shownRow);
        EXPECT_TRUE(c.readsOne(tools)) << c.path << ": read again and filled";
    }
    // Unloadable files give null; a loaded file without rows, an empty map.
    std::filesystem::remove(kQuickChat);
    EXPECT_EQ(m_tools.GetQuickChatList(), nullptr);
    Write(kQuickChat, "<QuickChats><r id=\"1\" iState=\"1\"></QuickChats>");
    EXPECT_EQ(m_tools.GetQuickChatList(), nullptr);
    WriteList(kQuickChat, "QuickChats", "<r id=\"1\" iState=\"0\"/>");
    ASSERT_NE(m_tools.GetQuickChatList(), nullptr);
    EXPECT_TRUE(m_tools.GetQuickChatList()->empty());
    // The list is still empty after the hidden row, so this file really is read.
    WriteList(kQuickChat, "WrongRoot", "<r id=\"1\" iState=\"1\"/>");
    ASSERT_NE(m_tools.GetQuickChatList(), nullptr);
    EXPECT_TRUE(m_tools.GetQuickChatList()->empty()) << "rows under another root are not read";
}

TEST_F(ToolsListsTest, ExpressionAndFunnyExpressionRecordsCarryEveryField)
{
    // The second row repeats id 3 and is dropped, and the third has no id and lands under 0. That
    // makes two records.
    WriteList(kExpression, "Expressions",
              "<Expression id=\"3\" iState=\"1\" xCount=\"4\" yCount=\"2\" sumCount=\"8\" repeat=\"3\" "
              "dely=\"0.08\" pic=\"笑.png\" smalPic=\"s.png\"/>\n"
              "<Expression id=\"3\" iState=\"1\" xCount=\"9\" pic=\"later.png\"/>\n"
              "<Expression iState=\"1\"/>\n");
    auto* expressions = m_tools.GetExpreesionList();
    ASSERT_NE(expressions, nullptr);
    ASSERT_EQ(expressions->size(), 2u);
    const tagExpreesion& bare = expressions->at(0); // absent numbers read as 0
    // The combined value is 0 only if each of the four is 0.
    EXPECT_EQ(bare.xCount | bare.yCount | bare.sumCount | bare.repeat, 0);
    EXPECT_EQ(bare.dely, 0.0f);
    EXPECT_EQ(bare.pic, nullptr);
    const tagExpreesion& e = expressions->at(3);
    EXPECT_EQ(e.id, 3);
    EXPECT_EQ(e.xCount, 4) << "first row of an id stays";
    EXPECT_EQ(e.yCount, 2);
    EXPECT_EQ(e.sumCount, 8);
    EXPECT_EQ(e.repeat, 3);
    EXPECT_FLOAT_EQ(e.dely, 0.08f);
    // UTF-8 again, converted from the GBK in the file.
    EXPECT_STREQ(e.pic, "\xE7\xAC\x91.png");
    EXPECT_STREQ(e.smalPic, "s.png");
    // These pointers have no attribute in the file and must start as null.
    EXPECT_EQ(e.pImage, nullptr);
    EXPECT_EQ(e.pButton, nullptr);
    EXPECT_EQ(e.pFlag, nullptr);
    EXPECT_EQ(e.pAnimation, nullptr);

    // The second row repeats id 7 with another flyTime, so a value of 99 below would mean that the
    // later row had won.
    WriteList(kFunny, "FunnyExpressions",
              "<F id=\"7\" iState=\"1\" flyTime=\"2\" flyAction=\"1\" flyAngleSpeed=\"90\" xCount=\"5\" "
              "yCount=\"1\" sumCount=\"5\" repeat=\"2\" dely=\"0.125\" smalPic1=\"a\" smalPic2=\"b\" "
              "picFly=\"飞\" picAction=\"d\"/>\n"
              "<F id=\"7\" iState=\"1\" flyTime=\"99\"/>\n");
    auto* funny = m_tools.GetFunyExpressionList();
    ASSERT_NE(funny, nullptr);
    ASSERT_EQ(funny->size(), 1u);
    const tagFunyExpreesion& f = funny->at(7);
    EXPECT_EQ(f.flyTime, 2);
    EXPECT_EQ(f.flyAction, 1);
    EXPECT_EQ(f.flyAngleSpeed, 90);
    EXPECT_EQ(f.xCount, 5);
    EXPECT_EQ(f.yCount, 1);
    EXPECT_EQ(f.sumCount, 5);
    EXPECT_EQ(f.repeat, 2);
    EXPECT_FLOAT_EQ(f.dely, 0.125f);
    EXPECT_STREQ(f.smalPic1, "a");
    EXPECT_STREQ(f.smalPic2, "b");
    EXPECT_STREQ(f.picFly, "\xE9\xA3\x9E");
    EXPECT_STREQ(f.picAction, "d");
    EXPECT_EQ(f.iReserved1 | f.iReserved2 | f.iReserved3, 0);
}

TEST_F(ToolsListsTest, TasksKeepEveryStateAndTheFirstRowOfAnId)
{
    // The third row has id 2 again with 999 coins, and the 500 of the first must stay. States 0, 3
    // and absent show that no row is filtered out by its state.
    WriteList(kTask, "GameHVPokerTask",
              "<Task iId=\"2\" szTaskDescription=\"赢一局\" szRewardDesCription=\"r1\" "
              "szRewardDesCription2=\"r2\" iCoinCount=\"500\" iStatue=\"0\"/>\n"
              "<Task iId=\"1\" iCoinCount=\"10\" iStatue=\"3\"/>\n"
              "<Task iId=\"2\" iCoinCount=\"999\"/>\n");
    auto* tasks = m_tools.GetTaskList();
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->size(), 2u);
    const tagfTask& t = tasks->at(2);
    EXPECT_EQ(t.iId, 2);
    EXPECT_EQ(t.iCoinCount, 500);
    EXPECT_EQ(t.iStatue, 0);
    EXPECT_STREQ(t.szTaskDescription, "\xE8\xB5\xA2\xE4\xB8\x80\xE5\xB1\x80");
    EXPECT_STREQ(t.szRewardDesCription, "r1");
    EXPECT_STREQ(t.szRewardDesCription2, "r2");
    EXPECT_EQ(tasks->at(1).iStatue, 3);
    EXPECT_EQ(tasks->at(1).szTaskDescription, nullptr);
}

TEST_F(ToolsListsTest, GoodsAreKeyedByTheLow16BitsAndTheLaterRowWins)
{
    EXPECT_EQ(m_tools.GetGoodInfo(1), nullptr) << "missing file";
    Write(kGoods, "<rows><row id=\"1\"></rows>");
    EXPECT_EQ(m_tools.GetGoodInfo(1), nullptr) << "malformed file";

    // 65537 is 65536 + 1, so its low 16 bits are 1 and the first two rows share a key. Unlike in
    // the other keyed lists the later row replaces the earlier one, which gives "one.png" and, for
    // id 4, "four again".
    WriteList(kGoods, "rows",
              "<row id=\"65537\" GoodsPicture=\"big.png\" name=\"大\"/>\n"
              "<row id=\"1\" GoodsPicture=\"one.png\" name=\"一\"/>\n"
              "<row id=\"4\" name=\"four\"/>\n"
              "<row id=\"4\" GoodsPicture=\"four.png\" name=\"four again\"/>\n");
    CGoodInfo* one = m_tools.GetGoodInfo(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->id, 1);
    EXPECT_STREQ(one->GoodsPicture, "one.png");
    EXPECT_STREQ(one->name, "\xE4\xB8\x80");
    EXPECT_STREQ(m_tools.GetGoodInfo(4)->name, "four again");

    // An id that matches no row gets a new empty record of its own.
    for (unsigned long id : {65537ul, 999ul})
    {
        CGoodInfo* empty = m_tools.GetGoodInfo(id);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->id, 0);
        EXPECT_EQ(empty->GoodsPicture, nullptr);
        EXPECT_EQ(empty->name, nullptr);
        EXPECT_NE(empty, one);
        // The empty record is stored, so asking again gives the same one.
        EXPECT_EQ(m_tools.GetGoodInfo(id), empty);
    }
    // Adding the empty records has not moved the existing one, so pointers handed out earlier
    // still hold.
    EXPECT_EQ(m_tools.GetGoodInfo(1), one);
}

TEST_F(ToolsListsTest, GoodsFileWithoutRowsIsNotReadAgainOnceAsked)
{
    WriteList(kGoods, "rows", "");
    // Asking puts an empty record for 5 into the list. From then on the list is not empty, and the
    // row written next is not looked at.
    CGoodInfo* first = m_tools.GetGoodInfo(5);
    ASSERT_NE(first, nullptr);
    WriteList(kGoods, "rows", "<row id=\"5\" name=\"late\"/>");
    EXPECT_EQ(m_tools.GetGoodInfo(5), first);
    EXPECT_EQ(first->name, nullptr);
}

TEST_F(ToolsListsTest, PlazaListsPreferTheEncipheredFormAndKeepAnsiText)
{
    const std::string dir = "GamePlaza/Frame/VUNO/";
    std::filesystem::create_directories(dir);
    // Both forms exist with different rows, so the result shows which was read: SortID 1 and 2
    // come from the enciphered file, 9 from the plain one.
    ASSERT_TRUE(CCommonService::WriteListFile(
        dir + "Kind.zem", std::string(kDecl) + "<rows><r SortID=\"1\" KindID=\"200\" KindName=\"斗地主\"/>"
                                               "<r SortID=\"2\" KindID=\"200\" KindName=\"斗地主\"/></rows>"));
    WriteList(dir + "Kind.xml", "rows", "<r SortID=\"9\" KindID=\"9\" KindName=\"from xml\"/>");
    auto* kinds = m_tools.GetHVVUNOGameKindList();
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->size(), 2u) << "repeated rows are all kept";
    EXPECT_EQ((*kinds)[0].SortID, 1);
    EXPECT_EQ((*kinds)[1].SortID, 2);
    EXPECT_EQ((*kinds)[0].KindID, 200);
    // Compared with a literal, which is GBK at run time. The keyed lists above are checked against
    // UTF-8 bytes instead.
    EXPECT_EQ((*kinds)[0].KindName, "斗地主") << "left in the ANSI code page";

    // No ".zem": the ".xml" form is read.
    WriteList(dir + "KeyWord.xml", "rows", "<r word=\"麻将\"/><r/>");
    auto* words = m_tools.GetHVVUNOKeyWordList();
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[0].word, "麻将");
    EXPECT_EQ((*words)[1].word, "") << "absent text";

    // A ".zem" the service cannot read falls back to the ".xml" form.
    Write(dir + "Server.zem", "not enciphered");
    WriteList(dir + "Server.xml", "rows", "<r SortID=\"3\" KindID=\"4\" ServerID=\"5\" ServerName=\"一区\"/>");
    auto* servers = m_tools.GetHVVUNOServerList();
    ASSERT_EQ(servers->size(), 1u);
    EXPECT_EQ((*servers)[0].SortID, 3);
    EXPECT_EQ((*servers)[0].KindID, 4);
    EXPECT_EQ((*servers)[0].ServerID, 5);
    EXPECT_EQ((*servers)[0].ServerName, "一区");
}

TEST_F(ToolsListsTest, UnreadablePlazaListsAreEmptyNeverNull)
{
    // These pointers are kept for later: the kind list must be filled in place, in the same
    // object.
    auto* kinds = m_tools.GetHVVUNOGameKindList();
    auto* words = m_tools.GetHVVUNOKeyWordList();
    auto* servers = m_tools.GetHVVUNOServerList();
    ASSERT_NE(kinds, nullptr);
    ASSERT_NE(words, nullptr);
    ASSERT_NE(servers, nullptr);
    EXPECT_TRUE(kinds->empty() && words->empty() && servers->empty());
    const std::string dir = "GamePlaza/Frame/VUNO/";
    Write(dir + "Server.xml", "<rows><r ServerID=\"1\"></rows>");
    EXPECT_TRUE(m_tools.GetHVVUNOServerList()->empty()) << "malformed file";

    // Read again while empty; a deciphered text counts as loaded even when
    // it does not parse completely.
    ASSERT_TRUE(CCommonService::WriteListFile(dir + "Kind.zem", "<rows><r SortID=\"1\"/><r SortID=\"2\""));
    EXPECT_EQ(m_tools.GetHVVUNOGameKindList(), kinds);
    ASSERT_FALSE(kinds->empty());
    EXPECT_EQ((*kinds)[0].SortID, 1);
}

TEST_F(ToolsListsTest, ListPathThatIsNoRegularFileReadsAsMissing)
{
    // A directory makes the parser's file loader ask for a size of LONG_MAX,
    // and a FIFO without a writer would block the game.
    const std::string plaza = "GamePlaza/Frame/VUNO/";
    // Puts a directory exactly where each keyed list's file should be.
    for (const char* path : {kQuickChat, kExpression, kFunny, kTask, kGoods})
        std::filesystem::create_directories(path);
    std::filesystem::create_directories(plaza + "Kind.xml");
    std::filesystem::create_directories(plaza + "KeyWord.zem");
    WriteList(plaza + "KeyWord.xml", "rows", "<r word=\"fallback\"/>");
    // Opening this for reading would wait for a writer, so the kind of file has to be checked
    // before it is opened.
    ASSERT_EQ(mkfifo((plaza + "Server.xml").c_str(), 0600), 0);

    EXPECT_EQ(m_tools.GetQuickChatList(), nullptr);
    EXPECT_EQ(m_tools.GetExpreesionList(), nullptr);
    EXPECT_EQ(m_tools.GetFunyExpressionList(), nullptr);
    EXPECT_EQ(m_tools.GetTaskList(), nullptr);
    EXPECT_EQ(m_tools.GetGoodInfo(1), nullptr);
    EXPECT_TRUE(m_tools.GetHVVUNOGameKindList()->empty());
    EXPECT_TRUE(m_tools.GetHVVUNOServerList()->empty());
    ASSERT_EQ(m_tools.GetHVVUNOKeyWordList()->size(), 1u) << "a directory at the .zem path is no .zem file";
    EXPECT_EQ((*m_tools.GetHVVUNOKeyWordList())[0].word, "fallback");

    // A file put there later is read: the path was only missing.
    std::filesystem::remove(kQuickChat);
    WriteList(kQuickChat, "QuickChats", "<r id=\"1\" iState=\"1\"/>");
    ASSERT_NE(m_tools.GetQuickChatList(), nullptr);
    EXPECT_EQ(m_tools.GetQuickChatList()->size(), 1u);
}

TEST_F(ToolsListsTest, RealListsOfAnyLengthAreRead)
{
    // GBK names whose lead bytes a UTF-8 reading would take the closing quote with.
    std::string goods;
    for (int id = 1; id <= 40; ++id)
        goods += "<row id=\"" + std::to_string(id) + "\" name=\"金币\" GoodsPicture=\"Common/Bag/goods_" +
                 std::to_string(id) + ".png\"/>\n";
    WriteList(kGoods, "rows", goods);
    CGoodInfo* last = m_tools.GetGoodInfo(40);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->name, "\xE9\x87\x91\xE5\xB8\x81");
    EXPECT_STREQ(last->GoodsPicture, "Common/Bag/goods_40.png");

    std::string phrases;
    for (int id = 0; id < 40; ++id)
        phrases += "<QuickChat id=\"" + std::to_string(id) + "\" iState=\"1\" szText=\"大家好\"/>\n";
    WriteList(kQuickChat, "QuickChats", phrases);
    auto* chats = m_tools.GetQuickChatList();
    ASSERT_NE(chats, nullptr);
    ASSERT_EQ(chats->size(), 40u);
    EXPECT_STREQ(chats->at(39).szText, "\xE5\xA4\xA7\xE5\xAE\xB6\xE5\xA5\xBD");

    // UTF-8 with a byte order mark and no declaration.
    Write(kTask, "\xEF\xBB\xBF<GameHVPokerTask>\r\n<t iId=\"3\" iCoinCount=\"7\"/>\r\n</GameHVPokerTask>\r\n");
    ASSERT_NE(m_tools.GetTaskList(), nullptr);
    EXPECT_EQ(m_tools.GetTaskList()->at(3).iCoinCount, 7);

    // Rows a few levels deep and commented-out rows by the hundred.
    std::string commented = "<!--\n";
    for (int i = 0; i < 500; ++i)
        commented += "<r id=\"9\" iState=\"1\"><old/></r>\n";
    WriteList(kFunny, "FunnyExpressions",
              commented + "-->\n<r id=\"1\" iState=\"1\"><a><b><c/></b></a></r>\r\n<r id=\"2\" iState=\"1\"/>");
    ASSERT_NE(m_tools.GetFunyExpressionList(), nullptr);
    EXPECT_EQ(m_tools.GetFunyExpressionList()->size(), 2u);

    // As many rows as the size bound holds; one byte more is no list.
    const std::string head = std::string(kDecl) + "<Expressions>\n";
    const std::string tail = "</Expressions>\n";
    std::string rows;
    int count = 0;
    for (;; ++count)
    {
        const std::string row = "<r id=\"" + std::to_string(count) + "\" iState=\"1\" pic=\"p.png\"/>\n";
        if (head.size() + rows.size() + row.size() + tail.size() > kMaxListTextBytes)
            break;
        rows += row;
    }
    rows.append(kMaxListTextBytes - head.size() - rows.size() - tail.size(), '\n');
    Write(kExpression, head + rows + tail);
    ASSERT_NE(m_tools.GetExpreesionList(), nullptr);
    EXPECT_EQ(m_tools.GetExpreesionList()->size(), static_cast<std::size_t>(count));
    Write(kExpression, head + rows + " " + tail);
    ZEMTools fresh;
    EXPECT_EQ(fresh.GetExpreesionList(), nullptr);
}

TEST_F(ToolsListsTest, HostileListsAreReadOrRefusedWithoutHarm)
{
    // Each text as a file and a deciphered text for every reader; a crash or
    // a hang here fails the test.
    auto upTo = [](std::string text, const std::string& piece)
    {
        while (text.size() + piece.size() <= kMaxListTextBytes)
            text += piece;
        return text;
    };
    std::string attributes = "<QuickChats k='&#x' k2=\"x;'><r id='1' iState='1'";
    for (int i = 0; attributes.size() < kMaxListTextBytes - 64; ++i)
        attributes += " a" + std::to_string(i) + "=''";
    std::string distinct = "<QuickChats><r id='1' iState='1'";
    for (int i = 0; distinct.size() < kMaxListTextBytes - 64; ++i)
        distinct += " a" + std::to_string(i) + "=''";
    std::string balanced = "<QuickChats>";
    for (int i = 0; i < 100000; ++i)
        balanced += "<r>";
    for (int i = 0; i < 100000; ++i)
        balanced += "</r>";
    balanced += "</QuickChats>";
    struct Case
    {
        const char* what;
        std::string text;
        bool loads; // as a file: a list, else null
    };
    const Case cases[] = {
        {"a character reference across a quote and '>', then nesting", upTo("<QuickChats k='&#x' k2=\"x;'>", "<row>"),
         false},
        {"the same, then one element of a hundred thousand attributes", attributes + "/></QuickChats>", false},
        {"declarations that never end", upTo("", "<?xml "), false},
        {"nesting never closed", upTo("<QuickChats>", "<r>"), false},
        {"nesting closed again", balanced, true},
        {"a row of a hundred thousand names", distinct + "/></QuickChats>", true},
        {"one name given a hundred thousand times", upTo("<QuickChats><r id='1' iState='1'", " a=''"), false},
    };
    const std::string dir = "GamePlaza/Frame/VUNO/";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases)
    {
        ASSERT_LE(c.text.size(), kMaxListTextBytes) << c.what;
        ZEMTools tools;
        Write(kQuickChat, c.text);
        EXPECT_EQ(tools.GetQuickChatList() != nullptr, c.loads) << c.what;
        ASSERT_TRUE(CCommonService::WriteListFile(dir + "Kind.zem", c.text));
        EXPECT_TRUE(tools.GetHVVUNOGameKindList()->empty()) << c.what;
        Write(dir + "Server.xml", c.text);
        EXPECT_TRUE(tools.GetHVVUNOServerList()->empty()) << c.what;
    }
}
