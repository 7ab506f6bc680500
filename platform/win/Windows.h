// Everything of the Windows stand-in in one include.
#pragma once

#include "win/WinTypes.h"
#include "win/Guid.h"
#include "win/Module.h"
#include "win/FileMapping.h"
#include "win/CodePage.h"
#include "win/Profile.h"
#include "win/Time.h"
#include "win/FileSystem.h"
#include "win/Debug.h"
#include "win/Waitable.h"
#include "win/Window.h"
#include "win/Display.h"
#include "win/Exceptions.h"
#include "win/Mfc.h"
