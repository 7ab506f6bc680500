/*
 * Plays decoded sounds by mixing them in software inside SDL_mixer's music hook. A system must be
 * initialised before it loads a sound, since loading converts the samples to the open output's
 * format. Each play takes a slot in the system's fixed table of voices and hands out a new channel
 * that refers to it by index. On the audio thread the hook walks the voices; one that runs out is
 * detached and its channel queued. The next update on the caller's thread runs the call-backs and
 * retires those channels, so an end is reported only if update is called.
 */
#include "sound/SoundSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "win/FileSystem.h"

namespace
{

// Far above any sound a table game ships; the length also fits SDL's int.
constexpr std::size_t kMaxSoundFileBytes = 256u * 1024 * 1024;

// Guards every voice, every channel's state and the list of open systems:
// the mixer thread reads and ends voices while the main thread plays them.
// No SDL call is made while it is held, so it never waits on SDL's own lock.
std::mutex g_mixLock;

// The open systems, mixed in turn by the mixer thread; guarded by g_mixLock.
std::vector<FMOD::System::Impl*> g_systems;

// Opening and closing the shared output; main thread only.
std::mutex g_openLock;
// Counts the systems holding the output: with two open, the first to close brings it from 2 to 1
// and the device stays up.
int g_openCount = 0;

// Output format, fixed while any system is open.
Uint16 g_format = AUDIO_S16SYS;
int g_frequency = 44100;
int g_outChannels = 2;

void Trace(const char* what)
{
#ifndef NDEBUG
    std::fprintf(stderr, "sound: %s: %s\n", what, Mix_GetError());
#else
    (void)what;
#endif
}

// Clamps, then adds a half so that the cast rounds to nearest: 0.7 gives 0.7 * 128 + 0.5 = 90.1,
// hence 90; 1.5 gives 128.
int MixVolume(float volume)
{
    float clamped = std::min(std::max(volume, 0.0f), 1.0f);
    return static_cast<int>(clamped * MIX_MAX_VOLUME + 0.5f);
}

// Works in whole frames. With 16-bit stereo at 44100 Hz a frame is 4 bytes, so 176400 bytes are
// 44100 frames, or 1000 ms. The product needs 64 bits: at that rate frames * 1000 would pass 32
// bits after about 97 seconds.
unsigned int BytesToMs(Uint32 bytes)
{
    Uint32 frame = (SDL_AUDIO_BITSIZE(g_format) / 8) * g_outChannels;
    if (frame == 0 || g_frequency <= 0)
        return 0;
    return static_cast<unsigned int>((static_cast<unsigned long long>(bytes / frame) * 1000) / g_frequency);
}

void MixHook(void* udata, Uint8* stream, int len);

} // namespace

struct FMOD::Sound::Impl
{
    System::Impl* owner = nullptr;
    Mix_Chunk* chunk = nullptr;
    FMOD_MODE mode = FMOD_DEFAULT;

