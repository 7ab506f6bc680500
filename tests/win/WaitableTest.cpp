/*
 * Drives the descriptor pump of win/Waitable.h with real pipes and a socket pair. A test registers
 * a callback, makes the descriptor ready by a write or a hang-up, and calls PumpWaitables, whose
 * result is the number of callbacks run in that round. Registrations are kept outside the tests
 * while the callbacks refer to local variables, so a descriptor has to be unregistered before its
 * test ends.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "win/Waitable.h"

namespace
{

// Owns both ends of a pipe, with -1 for an end that is not open. After a failed pipe() both stay
// -1, which RegisterWaitable refuses.
struct Pipe
{
    int r = -1, w = -1;
    Pipe()
    {
        int fds[2];
        if (pipe(fds) == 0)
        {
            r = fds[0];
            w = fds[1];
        }
    }
    ~Pipe()
    {
        // Must precede the close: the system may hand the same number to the next descriptor
        // opened, and the old callback would then be attached to it.
        win::UnregisterWaitable(r);
        if (r >= 0)
            close(r);
        if (w >= 0)
            close(w);
    }
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void Signal() { ASSERT_EQ(write(w, "x", 1), 1); }
    void Drain()
    {
        char c;
        ASSERT_EQ(read(r, &c, 1), 1);
    }
};

TEST(Waitable, ReadyDescriptorIsServedAndIdleOneIsNot)
{
    Pipe a, b;
    std::vector<int> served;
    ASSERT_TRUE(win::RegisterWaitable(a.r,
                                      [&](int fd)
                                      {
                                          served.push_back(fd);
                                          // An unread byte would keep the descriptor ready, and
                                          // the later pump that expects 0 would serve it again.
                                          a.Drain();
                                      }));
    ASSERT_TRUE(win::RegisterWaitable(b.r, [&](int fd) { served.push_back(fd); }));
    EXPECT_EQ(win::PumpWaitables(0), 0);
    a.Signal();
    EXPECT_EQ(win::PumpWaitables(1000), 1);
    EXPECT_EQ(served, std::vector<int>{a.r});
    EXPECT_EQ(win::PumpWaitables(0), 0);
    EXPECT_FALSE(win::RegisterWaitable(-1, [](int) {}));
}

TEST(Waitable, HangUpIsServed)
{
    Pipe p;
    int calls = 0;
    win::RegisterWaitable(p.r, [&](int) { ++calls; });
    close(p.w);
    // Keeps the destructor from closing the number a second time.
    p.w = -1;
    // The closed write end makes the read end ready with end of file, though no byte was ever
    // sent.
    EXPECT_EQ(win::PumpWaitables(1000), 1);
    EXPECT_EQ(calls, 1);
}

TEST(Waitable, ReRegisteringReplacesTheCallBack)
{
    Pipe p;
    int first = 0, second = 0;
    win::RegisterWaitable(p.r, [&](int) { ++first; });
    win::RegisterWaitable(p.r, [&](int) { ++second; });
    p.Signal();
    EXPECT_EQ(win::PumpWaitables(1000), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Waitable, UnregisterFromInsideACallBack)
{
    Pipe a, b;
    int aCalls = 0, bCalls = 0;
    // Whichever runs first removes itself and the other, so exactly one runs this round.
    win::RegisterWaitable(a.r,
                          [&](int fd)
                          {
                              ++aCalls;
                              win::UnregisterWaitable(fd);
                              win::UnregisterWaitable(b.r);
                          });
    win::RegisterWaitable(b.r,
                          [&](int fd)
                          {
                              ++bCalls;
                              win::UnregisterWaitable(fd);
                              win::UnregisterWaitable(a.r);
                          });
    a.Signal();
    b.Signal();
    // Both descriptors are ready when the round starts, so the pump has to notice that the second
    // was unregistered by the first. The order is left open, hence the check on the sum.
    EXPECT_EQ(win::PumpWaitables(1000), 1);
    EXPECT_EQ(aCalls + bCalls, 1);
    // Neither byte was read, so 0 here comes from the missing registrations and not from idle
    // pipes.
    EXPECT_EQ(win::PumpWaitables(0), 0);
    EXPECT_EQ(aCalls + bCalls, 1);
}

TEST(Waitable, APumpInsideACallBackServesNothing)
{
    Pipe a, b;
    // Starts at -1 so that the expected 0 can come only from the nested pump having run.
    int inner = -1, bCalls = 0;
    bool sawPumping = false;
    win::RegisterWaitable(a.r,
                          [&](int)
                          {
                              a.Drain();
                              sawPumping = win::IsPumpingWaitables();
                              // If b is still waiting, it is left to the outer round, which brings
                              // that count to 2. Serving b here and again outside would block in
                              // its second Drain, as the pipe holds one byte.
                              inner = win::PumpWaitables(0);
                          });
    win::RegisterWaitable(b.r,
                          [&](int)
                          {
                              ++bCalls;
                              b.Drain();
                          });
    a.Signal();
    b.Signal();
    EXPECT_EQ(win::PumpWaitables(1000), 2);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(sawPumping);
    EXPECT_EQ(bCalls, 1);
    EXPECT_FALSE(win::IsPumpingWaitables());
}

TEST(Waitable, WritabilityIsServedOnlyWhileWatched)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int fd = pair[0];
    int reads = 0, writes = 0;
    bool stopFromReader = false;
    win::RegisterWaitable(fd,
                          [&](int)
                          {
                              ++reads;
                              char c;
                              ASSERT_EQ(read(fd, &c, 1), 1);
                              if (stopFromReader)
                                  win::UnwatchWritable(fd);
                          });
    EXPECT_FALSE(win::WatchWritable(pair[1], [](int) {})); // not registered
    EXPECT_EQ(win::PumpWaitables(0), 0);                   // writable, but nobody asked

    // A new socket has room to send at once, so the watch alone makes the next pump return 1.
    ASSERT_TRUE(win::WatchWritable(fd, [&](int) { ++writes; }));
    EXPECT_EQ(win::PumpWaitables(0), 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(reads, 0);
    ASSERT_EQ(write(pair[1], "x", 1), 1);
    EXPECT_EQ(win::PumpWaitables(0), 2); // readable and writable: both run, the reader first
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 2);

    // A reader that stops the watch keeps the writer of the same round from running.
    stopFromReader = true;
    // Readable and writable again, as in the round that returned 2; with the watch stopped by the
    // reader the count is 1 and writes stays at 2.
    ASSERT_EQ(write(pair[1], "x", 1), 1);
    EXPECT_EQ(win::PumpWaitables(0), 1);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(win::PumpWaitables(0), 0);

    // A writer may stop its own watch.
    ASSERT_TRUE(win::WatchWritable(fd,
                                   [&](int)
                                   {
                                       ++writes;
                                       win::UnwatchWritable(fd);
                                   }));
    // Watching works again after a stop. The writer runs once more, bringing writes to 3, and its
    // own stop makes the following pump return 0.
    EXPECT_EQ(win::PumpWaitables(0), 1);
    EXPECT_EQ(win::PumpWaitables(0), 0);
    EXPECT_EQ(writes, 3);

    // No Pipe owns these sockets, so the test itself unregisters before closing.
    win::UnregisterWaitable(fd);
    close(pair[0]);
    close(pair[1]);
}

} // namespace
