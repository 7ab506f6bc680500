/*
 * Runs a message box that is built once, hidden, and reused for each text. Showing it sets the
 * text, icon and type at scale 0; a one-shot timer then measures the text, sizes the box, picks
 * the buttons for the type and pops the box in. The button handlers slide the layer away or exit
 * the game. The box initialised last is the shared one and also receives the director's close
 * question until it is destroyed.
 */
#include "widgets/TipsBox.h"

#include <string>

#include "actions/Actions.h"
#include "engine/CCScale9Sprite.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/Sprite.h"
#include "widgets/LabelText.h"
#include "widgets/Tools.h"

// A plain pointer that holds no reference: init sets it and the destructor clears it, while the
// node's own references keep the box alive.
ZEMTipsBox* ZEMTipsBox::sm_pSharedTipsBox = nullptr;

namespace
{

const char* const kBoxFile = "Common/MsgBox/ditu.png";
const char* const kIconNames[2] = {"exclamation1", "question_mark1"};
const float kHeightLimit = 300.0f;
const float kWidenDivisor = 180.0f;

// The director's close question goes to the shared box.
void askCloseQuestion(const char* text)
{
    if (ZEMTipsBox::sm_pSharedTipsBox != nullptr)
        ZEMTipsBox::sm_pSharedTipsBox->showTipsBox(text, enTipsType_Question, 0);
}

bool isNotice(BYTE cbType)
{
    // This range test depends on the enum order: any value placed between the two ends counts as a
    // notice.
    return cbType >= enTipsType_Notice && cbType <= enTipsType_NoticeExit;
}

} // namespace

ZEMTipsBox::ZEMTipsBox()
    : m_pIcon{nullptr, nullptr},
      m_pBox(nullptr),
      m_pOkMenu(nullptr),
      m_pYesNoMenu(nullptr),
      m_pOk(nullptr),
      m_pYes(nullptr),
      m_pNo(nullptr),
      m_pRichText(nullptr),
      m_cbTipsType(enTipsType_Question),
      m_BoxSize()
{
}

ZEMTipsBox::~ZEMTipsBox()
{
    // A box that is gone must not be handed out or asked to show a question.
    if (sm_pSharedTipsBox == this)
    {
        sm_pSharedTipsBox = nullptr;
        ZEMDirector::setCloseQuestionHandler(nullptr);
    }
}

ZEMTipsBox* ZEMTipsBox::create()
{
    ZEMTipsBox* pBox = new ZEMTipsBox();
    if (pBox->init())
    {
        pBox->autorelease();
        return pBox;
    }
    delete pBox;
    return nullptr;
}

ZEMTipsBox* ZEMTipsBox::getInstance()
{
    return sm_pSharedTipsBox;
}

