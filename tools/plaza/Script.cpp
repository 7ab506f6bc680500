/*
 * Turns the text of a plaza script into a list of steps ready to be played; nothing is sent from
 * here. ParseScript goes line by line: Split breaks the line into words, these become a Command of
 * verb, positional words and key=value pairs, and Build finds the verb in the Verbs table, checks
 * the arguments against its row and calls its builder. A builder either adds messages, encoded
 * field by field as the records in the protocol headers, or turns the step into a raw datagram, a
 * pause, an expectation, a hang-up or a die. Any helper on the way reports bad input by throwing
 * Fault, which ParseScript catches, so parsing stops at the first bad line.
 */
#include "Script.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "channel/ChannelWire.h"
#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "common/RecvPacketHelper.h"
#include "win/CodePage.h"
#include "win/HexDigit.h"

namespace plaza
{

namespace
{

// A mistake in the script, with text meant for its writer. ParseScript catches this type alone and
// puts the line number in front, so helpers need not know the line; other exceptions, such as a
// failed allocation, pass through to the caller.
struct Fault : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Ties an argument name of the script to a place in a binary record. Record walks a table of
// these, so making one more member settable takes one more row and no new code.
struct Field
{
    const char* key;
    std::size_t offset;
    std::size_t width; // 1, 2 or 4 for numbers; the field size for texts
    bool text;
};

// Offset and width are taken from the struct itself, so a row follows the struct when its layout
// changes. A number member may be at most 4 bytes wide, because Put copies from a 32-bit value.
#define NUMBER_FIELD(record, key, member)                                                                              \
    {                                                                                                                  \
        key, offsetof(record, member), sizeof(record::member), false                                                   \
    }
// The width here is the size of the whole character array, of which Record leaves at least one
// byte for the terminator.
#define TEXT_FIELD(record, key, member)                                                                                \
    {                                                                                                                  \
        key, offsetof(record, member), sizeof(record::member), true                                                    \
    }

// Each row carries its own offset, so the order of rows does not affect the bytes. Build also uses
// the table as the list of accepted keys: a member without a row cannot be set and stays zero.
const std::vector<Field> kConfigFields = {
    NUMBER_FIELD(tagServerConfigMessage, "user", dwUserID),
    NUMBER_FIELD(tagServerConfigMessage, "table", wTableID),
    NUMBER_FIELD(tagServerConfigMessage, "chair", wChairID),
    NUMBER_FIELD(tagServerConfigMessage, "kind", wRoomKind),
    NUMBER_FIELD(tagServerConfigMessage, "attr1", wAttrValue1),
    NUMBER_FIELD(tagServerConfigMessage, "attr2", wAttrValue2),
    NUMBER_FIELD(tagServerConfigMessage, "chairs", wChairCount),
    NUMBER_FIELD(tagServerConfigMessage, "attr4", cbAttrValue4),
    NUMBER_FIELD(tagServerConfigMessage, "attr3", dwAttrValue3),
    TEXT_FIELD(tagServerConfigMessage, "text1", szAttrText1),
    TEXT_FIELD(tagServerConfigMessage, "text2", szAttrText2),
    NUMBER_FIELD(tagServerConfigMessage, "mode", dwRoomMode),
    NUMBER_FIELD(tagServerConfigMessage, "attr5", dwAttrValue5),
    NUMBER_FIELD(tagServerConfigMessage, "attr6", dwAttrValue6),
    NUMBER_FIELD(tagServerConfigMessage, "attr7", wAttrValue7),
    NUMBER_FIELD(tagServerConfigMessage, "attr8", dwAttrValue8),
    NUMBER_FIELD(tagServerConfigMessage, "attr9", dwAttrValue9),
    NUMBER_FIELD(tagServerConfigMessage, "attr10", wAttrValue10),
    NUMBER_FIELD(tagServerConfigMessage, "attr11", dwAttrValue11),
    NUMBER_FIELD(tagServerConfigMessage, "attr12", wAttrValue12),
    NUMBER_FIELD(tagServerConfigMessage, "attr13", wAttrValue13),
    TEXT_FIELD(tagServerConfigMessage, "text3", szAttrText3),
    TEXT_FIELD(tagServerConfigMessage, "text4", szAttrText4),
};

// The head of a user-enter message; its descriptors come from their own keys.
const std::vector<Field> kEnterFields = {
    NUMBER_FIELD(tagUserEnterHead, "info1", wUserInfo1),  NUMBER_FIELD(tagUserEnterHead, "user", dwUserID),
    NUMBER_FIELD(tagUserEnterHead, "info2", dwUserInfo2), NUMBER_FIELD(tagUserEnterHead, "info3", dwUserInfo3),
    NUMBER_FIELD(tagUserEnterHead, "info4", dwUserInfo4), NUMBER_FIELD(tagUserEnterHead, "score2", dwScore2),
    NUMBER_FIELD(tagUserEnterHead, "info5", cbUserInfo5), NUMBER_FIELD(tagUserEnterHead, "attribute", cbAttribute),
    NUMBER_FIELD(tagUserEnterHead, "info6", cbUserInfo6), NUMBER_FIELD(tagUserEnterHead, "table", wTableID),
    NUMBER_FIELD(tagUserEnterHead, "chair", wChairID),    NUMBER_FIELD(tagUserEnterHead, "status", cbUserStatus),
    NUMBER_FIELD(tagUserEnterHead, "score3", dwScore3),   NUMBER_FIELD(tagUserEnterHead, "score10", dwScore10),
    NUMBER_FIELD(tagUserEnterHead, "score11", dwScore11), NUMBER_FIELD(tagUserEnterHead, "score5", dwScore5),
    NUMBER_FIELD(tagUserEnterHead, "score6", dwScore6),   NUMBER_FIELD(tagUserEnterHead, "score7", dwScore7),
    NUMBER_FIELD(tagUserEnterHead, "score8", dwScore8),   NUMBER_FIELD(tagUserEnterHead, "score4", dwScore4),
    NUMBER_FIELD(tagUserEnterHead, "info8", dwUserInfo8), NUMBER_FIELD(tagUserEnterHead, "info7", wUserInfo7),
    NUMBER_FIELD(tagUserEnterHead, "info9", dwUserInfo9), NUMBER_FIELD(tagUserEnterHead, "score12", dwScore12),
    NUMBER_FIELD(tagUserEnterHead, "score13", dwScore13),
};

const std::vector<Field> kScoreFields = {
    NUMBER_FIELD(tagUserScoreMessage, "score1", dwScore1),   NUMBER_FIELD(tagUserScoreMessage, "user", dwUserID),
    NUMBER_FIELD(tagUserScoreMessage, "score2", dwScore2),   NUMBER_FIELD(tagUserScoreMessage, "score9", dwScore9),
    NUMBER_FIELD(tagUserScoreMessage, "score3", dwScore3),   NUMBER_FIELD(tagUserScoreMessage, "score5", dwScore5),
    NUMBER_FIELD(tagUserScoreMessage, "score6", dwScore6),   NUMBER_FIELD(tagUserScoreMessage, "score7", dwScore7),
    NUMBER_FIELD(tagUserScoreMessage, "score8", dwScore8),   NUMBER_FIELD(tagUserScoreMessage, "score4", dwScore4),
    NUMBER_FIELD(tagUserScoreMessage, "score10", dwScore10), NUMBER_FIELD(tagUserScoreMessage, "score11", dwScore11),
    NUMBER_FIELD(tagUserScoreMessage, "score12", dwScore12), NUMBER_FIELD(tagUserScoreMessage, "score13", dwScore13),
};

const std::vector<Field> kStatusFields = {
    NUMBER_FIELD(tagUserStatusMessage, "user", dwUserID),
    NUMBER_FIELD(tagUserStatusMessage, "table", wTableID),
    NUMBER_FIELD(tagUserStatusMessage, "status", cbUserStatus),
};

const std::vector<Field> kAttributeFields = {
    NUMBER_FIELD(tagUserAttributeMessage, "attribute", cbAttribute),
    NUMBER_FIELD(tagUserAttributeMessage, "user", dwUserID),
};

#undef NUMBER_FIELD
#undef TEXT_FIELD

// Reads an argument as an unsigned 32-bit number. An argument given without a value, as in
// "user=", arrives here as empty text and is refused rather than taken for 0.
std::uint32_t Number(const std::string& text)
{
    if (text.empty())
        throw Fault("empty number");
    unsigned long long value = 0;
    if (!ReadNumber(text, &value))
        throw Fault("not a number: " + text + " (decimal or 0x hex)");
    // ReadNumber accepts up to 64 bits; without this test the cast would silently keep the low
    // half, turning 0x100000001 into 1.
    if (value > 0xFFFFFFFFull)
        throw Fault("not a 32-bit number: " + text);
    return static_cast<std::uint32_t>(value);
}

std::uint16_t Number16(const std::string& text)
{
    const std::uint32_t value = Number(text);
    if (value > 0xFFFF)
        throw Fault("not a 16-bit number: " + text);
    return static_cast<std::uint16_t>(value);
}

// Times are held as int, so the upper limit is INT_MAX and not the full 32 bits; a larger value
// would come out negative after the cast.
int Milliseconds(const std::string& text)
{
    const std::uint32_t value = Number(text);
    if (value > static_cast<std::uint32_t>(INT_MAX))
        throw Fault("too long a time: " + text + " ms");
    return static_cast<int>(value);
}

// Separators are dropped before the digits are paired, so they may stand anywhere: "3f:01", "3f01"
// and "3 f 0 1" all give the bytes 63 and 1. Empty text gives no bytes.
std::vector<unsigned char> Hex(const std::string& text)
{
    std::vector<unsigned char> bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != ':' && c != '-' && c != '.')
            digits += c;
    if (digits.size() % 2 != 0)
        throw Fault("odd number of hex digits");
    for (std::size_t i = 0; i < digits.size(); i += 2)
    {
        const int high = win::HexDigitValue(digits[i]);
        const int low = win::HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0)
            throw Fault("bad hex digits: " + digits.substr(i, 2));
        // The first digit of a pair is the high half: "3f" is 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

// Scripts are written in UTF-8 while the records carry GBK, so lengths must be taken from the
// result of this call and not from the script's text.
std::string Gbk(const std::string& utf8)
{
    auto ansi = win::Utf8ToAnsi(utf8);
    if (!ansi)
        throw Fault("text has no GBK form: " + utf8);
    return *ansi;
}

// Writes the low width bytes of value at offset, growing out with zeros when it is too short.
// Copying from the start of the integer gives the low byte first on a little-endian machine, which
// this relies on. The width must not exceed 4.
void Put(std::vector<unsigned char>& out, std::size_t offset, std::uint32_t value, std::size_t width)
{
    if (out.size() < offset + width)
        out.resize(offset + width, 0);
    // Whatever remains above the field's bits would be lost: 300 in a 1-byte field leaves 300 >> 8
    // = 1 and is refused, while 255 leaves 0 and fits. Width 4 is kept out because shifting a
    // 32-bit value by 32 is undefined, and it can lose nothing anyway.
    if (width < 4 && value >> (8 * width) != 0)
        throw Fault("value too large for its field: " + std::to_string(value));
    std::memcpy(out.data() + offset, &value, width);
}

// Adds a number at the end. The builders call this once per member with the member's sizeof, so
// the order of their calls is the order of the bytes in the message.
void Append(std::vector<unsigned char>& out, std::uint32_t value, std::size_t width)
{
    Put(out, out.size(), value, width);
}

void Append(std::vector<unsigned char>& out, const std::vector<unsigned char>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void Append(std::vector<unsigned char>& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Gives the fallback only when the key is absent; a key given with an empty value yields the empty
// text. Callers that must tell the two apart ask Has first.
std::string Value(const Command& c, const std::string& key, const std::string& fallback = "")
{
    auto it = c.values.find(key);
    return it == c.values.end() ? fallback : it->second;
}

bool Has(const Command& c, const std::string& key)
{
    return c.values.count(key) != 0;
}

// A record of `size` bytes with the named fields filled; keys that are not
// fields are left to the command.
std::vector<unsigned char> Record(const Command& c, const std::vector<Field>& fields, std::size_t size)
{
    std::vector<unsigned char> out(size, 0);
    for (const Field& f : fields)
    {
        // An absent field keeps the zero the record was filled with.
        if (!Has(c, f.key))
            continue;
        // Value returns a temporary; binding it to a const reference keeps it alive to the end of
        // this pass of the loop.
        const std::string& value = Value(c, f.key);
        if (f.text)
        {
            std::string gbk = Gbk(value);
            // The limit counts GBK bytes, not characters, and equality is refused too, so that the
            // zero after the text survives: a 32-byte field takes at most 31 bytes.
            if (gbk.size() >= f.width)
                throw Fault(std::string(f.key) + " is longer than " + std::to_string(f.width - 1) + " bytes");
            std::memcpy(out.data() + f.offset, gbk.data(), gbk.size());
        }
        else
        {
            Put(out, f.offset, Number(value), f.width);
        }
    }
    return out;
}

// The size= argument cuts or pads a message, to play malformed ones.
void ApplySize(const Command& c, std::vector<unsigned char>& data)
{
    if (!Has(c, "size"))
        return;
    const std::uint32_t size = Number(Value(c, "size"));
    // Tested before the resize, so that a huge size= ends in an error message and not in a huge
    // allocation.
    if (size > channel::kMaxData)
        throw Fault("size= is more than a message carries: " + std::to_string(size));
    data.resize(size, 0);
}

// Payload from hex= and/or text= (text is GBK and terminated).
std::vector<unsigned char> Payload(const Command& c)
{
    // The hex bytes come first whichever key stands first on the line. With neither key the
    // payload is empty; an empty text= still adds its terminator.
    std::vector<unsigned char> data;
    if (Has(c, "hex"))
        Append(data, Hex(Value(c, "hex")));
    if (Has(c, "text"))
    {
        Append(data, Gbk(Value(c, "text")));
        data.push_back(0);
    }
    return data;
}

// Splits a word such as "100/7" into main 100 and sub 7; either half may be 0x hex. The split is
// at the first slash, so "1/2/3" fails on "2/3" not being a number. The outputs are written only
// once both halves have passed.
void MainSub(const std::string& word, std::uint16_t* main, std::uint16_t* sub)
{
    auto slash = word.find('/');
    if (slash == std::string::npos)
        throw Fault("want main/sub, got " + word);
    std::uint32_t m = Number(word.substr(0, slash));
    std::uint32_t s = Number(word.substr(slash + 1));
    if (m > 0xFFFF || s > 0xFFFF)
        throw Fault("command numbers are 16-bit: " + word);
    *main = static_cast<std::uint16_t>(m);
    *sub = static_cast<std::uint16_t>(s);
}

// Leaves own at its default of 0. The data is taken by value and moved on, so a caller that is
// done with its buffer can hand it over without a copy.
Message Make(std::uint16_t main, std::uint16_t sub, std::vector<unsigned char> data = {})
{
    Message m;
    m.main = main;
    m.sub = sub;
    m.data = std::move(data);
    return m;
}

// A game-server packet relayed to the client.
Message Relay(std::uint16_t main, std::uint16_t sub, const std::vector<unsigned char>& payload)
{
    // The packet's own command numbers travel inside the data, ahead of the payload, while the
    // message itself carries the relay's numbers. They therefore count towards the data limit that
    // Build checks.
    std::vector<unsigned char> data;
    Append(data, main, sizeof(tagSocketCommand::wMainCmdID));
    Append(data, sub, sizeof(tagSocketCommand::wSubCmdID));
    Append(data, payload);
    return Make(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, std::move(data));
}

// Appends one descriptor: size, type, then the data. The size counts the data alone, without these
// two leading members, and 0xFFFF is the most it may say.
void Descriptor(std::vector<unsigned char>& out, std::uint16_t type, const std::vector<unsigned char>& data)
{
    if (data.size() > 0xFFFF)
        throw Fault("descriptor too long");
    Append(out, static_cast<std::uint32_t>(data.size()), sizeof(tagDataDescribe::wDataSize));
    Append(out, type, sizeof(tagDataDescribe::wDataDescribe));
    Append(out, data);
}

void TextDescriptor(std::vector<unsigned char>& out, std::uint16_t type, const std::string& utf8)
{
    std::string gbk = Gbk(utf8);
    std::vector<unsigned char> data(gbk.begin(), gbk.end());
    // The terminator belongs to the data and is counted in the size: a 3-byte name makes a
    // descriptor of size 4.
    data.push_back(0);
    Descriptor(out, type, data);
}

// ---------------------------------------------------------------------------
// One builder a command. The table below checks its words and keys first.

void SendRecord(const Command& c, Step& step, const std::vector<Field>& fields, std::size_t size, std::uint16_t main,
                std::uint16_t sub)
{
    auto data = Record(c, fields, size);
    // Comes after the record is filled, so a cut may remove fields that were set on the same line.
    ApplySize(c, data);
    step.messages.push_back(Make(main, sub, data));
}

void Config(const Command& c, Step& step)
{
    SendRecord(c, step, kConfigFields, sizeof(tagServerConfigMessage), IPC_MAIN_CONFIG, IPC_SUB_SERVER_INFO);
}

// Builds the fixed head and then one descriptor for each key present. Their order in the message
// is the order of the tests below, not that of the arguments on the line.
void Enter(const Command& c, Step& step)
{
    auto data = Record(c, kEnterFields, sizeof(tagUserEnterHead));
    if (Has(c, "name"))
        TextDescriptor(data, DTP_USER_NAME, Value(c, "name"));
    if (Has(c, "text1"))
        TextDescriptor(data, DTP_USER_TEXT1, Value(c, "text1"));
    if (Has(c, "text2"))
        TextDescriptor(data, DTP_USER_TEXT2, Value(c, "text2"));
    if (Has(c, "text3"))
        TextDescriptor(data, DTP_USER_TEXT3, Value(c, "text3"));
    if (Has(c, "chatlimit"))
    {
        std::vector<unsigned char> limit;
        // One byte wide, so a limit above 255 is refused by Put.
        Append(limit, Number(Value(c, "chatlimit")), 1);
        Descriptor(data, DTP_CHAT_LIMIT, limit);
    }
    if (Has(c, "desc"))
    {
        std::string d = Value(c, "desc");
        // Only the first colon separates, so the bytes may use colons themselves: "7:01:02" is
        // type 7 with the bytes 1 and 2.
        auto colon = d.find(':');
        if (colon == std::string::npos)
            throw Fault("desc= wants TYPE:HEX");
        Descriptor(data, Number16(d.substr(0, colon)), Hex(d.substr(colon + 1)));
    }
    // Done last, so that size= acts on the head and the descriptors together and can end the
    // message in the middle of one.
    ApplySize(c, data);
    step.messages.push_back(Make(IPC_MAIN_USER, IPC_SUB_USER_COME, data));
}

void Status(const Command& c, Step& step)
{
    SendRecord(c, step, kStatusFields, sizeof(tagUserStatusMessage), IPC_MAIN_USER, IPC_SUB_USER_STATUS);
}

void Score(const Command& c, Step& step)
{
    SendRecord(c, step, kScoreFields, sizeof(tagUserScoreMessage), IPC_MAIN_USER, IPC_SUB_USER_SCORE);
}

void Playing(const Command&, Step& step)
{
    step.messages.push_back(Make(IPC_MAIN_USER, IPC_SUB_GAME_START));
}

void Seated(const Command&, Step& step)
{
    step.messages.push_back(Make(IPC_MAIN_USER, IPC_SUB_GAME_FINISH));
}

void OwnValue(const Command& c, Step& step)
{
    std::vector<unsigned char> data;
    // Build has checked the word count against the verb's row before calling, so words[0] exists
    // here and in the other builders that read it.
    Append(data, Number(c.words[0]), sizeof(tagUserOwnValueMessage::dwOwnValue));
    step.messages.push_back(Make(IPC_MAIN_USER, IPC_SUB_USER_OWN_VALUE, data));
}

void Attribute(const Command& c, Step& step)
{
    SendRecord(c, step, kAttributeFields, sizeof(tagUserAttributeMessage), IPC_MAIN_USER, IPC_SUB_USER_ATTRIBUTE);
}

// Each word is one ID:VALUE pair, laid end to end in the order given. Duplicate ids are kept, and
// no words at all give a message with empty data.
void Goods(const Command& c, Step& step)
{
    std::vector<unsigned char> data;
    for (const auto& pair : c.words)
    {
        auto colon = pair.find(':');
        if (colon == std::string::npos)
            throw Fault("goods wants ID:VALUE pairs, got " + pair);
        Append(data, Number(pair.substr(0, colon)), sizeof(tagGoodsValue::dwGoodsID));
        Append(data, Number(pair.substr(colon + 1)), sizeof(tagGoodsValue::dwValue));
    }
    ApplySize(c, data);
    step.messages.push_back(Make(IPC_MAIN_USER, IPC_SUB_USER_GOODS, data));
}

void RelayAny(const Command& c, Step& step)
{
    std::uint16_t main = 0, sub = 0;
    MainSub(c.words[0], &main, &sub);
    step.messages.push_back(Relay(main, sub, Payload(c)));
}

void Chat(const Command& c, Step& step)
{
    std::string gbk = Gbk(Value(c, "text"));
    std::vector<unsigned char> data;
    // The default counts the terminator, so a 2-byte text is announced as 3. An explicit length=
    // is sent as given and need not agree with the text that follows.
    std::uint32_t length = Has(c, "length") ? Number(Value(c, "length")) : static_cast<std::uint32_t>(gbk.size() + 1);
    Append(data, length, sizeof(tagChatMessage::wChatLength));
    Append(data, 0, sizeof(tagChatMessage::cbReserved));
    Append(data, Number(Value(c, "color", "0")), sizeof(tagChatMessage::dwChatColor));
    Append(data, Number(Value(c, "from", "0")), sizeof(tagChatMessage::dwSendUserID));
    Append(data, Number(Value(c, "to", "0")), sizeof(tagChatMessage::dwTargetUserID));
    Append(data, gbk);
    data.push_back(0);
    step.messages.push_back(Relay(MDM_GF_FRAME, SUB_GF_USER_CHAT, data));
}

void System(const Command& c, Step& step)
{
    std::string gbk = Gbk(Value(c, "text"));
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "type", std::to_string(SMT_SHOW_LIST))), sizeof(tagSystemMessage::wMessageType));
    // Unlike in Chat, this length has no argument to override it and matches the text and its
    // terminator.
    Append(data, static_cast<std::uint32_t>(gbk.size() + 1), sizeof(tagSystemMessage::wMessageLength));
    Append(data, gbk);
    data.push_back(0);
    step.messages.push_back(Relay(MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, data));
}

void Lookon(const Command& c, Step& step)
{
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "user", "0")), sizeof(tagLookonControl::dwUserID));
    Append(data, Number(Value(c, "allow", "1")), sizeof(tagLookonControl::cbAllowLookon));
    Append(data, 0, sizeof(tagLookonControl::cbReserved));
    step.messages.push_back(Relay(MDM_GF_FRAME, SUB_GF_LOOKON_CONTROL, data));
}

