/*
 * Checks the two halves of an interface match: the rule that compares a requested version with the
 * object's own, and the identifiers that must be equal as well. The expected values are written
 * out here, so a changed constant fails a test.
 */
#include <gtest/gtest.h>

#include "templates/InterfaceIds.h"
#include "templates/UnknownEx.h"
#include "win/Guid.h"

namespace
{

TEST(VersionRule, TopBytesMustMatchAndTheThirdMayNotExceed)
{
    // Reads as 08, 05, 01, 00: the first two bytes must be equal, the third may be at most 01, and
    // the last is ignored.
    const DWORD object = 0x08050100;
    struct Case
    {
        DWORD requested;
        bool passes;
    } cases[] = {
        {0x08050100, true},  {0x080501FF, true},  {0x08050137, true}, // bits 0-7 ignored
        {0x08050200, false}, {0x0805FF00, false},                     // bits 8-15 larger
        {0x08050000, true},                                           // bits 8-15 smaller
        {0x08060100, false}, {0x08040100, false},                     // bits 16-23 differ
        {0x09050100, false}, {0x07050100, false},                     // bits 24-31 differ
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceVersionCheck(c.requested, object), c.passes) << std::hex << c.requested;
}

TEST(InterfaceIds, IdentifiersMatchTheirRegistryForms)
{
    struct Case
    {
        const IID& iid;
        const char* text;
    } cases[] = {
        {IID_IUnknownEx, "{5FEEC21E-DBF3-46F0-9F57-D1CD711C46DE}"},
        {IID_IChannelMessageSink, "{7A672DCA-141E-45A6-95C4-4379237F2973}"},
        {IID_IChannelService, "{4D0151E9-BD65-4A4C-A6F8-257468176E74}"},
        {IID_IClientKernel, "{0850581D-1D7A-4137-A4B7-F003361C00ED}"},
        {IID_IClientKernelSink, "{EBDA1F6E-3CE2-448D-9905-876E52716B7F}"},
    };
    // Comparing the registry text covers every field of the identifier, byte order included.
    for (const Case& c : cases)
        EXPECT_EQ(win::GuidToString(c.iid), c.text);
    EXPECT_EQ(VER_IClientKernel, 0x08050100u);
    EXPECT_EQ(VER_IUnknownEx, 0x08010100u);
    EXPECT_TRUE(InterfaceMatches(IID_IClientKernel, 0x08050100, IID_IClientKernel, VER_IClientKernel));
    // The version passes here, so the differing identifier alone must refuse the match.
    EXPECT_FALSE(InterfaceMatches(IID_IClientKernelSink, 0x08050100, IID_IClientKernel, VER_IClientKernel));
}

} // namespace