bool ZEMTipsBox::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedTipsBox = this;
    ZEMDirector::setCloseQuestionHandler(askCloseQuestion);

    CCSize size;
    // This sprite only serves to measure the picture and is never added to a parent. If the file
    // is missing, the size stays zero.
    if (ZEMSprite* pImage = ZEMSprite::createEx(kBoxFile, false))
        size = pImage->getContentSize();
    m_BoxSize = size;
    // The nine-patch below keeps borders of 13 pixels at each side and 98 pixels in height
    // together; the area between them stretches.
    const float w = size.width;
    const float h = size.height;

    // Without its picture the box is an empty nine-patch, so that the parts
    // below still have a parent and the box works without a look.
    m_pBox = CCScale9Sprite::create(kBoxFile, CCRect(0, 0, w, h), CCRect(13, 40, w - 26, h - 98));
    if (m_pBox == nullptr)
        m_pBox = CCScale9Sprite::create();
    m_pBox->setContentSize(size);
    m_pBox->setAnchorPoint(CCPoint(0.5f, 0.5f));
    CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    m_pBox->setPosition(CCPoint(screen.x / 2, screen.y / 2));
    m_pBox->setVisible(false);
    addChild(m_pBox);

    for (int i = 0; i < 2; ++i)
    {
        std::string file = std::string("Common/MsgBox/") + kIconNames[i] + ".png";
        m_pIcon[i] = ZEMSprite::createEx(file, false);
        // A missing icon stays null in the array, which is why showTipsBox tests each one before
        // using it.
        if (m_pIcon[i] == nullptr)
            continue;
        m_pIcon[i]->setPosition(0.103f * w, 0.6f * h);
        m_pIcon[i]->setVisible(false);
        m_pBox->addChild(m_pIcon[i]);
    }

    m_pRichText = ui::RichText::create();
    m_pRichText->setPosition(CCPoint(w / 2 + 20, 0.2f * h));
    // With content adaptation off, the text wraps inside the size set next instead of taking its
    // size from its content.
    m_pRichText->ignoreContentAdaptWithSize(false);
    m_pRichText->setSize(CCSize(0.8f * w, h));
    m_pRichText->setVerticalSpace(3);
    m_pBox->addChild(m_pRichText);

    m_pOkMenu = ZEMButtonManager::create();
    m_pYesNoMenu = ZEMButtonManager::create();
    // The menus are siblings of the box, not its children, so they need its position themselves.
    // Button offsets are then measured from the centre of the box.
    m_pOkMenu->setPosition(m_pBox->getPosition());
    m_pYesNoMenu->setPosition(m_pBox->getPosition());
    m_pOkMenu->setVisible(false);
    m_pYesNoMenu->setVisible(false);
    addChild(m_pOkMenu);
    addChild(m_pYesNoMenu);

    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();
    m_pOk = pHelper->GetButton("Common/MsgBox/bt_definite.png", this, menu_selector(ZEMTipsBox::onOk), false);
    m_pYes = pHelper->GetButton("Common/MsgBox/bt_yes.png", this, menu_selector(ZEMTipsBox::onYes), false);
    m_pNo = pHelper->GetButton("Common/MsgBox/bt_no.png", this, menu_selector(ZEMTipsBox::onNo), false);
    if (m_pOk != nullptr)
        m_pOkMenu->addChild(m_pOk);
    if (m_pYes != nullptr)
        m_pYesNoMenu->addChild(m_pYes);
    if (m_pNo != nullptr)
        m_pYesNoMenu->addChild(m_pNo);
    return true;
}

void ZEMTipsBox::showTipsBox(const char* text, enTipsType eType, int)
{
    // A close still sliding out would hide the new text when it ends.
    stopAllActions();

    // These three lines undo what hid the box before: init hides the box sprite, a finished close
    // hides the layer, and the slide leaves the layer moved up.
    m_pBox->setVisible(true);
    setVisible(true);
    setPosition(CCPoint(0, 0));

    m_pRichText->removeAllElements();
    m_pRichText->pushBackElement(
        ui::RichElementText::create(1, ccc3(255, 255, 255), 255, AnsiToLabelText(text).c_str(), "黑体", 16));

    const BYTE cbType = static_cast<BYTE>(eType);
    // For any other type the icons stay as the previous text left them.
    if (cbType == enTipsType_Question || isNotice(cbType))
    {
        const bool bQuestion = cbType == enTipsType_Question;
        if (m_pIcon[0] != nullptr)
            m_pIcon[0]->setVisible(!bQuestion);
        if (m_pIcon[1] != nullptr)
            m_pIcon[1]->setVisible(bQuestion);
    }
    m_cbTipsType = cbType;

    // An earlier long text may have enlarged the box, so each text starts again from the size of
    // the picture.
    m_BoxSize = m_pBox->getOriginalSize();
    m_pBox->setContentSize(m_BoxSize);
    m_pRichText->setSize(CCSize(0.8f * m_BoxSize.width, m_BoxSize.height));

    // The sizing waits for the timer, and scale 0 keeps the unsized box out of sight until
    // callBackResetSize sets the scale again.
    scheduleOnce(schedule_selector(ZEMTipsBox::callBackResetSize), 0.001f);
    setScale(0);
}

