/*
 * Keeps one comma-joined event log for the process, which the module appends to and the tests read
 * and clear.
 */
#include <string>

#include "TestInterface.h"

namespace
{
std::string& Events()
{
    // Built on first use, so even an event recorded while a module loads finds it ready.
    static std::string events;
    return events;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ProbeRecord(const char* event)
{
    if (!Events().empty())
        Events() += ',';
    Events() += event;
}
extern "C" __attribute__((visibility("default"))) const char* ProbeEvents()
{
    // The pointer holds only until the next record or reset, so callers copy the text.
    return Events().c_str();
}
extern "C" __attribute__((visibility("default"))) void ProbeReset()
{
    Events().clear();
}
