// SIGTERM and SIGINT as an end request served by the main loop's pump; a second
// one while the first is served ends the process as if there were no handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engine/CCEndSignals.h"
#include "win/Waitable.h"

TEST(EndSignals, EachSignalReachesTheCallBackOnThePumpingThread)
{
    for (int sig : {SIGTERM, SIGINT})
    {
        std::vector<int> heard;
        ASSERT_TRUE(CCInstallEndSignals([&](int s) { heard.push_back(s); }));
        ::raise(sig);
        EXPECT_TRUE(heard.empty()); // nothing runs inside the handler
        for (int i = 0; i < 100 && heard.empty(); ++i)
            win::PumpWaitables(10);
        EXPECT_EQ(heard, std::vector<int>{sig});
        CCRemoveEndSignals();
    }
    // Put back: the previous handler (here the default) is in place again.
    struct sigaction now
    {
    };
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(EndSignals, SecondSignalWhileTheFirstIsServedEndsTheProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CCInstallEndSignals([](int) {});
        ::raise(SIGTERM); // served by no pump: an exit flow that hangs
        ::raise(SIGTERM);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
