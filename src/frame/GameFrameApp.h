// The frame's application object.
//
// The game constructs one, opens its window through the director and calls
// runApp; the base InitApp installs crash reporting into the current
// directory's errRpt folder and turns SIGTERM and SIGINT into the exit flow.
#pragma once

#include "engine/Engine.h"

class GameFrameApp : public CCApplication
{
public:
    // Raises the display to 32 bits per pixel when it is lower.
    GameFrameApp();
    // Uninstalls crash reporting and the termination-signal handlers.
    virtual ~GameFrameApp();

    // Enters the engine's main loop; returns when it ends.
    void runApp();

    // Crash reporting, and SIGTERM and SIGINT as an exit without the close
    // question (ZEMDirector::exitGame); returns true. Override it for more
    // start-up work.
    virtual bool InitApp();

protected:
    virtual bool applicationDidFinishLaunching() override;
    virtual void applicationDidEnterBackground() override;
    virtual void applicationWillEnterForeground() override;
};

// Creates "errRpt" in the current directory when it is missing and installs
// the crash-report handlers with it as the save folder and the mail settings
// of the deployment.
void InstallCrashReport();
