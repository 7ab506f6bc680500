// Crash-report stand-in: fatal-signal handlers that save a text report
// (signal, fault address or the process that sent it, backtrace) into a folder.
//
// Reports are only saved; there is no mail transport on this platform, so
// nothing is ever sent.
#pragma once

#include <cstdint>
#include <string>

#include "win/ExecCharset.h"

// Transport slots of the priority table, in the library's transport order.
enum
{
    CR_TRANSPORT_HTTP = 0,
    CR_TRANSPORT_SMTP = 1,
    CR_TRANSPORT_MAPI = 2,
    CR_TRANSPORT_COUNT = 3,
};

// Handler flags. CR_INST_ALL_HANDLERS installs every handler offered here
// (the fatal signals below); CR_INST_NO_GUI is accepted and means nothing
// on a platform that never shows a dialog.
enum : uint32_t
{
    CR_INST_ALL_HANDLERS = 0x1FFF,
    CR_INST_NO_GUI = 0x2000,
};

// The install record, ANSI texts. Zero-fill it, set cb to sizeof the record
// and the members you need. Texts are only read during the install call.
struct CR_INSTALL_INFOA
{
    uint32_t cb;
    const char* pszEmailTo;   // recipient address
    const char* pszSmtpProxy; // mail server host
    const char* pszSmtpLogin;
    const char* pszSmtpPassword; // kept in memory only; never printed, logged or written
    const char* pszErrorReportSaveDir;
    int uPriorities[CR_TRANSPORT_COUNT];
    uint32_t dwFlags;
};

// Installs the handlers for the calling process. 0 on success, -1 when the
// record is unusable (null, wrong size, no save folder, no handler flag).
// A second install replaces the settings and keeps the first saved handlers.
int crashInstallA(const CR_INSTALL_INFOA* info);

// Restores the handlers that were in place before the install. 0 on
// success, 1 when nothing was installed.
int crashUninstall();

// Whether handlers are installed now.
bool crashIsInstalled();

// The folder that reports go to, empty while not installed.
std::string crashSaveFolder();

// Mail settings of the deployment. Read from the environment first
// (TAVREL_CRASH_MAIL_TO, TAVREL_CRASH_SMTP_HOST, TAVREL_CRASH_SMTP_PASSWORD),
// then from the key=value file named by TAVREL_CRASH_CONFIG, else
// "crashreport.conf" of the current directory (keys mail_to, smtp_host,
// smtp_password; '#' starts a comment). A missing setting stays empty.
struct CrashMailSettings
{
    std::string strMailTo;
    std::string strSmtpHost;
    std::string strSmtpPassword;
};
CrashMailSettings crashLoadMailSettings();
