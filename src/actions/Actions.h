// Every action of the library in one include.
#pragma once

#include "actions/ActionBase.h"
#include "actions/Animation.h"
#include "actions/Blink.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Fade.h"
#include "actions/InstantActions.h"
#include "actions/Move.h"
#include "actions/Repeat.h"
#include "actions/Rotate.h"
#include "actions/Scale.h"
#include "actions/Sequence.h"
#include "actions/SinMove.h"
#include "actions/Tint.h"