void GameStatus(const Command& c, Step& step)
{
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "status", "0")), sizeof(tagGameStatusMessage::cbGameStatus));
    Append(data, Number(Value(c, "allow", "0")), sizeof(tagGameStatusMessage::cbAllowLookon));
    step.messages.push_back(Relay(MDM_GF_FRAME, SUB_GF_GAME_STATUS, data));
}

void Control(const Command& c, Step& step)
{
    step.messages.push_back(Make(IPC_MAIN_CONTROL, Number16(c.words[0])));
}

void Vuno(const Command& c, Step& step)
{
    step.messages.push_back(Make(IPC_MAIN_VUNO, Number16(c.words[0]), Payload(c)));
}

void Head(const Command& c, Step& step)
{
    const std::uint16_t sub = Number16(c.words[0]);
    std::vector<unsigned char> data;
    // The two values lead the data of this one sub-command and are sent as 0 when not given. Any
    // hex= or text= payload follows them.
    if (sub == IPC_SUB_HEAD_RESULT)
    {
        Append(data, Number(Value(c, "value1", "0")), sizeof(tagHeadImageResult::dwValue1));
        Append(data, Number(Value(c, "value2", "0")), sizeof(tagHeadImageResult::dwValue2));
    }
    else
    {
        // The verb's row lists value1 and value2 for head as a whole, so Build lets them through
        // for any sub-command. They are refused here, as they would otherwise be ignored without a
        // word.
        for (const char* key : {"value1", "value2"})
            if (Has(c, key))
                throw Fault(std::string(key) + "= is only for head " + std::to_string(IPC_SUB_HEAD_RESULT));
    }
    Append(data, Payload(c));
    ApplySize(c, data);
    step.messages.push_back(Make(IPC_MAIN_HEAD_IMAGE, sub, data));
}

