/*
 * Checks what the application base class does to the display depth at construction and to crash
 * reporting during launch and destruction. A fake display backend records depth changes, and a
 * small subclass opens the launch and background hooks to the tests. Launch tests run in a
 * temporary current directory, because the report folder is created relative to it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crash/CrashReport.h"
#include "frame/GameFrameApp.h"
#include "win/Display.h"

namespace fs = std::filesystem;

namespace
{

// Stores the new depth as well as logging it, so a later read returns what was set.
class FakeDisplay : public win::DisplayBackend
{
public:
    int nBits;
    std::vector<int> changes;
    explicit FakeDisplay(int bits) : nBits(bits) {}
    int GetBitsPerPixel() override { return nBits; }
    bool SetBitsPerPixel(int bits) override
    {
        changes.push_back(bits);
        nBits = bits;
        return true;
    }
};

// Runs in a fresh current directory and returns to the old one after.
struct InTempDir
{
    // Initialised before the constructor body runs, so it holds the directory from before the
    // change.
    fs::path old = fs::current_path();
    fs::path dir;
    InTempDir()
    {
        // A writable array is required, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/tavrel-app-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::current_path(dir);
    }
    ~InTempDir()
    {
        // Step out first, so that the directory being deleted is no longer the current one.
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

class MinimalApp : public GameFrameApp
{
public:
    bool bOwnInit = false;
    bool InitApp() override
    {
        if (bOwnInit)
            return true; // skips the base: no crash reporting
        return GameFrameApp::InitApp();
    }
    bool launch() { return applicationDidFinishLaunching(); }
    void background() { applicationDidEnterBackground(); }
    void foreground() { applicationWillEnterForeground(); }
};

} // namespace

TEST(GameFrameApp, DisplayBelow32BitsIsRaisedAndOthersAreLeftAlone)
{
    struct Case
    {
        int nBits;
        std::vector<int> changes;
    } cases[] = {{16, {32}}, {24, {32}}, {32, {}}, {64, {}}};
    for (const Case& c : cases)
    {
        FakeDisplay display(c.nBits);
        win::SetDisplayBackend(&display);
        {
            // The inner scope ends the app while the fake backend is still installed, so its
            // destructor cannot meet a missing one.
            MinimalApp app;
        }
        win::SetDisplayBackend(nullptr);
        EXPECT_EQ(display.changes, c.changes) << c.nBits << " bits";
    }
}

TEST(GameFrameApp, LaunchInstallsCrashReportingIntoErrRptAndTheAppUninstallsIt)
{
    InTempDir temp;
    {
        MinimalApp app;
        EXPECT_TRUE(app.launch());
        EXPECT_TRUE(fs::is_directory(temp.dir / "errRpt"));
        EXPECT_TRUE(crashIsInstalled());
        // Canonical form is needed on the right because the temporary path may run through a
        // symbolic link.
        EXPECT_EQ(fs::path(crashSaveFolder()), fs::canonical(temp.dir) / "errRpt");
        app.background();
        app.foreground();
        EXPECT_TRUE(crashIsInstalled());
        // An existing folder is used as it is.
        EXPECT_TRUE(app.launch());
    }
    // The app has been destroyed by the end of the block above, which is what removes crash
    // reporting; going to the background did not.
    EXPECT_FALSE(crashIsInstalled());
}

TEST(GameFrameApp, OverrideWithoutTheBaseGetsNoCrashReporting)
{
    InTempDir temp;
    MinimalApp app;
    app.bOwnInit = true;
    EXPECT_TRUE(app.launch());
    EXPECT_FALSE(fs::exists(temp.dir / "errRpt"));
    EXPECT_FALSE(crashIsInstalled());
}
