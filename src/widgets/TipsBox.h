// The frame's shared message box: a nine-patch box in the middle of the window with
// an icon, a text of any length and either an OK button or a Yes/No pair.
//
// The frame scene makes it once; everybody else reaches it through getInstance.
#pragma once

#include "engine/Engine.h"
#include "engine/ui/UIRichText.h"
#include "widgets/Layer.h"
#include "win/WinTypes.h"

class CCScale9Sprite;
class ZEMButton;
class ZEMButtonManager;
class ZEMSprite;

enum enTipsType : int
{
    // Question icon, Yes (ends the game) and No (closes the box).
    enTipsType_Question = 0,
    // Notice icon and OK (closes the box).
    enTipsType_Notice = 1,
    enTipsType_Notice2 = 2,
    enTipsType_Notice3 = 3,
    enTipsType_Notice4 = 4,
    // Notice icon and OK, which closes the box and ends the game.
    enTipsType_NoticeExit = 5,
};

class ZEMTipsBox : public ZEMLayer
{
public:
    virtual ~ZEMTipsBox();
    virtual bool init() override;

    static ZEMTipsBox* create();
    // The box made last; null before the frame scene makes it.
    static ZEMTipsBox* getInstance();

    // Text in the ANSI code page. The box grows to its text in the next frame and
    // pops in; the third argument is not used.
    void showTipsBox(const char* text, enTipsType eType, int iReserved = 0);
    // Slides the box up out of the window and hides it.
    void closeTipsBox();

    static ZEMTipsBox* sm_pSharedTipsBox;

protected:
    ZEMTipsBox();

    void callBackResetSize(float dt);
    void callBackCloseTips();
    void onOk(CCObject* pSender);
    void onYes(CCObject* pSender);
    void onNo(CCObject* pSender);

    ZEMSprite* m_pIcon[2];
    CCScale9Sprite* m_pBox;
    ZEMButtonManager* m_pOkMenu;
    ZEMButtonManager* m_pYesNoMenu;
    ZEMButton* m_pOk;
    ZEMButton* m_pYes;
    ZEMButton* m_pNo;
    ui::RichText* m_pRichText;
    BYTE m_cbTipsType;
    CCSize m_BoxSize;
};
