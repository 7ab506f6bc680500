/*
 * Puts one join request to the player and sends back the answer. init copies the request, builds
 * the window and starts a one-second timer. Either button, or callBackTime once the count is used
 * up, leads to reply, which sends the answer and calls closeLayer; that stops the timer and
 * removes the buttons, so no second answer follows. The background and the window are required,
 * while a title, button or label that cannot be made is left out.
 */
#include "frame/RoomAgreet.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CCLabelBMFont.h"
#include "common/GameProtocol.h"
#include "frame/NetWork.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/LabelText.h"
#include "widgets/Tools.h"
#include "widgets/Window.h"

ZEMRoomAgreet* ZEMRoomAgreet::sm_pSharedRoomAgreet = nullptr;

namespace
{
const char* const kDir = "GameCommon/GameFrame/roomSetting/";

// Returns a temporary string, so a c_str() taken from it is good only within the same full
// expression.
std::string resource(const char* name)
{
    return std::string(kDir) + name;
}
} // namespace

ZEMRoomAgreet::ZEMRoomAgreet()
    : m_pWindow(nullptr),
      m_pBackground(nullptr),
      m_pBtnYes(nullptr),
      m_pBtnNo(nullptr),
      m_pCountLabel(nullptr),
      m_pTitle(nullptr),
      m_pText(nullptr),
      m_nCountDown(15),
      m_Request{}
{
}

ZEMRoomAgreet::~ZEMRoomAgreet()
{
    // A replaced scene must not leave callers a freed panel.
    if (sm_pSharedRoomAgreet == this)
        sm_pSharedRoomAgreet = nullptr;
}

ZEMRoomAgreet* ZEMRoomAgreet::create(int x, int y, void* request)
{
    ZEMRoomAgreet* pDialog = new ZEMRoomAgreet();
    if (pDialog->init(x, y, request))
    {
        // The caller has to add the dialog to a parent or retain it, or the autorelease pool frees
        // it.
        pDialog->autorelease();
        return pDialog;
    }
    delete pDialog;
    return nullptr;
}

ZEMRoomAgreet* ZEMRoomAgreet::getInstance()
{
    return sm_pSharedRoomAgreet;
}

bool ZEMRoomAgreet::init(int x, int y, void* request)
{
    if (!ZEMLayer::init() || request == nullptr)
        return false;
    // Set before the steps that can still fail: when one does, create deletes the dialog and the
    // destructor clears the pointer again.
    sm_pSharedRoomAgreet = this;
    // The pointer comes without a length, so the caller must supply a whole tagRoomAgreeRequest.
    // Its buffer may go once init returns, since reply works from the copy.
    std::memcpy(&m_Request, request, sizeof(m_Request));

    m_pBackground = ZEMSprite::createEx(resource("bg_Ask.png"), false, CCRectZero);
    if (m_pBackground == nullptr)
        return false;
    m_pBackground->setPosition(0, 0);
    // The background's size sets the window's size and the places of the title and the text.
    const CCSize bg = m_pBackground->getContentSize();

    m_pWindow = ZEMWindow::create(static_cast<int>(bg.width), static_cast<int>(bg.height));
    if (m_pWindow == nullptr)
        return false;
    m_pWindow->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
    addChild(m_pWindow);
    m_pWindow->addChild(m_pBackground);

    m_pTitle = ZEMSprite::createEx(resource("title.png"), false, CCRectZero);
    if (m_pTitle != nullptr)
    {
        m_pTitle->setAnchorPoint(0.5f, 1);
        m_pTitle->setPosition(bg.width / 2, bg.height - 10);
        m_pBackground->addChild(m_pTitle);
    }

    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();
    m_pBtnYes = pHelper->GetButton(resource("bt_yes.png"), this, menu_selector(ZEMRoomAgreet::onYes), false);
    if (m_pBtnYes != nullptr)
    {
        m_pBtnYes->setPosition(-100, -105);
        m_pWindow->addButton(m_pBtnYes);
    }
    m_pBtnNo = pHelper->GetButton(resource("bt_no.png"), this, menu_selector(ZEMRoomAgreet::onNo), false);
    if (m_pBtnNo != nullptr)
    {
        m_pBtnNo->setPosition(100, -105);
        m_pWindow->addButton(m_pBtnNo);
    }

    m_pText = ZEMFont::create("", "宋体", 16, CCSize(0, 0), kCCTextAlignmentCenter);
    if (m_pText != nullptr)
    {
        m_pText->setColor(ccc3(206, 206, 206));
        m_pText->setDimensions(CCSize(bg.width - 90, 0));
        m_pText->setPosition(CCPoint(bg.width / 2, bg.height / 2 + 30));
        m_pBackground->addChild(m_pText);
    }

    m_pCountLabel =
        CCLabelBMFont::create("", resource("futura-48.fnt").c_str(), kCCLabelAutomaticWidth, kCCTextAlignmentCenter);
    if (m_pCountLabel != nullptr)
    {
        m_pCountLabel->setScale(0.45f);
        if (m_pBtnNo != nullptr)
        {
            const CCSize no = m_pBtnNo->getContentSize();
            // As a child of the button the label uses the button's own coordinates: 25 to the
            // right of its middle, at half its height.
            m_pCountLabel->setPosition(CCPoint(no.width / 2 + 25, no.height / 2));
            m_pBtnNo->addChild(m_pCountLabel);
        }
        else
        {
            // Without its button the label would belong to nobody and go at the
            // end of the frame while the countdown still writes to it: the window
            // keeps it where the button would have carried it, over the menu.
            m_pCountLabel->setPosition(CCPoint(100 + 25, -105));
            m_pWindow->addChild(m_pCountLabel, 101);
        }
        // Room for any 32-bit int: at most 11 characters and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", m_nCountDown);
        m_pCountLabel->setString(digits);
    }

    schedule(schedule_selector(ZEMRoomAgreet::callBackTime), 1.0f);

    // A name that fills all 32 bytes has no terminator of its own.
    char szName[sizeof(m_Request.szName) + 1] = {0};
    std::memcpy(szName, m_Request.szName, sizeof(m_Request.szName));
    char szQuestion[300] = {0};
    // The cast gives %d the int it expects, as a variadic call does not convert to the format's
    // type; snprintf cuts a line too long for the buffer.
    std::snprintf(szQuestion, sizeof(szQuestion), "玩家%s，携带筹%d，申请加入房间，是否同意？", szName,
                  static_cast<int>(m_Request.lChips));
    if (m_pText != nullptr)
    {
        // The line is put together as ANSI text, like the name in it, and converted once as a
        // whole for the label.
        m_pText->setString(AnsiToLabelText(szQuestion).c_str());
    }
    return true;
}