    // Freeing enters SDL's audio lock, so this must run without g_mixLock: the audio thread takes
    // the two in the other order, and both threads could wait for ever.
    ~Impl()
    {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

struct FMOD::Channel::Impl
{
    // Playing: holds a voice. Ending: ended, the call-back not yet delivered
    // (its user data is still readable). Dead: a stale handle.
    enum State
    {
        Playing,
        Ending,
        Dead
    };

    System::Impl* owner = nullptr;
    Sound* sound = nullptr;
    State state = Playing;
    int voice = -1;
    unsigned long long order = 0;
    // Kept as the caller gave it: 1.5 is read back as 1.5 although the voice is mixed at full
    // level.
    float volume = 1.0f;
    FMOD_MODE mode = FMOD_LOOP_OFF;
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    void* userdata = nullptr;
};

namespace
{
struct Voice
{
    FMOD::Channel* channel = nullptr; // null when free
    Mix_Chunk* chunk = nullptr;
    Uint32 pos = 0;
    int volume = MIX_MAX_VOLUME;
    bool paused = false;
    bool loop = false;
};
} // namespace

struct FMOD::System::Impl
{
    bool initialised = false;
    // Sized once in init and not resized after, so the indexes held by channels stay good.
    std::vector<Voice> voices;
    std::vector<std::unique_ptr<Sound>> sounds;
    // Every handle given out lives as long as the system, so that a caller
    // holding a finished channel can still ask it safely.
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<Channel*> ended; // waiting for update
    unsigned long long plays = 0;

    static Channel::Impl& Of(Channel* channel) { return *channel->m_impl; }
    static Sound::Impl& Of(Sound* sound) { return *sound->m_impl; }

    // With g_mixLock held.
    void EndVoice(Voice& voice)
    {
        Channel::Impl& state = Of(voice.channel);
        state.state = Channel::Impl::Ending;
        state.voice = -1;
        // Queue the channel before the reset below, which clears the voice's pointer to it and
        // makes the slot free.
        ended.push_back(voice.channel);
        voice = Voice();
    }

    // With g_mixLock held, on the mixer thread.
    void Mix(Uint8* stream, int len)
    {
        // Adds each voice to what the buffer already holds. With 4096 bytes to fill and a looping
        // chunk of 3000, the first pass mixes 3000, the voice rewinds and the next pass mixes
        // 1096. Without the loop it ends after 3000 and leaves the rest of the buffer alone.
        for (Voice& voice : voices)
        {
            if (!voice.channel || voice.paused)
                continue;
            int done = 0;
            while (done < len)
            {
                Uint32 left = voice.chunk->alen - voice.pos;
                // Reached only while the buffer has room: a chunk that finishes exactly with the
                // buffer is ended on the next call.
                if (left == 0)
                {
                    // An empty chunk must end even when looping; rewinding it would never advance
                    // done and would hang the audio thread.
                    if (voice.loop && voice.chunk->alen > 0)
                    {
                        voice.pos = 0;
                        continue;
                    }
                    EndVoice(voice);
                    break;
                }
                Uint32 count = std::min<Uint32>(left, static_cast<Uint32>(len - done));
                SDL_MixAudioFormat(stream + done, voice.chunk->abuf + voice.pos, g_format, count, voice.volume);
                voice.pos += count;
                done += static_cast<int>(count);
            }
        }
    }

    // Call with g_mixLock held. The new channel is already in the Playing state, so the caller
    // must attach it to the voice at voiceIndex before letting go of the lock.
    Channel* NewChannel(Sound* sound, int voiceIndex)
    {
        std::unique_ptr<Channel::Impl> state(new Channel::Impl);
        state->owner = this;
        state->sound = sound;
        state->voice = voiceIndex;
        state->order = ++plays;
        // Other bits of the sound's mode are dropped: 0x82, a looping stream, gives
        // FMOD_LOOP_NORMAL, and FMOD_DEFAULT plays once.
        state->mode = (Of(sound).mode & FMOD_LOOP_NORMAL) ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
        channels.emplace_back(new Channel(state.release()));
        return channels.back().get();
    }

    // With g_mixLock held: the sound's channels become stale without a
    // call-back, so nothing reaches what their user data pointed to.
    void DropSound(Sound* sound)
    {
        for (Voice& voice : voices)
        {
            if (voice.channel && Of(voice.channel).sound == sound)
                voice = Voice();
        }
        // Must come before the loop below, which clears the sound pointers this filter compares.
        ended.erase(std::remove_if(ended.begin(), ended.end(), [sound](Channel* c) { return Of(c).sound == sound; }),
                    ended.end());
        for (auto& channel : channels)
        {
            Channel::Impl& state = Of(channel.get());
            if (state.sound == sound)
            {
                state.state = Channel::Impl::Dead;
                state.voice = -1;
                // Cleared so that a later sound allocated at the same address cannot match these
                // old handles.
                state.sound = nullptr;
            }
        }
    }

    FMOD_RESULT Play(Sound* sound, bool paused, Channel** out);
    FMOD_RESULT Deliver();
    FMOD_RESULT ReleaseSound(Sound* sound);
};

namespace
{

void MixHook(void*, Uint8* stream, int len)
{
    std::lock_guard<std::mutex> lock(g_mixLock);
    for (FMOD::System::Impl* system : g_systems)
        system->Mix(stream, len);
}

bool OpenOutput()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_openCount > 0)
    {
        ++g_openCount;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        Trace("cannot start SDL audio");
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0)
    {
        Trace("cannot open the audio output");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may have granted another rate or channel count than was asked for. Read before
    // the hook is set, so the mixer thread does not see the values change.
    Mix_QuerySpec(&g_frequency, &g_format, &g_outChannels);
    Mix_HookMusic(MixHook, nullptr);
    g_openCount = 1;
    return true;
}

// Undoes one OpenOutput. Only the last call does the work, in reverse order: the hook goes first,
// so it is not called on a device being closed.
void CloseOutput()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_openCount == 0 || --g_openCount > 0)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new FMOD::System();
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetUserData(FMOD_CHANNEL* channel, void** userdata)
{
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    return channel->getUserData(userdata);
}

namespace FMOD
{

System::System() : m_impl(new Impl) {}

System::~System()
{
    // A system that was never initialised holds no share of the output; closing one for it could
    // take the device from another system.
    bool wasOpen = m_impl->initialised;
    if (wasOpen)
    {
        std::lock_guard<std::mutex> lock(g_mixLock);
        g_systems.erase(std::remove(g_systems.begin(), g_systems.end(), m_impl.get()), g_systems.end());
    }
    // The mixer no longer sees this system: free its sounds, then the output.
    m_impl->channels.clear();
    m_impl->sounds.clear();
    if (wasOpen)
        CloseOutput();
}

FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    if (m_impl->initialised)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 1)
        return FMOD_ERR_INVALID_PARAM;
    // Opened before g_mixLock is taken. The hook may run at once, but it meets this system only
    // after the voices exist and the list holds it.
    if (!OpenOutput())
        return FMOD_ERR_OUTPUT_INIT;
    std::lock_guard<std::mutex> lock(g_mixLock);
    m_impl->voices.assign(static_cast<std::size_t>(maxchannels), Voice());
    m_impl->initialised = true;
    g_systems.push_back(m_impl.get());
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO*, Sound** sound)
{
    if (!name || !sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!m_impl->initialised)
        return FMOD_ERR_UNINITIALIZED;
    // Decoded from memory, so that only a regular file is ever opened: a FIFO
    // at the path would block the game.
    std::string bytes;
    const win::FileRead read = win::ReadRegularFile(name, kMaxSoundFileBytes, bytes);
    // Only this result is reported as a missing file; other failed reads leave chunk null and come
    // back as FMOD_ERR_FORMAT, like undecodable data.
    if (read == win::FileRead::NotAFile)
        return FMOD_ERR_FILE_NOTFOUND;
    SDL_RWops* file =
        read == win::FileRead::Ok ? SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())) : nullptr;
    // Decodes the whole sound into the output format, so positions and lengths count output bytes.
    // The 1 has SDL_mixer close the file object, also on failure.
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk)
    {
        Trace(name);
        return FMOD_ERR_FORMAT;
    }
    std::unique_ptr<Sound::Impl> state(new Sound::Impl);
    state->owner = m_impl.get();
    state->chunk = chunk;
    state->mode = mode;
    m_impl->sounds.emplace_back(new Sound(state.release()));
    *sound = m_impl->sounds.back().get();
    return FMOD_OK;
}

