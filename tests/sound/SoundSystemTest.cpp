/*
 * Exercises a sound system with the FMOD interface: which files it opens, when a finished channel
 * is reported, and what looping, pausing, releasing and running out of channels do. The fixture
 * opens a system of four channels on dummy audio and loads a 60 ms tone, which most tests play
 * while pumping update. The callback RecordEnd stores what it sees in the global g_ends, which the
 * tests read and SetUp empties. Ends arrive only inside update, so a test must pump before it can
 * expect one.
 */
#include <gtest/gtest.h>

#include "sound/SoundSystem.h"
#include "../support/TestFiles.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{

// One callback as it arrived. The thread and the user data are taken down during the call, since
// afterwards neither could be found out.
struct EndSeen
{
    FMOD::Channel* channel;
    int type;
    std::thread::id thread;
    void* userdata;
};
// A global, because the callback is a plain function with no way to reach the fixture.
std::vector<EndSeen> g_ends;

FMOD_RESULT RecordEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    void* userdata = nullptr;
    // Reads the user data inside the callback, which shows that the handle still answers while its
    // end is being reported.
    FMOD_RESULT result = FMOD_Channel_GetUserData(channel, &userdata);
    g_ends.push_back({channel, type, std::this_thread::get_id(), userdata});
    return result;
}

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global outlives each fixture, so records of an earlier test have to go.
        g_ends.clear();
        UseDummyAudio();
        ASSERT_EQ(FMOD_System_Create(&m_system), FMOD_OK);
        ASSERT_EQ(m_system->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_TRUE(WriteToneWav(m_folder.file("short.wav"), 60));
        ASSERT_EQ(m_system->createSound(m_folder.file("short.wav").c_str(), FMOD_CREATESTREAM, nullptr, &m_short),
                  FMOD_OK);
    }
    // The temporary folder is a member and is destroyed after TearDown, so the streamed file
    // exists until the system is released.
    void TearDown() override { m_system->release(); }

    // Calls update until the condition holds or five seconds pass (loaded CI).
    bool PumpUntil(const std::function<bool()>& done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            // Update runs before the condition is tested, so even a condition that already holds
            // costs one update.
            m_system->update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Pumps for a fixed time whatever happens, for tests that show that nothing arrives or
    // changes.
    void PumpFor(int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            m_system->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TempFolder m_folder;
    FMOD::System* m_system = nullptr;
    FMOD::Sound* m_short = nullptr;
};

} // namespace

