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
    // and for at most kDrainSliceSeconds more once the frame is due (the call-back
    // running then is finished first); then one director frame. What is still pending
    // is served after that frame, in the order it came. Returns 0.
    virtual int run();

    // How long a due frame waits at most while pending messages are served: a flood
    // on a link delays the frames by no more than this.
    static constexpr double kDrainSliceSeconds = 0.002;

protected:
    static CCApplication* sm_pSharedApplication;
};