FMOD_RESULT System::Impl::Play(Sound* sound, bool paused, Channel** out)
{
    std::lock_guard<std::mutex> lock(g_mixLock);
    if (!initialised)
        return FMOD_ERR_UNINITIALIZED;
    if (Of(sound).owner != this)
        return FMOD_ERR_INVALID_PARAM;

    auto free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.channel; });
    if (free == voices.end())
    {
        // Every voice busy: take over the one started first.
        free =
            std::min_element(voices.begin(), voices.end(),
                             [](const Voice& a, const Voice& b) { return Of(a.channel).order < Of(b.channel).order; });
        // With two voices busy on plays 1 and 2, play 3 ends number 1 and moves into its slot; the
        // old channel's call-back comes with the next update.
        EndVoice(*free);
    }
    int index = static_cast<int>(free - voices.begin());
    Channel* channel = NewChannel(sound, index);
    free->channel = channel;
    free->chunk = Of(sound).chunk;
    free->pos = 0;
    free->volume = MIX_MAX_VOLUME;
    // The mixer skips a paused voice, so the caller can set volume and call-back before the first
    // sample is heard.
    free->paused = paused;
    free->loop = Of(channel).mode == FMOD_LOOP_NORMAL;
    if (out)
        *out = channel;
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    if (channel)
        *channel = nullptr;
    if (!sound || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    return m_impl->Play(sound, paused, channel);
}

