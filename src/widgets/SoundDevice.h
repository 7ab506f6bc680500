// The frame's sound interface and its device on the sound system stand-in.
//
// A sound is loaded once and gets an identifier (0, 1, 2... in load order,
// never reused); the identifier then plays it and controls its latest
// channel. -1 means failure wherever an identifier or status is returned.
// Everything runs on the host's main thread: end call-backs arrive inside
// Update, which the host calls from its loop.
#pragma once

#include <map>

#include "sound/SoundSystem.h"

// End call-back: (sound identifier, channel call-back type).
typedef void (*SOUNDCALLBACK)(int iSoundID, int iCallBackType);

// One loaded sound.
struct tagSoundResource
{
    int iSoundID = -1;
    FMOD::Sound* pSound = nullptr;
    FMOD::Channel* pChannel = nullptr; // the latest play; null until the first
    SOUNDCALLBACK pCallBack = nullptr;
};

class ISoundDevice
{
public:
    virtual ~ISoundDevice() {}
    // Identifier of the new sound, -1 when it cannot be loaded.
    virtual int LoadSound(const char* pszFileName) = 0;
    // Plays once with no call-back; the identifier, or -1.
    virtual int PlayEffect(int iSoundID, float fVolume) = 0;
    // 0 when playing (the loop-mode result), -1 when it does not start. A
    // call-back given here is kept for the sound and hears this channel.
    virtual int PlaySound(int iSoundID, float fVolume, bool bLoop, SOUNDCALLBACK pCallBack) = 0;
    // Replaces the sound's call-back (0), or -1 for a null one or no sound.
    virtual int SetCallBack(int iSoundID, SOUNDCALLBACK pCallBack) = 0;
    virtual int Pause(int iSoundID) = 0;
    virtual void SetVolume(int iSoundID, float fVolume) = 0;
    virtual int Resume(int iSoundID) = 0;
    virtual void Remove(int iSoundID) = 0;
    virtual void RemoveAll() = 0;
    // Deletes the device. Not to be called from inside a call-back.
    virtual void Release() = 0;
    // Drives the sound system; end call-backs are delivered from here.
    virtual void Update() = 0;
};

class ZEMSoundDevice : public ISoundDevice
{
public:
    ZEMSoundDevice();
    // Releases every sound, the record map and the sound system.
    virtual ~ZEMSoundDevice();

    // The device of the first call (made with a non-throwing new, so null
    // when out of memory); the frame uses the one the game hands it instead.
    static ZEMSoundDevice* getInstance();
    static ZEMSoundDevice* sm_pSharedSoundDevice;

    virtual int LoadSound(const char* pszFileName) override;
    virtual int PlayEffect(int iSoundID, float fVolume) override;
    virtual int PlaySound(int iSoundID, float fVolume, bool bLoop, SOUNDCALLBACK pCallBack) override;
    virtual int SetCallBack(int iSoundID, SOUNDCALLBACK pCallBack) override;
    virtual int Pause(int iSoundID) override;
    virtual void SetVolume(int iSoundID, float fVolume) override;
    virtual int Resume(int iSoundID) override;
    virtual void Remove(int iSoundID) override;
    virtual void RemoveAll() override;
    virtual void Release() override;
    virtual void Update() override;

    // Makes and opens the sound system for up to iMaxChannels channels.
    // True when it is ready (also when it already was).
    virtual bool Initialize(int iMaxChannels);

protected:
    tagSoundResource* FindResource(int iSoundID);
    // Identifier of the new record, -1 for a null sound.
    int InsertResource(FMOD::Sound* pSound, SOUNDCALLBACK pCallBack);

    static FMOD_RESULT ChannelCallBack(FMOD_CHANNEL* pChannel, FMOD_CHANNEL_CALLBACKTYPE type, void* pCommandData1,
                                       void* pCommandData2);

private:
    ZEMSoundDevice(const ZEMSoundDevice&) = delete;
    ZEMSoundDevice& operator=(const ZEMSoundDevice&) = delete;

    // Plays the record's sound on a free channel at the volume; null when it
    // does not start.
    FMOD::Channel* StartChannel(tagSoundResource* pResource, float fVolume);
    // Pauses or resumes the latest channel; the identifier, or -1.
    int SetPaused(int iSoundID, bool bPaused);

    int m_iNextSoundID;
    FMOD::System* m_pSystem;
    std::map<int, tagSoundResource>* m_pSoundResources;
};
