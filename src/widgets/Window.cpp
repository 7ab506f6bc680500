/*
 * Drags a layer around the screen by its own touches. create and init build the layer with its
 * button menu and switch touches on; after that ccTouchBegan decides whether a press starts a
 * drag, ccTouchMoved shifts the layer by each touch delta, and ccTouchEnded ends the drag. The
 * three handlers share m_bMoving, while m_bMoveEnable gates the first two.
 */
#include "widgets/Window.h"

#include <cstdlib>

#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"

namespace
{
bool strictlyInsideScreen(const CCPoint& p)
{
    CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    return p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y;
}
} // namespace

ZEMWindow::ZEMWindow() : m_pButtonManager(nullptr), m_bMoveEnable(true), m_bMoving(false) {}

ZEMWindow::~ZEMWindow() {}

ZEMWindow* ZEMWindow::create(int iWidth, int iHeight)
{
    ZEMWindow* pWindow = new ZEMWindow();
    if (pWindow->init(iWidth, iHeight))
    {
        pWindow->autorelease();
        return pWindow;
    }
    // Not yet autoreleased at this point, so a failed window is deleted directly.
    delete pWindow;
    return nullptr;
}

bool ZEMWindow::init(int iWidth, int iHeight)
{
    if (!ZEMLayer::init())
        return false;
    setContentSize(CCSize(static_cast<float>(iWidth), static_cast<float>(iHeight)));
    m_pButtonManager = ZEMButtonManager::create();
    m_pButtonManager->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pButtonManager->setPosition(CCPoint(0, 0));
    addChild(m_pButtonManager, 100);
    setTouchEnabled(true);
    return true;
}

void ZEMWindow::addButton(ZEMButton* pButton)
{
    // The menu exists only once init has succeeded.
    m_pButtonManager->addChild(pButton);
}

void ZEMWindow::setMoveEnable(bool bEnable)
{
    m_bMoveEnable = bEnable;
}

void ZEMWindow::registerWithTouchDispatcher()
{
    // The final false lets other delegates receive a touch even though ccTouchBegan claims it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

bool ZEMWindow::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!m_bMoveEnable)
        return true;
    CCPoint local = convertTouchToNodeSpace(pTouch);
    const int px = static_cast<int>(local.x);
    const int py = static_cast<int>(local.y);
    const CCSize& size = getContentSize();
    // The area is symmetric about the origin, so one quadrant is enough. In a 400 x 300 window, a
    // press at (-150, 100) folds to (150, 100), inside 200 x 150.
    CCRect half(0, 0, size.width / 2, size.height / 2);
    m_bMoving = half.containsPoint(CCPoint(static_cast<float>(std::abs(px)), static_cast<float>(std::abs(py))));
    return true;
}

void ZEMWindow::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!m_bMoveEnable)
        return;
    CCPoint next = getPosition() + pTouch->getDelta();
    // A step that fails a check is dropped whole, on both axes.
    if (m_bMoving && strictlyInsideScreen(pTouch->getLocation()) && strictlyInsideScreen(next))
        setPosition(next);
}

void ZEMWindow::ccTouchEnded(CCTouch*, CCEvent*)
{
    m_bMoving = false;
}
