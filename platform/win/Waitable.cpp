#include "win/Waitable.h"

#include <poll.h>

#include <cerrno>
#include <map>
#include <memory>
#include <vector>

#include "win/Debug.h"

namespace win
{
namespace
{

// Each registration is its own object, so a pump can tell a call-back that was removed
// or replaced while an earlier one of the same round ran.
struct Registration
{
    WaitableCallback callback;
    // Shared, so that a call-back that stops the watch from inside onWritable does not
    // destroy the function that is running.
    std::shared_ptr<WaitableCallback> onWritable;
};

// Never destroyed, so that owners may unregister from exit-time destructors.
std::map<int, std::shared_ptr<Registration>>& Registry()
{
    static auto* registry = new std::map<int, std::shared_ptr<Registration>>;
    return *registry;
}

// What one pump polls, kept from pump to pump so that a pump allocates nothing once
// the registry has stopped growing. Never destroyed, as the registry.
struct PumpRound
{
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Registration>> registrations;
};

PumpRound& Round()
{
    static auto* round = new PumpRound;
    return *round;
}

// Lets go of the round's registrations when the pump returns, so that a call-back
// removed during the round is freed then, as it would be without the pump.
class RoundScope
{
public:
    explicit RoundScope(PumpRound& round) : m_round(round) {}
    ~RoundScope()
    {
        m_round.fds.clear();
        m_round.registrations.clear();
    }
    RoundScope(const RoundScope&) = delete;
    RoundScope& operator=(const RoundScope&) = delete;

private:
    PumpRound& m_round;
};

bool g_pumping = false;

class PumpingScope
{
public:
    PumpingScope() { g_pumping = true; }
    ~PumpingScope() { g_pumping = false; }
};

} // namespace

bool RegisterWaitable(int fd, WaitableCallback callback)
{
    if (fd < 0)
        return false;
    auto registration = std::make_shared<Registration>();
    registration->callback = std::move(callback);
    Registry()[fd] = std::move(registration);
    return true;
}

void UnregisterWaitable(int fd)
{
    Registry().erase(fd);
}

bool WatchWritable(int fd, WaitableCallback onWritable)
{
    auto it = Registry().find(fd);
    if (it == Registry().end())
        return false;
    it->second->onWritable = std::make_shared<WaitableCallback>(std::move(onWritable));
    return true;
}

void UnwatchWritable(int fd)
{
    auto it = Registry().find(fd);
    if (it != Registry().end())
        it->second->onWritable.reset();
}

bool IsPumpingWaitables()
{
    return g_pumping;
}

int PumpWaitables(int timeoutMs)
{
    if (g_pumping)
        return 0;
    PumpRound& round = Round();
    RoundScope roundScope(round);
    std::vector<pollfd>& fds = round.fds;
    std::vector<std::shared_ptr<Registration>>& registrations = round.registrations;
    for (const auto& entry : Registry())
    {
        const short events = entry.second->onWritable ? POLLIN | POLLOUT : POLLIN;
        fds.push_back(pollfd{entry.first, events, 0});
        registrations.push_back(entry.second);
    }
    int ready;
    do
    {
        ready = poll(fds.empty() ? nullptr : fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR && timeoutMs == 0);
    if (ready <= 0)
        return 0;

    PumpingScope scope;
    int served = 0;
    for (std::size_t i = 0; i < fds.size(); ++i)
    {
        const short revents = fds[i].revents;
        if (revents == 0)
            continue;
        const int fd = fds[i].fd;
        std::shared_ptr<Registration> keep = registrations[i];
        // Skip call-backs removed or replaced by an earlier one of this round.
        auto isCurrent = [&]
        {
            auto it = Registry().find(fd);
            return it != Registry().end() && it->second == keep;
        };
        if ((revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && isCurrent())
        {
            if (keep->callback)
                keep->callback(fd);
            ++served;
        }
        if ((revents & POLLOUT) != 0 && isCurrent())
        {
            // Asked for when the round began, and perhaps stopped since by the fd's own call-back.
            std::shared_ptr<WaitableCallback> onWritable = keep->onWritable;
            if (onWritable)
            {
                (*onWritable)(fd);
                ++served;
            }
        }
        if ((revents & POLLNVAL) != 0 && isCurrent())
        {
            // A closed descriptor left registered would be reported on every pump.
            TRACE("waitable %d was closed while registered; dropped\n", fd);
            Registry().erase(fd);
        }
    }
    return served;
}

} // namespace win
