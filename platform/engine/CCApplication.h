// The application and its main loop.
#pragma once

#include "win/ExecCharset.h"

enum ccLanguageType
{
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform
{
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
    kTargetNaCl,
    kTargetEmscripten,
    kTargetTizen,
    kTargetWinRT,
    kTargetWP8,
};

class CCApplicationProtocol
{
public:
    virtual ~CCApplicationProtocol() = default;
    // The director and scene are set up here; false ends run at once.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

// One per process: the constructor registers it as the shared application.
class CCApplication : public CCApplicationProtocol
{
public:
    CCApplication();
    ~CCApplication() override;

    static CCApplication* sharedApplication();

    // Sets the director's animation interval.
    void setAnimationInterval(double interval) override;
    ccLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override { return kTargetLinux; }

    // Calls applicationDidFinishLaunching, then loops until the director ends: the
    // waitable descriptors of platform/win are served as they become ready until the
    // next frame is due (so a descriptor is handled between two frames without waiting
    // for the frame), at least once between two frames however long a frame takes,
    // and for at most one more frame interval once the frame is due; then one
    // director frame. Returns 0.
    virtual int run();

protected:
    static CCApplication* sm_pSharedApplication;
};
