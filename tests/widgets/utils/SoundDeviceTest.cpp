/*
 * Plays short generated tones through a sound device on dummy audio and checks identifiers,
 * channels and end call-backs. The call-backs append to g_heard, which the tests read after
 * pumping the device, since calls are delivered only inside Update. PumpFor lets a fixed time
 * pass, for things that must not happen, and PumpUntil waits for something that must. Each fixture
 * test gets a new device and an empty g_heard, while the last test works on the shared instance.
 */
#include <gtest/gtest.h>

#include "widgets/SoundDevice.h"
#include "../../support/TestFiles.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{

// One call-back as it arrived. The thread shows where it was delivered, and which tells the two
// call-back functions apart.
struct Heard
{
    int id;
    int type;
    std::thread::id thread;
    int which;
};
// Global because a call-back is a plain function that receives just an identifier and a type. It
// has no lock: the tests expect the calls inside Update, on their own thread.
std::vector<Heard> g_heard;
void FirstCallBack(int id, int type)
{
    g_heard.push_back({id, type, std::this_thread::get_id(), 1});
}
void SecondCallBack(int id, int type)
{
    g_heard.push_back({id, type, std::this_thread::get_id(), 2});
}

// Opens the records to the tests.
class TestDevice : public ZEMSoundDevice
{
public:
    using ZEMSoundDevice::FindResource;
    // The channel of the sound's newest play or effect. Null if there is no such record, or if its
    // sound has not been played yet.
    FMOD::Channel* Latest(int id) { return FindResource(id) ? FindResource(id)->pChannel : nullptr; }
};

// The result code is ignored, so a channel that cannot be asked reads as not paused.
bool Paused(FMOD::Channel* channel)
{
    bool paused = false;
    channel->getPaused(&paused);
    return paused;
}

class SoundDeviceTest : public ::testing::Test
{
protected:
    // Dummy audio is chosen before Initialize opens the output. The tone lasts 60 ms, and the
    // waiting times in the tests are set by that length.
    void SetUp() override
    {
        g_heard.clear();
        UseDummyAudio();
        ASSERT_TRUE(WriteToneWav(m_short, 60));
        m_device = new TestDevice;
        ASSERT_TRUE(m_device->Initialize(8));
    }
    void TearDown() override { m_device->Release(); }

