#include "frame/GameFrameApp.h"

#include <string>

#include "crash/CrashReport.h"
#include "engine/CCEndSignals.h"
#include "widgets/Director.h"
#include "win/Debug.h"
#include "win/Display.h"
#include "win/FileSystem.h"

GameFrameApp::GameFrameApp()
{
    // A failed change leaves the display as it is; nothing is reported.
    if (win::GetDisplayBitsPerPixel() < 32)
        win::ChangeDisplayBitsPerPixel(32);
}

GameFrameApp::~GameFrameApp()
{
    CCRemoveEndSignals();
    crashUninstall();
}

void GameFrameApp::runApp()
{
    CCApplication::sharedApplication()->run();
    // A release that the exit flow put off until the kernel's dispatch had
    // returned, when no frame ran after it.
    ZEMDirector::releasePendingKernel();
}

bool GameFrameApp::InitApp()
{
    InstallCrashReport();
    // A termination signal (a session manager's, the plaza's, Ctrl-C) is no
    // click on the close button: the program leaves at once, without asking.
    if (!CCInstallEndSignals([](int) { ZEMDirector::getInstance()->exitGame(); }))
        TRACE("frame: no pipe for the termination signals; they end the program at once\n");
    return true;
}

bool GameFrameApp::applicationDidFinishLaunching()
{
    return InitApp();
}

void GameFrameApp::applicationDidEnterBackground() {}

void GameFrameApp::applicationWillEnterForeground() {}

void InstallCrashReport()
{
    // No fixed-size buffer: a deep current directory still gets its folder.
    std::string folder = win::GetCurrentDirectoryString();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += "errRpt/";
    if (!win::PathIsDirectory(folder.c_str()))
    {
        if (!win::CreateDirectory(folder.c_str(), nullptr))
            ASSERT(false);
    }

    CrashMailSettings settings = crashLoadMailSettings();
    CR_INSTALL_INFOA info = {};
    info.cb = sizeof(info);
    info.pszEmailTo = settings.strMailTo.c_str();
    info.pszSmtpProxy = settings.strSmtpHost.c_str();
    info.pszSmtpLogin = settings.strMailTo.c_str();
    info.pszSmtpPassword = settings.strSmtpPassword.c_str();
    info.pszErrorReportSaveDir = folder.c_str();
    info.uPriorities[CR_TRANSPORT_HTTP] = 3;
    info.uPriorities[CR_TRANSPORT_SMTP] = 2;
    info.uPriorities[CR_TRANSPORT_MAPI] = 1;
    info.dwFlags = CR_INST_ALL_HANDLERS | CR_INST_NO_GUI;
    crashInstallA(&info);
}