FMOD_RESULT System::Impl::Deliver()
{
    std::vector<Channel*> batch;
    {
        std::lock_guard<std::mutex> lock(g_mixLock);
        // Swapping empties the queue in one step, so channels that end while the call-backs run
        // wait for the next update.
        batch.swap(ended);
    }
    for (Channel* channel : batch)
    {
        FMOD_CHANNEL_CALLBACK callback = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_mixLock);
            // An earlier call-back may have released this channel's sound.
            if (Of(channel).state != Channel::Impl::Ending)
                continue;
            // Copied out so that the lock is free during the call: std::mutex is not recursive,
            // and a call-back that reads user data or stops a channel locks it again.
            callback = Of(channel).callback;
        }
        if (callback)
            callback(channel, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        // Retired only now, so the call-back could still use the handle. If it released the sound,
        // DropSound has already set the state.
        std::lock_guard<std::mutex> lock(g_mixLock);
        if (Of(channel).state == Channel::Impl::Ending)
            Of(channel).state = Channel::Impl::Dead;
    }
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    if (!m_impl->initialised)
        return FMOD_ERR_UNINITIALIZED;
    return m_impl->Deliver();
}

FMOD_RESULT System::release()
{
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::Impl::ReleaseSound(Sound* sound)
{
    std::unique_ptr<Sound> owned;
    {
        std::lock_guard<std::mutex> lock(g_mixLock);
        DropSound(sound);
        auto it = std::find_if(sounds.begin(), sounds.end(),
                               [sound](const std::unique_ptr<Sound>& s) { return s.get() == sound; });
        if (it == sounds.end())
            return FMOD_ERR_INVALID_HANDLE;
        // Moved out rather than erased in place, which would free the chunk under the lock.
        owned = std::move(*it);
        sounds.erase(it);
    }
    // The mixer no longer reaches the chunk; free it outside the lock.
    owned.reset();
    return FMOD_OK;
}

Sound::Sound(Impl* impl) : m_impl(impl) {}
Sound::~Sound() = default;

FMOD_RESULT Sound::release()
{
    // On success this object is destroyed inside the call, so no member may be touched afterwards.
    return m_impl->owner->ReleaseSound(this);
}

FMOD_RESULT Sound::getLength(unsigned int* milliseconds)
{
    if (!milliseconds)
        return FMOD_ERR_INVALID_PARAM;
    *milliseconds = BytesToMs(m_impl->chunk->alen);
    return FMOD_OK;
}

Channel::Channel(Impl* impl) : m_impl(impl) {}
Channel::~Channel() = default;

namespace
{

// Runs fn on the channel's voice while it plays, under the mixer lock.
template <typename Fn>
FMOD_RESULT WithVoice(Channel::Impl& state, std::vector<Voice>& voices, Fn fn)
{
    // Held while fn runs, so fn must not lock it again. The state is checked under it because the
    // mixer can end the voice at any moment, and only Playing makes the index valid.
    std::lock_guard<std::mutex> lock(g_mixLock);
    if (state.state != Channel::Impl::Playing)
        return FMOD_ERR_INVALID_HANDLE;
    fn(voices[static_cast<std::size_t>(state.voice)]);
    return FMOD_OK;
}

} // namespace

FMOD_RESULT Channel::setVolume(float volume)
{
    return WithVoice(*m_impl, m_impl->owner->voices,
                     [&](Voice& voice)
                     {
                         m_impl->volume = volume;
                         voice.volume = MixVolume(volume);
                     });
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    return WithVoice(*m_impl, m_impl->owner->voices, [&](Voice&) { *volume = m_impl->volume; });
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    return WithVoice(*m_impl, m_impl->owner->voices, [&](Voice& voice) { voice.paused = paused; });
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    return WithVoice(*m_impl, m_impl->owner->voices, [&](Voice& voice) { *paused = voice.paused; });
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    return WithVoice(*m_impl, m_impl->owner->voices,
                     [&](Voice& voice)
                     {
                         // Both bits set means looping; neither leaves the mode as it was and
                         // still returns FMOD_OK.
                         if (mode & FMOD_LOOP_NORMAL)
                         {
                             voice.loop = true;
                             m_impl->mode = FMOD_LOOP_NORMAL;
                         }
                         else if (mode & FMOD_LOOP_OFF)
                         {
                             voice.loop = false;
                             m_impl->mode = FMOD_LOOP_OFF;
                         }
                     });
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    return WithVoice(*m_impl, m_impl->owner->voices, [&](Voice&) { *mode = m_impl->mode; });
}

FMOD_RESULT Channel::getPosition(unsigned int* milliseconds)
{
    if (!milliseconds)
        return FMOD_ERR_INVALID_PARAM;
    return WithVoice(*m_impl, m_impl->owner->voices, [&](Voice& voice) { *milliseconds = BytesToMs(voice.pos); });
}

FMOD_RESULT Channel::stop()
{
    std::lock_guard<std::mutex> lock(g_mixLock);
    // The sound may have run out on the mixer thread just before; this check keeps a channel from
    // being queued twice.
    if (m_impl->state != Impl::Playing)
        return FMOD_ERR_INVALID_HANDLE;
    m_impl->owner->EndVoice(m_impl->owner->voices[static_cast<std::size_t>(m_impl->voice)]);
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    if (!isplaying)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(g_mixLock);
    *isplaying = m_impl->state == Impl::Playing;
    // Between the end and its delivery the answer is false with FMOD_OK, afterwards false with the
    // error. A paused channel answers true.
    return m_impl->state == Impl::Dead ? FMOD_ERR_INVALID_HANDLE : FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    std::lock_guard<std::mutex> lock(g_mixLock);
    // Ending is accepted: a very short sound may run out before its call-back is set, and Deliver
    // reads the pointer only during update.
    if (m_impl->state == Impl::Dead)
        return FMOD_ERR_INVALID_HANDLE;
    m_impl->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    std::lock_guard<std::mutex> lock(g_mixLock);
    if (m_impl->state == Impl::Dead)
        return FMOD_ERR_INVALID_HANDLE;
    m_impl->userdata = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(g_mixLock);
    // Nulls the result, whereas getVolume and its like leave the caller's variable untouched on a
    // stale handle.
    if (m_impl->state == Impl::Dead)
    {
        *userdata = nullptr;
        return FMOD_ERR_INVALID_HANDLE;
    }
    *userdata = m_impl->userdata;
    return FMOD_OK;
}

} // namespace FMOD
