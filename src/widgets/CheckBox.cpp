/*
 * Implements a two-picture check box and the layer that groups such boxes. A box only keeps its
 * state, its hit size and which picture is visible; it handles no presses itself. The manager
 * receives each press, finds the first box hit, changes its state and, in an exclusive group,
 * clears the others by comparing tags. A static pointer names the manager initialised last, and it
 * does not own that manager.
 */
#include "widgets/CheckBox.h"

#include <cstdlib>

#include "widgets/Director.h"
#include "widgets/Sprite.h"

// --- ZEMCheckBox

ZEMCheckBox::ZEMCheckBox()
    : m_bSelected(false),
      m_bEnable(true),
      m_fWidth(0),
      m_fHeight(0),
      m_pNormalImage(nullptr),
      m_pSelectedImage(nullptr)
{
}

ZEMCheckBox::~ZEMCheckBox() {}

void ZEMCheckBox::setPosition(float x, float y)
{
    CCNode::setPosition(x, y);
}

void ZEMCheckBox::setPosition(const CCPoint& pos)
{
    CCNode::setPosition(pos);
}

ZEMCheckBox* ZEMCheckBox::GetCheckBox(const std::string& file, bool flag)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, flag);
    if (pTexture == nullptr)
    {
        ZEMShowMissingFile(file);
        return nullptr;
    }
    // A picture of 64 by 32 gives two frames of 32 by 32, the selected one starting at x = 32.
    const float fw = pTexture->getPixelsWide() / 2.0f;
    const float fh = static_cast<float>(pTexture->getPixelsHigh());
    CCSprite* pNormal = CCSprite::createWithTexture(pTexture, CCRect(0, 0, fw, fh));
    CCSprite* pSelected = CCSprite::createWithTexture(pTexture, CCRect(fw, 0, fw, fh));
    return create(pNormal, pSelected, fw, fh);
}

ZEMCheckBox* ZEMCheckBox::create(CCNode* pNormal, CCNode* pSelected, float fWidth, float fHeight)
{
    ZEMCheckBox* pBox = new ZEMCheckBox();
    // A new object starts with one reference. Success hands it to the autorelease pool; on failure
    // nobody else holds it, so it is deleted directly.
    if (pBox->init(pNormal, pSelected, fWidth, fHeight))
    {
        pBox->autorelease();
        return pBox;
    }
    delete pBox;
    return nullptr;
}

bool ZEMCheckBox::init(CCNode* pNormal, CCNode* pSelected, float fWidth, float fHeight)
{
    if (!ZEMLayer::init())
        return false;
    m_pNormalImage = pNormal;
    m_pSelectedImage = pSelected;
    if (m_pNormalImage != nullptr)
    {
        addChild(m_pNormalImage);
        m_pNormalImage->setVisible(true);
    }
    if (m_pSelectedImage != nullptr)
    {
        addChild(m_pSelectedImage);
        m_pSelectedImage->setVisible(false);
    }
    // The size lives in the box's own fields, and the manager's hit test reads it from there
    // through getSize.
    setSize(fWidth, fHeight);
    return true;
}

void ZEMCheckBox::setSelected(bool bSelected)
{
    // Returning early is correct because init shows the pictures for the unselected state, which
    // matches the flag's starting value.
    if (bSelected == m_bSelected)
        return;
    m_bSelected = bSelected;
    if (m_pNormalImage != nullptr)
        m_pNormalImage->setVisible(!bSelected);
    if (m_pSelectedImage != nullptr)
        m_pSelectedImage->setVisible(bSelected);
}

bool ZEMCheckBox::getSelected()
{
    return m_bSelected;
}

void ZEMCheckBox::setEnable(bool bEnable)
{
    m_bEnable = bEnable;
}

bool ZEMCheckBox::getEnable()
{
    return m_bEnable;
}

void ZEMCheckBox::setSize(float fWidth, float fHeight)
{
    m_fWidth = fWidth;
    m_fHeight = fHeight;
}

CCSize ZEMCheckBox::getSize()
{
    return CCSize(m_fWidth, m_fHeight);
}

// --- ZEMCheckBoxMgr

ZEMCheckBoxMgr* ZEMCheckBoxMgr::sm_pSharedCheckBoxMgr = nullptr;

