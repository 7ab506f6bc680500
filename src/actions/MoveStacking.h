// The one rule by which moves running at the same time on a node add up.
#pragma once

#include "engine/CCNode.h"

// Moves the node to start + offset, after shifting the start point by whatever
// moved the node since this action set it last, so that moves running at the
// same time on one node add up instead of overwriting each other.
inline void zemStackMove(CCNode* pTarget, CCPoint& startPosition, CCPoint& previousPosition, const CCPoint& offset)
{
    const CCPoint current = pTarget->getPosition();
    startPosition = startPosition + (current - previousPosition);
    const CCPoint newPos = startPosition + offset;
    pTarget->setPosition(newPos);
    previousPosition = newPos;
}
