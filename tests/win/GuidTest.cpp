/*
 * Checks that a GUID survives conversion to registry text and back, and that malformed text is
 * refused. Output is upper case with braces; input may use either case and may omit both braces.
 */
#include <gtest/gtest.h>

#include "win/Guid.h"

namespace
{

const GUID kGuid = {0x0850581D, 0x1D7A, 0x4137, {0xA4, 0xB7, 0xF0, 0x03, 0x36, 0x1C, 0x00, 0xED}};

TEST(Guid, RegistryFormRoundTrips)
{
    EXPECT_EQ(win::GuidToString(kGuid), "{0850581D-1D7A-4137-A4B7-F003361C00ED}");
    GUID parsed{};
    ASSERT_TRUE(win::GuidFromString("{0850581d-1d7a-4137-a4b7-f003361c00ed}", parsed));
    EXPECT_EQ(parsed, kGuid);
    ASSERT_TRUE(win::GuidFromString("0850581D-1D7A-4137-A4B7-F003361C00ED", parsed));
    EXPECT_TRUE(IsEqualIID(parsed, kGuid));
    // Changes only the last byte, from 0xED to 0xEC, so the comparison must reach the end.
    parsed.Data4[7] ^= 1;
    EXPECT_NE(parsed, kGuid);
}

TEST(Guid, MalformedTextIsRefused)
{
    const char* bad[] = {
        "",
        "{}",
        "{0850581D-1D7A-4137-A4B7-F003361C00ED",
        "0850581D-1D7A-4137-A4B7-F003361C00EDX",
        "{0850581D-1D7A-4137-A4B7F-003361C00ED}",
        "{0850581G-1D7A-4137-A4B7-F003361C00ED}",
        "{0850581D-1D7A-4137-A4B7-F003361C00E}",
        "{+850581D-1D7A-4137-A4B7-F003361C00ED}",
    };
    for (const char* text : bad)
    {
        // A refused text must leave the caller's GUID as it was.
        GUID guid = kGuid;
        EXPECT_FALSE(win::GuidFromString(text, guid)) << text;
        EXPECT_EQ(guid, kGuid) << text;
    }
    GUID guid{};
    EXPECT_FALSE(win::GuidFromString(nullptr, guid));
}

} // namespace
