// The frame tools: the process-wide pointer to the frame dialog, and animations
// and menu items cut from images.
//
// Menu items are cut from a four-frame button image (frame 0 normal, 1 selected,
// 3 disabled; frame 2 is skipped).
//
// Handlers: a builder gets a handler but no target. An item's handler is
// called, when the item is activated, on the node that holds the item's menu
// (the item's parent's parent) at that moment, with the item as sender; the
// handler must therefore be a member of that node's class. An item that is
// not inside a menu inside a node calls nothing. Items with a handler have
// no disabled image.
#pragma once

#include <string>

#include "engine/Engine.h"

class CGameFrameDlg;

class CTools
{
public:
    ~CTools();

    static CTools* GetInstance();
    static CGameFrameDlg* GetGameDlg();

    // Frames cut row by row, min(count, rows x cols) of them; delay per frame
    // in seconds. With bRetain the caller owns one extra reference.
    static CCAnimation* GetAnimation(CCTexture2D* pTexture, int nCols, int nRows, int nCount, float fDelay,
                                     bool bRetain);
    CCAnimation* GetAnimation(const std::string& file, int nCols, int nRows, int nCount, float fDelay, bool bRetain);
    static CCAnimation* GetAnimation(CCArray* pFrames, float fDelay, bool bRetain);

    // Frames of width rect.width / 4 inside the rectangle.
    static CCMenuItemSprite* GetButton(CCTexture2D* pTexture, const CCRect& rect, SEL_MenuHandler handler);
    CCMenuItemSprite* GetButton(const std::string& file, const CCRect& rect, SEL_MenuHandler handler);
    // Frames of width texture width / 4; without a handler a three-state item.
    static CCMenuItemSprite* GetButton(CCTexture2D* pTexture, SEL_MenuHandler handler);
    CCMenuItemSprite* GetButton(const std::string& file, SEL_MenuHandler handler);

    static CTools* sm_pSharedTools;
    static CGameFrameDlg* s_pGameFrameDlg;

private:
    CTools() = default;
};
