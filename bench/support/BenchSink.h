// A kernel sink for the benchmarks: counts the game messages and status changes it is
// given and, once told a kernel, sends each game message back as a game would answer.
#pragma once

#include <cstddef>

#include "frame/IClientKernel.h"
#include "frame/IClientKernelSink.h"

// A passive sink that owns nothing: Release is empty, so the code that creates it also ends its
// life. One counter serves game messages and status changes together, so a benchmark reading
// events sees their sum.
class BenchSink : public IClientKernelSink
{
public:
    bool IsValid() override { return true; }
    void Release() override {}
    // Each cast goes through the named base before it becomes void*, so the caller must turn the
    // pointer back into exactly that interface type. An unknown id or version gives null.
    void* QueryInterface(const IID& riid, DWORD ver) override
    {
        if (InterfaceMatches(riid, ver, IID_IClientKernelSink, VER_IClientKernelSink))
            return static_cast<IClientKernelSink*>(this);
        if (InterfaceMatches(riid, ver, IID_IUnknownEx, VER_IUnknownEx))
            return static_cast<IUnknownEx*>(this);
        return nullptr;
    }
    // A made-up non-null handle; no window is created for it.
    HWND GetFrameWnd() override { return DwordToHandle(1); }
    void ResetGameFrame() override {}
    void CloseGameFrame(bool) override {}
    bool IsEnabled() override { return true; }
    bool OnEventSocket(const tagSocketCommand& c, const void* data, WORD size) override
    {
        // Counted before the echo, so the message is already in the total if the send leads to
        // further events.
        ++events;
        // The cast drops const only because SendSocketData takes a plain void*; nothing here
        // writes to the data.
        if (kernel != nullptr)
            kernel->SendSocketData(c.wMainCmdID, c.wSubCmdID, const_cast<void*>(data), size);
        return true;
    }
    bool OnEventChannel(const tagChannelHead*, const void*, WORD, HWND) override { return false; }
    void OnNetInitFinish() override {}
    void OnGetServerInfoFinish() override {}
    bool OnEventGameScene(BYTE, bool, const void*, WORD) override { return true; }
    bool OnUserChatMessage(tagUserData*, tagUserData*, LPCTSTR, DWORD) override { return true; }
    void OnEventNotify() override {}
    void OnEventLookonChanged(BYTE, const void*, WORD) override {}
    void OnEventUserEnter(tagUserData*, WORD, bool) override {}
    void OnEventUserLeave(tagUserData*, WORD, bool) override {}
    void OnEventUserScore(tagUserData*, WORD, bool) override {}
    void OnEventUserStatus(tagUserData*, WORD, bool) override { ++events; }
    void OnEventUserAttribute(tagUserData*, WORD, bool) override {}
    void OnEventInitProperty(tagPropertyInfo*, int) override {}
    void OnEventInitFlower(tagFlowerInfo*, int) override {}
    void OnEventFlower(const tagUserData*, const tagUserData*, UINT, UINT) override {}
    void OnEventVUNO(WORD, const void*, WORD) override {}
    void OnEventUpdateGoods(DWORD, DWORD) override {}
    void OnEventSetHeadImage(WORD, const void*, WORD) override {}

    // Borrowed, not owned: set it back to null before the kernel goes away, because OnEventSocket
    // calls through it whenever it is not null.
    IClientKernel* kernel = nullptr; // set to echo
    std::size_t events = 0;
};
