// Built without the GBK execution character set, this unit must not compile.
#include <tavrel/frame/GameFrameDlg.h>

int main()
{
    return 0;
}