void Send(const Command& c, Step& step)
{
    std::uint16_t main = 0, sub = 0;
    MainSub(c.words[0], &main, &sub);
    step.messages.push_back(Make(main, sub, Payload(c)));
}

void Raw(const Command& c, Step& step)
{
    // Replaces the kSend that Build set. The bytes go into raw and not into messages, so they get
    // no command numbers, and Build checks them against the datagram limit instead.
    step.kind = Step::Kind::kRaw;
    step.raw = Hex(Value(c, "hex"));
}

void Pause(const Command& c, Step& step)
{
    step.kind = Step::Kind::kPause;
    step.milliseconds = Milliseconds(c.words[0]);
}

void Expect(const Command& c, Step& step)
{
    step.kind = Step::Kind::kExpect;
    step.pattern = c.words[0];
    // The wait is 3000 ms unless within= says otherwise. The pattern is stored as written; it is
    // not checked here.
    step.milliseconds = Has(c, "within") ? Milliseconds(Value(c, "within")) : 3000;
}

void HangUp(const Command&, Step& step)
{
    step.kind = Step::Kind::kHangUp;
}

void Die(const Command&, Step& step)
{
    step.kind = Step::Kind::kDie;
}

// The largest size_t, which no real count of words reaches, so it cannot be confused with a fixed
// number of words.
constexpr std::size_t kAnyWords = static_cast<std::size_t>(-1);

