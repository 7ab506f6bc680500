#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestInterface.h"
#include "templates/TempldateHelper.h"
#include "win/CodePage.h"
#include "win/Module.h"

namespace
{

const char kModule[] = "TemplateTestModule.dll";

// Fixes the interface and its identifier, so a test picks only the module, the creation function
// and, if it matters, the version.
class TestObjectHelper : public CTempldateHelper<ITestObject>
{
public:
    TestObjectHelper(const char* module, const char* proc, DWORD version = VER_ITestObject)
        : CTempldateHelper<ITestObject>(IID_ITestObject, version, module, proc)
    {
    }
};

class TempldateHelperTest : public ::testing::Test
{
protected:
    // The log lives as long as the process, so events of an earlier test would otherwise show up
    // in this one.
    void SetUp() override { ProbeReset(); }
    std::string Events() const { return ProbeEvents(); }
};

TEST_F(TempldateHelperTest, CreatesTheObjectAndReleasesItOnClose)
{
    {
        TestObjectHelper helper(kModule, "CreateTestObject");
        // Construction only stores the names; the interface is null and the error text empty until
        // CreateInstance runs.
        EXPECT_EQ(helper.GetInterface(), nullptr);
        EXPECT_STREQ(helper.GetErrorDescribe(), "");
        ASSERT_TRUE(helper.CreateInstance()) << helper.GetErrorDescribe();
        EXPECT_EQ(helper->GetValue(), 42);
        EXPECT_EQ(helper.operator->(), helper.GetInterface());
        EXPECT_EQ(Events(), "load,create");
    }
    // The destructor closes: object released, then module freed.
    EXPECT_EQ(Events(), "load,create,release,unload");
}

TEST_F(TempldateHelperTest, SecondCreateReleasesAndUnloadsTheFirst)
{
    TestObjectHelper helper(kModule, "CreateTestObject");
    ASSERT_TRUE(helper.CreateInstance());
    ASSERT_TRUE(helper.CreateInstance());
    // The second call closes the first instance completely before it loads again, so two objects
    // never exist side by side.
    EXPECT_EQ(Events(), "load,create,release,unload,load,create");
    EXPECT_NE(helper.GetInterface(), nullptr);
    EXPECT_TRUE(helper.CloseInstance());
    EXPECT_EQ(helper.GetInterface(), nullptr);
    EXPECT_EQ(helper.GetModuleHandle(), nullptr);
}

// Each row makes creation fail at a different step: loading the module, finding the function, a
// null result, a refused version, a thrown text and a thrown number. In the version row,
// 0x01030300 differs from 0x01020300 in bits 16-23, so the object's QueryInterface gives null and
// the creation function deletes it; that is why "release" appears though the helper never held an
// interface.
TEST_F(TempldateHelperTest, EachFailureLeavesItsOwnText)
{
    struct Case
    {
        const char* module;
        const char* proc;
        DWORD version;
        std::string text;
        const char* events; // probe events after CloseInstance; the module stays loaded until then
    } cases[] = {
        {"NoSuchTestModule.dll", "CreateTestObject", VER_ITestObject, "“NoSuchTestModule.dll”模块加载失败", ""},
        {kModule, "NoSuchFunction", VER_ITestObject, "找不到组件创建函数“NoSuchFunction”", "load,unload"},
        {kModule, "CreateNothing", VER_ITestObject, "调用函数“CreateNothing”生成对象失败", "load,unload"},
        // The object refuses a version its rule does not pass: also a null result.
        {kModule, "CreateTestObject", 0x01030300, "调用函数“CreateTestObject”生成对象失败",
         "load,create,release,unload"},
        {kModule, "CreateThrowsText", VER_ITestObject, "由于“资源不足”，组件创建失败", "load,unload"},
        {kModule, "CreateThrowsOther", VER_ITestObject, "组件创建函数“CreateThrowsOther”产生未知异常错误，组件创建失败",
         "load,unload"},
    };
    for (const Case& c : cases)
    {
        // SetUp runs once for the whole test, so each row has to clear the log itself.
        ProbeReset();
        TestObjectHelper helper(c.module, c.proc, c.version);
        EXPECT_FALSE(helper.CreateInstance()) << c.proc;
        EXPECT_EQ(helper.GetErrorDescribe(), c.text) << c.proc;
        EXPECT_EQ(helper.GetInterface(), nullptr) << c.proc;
        // Non-empty expected events mean the module was loaded, and then its handle must still be
        // held after the failure. Only the first row expects a null handle here.
        EXPECT_EQ(helper.GetModuleHandle() != nullptr, c.events[0] != '\0') << c.proc;
        // Closing succeeds even when nothing was loaded, and it clears the error text as well.
        EXPECT_TRUE(helper.CloseInstance());
        EXPECT_STREQ(helper.GetErrorDescribe(), "");
        EXPECT_EQ(helper.GetModuleHandle(), nullptr);
        EXPECT_EQ(Events(), c.events) << c.proc;
    }
}

// The error text names only the module; stderr also gets the file and the
// folders the loader searched, with its reason.
TEST_F(TempldateHelperTest, ModuleThatCannotBeLoadedIsReportedOnStderr)
{
    TestObjectHelper helper("NoSuchTestModule.dll", "CreateTestObject");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(helper.CreateInstance());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(helper.GetErrorDescribe(), "“NoSuchTestModule.dll”模块加载失败");
    for (const std::string& part :
         {std::string("tavrel: cannot load the module NoSuchTestModule.dll (file libNoSuchTestModule.so)"),
          win::GetExecutableDirectory() + "/libNoSuchTestModule.so (beside the program): not there",
          std::string("the loader's path ("), std::string("libNoSuchTestModule.so: cannot open shared object file")})
        EXPECT_NE(said.find(part), std::string::npos) << "missing: " << part << "\nin: " << said;

    // A module that loads says nothing.
    TestObjectHelper good(kModule, "CreateTestObject");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(good.CreateInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TempldateHelperTest, LongErrorTextIsCutOnACharacterBoundary)
{
    TestObjectHelper helper(kModule, "CreateThrowsLongText");
    EXPECT_FALSE(helper.CreateInstance());
    const std::string text = helper.GetErrorDescribe();
    // "由于“" is 6 bytes, then two-byte characters: 60 of them fit in 127 bytes, not 60.5.
    EXPECT_EQ(text.size(), 126u);
    EXPECT_EQ(text.compare(0, 6, "由于“"), 0);
    // Checks the end of the text too: the cut text must still convert as a whole.
    EXPECT_TRUE(win::AnsiToWide(text).has_value());
}

// The fields keep 259 and 31 characters. Names of exactly that length survive whole, while 260 and
// 32 each lose their last character.
TEST_F(TempldateHelperTest, NamesAreCutToTheirFields)
{
    struct Case
    {
        std::size_t moduleLength, procLength, keptModule, keptProc;
    } cases[] = {
        {259, 31, 259, 31},
        {260, 32, 259, 31},
        {400, 90, 259, 31},
    };
    for (const Case& c : cases)
    {
        const std::string module(c.moduleLength, 'm');
        const std::string proc(c.procLength, 'p');
        // CreateInstance is not called, so the made-up names are never looked up.
        TestObjectHelper helper(module.c_str(), proc.c_str());
        EXPECT_EQ(std::strlen(helper.GetModuleDllName()), c.keptModule);
        EXPECT_EQ(std::strlen(helper.GetCreateProcName()), c.keptProc);
        // It is the front of the name that is kept.
        EXPECT_EQ(std::string(helper.GetModuleDllName()), module.substr(0, c.keptModule));
    }
}

} // namespace