    // Updates about every 5 ms for the whole time, even if something arrives early. That makes it
    // fit for showing that nothing more comes.
    void PumpFor(int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            m_device->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Checks the condition after each Update and returns as soon as it holds. The five seconds are
    // only the limit after which it gives up with false.
    bool PumpUntil(const std::function<bool()>& done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            m_device->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Must stay declared before m_short, whose initialiser calls it: members are initialised in
    // the order of their declaration.
    TempFolder m_folder;
    std::string m_short = m_folder.file("short.wav");
    TestDevice* m_device = nullptr;
};

} // namespace

TEST_F(SoundDeviceTest, IdentifiersCountUpInLoadOrderAndAreNeverReused)
{
    EXPECT_EQ(m_device->LoadSound(m_short.c_str()), 0);
    EXPECT_EQ(m_device->LoadSound(m_short.c_str()), 1) << "the same file twice is two sounds";
    m_device->Remove(0);
    EXPECT_EQ(m_device->FindResource(0), nullptr);
    EXPECT_EQ(m_device->LoadSound(m_short.c_str()), 2);
    m_device->RemoveAll();
    EXPECT_EQ(m_device->FindResource(1), nullptr);
    // RemoveAll empties the records but does not set the counter back, so an old identifier cannot
    // come to mean a new sound.
    EXPECT_EQ(m_device->LoadSound(m_short.c_str()), 3);
    EXPECT_TRUE(m_device->Initialize(8)) << "a second call keeps the device as it is";
    // Record 3 was loaded before the second Initialize and must survive it.
    EXPECT_NE(m_device->FindResource(3), nullptr);
}

TEST_F(SoundDeviceTest, WhatCannotBeDoneIsRefused)
{
    int id = m_device->LoadSound(m_short.c_str());
    EXPECT_EQ(m_device->LoadSound(nullptr), -1);
    EXPECT_EQ(m_device->LoadSound(m_folder.file("missing.mp3").c_str()), -1);
    EXPECT_EQ(m_device->PlaySound(99, 1.0f, false, FirstCallBack), -1);
    EXPECT_EQ(m_device->PlayEffect(99, 1.0f), -1);
    EXPECT_EQ(m_device->Pause(99), -1);
    EXPECT_EQ(m_device->Resume(99), -1);
    EXPECT_EQ(m_device->SetCallBack(99, FirstCallBack), -1);
    // A null function is refused even for a known sound. Success is 0 here, whereas Pause and
    // Resume answer with the identifier.
    EXPECT_EQ(m_device->SetCallBack(id, nullptr), -1);
    EXPECT_EQ(m_device->SetCallBack(id, FirstCallBack), 0);
    // These two return nothing, so the test is that an unknown identifier passes without harm.
    m_device->SetVolume(99, 0.5f);
    m_device->Remove(99);

    // A device never initialised refuses everything and does nothing.
    TestDevice idle;
    EXPECT_EQ(idle.LoadSound(m_short.c_str()), -1);
    EXPECT_EQ(idle.PlaySound(0, 1.0f, false, nullptr), -1);
    EXPECT_EQ(idle.PlayEffect(0, 1.0f), -1);
    EXPECT_EQ(idle.Pause(0), -1);
    EXPECT_EQ(idle.Resume(0), -1);
    EXPECT_EQ(idle.SetCallBack(0, FirstCallBack), -1);
    idle.SetVolume(0, 1.0f);
    idle.Remove(0);
    idle.RemoveAll();
    idle.Update();
}

TEST_F(SoundDeviceTest, LoopingSoundPlaysOnUntilPausedAndResumes)
{
    int id = m_device->LoadSound(m_short.c_str());
    EXPECT_EQ(m_device->Pause(id), id) << "never played: nothing to pause";

    // The call-back is given so that the empty g_heard below means something: starting over in a
    // loop is not an end.
    ASSERT_EQ(m_device->PlaySound(id, 0.5f, true, FirstCallBack), 0);
    FMOD::Channel* channel = m_device->Latest(id);
    ASSERT_NE(channel, nullptr);
    float volume = 0;
    channel->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    PumpFor(300); // five times the sound's length
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(g_heard.empty());

    // Acts on the channel already playing, not just on later plays.
    m_device->SetVolume(id, 0.25f);
    channel->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);

    EXPECT_EQ(m_device->Pause(id), id);
    EXPECT_TRUE(Paused(channel));
    unsigned int before = 0, after = 0;
    // A paused channel stands still, so 100 ms of updates must leave its position unchanged.
    channel->getPosition(&before);
    PumpFor(100);
    channel->getPosition(&after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(m_device->Resume(id), id);
    EXPECT_FALSE(Paused(channel));
}

TEST_F(SoundDeviceTest, PauseReachesOnlyTheLatestChannel)
{
    int id = m_device->LoadSound(m_short.c_str());
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, true, nullptr), 0);
    FMOD::Channel* first = m_device->Latest(id);
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, true, nullptr), 0);
    FMOD::Channel* second = m_device->Latest(id);
    // Each play takes a channel of its own, and the record then holds the newer one. Pause goes
    // through the record, so the first play can no longer be reached that way.
    ASSERT_NE(first, second);
    m_device->Pause(id);
    EXPECT_FALSE(Paused(first));
    EXPECT_TRUE(Paused(second));
}

TEST_F(SoundDeviceTest, EndCallBackArrivesInsideUpdateOnTheCallingThread)
{
    int id = m_device->LoadSound(m_short.c_str());
    m_device->LoadSound(m_short.c_str()); // another record, so the identifier matters
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, FirstCallBack), 0);
    // The 60 ms tone is long over by now, but without an Update its end must not have been
    // reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(g_heard.empty()) << "delivered outside Update";

    ASSERT_TRUE(PumpUntil([] { return !g_heard.empty(); }));
    // Further updates, so that a second report of the same end would show up in the size below.
    PumpFor(50);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].id, id);
    EXPECT_EQ(g_heard[0].type, FMOD_CHANNEL_CALLBACKTYPE_END);
    EXPECT_EQ(g_heard[0].thread, std::this_thread::get_id());

    // The record keeps its channel after the end; asking it is harmless.
    EXPECT_NE(m_device->Latest(id), nullptr);
    EXPECT_EQ(m_device->Pause(id), id);
    m_device->SetVolume(id, 0.1f);
}