// One row of the command table. What a row declares is what Build enforces, so a builder that
// starts to read a new key needs that key listed here, or scripts using it are refused.
struct Verb
{
    const char* name;
    std::size_t words;                // positional words it takes, or kAnyWords
    const std::vector<Field>* fields; // record fields it takes as keys, or null
    std::vector<std::string> keys;    // its other keys
    void (*build)(const Command&, Step&);
};

// Built on the first call and shared from then on. Rows point at the field tables above instead of
// copying them. Names must differ, since Build's search keeps the last match.
const std::vector<Verb>& Verbs()
{
    static const std::vector<Verb> verbs = {
        {"config", 0, &kConfigFields, {"size"}, Config},
        {"enter", 0, &kEnterFields, {"name", "text1", "text2", "text3", "chatlimit", "desc", "size"}, Enter},
        {"status", 0, &kStatusFields, {"size"}, Status},
        {"score", 0, &kScoreFields, {"size"}, Score},
        {"playing", 0, nullptr, {}, Playing},
        {"seated", 0, nullptr, {}, Seated},
        {"ownvalue", 1, nullptr, {}, OwnValue},
        {"attribute", 0, &kAttributeFields, {"size"}, Attribute},
        {"goods", kAnyWords, nullptr, {"size"}, Goods},
        {"relay", 1, nullptr, {"hex", "text"}, RelayAny},
        {"chat", 0, nullptr, {"from", "to", "color", "text", "length"}, Chat},
        {"system", 0, nullptr, {"type", "text"}, System},
        {"lookon", 0, nullptr, {"user", "allow"}, Lookon},
        {"gamestatus", 0, nullptr, {"status", "allow"}, GameStatus},
        {"control", 1, nullptr, {}, Control},
        {"vuno", 1, nullptr, {"hex", "text"}, Vuno},
        {"head", 1, nullptr, {"value1", "value2", "hex", "text", "size"}, Head},
        {"send", 1, nullptr, {"hex", "text"}, Send},
        {"raw", 0, nullptr, {"hex"}, Raw},
        {"pause", 1, nullptr, {}, Pause},
        {"expect", 1, nullptr, {"within"}, Expect},
        {"hangup", 0, nullptr, {}, HangUp},
        {"die", 0, nullptr, {}, Die},
    };
    return verbs;
}