ZEMCheckBoxMgr::ZEMCheckBoxMgr() : m_iItemCount(0), m_eType(enZEMCHECKBOX_Exclusive) {}

ZEMCheckBoxMgr::~ZEMCheckBoxMgr()
{
    // A newer manager may have taken the pointer, and the end of an older one must not clear it.
    if (sm_pSharedCheckBoxMgr == this)
        sm_pSharedCheckBoxMgr = nullptr;
}

ZEMCheckBoxMgr* ZEMCheckBoxMgr::create(enZEMCHECKBOX_TYPE eType)
{
    ZEMCheckBoxMgr* pMgr = new ZEMCheckBoxMgr();
    if (pMgr->init(eType))
    {
        pMgr->autorelease();
        return pMgr;
    }
    delete pMgr;
    return nullptr;
}

bool ZEMCheckBoxMgr::init(enZEMCHECKBOX_TYPE eType)
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedCheckBoxMgr = this;
    m_eType = eType;
    // Makes the engine call registerWithTouchDispatcher, which sets the priority and lets presses
    // through.
    setTouchEnabled(true);
    return true;
}

ZEMCheckBoxMgr* ZEMCheckBoxMgr::GetInstance()
{
    return sm_pSharedCheckBoxMgr;
}

void ZEMCheckBoxMgr::addItem(ZEMCheckBox* pItem)
{
    // The tag is the count before it is raised, so tags stay distinct within the group. The
    // exclusive pass in ccTouchBegan depends on that.
    addChild(pItem, 0, m_iItemCount);
    ++m_iItemCount;
}

int ZEMCheckBoxMgr::getSelectIndex()
{
    if (getChildrenCount() == 0)
        return -1;
    int index = 0;
    // The index counts hidden boxes and children of other types too. If the first box is hidden
    // and the second is selected, the result is 1.
    for (CCObject* pObject : *getChildren())
    {
        ZEMCheckBox* pBox = dynamic_cast<ZEMCheckBox*>(pObject);
        if (pBox != nullptr && pBox->isVisible() && pBox->getSelected())
            return index;
        ++index;
    }
    return -1;
}

void ZEMCheckBoxMgr::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

bool ZEMCheckBoxMgr::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    bool bHit = false;
    int iHitTag = -1;
    if (getChildrenCount() > 0)
    {
        for (CCObject* pObject : *getChildren())
        {
            ZEMCheckBox* pBox = dynamic_cast<ZEMCheckBox*>(pObject);
            if (pBox == nullptr || !pBox->isVisible() || !pBox->getEnable())
                continue;
            CCPoint local = pBox->convertTouchToNodeSpace(pTouch);
            // The box's origin is its centre, so taking absolute values folds the four quadrants
            // into one and half the size is enough to test. For a box of 40 by 30, a press at
            // (-12.7, 9.2) becomes (12, 9), which lies within 20 by 15.
            const int px = static_cast<int>(local.x);
            const int py = static_cast<int>(local.y);
            const CCSize size = pBox->getSize();
            CCRect half(0, 0, size.width / 2, size.height / 2);
            if (!half.containsPoint(CCPoint(static_cast<float>(std::abs(px)), static_cast<float>(std::abs(py)))))
                continue;
            bHit = true;
            iHitTag = pBox->getTag();
            // With several children a press can only select, so pressing a selected box leaves it
            // selected. A lone child toggles, since nothing else could clear it. The count covers
            // children of any type.
            if (getChildrenCount() > 1)
                pBox->setSelected(true);
            else
                pBox->setSelected(!pBox->getSelected());
            // Where boxes overlap, the earliest in child order takes the press.
            break;
        }
    }
    // A press that hits no box leaves the selection alone. Disabled boxes are cleared along with
    // the rest, but hidden ones keep their state, which getSelectIndex ignores while they are
    // hidden.
    if (m_eType == enZEMCHECKBOX_Exclusive && bHit)
    {
        for (CCObject* pObject : *getChildren())
        {
            ZEMCheckBox* pBox = dynamic_cast<ZEMCheckBox*>(pObject);
            if (pBox != nullptr && pBox->isVisible() && pBox->getTag() != iHitTag)
                pBox->setSelected(false);
        }
    }
    // The work is finished on the press itself. An unclaimed touch brings no move or end events to
    // this layer.
    return false;
}
