// The game's own seat notes. Its header is named as one of the frame's is
// (common/UserData.h) and the game's folder is on the include path, so this
// unit shows that the frame's headers read their own file, never the game's.

#include <tavrel/frame/GameFrameDlg.h>

#include "common/UserData.h"

const SampleSeatNote kSampleSeatNotes[] = {{1, "dealer"}};