// A key is accepted when it names a record field or one of the verb's other keys. So text1 is a
// field of the record for config, but a descriptor for enter.
bool Takes(const Verb& verb, const std::string& key)
{
    if (verb.fields != nullptr)
        for (const Field& f : *verb.fields)
            if (key == f.key)
                return true;
    for (const std::string& k : verb.keys)
        if (key == k)
            return true;
    return false;
}

// Checks a command against its row and then lets the row's builder fill the step. The checks come
// first because builders index words and read keys without testing for surplus ones.
Step Build(const Command& c)
{
    const Verb* verb = nullptr;
    for (const Verb& v : Verbs())
        if (c.verb == v.name)
            verb = &v;
    if (verb == nullptr)
        throw Fault("unknown command " + c.verb);

    if (verb->words != kAnyWords && c.words.size() < verb->words)
        throw Fault(c.verb + " wants " + std::to_string(verb->words) + " word(s)");
    // An unquoted value with blanks falls apart into words; none may be dropped.
    if (verb->words != kAnyWords && c.words.size() > verb->words)
        throw Fault("extra word " + c.words[verb->words] + " for " + c.verb +
                    " (a value with blanks goes in double quotes)");
    // Without this a misspelt key would be passed over, and its field would quietly go out as
    // zero.
    for (const auto& entry : c.values)
        if (!Takes(*verb, entry.first))
            throw Fault("unknown argument " + entry.first + "= for " + c.verb);

    Step step;
    step.line = c.line;
    // Set before the builder runs, so only builders of steps that are not plain sends have to
    // change it.
    step.kind = Step::Kind::kSend;
    std::ostringstream what;
    what << c.verb;
    for (const auto& w : c.words)
        what << ' ' << w;
    for (const auto& [k, v] : c.values)
        what << ' ' << k << '=' << v;
    // A readable form of the command, joined again from its parts: quotes, comments and the
    // original spacing are gone.
    step.text = what.str();
    verb->build(c, step);
    // Caught here, not at the send: the game must not start on a script that
    // cannot be played.
    for (const Message& m : step.messages)
        if (m.data.size() > channel::kMaxData)
            throw Fault(c.verb + " makes a message of " + std::to_string(m.data.size()) +
                        " data bytes, more than the " + std::to_string(channel::kMaxData) + " a message carries");
    if (step.raw.size() > channel::kMaxDatagram)
        throw Fault("raw makes a datagram of " + std::to_string(step.raw.size()) + " bytes, more than the " +
                    std::to_string(channel::kMaxDatagram) + " a datagram carries");
    return step;
}

