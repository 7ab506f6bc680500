/*
 * Checks window ids: that they are unique, when they count as live, and that a CWnd gives up its
 * window when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <set>

#include "win/Mfc.h"
#include "win/Window.h"

namespace
{

TEST(Window, ChildWindowsHaveUniqueLiveIds)
{
    std::set<DWORD> ids;
    HWND first = win::CreateChildWindow(win::GetDesktopWindow());
    for (int i = 0; i < 100; ++i)
        ids.insert(HandleToDword(win::CreateChildWindow(nullptr)));
    ids.insert(HandleToDword(first));
    // 100 windows from the loop plus the first one; the set drops duplicates, so one repeated id
    // would give 100.
    EXPECT_EQ(ids.size(), 101u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_TRUE(win::IsWindow(first));
    EXPECT_TRUE(win::DestroyWindow(first));
    EXPECT_FALSE(win::IsWindow(first));
    EXPECT_FALSE(win::DestroyWindow(first));
    EXPECT_FALSE(win::IsWindow(nullptr));
    EXPECT_TRUE(win::IsWindow(win::GetDesktopWindow()));
}

TEST(Window, MainWindowIdIsTheRegisteredOne)
{
    win::SetMainWindowHandle(DwordToHandle(0x04200007));
    EXPECT_EQ(HandleToDword(win::GetMainWindowHandle()), 0x04200007u);
    EXPECT_TRUE(win::IsWindow(DwordToHandle(0x04200007)));
    win::SetMainWindowHandle(nullptr);
    EXPECT_FALSE(win::IsWindow(DwordToHandle(0x04200007)));
}

TEST(Window, CWndOwnsItsWindow)
{
    HWND hWnd;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 0, 0}, CWnd::GetDesktopWindow(), 100));
        // Copied out because wnd is gone by the time the last check needs the handle.
        hWnd = wnd.GetSafeHwnd();
        EXPECT_TRUE(win::IsWindow(hWnd));
        // A second Create on an object that already has its window is refused.
        EXPECT_FALSE(wnd.Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 0, 0}, nullptr, 100));
    }
    EXPECT_FALSE(win::IsWindow(hWnd));
}

} // namespace