TEST_F(SoundSystemTest, LoadsWavAndMp3AndRefusesWhatItCannotRead)
{
    FMOD::Sound* sound = nullptr;
    ASSERT_TRUE(WriteToneMp3(m_folder.file("click.mp3"), 200));
    EXPECT_EQ(m_system->createSound(m_folder.file("click.mp3").c_str(), FMOD_CREATESTREAM, nullptr, &sound), FMOD_OK);
    unsigned int length = 0;
    ASSERT_NE(sound, nullptr);
    sound->getLength(&length);
    // MP3 stores whole frames, so the length is not exact: 140 to 260 ms pass for the 200 ms tone.
    EXPECT_NEAR(length, 200, 60);

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // createSound opens the file.
    std::ofstream(m_folder.file("noise.mp3")) << "not a sound at all";
    EXPECT_EQ(m_system->createSound(m_folder.file("noise.mp3").c_str(), FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_FORMAT);
    // The variable still held the MP3 loaded above, so null here shows that the failed call
    // cleared it.
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(m_system->createSound(m_folder.file("missing.wav").c_str(), FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);
    // Anything but a regular file is missing too; a FIFO without a writer must not block.
    ASSERT_EQ(mkfifo(m_folder.file("fifo.wav").c_str(), 0600), 0);
    EXPECT_EQ(m_system->createSound(m_folder.file("fifo.wav").c_str(), FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(m_system->createSound(m_folder.path().c_str(), FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);

    // Created but not initialised, so even a readable file must be refused.
    FMOD::System* idle = nullptr;
    FMOD_System_Create(&idle);
    EXPECT_EQ(idle->createSound(m_folder.file("short.wav").c_str(), FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_UNINITIALIZED);
    idle->release();
}

TEST_F(SoundSystemTest, EndIsReportedInsideUpdateOnTheCallingThread)
{
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, m_short, false, &channel), FMOD_OK);
    int marker = 0;
    channel->setUserData(&marker);
    channel->setCallback(RecordEnd);

    // Five times the length of the tone: playback is over by now, yet without an update no end may
    // have been delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(g_ends.empty()) << "delivered without an update";

    ASSERT_TRUE(PumpUntil([] { return !g_ends.empty(); }));
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(g_ends[0].channel, channel);
    EXPECT_EQ(g_ends[0].type, FMOD_CHANNEL_CALLBACKTYPE_END);
    EXPECT_EQ(g_ends[0].thread, std::this_thread::get_id());
    EXPECT_EQ(g_ends[0].userdata, &marker);

    // The handle stays safe to use once its sound has ended.
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel->setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel->setPaused(true), FMOD_ERR_INVALID_HANDLE);
    PumpFor(50);
    EXPECT_EQ(g_ends.size(), 1u) << "reported twice";
}

TEST_F(SoundSystemTest, LoopModeSetAfterTheStartPlaysOnUntilTurnedOff)
{
    FMOD::Channel* channel = nullptr;
    // Started paused so that a slow machine cannot let the first pass end
    // before the mode is set.
    ASSERT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, m_short, true, &channel), FMOD_OK);
    channel->setCallback(RecordEnd);
    ASSERT_EQ(channel->setMode(FMOD_LOOP_NORMAL), FMOD_OK);
    channel->setPaused(false);
    PumpFor(300); // five times the sound's length
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(g_ends.empty());

    ASSERT_EQ(channel->setMode(FMOD_LOOP_OFF), FMOD_OK);
    EXPECT_TRUE(PumpUntil([] { return !g_ends.empty(); }));
}

TEST_F(SoundSystemTest, PausedChannelHoldsItsPlaceAndResumes)
{
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, m_short, true, &channel), FMOD_OK);
    // Looping keeps the 60 ms tone from running out before the pause, however slowly the 30 ms of
    // pumping go.
    channel->setMode(FMOD_LOOP_NORMAL);
    channel->setCallback(RecordEnd);
    channel->setPaused(false);
    PumpFor(30);
    ASSERT_EQ(channel->setPaused(true), FMOD_OK);
    unsigned int before = 0, after = 0;
    channel->getPosition(&before);
    PumpFor(150);
    channel->getPosition(&after);
    // Equal positions after 150 ms of updates show that the pause stops the playback and not
    // merely the output.
    EXPECT_EQ(before, after);
    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);

    channel->setMode(FMOD_LOOP_OFF);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    EXPECT_TRUE(PumpUntil([] { return !g_ends.empty(); }));
}

TEST_F(SoundSystemTest, ReleasedSoundStopsItsChannelsWithoutCallBacks)
{
    FMOD::Channel* first = nullptr;
    FMOD::Channel* second = nullptr;
    m_system->playSound(FMOD_CHANNEL_FREE, m_short, false, &first);
    m_system->playSound(FMOD_CHANNEL_FREE, m_short, false, &second);
    // Both channels loop, so no end can come from the tone running out; one could only come from
    // the stop or the release.
    for (FMOD::Channel* c : {first, second})
    {
        c->setMode(FMOD_LOOP_NORMAL);
        c->setCallback(RecordEnd);
    }
    first->stop(); // its end is queued, then dropped with the sound
    ASSERT_EQ(m_short->release(), FMOD_OK);
    PumpFor(100);
    EXPECT_TRUE(g_ends.empty());
    // Starts as a non-null value, its own address, so that the last check can tell whether the
    // failing call wrote null.
    void* userdata = &userdata;
    EXPECT_EQ(FMOD_Channel_GetUserData(second, &userdata), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(userdata, nullptr);
}

TEST_F(SoundSystemTest, FullSystemTakesOverTheOldestChannel)
{
    // One more than the four channels the system was opened with, so the fifth play must take a
    // channel over. All start paused, so none ends by itself.
    std::vector<FMOD::Channel*> channels(5);
    for (auto& c : channels)
    {
        ASSERT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, m_short, true, &c), FMOD_OK);
        if (c == channels[0])
            c->setCallback(RecordEnd);
    }
    m_system->update();
    // Being taken over counts as an end: the first channel gets its callback at the next update.
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(g_ends[0].channel, channels[0]);
    bool playing = false;
    channels[4]->isPlaying(&playing);
    EXPECT_TRUE(playing);
}
