// Load and unload of the library: the counterpart of a DLL's entry point.
// There is no run time to register with here; the traces remain so that a
// debug build shows when the library comes and goes.
#include "win/Debug.h"

namespace
{

__attribute__((constructor)) void onLibraryLoad()
{
    TRACE("Tavrel.DLL 正在初始化!\n");
}

__attribute__((destructor)) void onLibraryUnload()
{
    TRACE("Tavrel.DLL 正在终止!\n");
}

} // namespace