void ZEMRoomAgreet::callBackTime(float)
{
    // From 15, the first fifteen ticks bring the label down to 0 and the sixteenth refuses, so the
    // player has about 16 seconds and sees the 0 for the last of them.
    if (m_nCountDown > 0)
    {
        --m_nCountDown;
        if (m_pCountLabel != nullptr)
        {
            char digits[16];
            std::snprintf(digits, sizeof(digits), "%d", m_nCountDown);
            m_pCountLabel->setString(digits);
        }
        return;
    }
    m_nCountDown = 0;
    // onNo ignores its sender, so the timer can take the same path as the button.
    onNo(nullptr);
}

void ZEMRoomAgreet::reply(WORD wAnswer)
{
    tagRoomAgreeReply reply{};
    // The reply starts with the request's own leading fields, up to wAnswer. This holds only while
    // both records share the same layout up to that offset and the request is at least that long.
    std::memcpy(&reply, &m_Request, offsetof(tagRoomAgreeReply, wAnswer));
    reply.wAnswer = wAnswer;
    // Whether the send worked is not the dialog's to know; it closes either way.
    if (CNetWork* pNetWork = CNetWork::GetInstance())
        pNetWork->SendData(MDM_GR_USER, SUB_GR_ROOM_AGREE_REPLY, &reply, sizeof(reply));
    closeLayer();
}

void ZEMRoomAgreet::onYes(CCObject*)
{
    reply(ROOM_AGREE_YES);
}
void ZEMRoomAgreet::onNo(CCObject*)
{
    reply(ROOM_AGREE_NO);
}

void ZEMRoomAgreet::closeLayer()
{
    // A timer left running would count on after an answer and send a refusal as well, even after a
    // yes.
    unscheduleAllSelectors();
    // The children may be freed here, so the pointers to them are nulled below; callBackTime and
    // init test for null before they write to a label.
    removeAllChildrenWithCleanup(true);
    m_pWindow = nullptr;
    m_pBackground = nullptr;
    m_pBtnYes = m_pBtnNo = nullptr;
    m_pCountLabel = nullptr;
    m_pTitle = nullptr;
    m_pText = nullptr;
    // Only hidden, not removed from its parent: getInstance still returns this dialog until it is
    // destroyed or a newer one takes the pointer.
    setVisible(false);
}
