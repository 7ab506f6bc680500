// Where the director takes the time of each frame from. Tests install a manual clock
// and step it by hand, so that every frame's dt is exact.
#pragma once

#include "win/ExecCharset.h"

class CCClock
{
public:
    virtual ~CCClock() = default;
    // Seconds on a monotonic scale.
    virtual double now() = 0;
};

// The monotonic system clock (the default).
class CCSystemClock : public CCClock
{
public:
    double now() override;
};

class CCManualClock : public CCClock
{
public:
    double now() override { return m_now; }
    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
};