// The quoting has to be remembered per word, because the quotes are already stripped when
// ParseScript decides between key=value and positional.
struct Word
{
    std::string text;
    bool quoted = false; // a quoted word is positional even when it holds '='
};

// Words of one line: blanks separate, double quotes group (\" and \\ inside).
std::vector<Word> Split(const std::string& line)
{
    std::vector<Word> words;
    Word current;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        char ch = line[i];
        if (quoted)
        {
            // Inside quotes the character after a backslash is taken literally, whichever it is. A
            // backslash at the very end of the line has nothing to escape and is kept, and the
            // line then fails as unterminated.
            if (ch == '\\' && i + 1 < line.size())
            {
                current.text += line[++i];
            }
            else if (ch == '"')
            {
                quoted = false;
            }
            else
            {
                current.text += ch;
            }
        }
        else if (ch == '"')
        {
            quoted = true;
            // Only a quote that opens the word marks it. So "a=b" in quotes is positional, while
            // text="a b" starts outside the quotes and remains an argument whose value holds a
            // blank.
            if (!inWord)
                current.quoted = true;
            // Set even before any character follows, so that an empty pair of quotes counts as an
            // empty word.
            inWord = true;
        }
        else if (ch == '#')
        {
            // A comment starts at any unquoted #, even inside a word: abc#def leaves the word abc,
            // which is added after the loop.
            break;
        }
        else if (ch == ' ' || ch == '\t' || ch == '\r')
        {
            if (inWord)
                words.push_back(current);
            current = Word();
            inWord = false;
        }
        else
        {
            current.text += ch;
            inWord = true;
        }
    }
    if (quoted)
        throw Fault("unterminated quote");
    if (inWord)
        words.push_back(current);
    return words;
}

} // namespace

