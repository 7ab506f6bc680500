// One touch (the mouse pointer while a button is held) and the event passed beside it.
// Locations are in design points with the origin at the bottom left.
#pragma once

#include "engine/CCObject.h"
#include "engine/CCGeometry.h"

class CCTouch : public CCObject
{
public:
    CCTouch() = default;

    int getID() const { return m_nId; }
    CCPoint getLocation() const { return m_point; }
    CCPoint getPreviousLocation() const { return m_prevPoint; }
    CCPoint getStartLocation() const { return m_startPoint; }
    // Location minus previous location.
    CCPoint getDelta() const { return m_point - m_prevPoint; }
    // The same in top-left based window points (design height flipped).
    CCPoint getLocationInView() const;
    CCPoint getPreviousLocationInView() const;

    // Sets the location; the first call also sets the start and previous locations.
    void setTouchInfo(int id, float x, float y);

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    CCPoint m_point;
    CCPoint m_prevPoint;
    CCPoint m_startPoint;
};

// Passed through to the handlers; carries nothing.
class CCEvent : public CCObject
{
public:
    CCEvent() = default;
};
