// The table's chat board: chat lines and notices, a scroll column and an input
// line.
//
// The lines show in a small clipped area of rich text, with up and down buttons
// and a draggable thumb beside it; the input line's enter button sends a chat
// line to the table. Lines appear only as they arrive through addChatText, not
// when sent. Chat starts switched off; the game switches it on with
// setChatEnable(true).
#pragma once

#include "engine/CCTextFieldTTF.h"
#include "engine/ui/UIRichText.h"
#include "widgets/Layer.h"

class CCClippingNode;
class CCDrawNode;
class CCLayerColor;
class ZEMButton;
class ZEMButtonManager;

class ZEMGlobalBoard : public ZEMLayer, public CCTextFieldDelegate
{
public:
    ZEMGlobalBoard();
    virtual ~ZEMGlobalBoard();

    static ZEMGlobalBoard* create();
    // The board of the latest init; null before the frame scene makes one.
    static ZEMGlobalBoard* getInstance();

    virtual bool init() override;

    // Texts in the ANSI code page; font names go to the engine unchanged.
    void addText(const ccColor3B& color, unsigned char opacity, const char* text, const char* fontName, float size);
    // "[name]:" in red, then the text in the colour, each on its own run.
    void addChatText(const char* name, const ccColor3B& color, unsigned char opacity, const char* text,
                     const char* fontName, float size);
    void addImage(unsigned char opacity, const char* file);

    // Layout operations for games; the frame itself calls none of them.
    void setBoradSize(int width, int height);
    void setBoardPosition(int x, int y);
    void setVerticalSpace(int space);
    void setDebug(bool bDebug);
    // The pointer is kept, not copied: the caller keeps the text alive.
    void setPlaceholder(char* text);
    void setChatEnable(bool bEnable);

    // Re-layout of the text after elements were added (one-shot, 0.1 s later).
    void callBackSetPos(float dt);
    // Auto-repeat of a held scroll button, every 0.1 s.
    void callBackScoreViewPos(float dt);
    // Keeps the caret at the end of the typed text; no close check here.
    virtual void UpdateLyaer(float dt) override;

    // Targeted at priority -9999, not swallowing: before the board's own menu.
    virtual void registerWithTouchDispatcher() override;
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    static ZEMGlobalBoard* sm_pSharedGlobalBoard;

protected:
    // The enter button; the node's own onEnter stays reachable.
    using ZEMLayer::onEnter;
    void onEnter(CCObject* pSender);
    void onUp(CCObject* pSender);
    void onDown(CCObject* pSender);
    void onScoreView(CCObject* pSender);

    ui::RichText* m_pRichText;
    ZEMButtonManager* m_pButtonMenu;
    ZEMButton* m_pBtnEnter;
    ZEMButton* m_pBtnUp;
    ZEMButton* m_pBtnDown;
    ZEMButton* m_pBtnScoreView;
    CCLayerColor* m_pBackground;
    CCDrawNode* m_pStencil;
    CCClippingNode* m_pClip;
    bool m_bFocused;
    CCTextFieldTTF* m_pTextField;
    CCLayerColor* m_pCursor;
    const char* m_pszPrompt;
    int m_nWidth;
    int m_nHeight;
    int m_nX;
    int m_nY;
    int m_nOffset;
    float m_fScoreViewX;
    float m_fScoreViewOffset;
    bool m_bDebug;
    bool m_bScoreViewPressed;
    bool m_bChatEnable;

private:
    // Bottom end and length of the thumb's track.
    float trackBottom() const;
    float trackLength() const;
    void clampThumb();
    void placeThumb();
    // The text's top-left corner for the thumb's scroll fraction and a text height.
    void placeRichText(float fHeight);
    void drawStencil();
    void step(float fSign);
    void showPrompt(const char* text);
    void stopCursor();
};
