/*
 * Hands out 32-bit window ids and tells whether an id is in use. Child ids sit in a set guarded by
 * a mutex, and destroying a child erases its id from that set. The main window's handle is kept
 * apart in an atomic and the desktop is a constant, so IsWindow recognises both without taking the
 * lock.
 */
#include "win/Window.h"

#include <atomic>
#include <mutex>
#include <set>

namespace win
{
namespace
{

// Child ids count up from here; the desktop takes the value just below.
constexpr DWORD kFirstChildId = 0x00010002;
constexpr DWORD kDesktopId = 0x00010001;

// Never destroyed: windows may be destroyed by other libraries' exit-time destructors.
std::mutex& g_windowMutex = *new std::mutex;
std::set<DWORD>& g_liveWindows = *new std::set<DWORD>;
DWORD g_nextId = kFirstChildId;
std::atomic<std::uintptr_t> g_mainWindow{0};

} // namespace

HWND CreateChildWindow(HWND /*parent*/)
{
    std::lock_guard<std::mutex> lock(g_windowMutex);
    DWORD id;
    // Once the counter has wrapped past 0xFFFFFFFF it restarts at kFirstChildId, where a
    // long-lived child may still hold an id; the loop passes over those and the main window's id.
    do
    {
        id = g_nextId++;
        if (g_nextId == 0)
            g_nextId = kFirstChildId;
    } while (id == 0 || id == kDesktopId || g_liveWindows.count(id) != 0 ||
             id == static_cast<DWORD>(g_mainWindow.load()));
    g_liveWindows.insert(id);
    return DwordToHandle(id);
}

BOOL IsWindow(HWND hWnd)
{
    const DWORD id = HandleToDword(hWnd);
    if (id == 0)
        return FALSE;
    if (id == kDesktopId || reinterpret_cast<std::uintptr_t>(hWnd) == g_mainWindow.load())
        return TRUE;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    return g_liveWindows.count(id) != 0 ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(g_windowMutex);
    return g_liveWindows.erase(HandleToDword(hWnd)) != 0 ? TRUE : FALSE;
}

HWND GetDesktopWindow()
{
    return DwordToHandle(kDesktopId);
}

void SetMainWindowHandle(HWND hWnd)
{
    g_mainWindow.store(reinterpret_cast<std::uintptr_t>(hWnd));
}

HWND GetMainWindowHandle()
{
    return reinterpret_cast<HWND>(g_mainWindow.load());
}

} // namespace win
