// Stand-in for the sound library that the sound device is written against, mixed on
// SDL2_mixer.
//
// A system, sounds and channels with the calls, result codes and mode values the device
// relies on.
//
// Threads: every call comes from the host's main thread. The mixer runs on
// SDL's audio thread; what it learns there (a channel reached its end) is
// queued and delivered as channel call-backs inside System::update, on the
// caller's thread, never on the mixer's.
//
// Channels are handles: a channel stays a valid object for the life of its
// system, also after its sound has ended; calls on a channel that no longer
// plays return FMOD_ERR_INVALID_HANDLE and change nothing. So that no stale
// handle can ever reach a newer play, handles are not recycled: each play
// keeps about a hundred bytes until the system is released.
#pragma once

#include <memory>

#include "win/ExecCharset.h"

namespace FMOD
{
class System;
class Sound;
class Channel;
} // namespace FMOD

enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_UNINITIALIZED,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_CHANNEL_ALLOC,
};

typedef unsigned int FMOD_MODE;
const FMOD_MODE FMOD_DEFAULT = 0x00000000;
const FMOD_MODE FMOD_LOOP_OFF = 0x00000001;
const FMOD_MODE FMOD_LOOP_NORMAL = 0x00000002;
const FMOD_MODE FMOD_CREATESTREAM = 0x00000080;

typedef unsigned int FMOD_INITFLAGS;
const FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x00000000;

typedef int FMOD_CHANNELINDEX;
const FMOD_CHANNELINDEX FMOD_CHANNEL_FREE = -1;

// Reported to a channel's call-back. This stand-in reports only the end of
// a channel (its sound ran out, it was stopped or taken over).
enum FMOD_CHANNEL_CALLBACKTYPE
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

struct FMOD_CREATESOUNDEXINFO;

// The C form of a channel, as the call-back and the C calls see it.
typedef FMOD::Channel FMOD_CHANNEL;
typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1,
                                             void* commanddata2);

// Makes a system; it must be initialised before use and released after.
FMOD_RESULT FMOD_System_Create(FMOD::System** system);
FMOD_RESULT FMOD_Channel_GetUserData(FMOD_CHANNEL* channel, void** userdata);

namespace FMOD
{

class System
{
public:
    // Opens the output with up to maxchannels channels playing at once.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    // Loads a sound from a file (WAV, MP3, OGG...). FMOD_CREATESTREAM is
    // accepted; the stand-in decodes the whole file either way.
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // Plays on any free channel (FMOD_CHANNEL_FREE); when all are busy the
    // oldest is taken over and reported as ended.
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    // Delivers the call-backs of channels that have ended since the last call.
    FMOD_RESULT update();
    // Stops everything, frees the sounds and the channels and the system.
    // Not to be called from inside a channel call-back.
    FMOD_RESULT release();

    struct Impl;

private:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    std::unique_ptr<Impl> m_impl;
    friend FMOD_RESULT(::FMOD_System_Create)(System**);
};

class Sound
{
public:
    // Stops the channels playing this sound (without call-backs) and frees it.
    FMOD_RESULT release();
    FMOD_RESULT getLength(unsigned int* milliseconds);

    struct Impl;
    ~Sound();

private:
    explicit Sound(Impl* impl);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    std::unique_ptr<Impl> m_impl;
    friend class System;
    friend struct System::Impl;
};

class Channel
{
public:
    FMOD_RESULT setVolume(float volume); // 0 to 1; more is heard as 1
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // FMOD_LOOP_NORMAL plays on from the start at each end; FMOD_LOOP_OFF
    // lets the current pass be the last.
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT isPlaying(bool* isplaying);
    // Milliseconds played of the current pass.
    FMOD_RESULT getPosition(unsigned int* milliseconds);
    // Ends the channel; its call-back reports the end at the next update.
    FMOD_RESULT stop();

    struct Impl;
    ~Channel();

private:
    explicit Channel(Impl* impl);
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::unique_ptr<Impl> m_impl;
    friend class System;
    friend struct System::Impl;
};

} // namespace FMOD
