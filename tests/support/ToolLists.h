// The toolkit's utility object keeps the lists it has read, and the expressions'
// animations, for the process; tests that rewrite the lists drop it between cases.
#pragma once

#include "actions/Animation.h"
#include "widgets/Tools.h"

// A fresh utility object, so the next list read sees the files as they are now;
// the cached animations go with it.
inline void ResetToolLists()
{
    ZEMTools* pTools = ZEMTools::sm_pSharedTool;
    if (pTools == nullptr)
        return;
    if (auto* pList = pTools->GetExpreesionList())
        for (auto& entry : *pList)
            if (entry.second.pAnimation != nullptr)
                entry.second.pAnimation->release();
    delete pTools;
}
