// Base of every interface of the frame, and the version rule its queries use.
#pragma once

// The base itself sits in win/UnknownEx.h, below the channel module too.
#include "templates/InterfaceIds.h"
#include "win/Guid.h"
#include "win/UnknownEx.h"
#include "win/WinTypes.h"