// Stores the result and returns true only if the whole text is a number that fits in 64 bits; on
// false, value is left untouched.
bool ReadNumber(const std::string& text, unsigned long long* value)
{
    // Decimal, leading zeros and all, or 0x hex: never octal, no sign, no blanks.
    std::size_t at = 0;
    unsigned base = 10;
    // The prefix needs at least one digit after it. A bare "0x" stays decimal and fails at the x,
    // so the test for text that has run out only ever meets empty text.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        at = 2;
        base = 16;
    }
    if (at == text.size())
        return false;
    unsigned long long result = 0;
    for (; at < text.size(); ++at)
    {
        const int digit = win::HexDigitValue(text[at]);
        // The same digit reader serves both bases, so in decimal the letters a to f are turned
        // away by the comparison with base.
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return false;
        // Tested before multiplying, since afterwards the value would already have wrapped. For
        // 18446744073709551616 the last digit is 6 and result is 1844674407370955161, above
        // (ULLONG_MAX - 6) / 10 = 1844674407370955160, so it is refused; with a last digit of 5 it
        // still fits.
        if (result > (ULLONG_MAX - static_cast<unsigned>(digit)) / base)
            return false;
        result = result * base + static_cast<unsigned>(digit);
    }
    *value = result;
    return true;
}

