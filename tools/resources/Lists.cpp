// The XML lists, in GBK: every narrow literal here reaches the program as
// GBK bytes (-fexec-charset=GBK), which is what the list readers expect.
#include "Lists.h"

#include "Generator.h"
#include "Pack.h"

#include "commonservice/CommonService.h"

#include <stdexcept>
#include <string>

// Lists.h declares this extern, which gives the const array external linkage so that
// DrawGameImages can use it. The closing slash is needed because file names are appended directly.
const char kFunnyFolder[] = "GameCommon/Chat/FunnyExpression/";

namespace
{

// The encoding named here must agree with the bytes of the literals; changing the execution
// charset means changing this too.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

// Makes text fit for a double-quoted attribute value. It works in a single pass over the input, so
// the ampersands it adds are not escaped again. Going byte by byte does not harm GBK text, because
// the second byte of a GBK character is 0x40 or higher and none of the four escaped characters is.
// Single quotes can stay, since Attr quotes with double ones.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One row element; attributes in the order given.
class Row
{
public:
    // Element and attribute names are written as given; only values are escaped, so names must
    // already be valid XML.
    explicit Row(const char* element) : m_text(std::string("  <") + element) {}
    // Returns the row itself so that calls chain. Repeating a name would write the attribute
    // twice, which XML forbids.
    Row& Attr(const char* name, const std::string& value)
    {
        m_text += std::string(" ") + name + "=\"" + Escaped(value) + "\"";
        return *this;
    }
    Row& Attr(const char* name, int value) { return Attr(name, std::to_string(value)); }
    // Closes the element in the returned copy only; m_text itself stays open.
    std::string Done() const { return m_text + "/>\n"; }

private:
    std::string m_text;
};

// Wraps finished rows in the declaration and root element. rows is inserted without escaping, so
// it must come from Row::Done; an empty string gives a root without children.
std::string Document(const char* root, const std::string& rows)
{
    return std::string(kDeclaration) + "<" + root + ">\n" + rows + "</" + root + ">\n";
}

// iState goes into the list unchanged. The one row with 0 is phrase 10, whose text says it is out
// of use.
struct Phrase
{
    int id;
    int iState;
    const char* text;
};

// Ids are grid places (two to a row), so they run from 0 without gaps; every
// phrase fits a 140 px button at 16 px (at most 8 characters).
const Phrase kPhrases[] = {
    {0, 1, "大家好！"},       {1, 1, "快点出牌吧！"},   {2, 1, "你的牌打得太好了"}, {3, 1, "决战到天亮！"},
    {4, 1, "又断线了，郁闷"}, {5, 1, "和你合作真愉快"}, {6, 1, "我先走了，再见"},   {7, 1, "再来一局"},
    {8, 1, "专心玩游戏吧"},   {9, 1, "交个朋友吧"},     {10, 0, "（停用的短语）"},
};

// coins repeats in figures what the reward text promises, so both change together: task 2 says 500
// in each. Task 4 rewards an item instead of coins and therefore has 0.
struct Task
{
    int iId;
    const char* description;
    const char* reward;
    const char* reward2;
    int coins;
    int statue;
};

const Task kTasks[] = {
    {1, "完成3局游戏", "奖励200金币", "每日一次", 200, 0},
    {2, "赢得5局游戏", "奖励500金币", "每日一次", 500, 0},
    {3, "打出一次同花顺", "奖励1000金币", "每周一次", 1000, 0},
    {4, "连续登录7天", "奖励喇叭1个", "每周一次", 0, 1},
};

struct Kind
{
    int sortId;
    int kindId;
    const char* name;
};

// The kindId values are what kServers refers to, so a kind that is removed or renumbered here
// needs the same change there.
const Kind kKinds[] = {
    {1, 100, "斗地主"}, {2, 101, "德州扑克"}, {3, 102, "升级"}, {4, 103, "跑得快"}, {5, 104, "四川麻将"},
};

const char* const kKeyWords[] = {"德州", "斗地主", "麻将", "比赛", "新手"};

struct Server
{
    int sortId;
    int kindId;
    int serverId;
    const char* name;
};

// Each kindId must exist in kKinds. sortId restarts at 1 within a kind, and serverId follows from
// both: 1000 + 100 * (kindId - 100) + sortId, so the second server of kind 101 is 1102.
const Server kServers[] = {
    {1, 100, 1001, "新手场"},     {2, 100, 1002, "初级场"},     {3, 100, 1003, "高级场"},
    {1, 101, 1101, "德州练习场"}, {2, 101, 1102, "德州百人场"}, {1, 104, 1401, "麻将休闲场"},
};

// Writes one list twice from the same text, as plain XML and enciphered. Prepare comes first
// because WriteListFile takes a full path whose folder should exist.
void WritePlaza(Pack& pack, const char* name, const std::string& xml)
{
    std::string base = std::string("GamePlaza/Frame/VUNO/") + name;
    pack.WriteFile(base + ".xml", xml);
    // Enciphered the way the common service module reads it back.
    std::string zem = pack.Prepare(base + ".zem");
    if (!CCommonService::WriteListFile(zem, xml))
        throw std::runtime_error("cannot write " + zem);
    // WriteListFile bypasses the pack, so the file is recorded by hand, and only after it was
    // written. WriteFile already did this for the XML.
    pack.Record(base + ".zem");
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep
// references to its rows. Values follow the field order of ExpressionRow. sumCount must not exceed
// xCount * yCount: expression 8 uses 10 of its 4 x 3 = 12 cells, leaving two spare. Row 12 has
// iState 0 and comes after the three full rows of places.
const std::vector<ExpressionRow>& Expressions()
{
    // Ids are grid places (four to a row): twelve expressions fill three rows.
    static const std::vector<ExpressionRow> rows = {
        {0, 1, 4, 2, 8, 2, "0.1", "e00.png", "e00_s.png", 0xF0C040},
        {1, 1, 4, 2, 6, 3, "0.08", "e01.png", "e01_s.png", 0xF08040},
        {2, 1, 4, 1, 4, 2, "0.12", "e02.png", "e02_s.png", 0x60C060},
        {3, 1, 3, 2, 6, 2, "0.1", "e03.png", "e03_s.png", 0x40A0E0},
        {4, 1, 3, 2, 5, 3, "0.15", "e04.png", "e04_s.png", 0xC060E0},
        {5, 1, 5, 1, 5, 2, "0.1", "e05.png", "e05_s.png", 0xE05070},
        {6, 1, 4, 2, 7, 2, "0.09", "e06.png", "e06_s.png", 0x50D0C0},
        {7, 1, 2, 2, 4, 3, "0.14", "e07.png", "e07_s.png", 0xD0D050},
        {8, 1, 4, 3, 10, 1, "0.08", "e08.png", "e08_s.png", 0xA08060},
        {9, 1, 3, 1, 3, 3, "0.15", "e09.png", "e09_s.png", 0x8090F0},
        {10, 1, 4, 2, 8, 2, "0.1", "e10.png", "e10_s.png", 0xF0A0C0},
        {11, 1, 6, 1, 6, 2, "0.11", "e11.png", "e11_s.png", 0x90E070},
        {12, 0, 4, 2, 8, 1, "0.1", "e12.png", "e12_s.png", 0x909090},
    };
    return rows;
}

// Both DrawGameImages and WriteLists read this table, which keeps each sheet's grid equal to the
// one its list entry states. The values are positional, so a field added to FunnyRow in the middle
// shifts the rest: row 1 reads flyTime 2, flyAction 1, flyAngleSpeed 180, then a 4 x 2 grid of 8
// frames.
const std::vector<FunnyRow>& FunnyExpressions()
{
    static const std::vector<FunnyRow> rows = {
        {0, 1, 1, 0, 360, 4, 1, 4, 1, "0.1", "f00_a.png", "f00_b.png", "f00_fly.png", "f00_act.png", 0xF06040},
        {1, 1, 2, 1, 180, 4, 2, 8, 1, "0.08", "f01_a.png", "f01_b.png", "f01_fly.png", "f01_act.png", 0x40B0F0},
        {2, 1, 1, 0, 720, 3, 1, 3, 2, "0.12", "f02_a.png", "f02_b.png", "f02_fly.png", "f02_act.png", 0xF0D040},
        {3, 0, 1, 1, 360, 4, 1, 4, 1, "0.1", "f03_a.png", "f03_b.png", "f03_fly.png", "f03_act.png", 0x909090},
    };
    return rows;
}

// The id doubles as the mark drawn on the icon, and the picture name is used both for saving the
// icon and in the goods list.
const std::vector<GoodsRow>& Goods()
{
    static const std::vector<GoodsRow> rows = {
        {1, "goods_1.png", "金币袋", 0xC09030}, {2, "goods_2.png", "喇叭", 0x3080C0},
        {3, "goods_3.png", "记牌器", 0x40A060}, {4, "goods_4.png", "双倍卡", 0xC04050},
        {5, "goods_5.png", "踢人卡", 0x8050B0}, {6, "goods_6.png", "改名卡", 0x508090},
    };
    return rows;
}

// Turns each table into row elements, wraps them with Document and writes the result: game lists
// through WriteFile, plaza lists through WritePlaza. One string collects the rows of every list,
// so it must be cleared before the next one, or the earlier rows would turn up there as well. A
// failed write throws and leaves the later lists unwritten.
void WriteLists(Pack& pack)
{
    std::string rows;
    for (const Phrase& p : kPhrases)
        rows += Row("QuickChat").Attr("id", p.id).Attr("iState", p.iState).Attr("szText", p.text).Done();
    pack.WriteFile("GameCommon/Chat/QuickChat.xml", Document("QuickChats", rows));

    rows.clear();
    // hue is left out on purpose here and in the next two lists: it only serves the drawing code.
    for (const ExpressionRow& e : Expressions())
        rows += Row("Expression")
                    .Attr("id", e.id)
                    .Attr("iState", e.iState)
                    .Attr("xCount", e.xCount)
                    .Attr("yCount", e.yCount)
                    .Attr("sumCount", e.sumCount)
                    .Attr("repeat", e.repeat)
                    .Attr("dely", e.dely)
                    .Attr("pic", e.pic)
                    .Attr("smalPic", e.smalPic)
                    .Done();
    pack.WriteFile("GameCommon/Chat/Expression.xml", Document("Expressions", rows));

    rows.clear();
    for (const FunnyRow& f : FunnyExpressions())
        rows += Row("FunnyExpression")
                    .Attr("id", f.id)
                    .Attr("iState", f.iState)
                    .Attr("flyTime", f.flyTime)
                    .Attr("flyAction", f.flyAction)
                    .Attr("flyAngleSpeed", f.flyAngleSpeed)
                    .Attr("xCount", f.xCount)
                    .Attr("yCount", f.yCount)
                    .Attr("sumCount", f.sumCount)
                    .Attr("repeat", f.repeat)
                    .Attr("dely", f.dely)
                    .Attr("smalPic1", f.smalPic1)
                    .Attr("smalPic2", f.smalPic2)
                    .Attr("picFly", f.picFly)
                    .Attr("picAction", f.picAction)
                    .Done();
    pack.WriteFile("GameCommon/Chat/FunnyExpression.xml", Document("FunnyExpressions", rows));

    rows.clear();
    for (const GoodsRow& g : Goods())
        rows += Row("row").Attr("id", g.id).Attr("GoodsPicture", g.picture).Attr("name", g.name).Done();
    pack.WriteFile("Common/Bag/GameGoods.xml", Document("rows", rows));

    rows.clear();
    // The attribute names are spelled differently from the fields; they are part of the file
    // format, so renaming a field must not touch them.
    for (const Task& t : kTasks)
        rows += Row("row")
                    .Attr("iId", t.iId)
                    .Attr("szTaskDescription", t.description)
                    .Attr("szRewardDesCription", t.reward)
                    .Attr("szRewardDesCription2", t.reward2)
                    .Attr("iCoinCount", t.coins)
                    .Attr("iStatue", t.statue)
                    .Done();
    pack.WriteFile("GameCommon/GameHVPokerTask.xml", Document("GameHVPokerTask", rows));

    rows.clear();
    for (const Kind& k : kKinds)
        rows += Row("row").Attr("SortID", k.sortId).Attr("KindID", k.kindId).Attr("KindName", k.name).Done();
    WritePlaza(pack, "Kind", Document("rows", rows));

    rows.clear();
    for (const char* word : kKeyWords)
        rows += Row("row").Attr("word", word).Done();
    WritePlaza(pack, "KeyWord", Document("rows", rows));

    rows.clear();
    for (const Server& s : kServers)
        rows += Row("row")
                    .Attr("SortID", s.sortId)
                    .Attr("KindID", s.kindId)
                    .Attr("ServerID", s.serverId)
                    .Attr("ServerName", s.name)
                    .Done();
    WritePlaza(pack, "Server", Document("rows", rows));
}
