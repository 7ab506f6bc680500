// Built without the GBK execution character set, this unit must not compile.
#include "frame/GameFrameDlg.h"

int main()
{
    return 0;
}