// Replaces the contents of steps. On failure it returns false with the line and reason in error,
// and steps still holds the lines before the bad one, so callers must go by the result. On success
// error is not touched.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    steps->clear();
    while (std::getline(in, line))
    {
        // Counted before anything can skip the line, so blank and comment lines are included and
        // the number matches what an editor shows.
        ++number;
        try
        {
            std::vector<Word> words = Split(line);
            if (words.empty())
                continue;
            Command c;
            c.line = number;
            c.verb = words[0].text;
            for (std::size_t i = 1; i < words.size(); ++i)
            {
                const std::string& w = words[i].text;
                auto eq = w.find('=');
                // The first = divides key from value, so text=a=b has the value "a=b". A word that
                // starts with = has no key and is kept as a positional word.
                if (!words[i].quoted && eq != std::string::npos && eq > 0)
                {
                    // emplace does not overwrite an existing key; its false result is what reveals
                    // the repetition.
                    if (!c.values.emplace(w.substr(0, eq), w.substr(eq + 1)).second)
                        throw Fault(w.substr(0, eq) + "= given twice");
                }
                else
                {
                    c.words.push_back(w);
                }
            }
            steps->push_back(Build(c));
        }
        catch (const Fault& fault)
        {
            *error = "line " + std::to_string(number) + ": " + fault.what();
            return false;
        }
    }
    return true;
}

} // namespace plaza
