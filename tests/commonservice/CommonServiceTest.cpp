/*
 * Checks the encoded form of an XML list, in memory and on disk. EncodeList turns a text and a
 * nonce into bytes that DecodeList must restore exactly, and a second test feeds the decoder cut,
 * altered and foreign bytes. WriteListFile and GetListXml take the same path through files, where
 * a failed read shows as an empty text.
 */
#include <gtest/gtest.h>

#include "commonservice/CommonService.h"
#include "../support/TestFiles.h"

#include <fstream>
#include <string>

namespace
{

const std::string kXml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<rows><row word=\"斗地主\"/></rows>\n";

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(CommonService, EncodedListDecodesBackToTheSameText)
{
    for (unsigned int nonce : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu})
    {
        std::string zem = CCommonService::EncodeList(kXml, nonce);
        EXPECT_EQ(zem.find("rows"), std::string::npos) << "text left in the clear, nonce " << nonce;
        std::string back;
        EXPECT_TRUE(CCommonService::DecodeList(zem, back));
        EXPECT_EQ(back, kXml);
    }
    // An empty text is a valid list, so only the return value tells it from a refused one.
    std::string empty;
    EXPECT_TRUE(CCommonService::DecodeList(CCommonService::EncodeList("", 7), empty));
    EXPECT_EQ(empty, "");
}

TEST(CommonService, DamagedFilesAreRefused)
{
    const std::string good = CCommonService::EncodeList(kXml, 42);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    // The length and the magic stay intact here, so neither can give the change away.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x01);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string longer = good;
    // The length is stored low byte first from byte 4 on: this claims one byte more, while 0x7F in
    // byte 7 claims over two billion.
    longer[4] = static_cast<char>(longer[4] + 1);
    std::string huge = good;
    huge[7] = '\x7F'; // claims far more than the cap
    const Case cases[] = {
        {"empty", ""},
        {"header only, cut", good.substr(0, 10)},
        {"body cut", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"one byte changed", flipped},
        {"wrong magic", badMagic},
        {"length larger than body", longer},
        {"length over the cap", huge},
        {"plain XML", kXml},
    };
    for (const Case& c : cases)
    {
        // Starts filled so that the test sees a refusal clear the output.
        std::string out = "stale";
        EXPECT_FALSE(CCommonService::DecodeList(c.bytes, out)) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

TEST(CommonService, DecoderReadsFilesAndGivesEmptyTextOtherwise)
{
    TempFolder folder;
    const std::string zem = folder.file("Kind.zem");
    ASSERT_TRUE(CCommonService::WriteListFile(zem, kXml));
    EXPECT_EQ(std::string(CCommonService::GetListXml(zem.c_str())), kXml);

    WriteBytes(folder.file("Broken.zem"), kXml);
    EXPECT_EQ(std::string(CCommonService::GetListXml(folder.file("Broken.zem").c_str())), "");
    EXPECT_EQ(std::string(CCommonService::GetListXml(folder.file("Missing.zem").c_str())), "");
    EXPECT_EQ(std::string(CCommonService::GetListXml(folder.path().c_str())), "") << "a folder is not a list";
    EXPECT_EQ(std::string(CCommonService::GetListXml(nullptr)), "");

    // The writer does not create missing folders; it returns false.
    EXPECT_FALSE(CCommonService::WriteListFile(folder.file("no/such/folder.zem"), kXml));
}