TEST_F(SoundDeviceTest, CallBackIsHeardOnlyByChannelsStartedWithOne)
{
    int id = m_device->LoadSound(m_short.c_str());
    // A replaced call-back is heard by a channel already listening...
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, FirstCallBack), 0);
    // Replaced after the play began. Hearing 2 shows that the function is looked up when the sound
    // ends, not fixed when it starts.
    ASSERT_EQ(m_device->SetCallBack(id, SecondCallBack), 0);
    ASSERT_TRUE(PumpUntil([] { return !g_heard.empty(); }));
    EXPECT_EQ(g_heard[0].which, 2);

    // ...but a later play without one, or an effect, installs none.
    g_heard.clear();
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, nullptr), 0);
    ASSERT_EQ(m_device->PlayEffect(id, 1.0f), id);
    // An effect also becomes the record's latest channel, so this is the effect and not the play
    // before it.
    FMOD::Channel* effect = m_device->Latest(id);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Starts as true, so that a call which leaves it unwritten does not pass for the end
            // of the sound.
            bool playing = true;
            effect->isPlaying(&playing);
            return !playing;
        }))
        << "an effect plays once";
    PumpFor(50);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(SoundDeviceTest, RemovedSoundIsSilencedAndItsCallBackNeverComes)
{
    int id = m_device->LoadSound(m_short.c_str());
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, FirstCallBack), 0);
    // Two channels of one sound, of which the record holds only the second. Remove has to silence
    // both.
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, FirstCallBack), 0);
    m_device->Remove(id);
    // More than three times the tone's length, so both ends would have been reported by now.
    PumpFor(200);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(m_device->PlaySound(id, 1.0f, false, nullptr), -1);

    int other = m_device->LoadSound(m_short.c_str());
    ASSERT_EQ(m_device->PlaySound(other, 1.0f, false, FirstCallBack), 0);
    m_device->RemoveAll();
    PumpFor(200);
    EXPECT_TRUE(g_heard.empty());
}

namespace
{
// The call-back receives no pointer to the device, so the test sets this before it plays anything.
ZEMSoundDevice* g_unloading = nullptr;
// Notes the call before removing the sound, so the test can count it.
void UnloadOnEnd(int id, int type)
{
    FirstCallBack(id, type);
    g_unloading->Remove(id);
}
} // namespace

TEST_F(SoundDeviceTest, SoundCanBeRemovedFromItsOwnEndCallBack)
{
    g_unloading = m_device;
    int id = m_device->LoadSound(m_short.c_str());
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, UnloadOnEnd), 0);
    // The first end removes the sound while the second channel may still be playing. A channel
    // left behind would report its own end and make the count 2.
    ASSERT_EQ(m_device->PlaySound(id, 1.0f, false, UnloadOnEnd), 0);
    ASSERT_TRUE(PumpUntil([] { return !g_heard.empty(); }));
    PumpFor(100);
    EXPECT_EQ(g_heard.size(), 1u) << "the other channel went with the sound";
    EXPECT_EQ(m_device->FindResource(id), nullptr);
}

TEST(SoundDeviceShared, FirstCallMakesTheDeviceAndReleaseClearsIt)
{
    UseDummyAudio();
    ZEMSoundDevice* device = ZEMSoundDevice::getInstance();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(ZEMSoundDevice::getInstance(), device);
    ASSERT_TRUE(device->Initialize(2));
    TempFolder folder;
    ASSERT_TRUE(WriteToneMp3(folder.file("click.mp3"), 100));
    EXPECT_EQ(device->LoadSound(folder.file("click.mp3").c_str()), 0);
    EXPECT_EQ(device->PlaySound(0, 100.0f, false, nullptr), 0) << "the frame's click volume";
    device->Release();
    // Reads the pointer itself, because asking getInstance could make a new device.
    EXPECT_EQ(ZEMSoundDevice::sm_pSharedSoundDevice, nullptr);
}