void ZEMTipsBox::callBackResetSize(float)
{
    const float t = m_pRichText->getElementHeight();
    const float c = m_pBox->getCapInsets().size.height;
    const CCSize image = m_pBox->getOriginalSize();

    // The whole box grows by the ratio of text height to stretchable height. A picture 250 high
    // with a stretchable 152 and a text of 400 gives 250 * 400 / 152, about 658. Shorter text
    // keeps the picture's size, and the test for c > 0 guards the division.
    if (c > 0 && c < t)
    {
        m_BoxSize = CCSize(image.width, image.height * t / c);
        m_pBox->setContentSize(m_BoxSize);
    }
    m_pRichText->setPosition(CCPoint(m_BoxSize.width / 2 + 20, 0.2f * m_BoxSize.height));

    if (m_BoxSize.height > kHeightLimit)
    {
        // A box above the height limit is made wider instead, keeping the area of the text. A text
        // 400 high and 320 wide gives n = 128000 / 180 = 711, the width at which it would be about
        // 180 high.
        const int n = static_cast<int>(t * m_pRichText->getContentSize().width / kWidenDivisor);
        // The width on the right is still the old one. With a picture 400 wide, 400 * 711 / (0.8 *
        // 400) gives a box about 889 wide, of which n fills 80 percent.
        m_BoxSize = CCSize(image.width * n / (0.8f * m_BoxSize.width), kHeightLimit);
        m_pBox->setContentSize(m_BoxSize);
        m_pRichText->ignoreContentAdaptWithSize(true);
        m_pRichText->setSize(CCSize(0.9f * m_BoxSize.width, m_BoxSize.height));
        // The flag has to end as false, as init left it, so that the text wraps to the size just
        // set.
        m_pRichText->ignoreContentAdaptWithSize(false);
        m_pRichText->setPosition(CCPoint(m_BoxSize.width / 2 + 20, 0.2f * m_BoxSize.height));
    }

    // 70 percent of the way from the centre to the bottom edge: a box 300 high puts the buttons at
    // -105.
    const float buttonY = -(0.7f * m_BoxSize.height / 2);
    if (m_cbTipsType == enTipsType_Question)
    {
        m_pOkMenu->setVisible(false);
        m_pYesNoMenu->setVisible(true);
        // The buttons get their y after the alignment, so that the alignment cannot override it.
        m_pYesNoMenu->alignItemsHorizontallyWithPadding(m_BoxSize.width / 5);
        if (m_pYes != nullptr)
            m_pYes->setPositionY(buttonY);
        if (m_pNo != nullptr)
            m_pNo->setPositionY(buttonY);
    }
    else if (isNotice(m_cbTipsType))
    {
        m_pYesNoMenu->setVisible(false);
        m_pOkMenu->setVisible(true);
        if (m_pOk != nullptr)
            m_pOk->setPositionY(buttonY);
    }

    // The pop starts at 0.7, overshoots to 1.2 and settles at 1.0 after 0.2 seconds, which also
    // ends the hidden state at scale 0.
    setScale(0.7f);
    runAction(ZEMSequence::create(ZEMShow::create(), ZEMScaleTo::create(0.1f, 1.2f), ZEMScaleTo::create(0.1f, 1.0f),
                                  nullptr));
}

void ZEMTipsBox::closeTipsBox()
{
    setTouchEnabled(false);
    CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    // Slide and fade run together for 0.3 seconds, and the layer is hidden only after both. If
    // showTipsBox is called in between, it stops this sequence and callBackCloseTips does not run.
    runAction(ZEMSequence::create(
        ZEMSpawn::create(ZEMSinTo::create(0.3f, CCPoint(getPositionX(), screen.y)), ZEMFadeOut::create(0.3f), nullptr),
        ZEMCallFunc::create(this, callfunc_selector(ZEMTipsBox::callBackCloseTips)), nullptr));
}

void ZEMTipsBox::callBackCloseTips()
{
    m_pRichText->removeAllElements();
    // This hides the layer and with it the box and both menus, whose own visible flags stay as
    // they are.
    setVisible(false);
}

void ZEMTipsBox::onOk(CCObject*)
{
    closeTipsBox();
    // The type outlives the close, so it can still be tested here. Other notices just close.
    if (m_cbTipsType == enTipsType_NoticeExit)
        ZEMDirector::getInstance()->exitGame();
}

void ZEMTipsBox::onYes(CCObject*)
{
    // The box is not closed first, because this answer ends the game.
    if (m_cbTipsType == enTipsType_Question)
        ZEMDirector::getInstance()->exitGame();
}

void ZEMTipsBox::onNo(CCObject*)
{
    if (m_cbTipsType == enTipsType_Question)
        closeTipsBox();
}
