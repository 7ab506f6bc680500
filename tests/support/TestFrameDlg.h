// A frame dialog that records the hooks the frame calls.
#pragma once

#include <string>
#include <vector>

#include "frame/ClientKernelSink.h"
#include "frame/GameFrameDlg.h"

// Hooks append their name, some with arguments, to one list, so a test can check both which hooks
// ran and in what order. Where the name is not enough, a hook also samples the dialog's state
// during the call, because that state may have changed by the time the test looks. The reserved
// hooks leave no trace, and OnInitTwoChairFinish stores its value without an entry in the list.
class TestFrameDlg : public CGameFrameDlg
{
public:
    std::vector<std::string> calls;
    // The answer OnGameMessage gives; set it to false to play a dialog that refuses the message.
    bool bGameMessageAnswer = true;
    // Stays -1 until OnInitTwoChairFinish delivers a value.
    int nTwoChairValue = -1;
    // Overwritten at each user's entry, so it tells about the latest one only.
    bool bLookonSeenAtEnter = false;
    bool bSeatsEmptyAtReset = false;
    std::string strHeadText;

    void SendInteraction(BYTE, BYTE, WORD) override { calls.push_back("SendInteraction"); }
    void OnFrameReserved1() override {}
    void OnExitGameRequest() override { calls.push_back("OnExitGameRequest"); }
    void OnFrameReserved2() override {}
    void ResetGameFrame() override
    {
        calls.push_back("ResetGameFrame");
        // Assumes empty seats and lets a single occupied chair turn the answer to false; each
        // reset starts the check afresh.
        bSeatsEmptyAtReset = true;
        for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
            if (GetUserInfo(i) != nullptr)
                bSeatsEmptyAtReset = false;
    }
    void OnFrameReserved3() override {}
    void OnFrameReserved4() override {}
    void OnLookonChanged(BYTE, const void*, WORD) override { calls.push_back("OnLookonChanged"); }
    bool OnGameMessage(WORD wSub, const void*, WORD) override
    {
        calls.push_back("OnGameMessage " + std::to_string(wSub));
        return bGameMessageAnswer;
    }
    bool OnGameScene(BYTE, bool, const void*, WORD) override
    {
        calls.push_back("OnGameScene");
        // A scene is accepted whatever bGameMessageAnswer says.
        return true;
    }
    void OnNetInitFinish() override { calls.push_back("OnNetInitFinish"); }
    void OnGetServerInfoFinish() override { calls.push_back("OnGetServerInfoFinish"); }
    void OnInitTwoChairFinish(int nValue) override { nTwoChairValue = nValue; }
    void SetHeadImageResult(DWORD a, DWORD b, const char* text) override
    {
        calls.push_back("SetHeadImageResult " + std::to_string(a) + " " + std::to_string(b));
        // Copied into a string, so it can be compared after the caller's buffer is gone; text must
        // not be null.
        strHeadText = text;
    }
    void OnEventUserEnter(tagUserData*, WORD wChair, bool) override
    {
        calls.push_back("OnEventUserEnter " + std::to_string(wChair));
        bLookonSeenAtEnter = m_bLookonUser != 0;
    }
    void OnEventUserLeave(tagUserData*, WORD wChair, bool) override
    {
        calls.push_back("OnEventUserLeave " + std::to_string(wChair));
    }
    void OnEventUserScore(tagUserData*, WORD, bool) override { calls.push_back("OnEventUserScore"); }
    void OnEventUserStatus(tagUserData*, WORD, bool) override { calls.push_back("OnEventUserStatus"); }
    void OnEventFlower(const tagUserData*, const tagUserData* to, UINT, UINT count) override
    {
        // Logs the receiver's user ID and the last argument: 3 flowers for user 7 give
        // "OnEventFlower 7 3". The receiver is dereferenced, so it must not be null.
        calls.push_back("OnEventFlower " + std::to_string(to->dwUserID) + " " + std::to_string(count));
    }
    void OnEventInitProperty(tagPropertyInfo*, int n) override
    {
        calls.push_back("OnEventInitProperty " + std::to_string(n));
    }
    void OnEventInitFlower(tagFlowerInfo*, int n) override
    {
        calls.push_back("OnEventInitFlower " + std::to_string(n));
    }
    void OnEventVUNO(WORD, const void*, WORD) override { calls.push_back("OnEventVUNO"); }
    void OnEventUpdateGoods(DWORD, DWORD) override { calls.push_back("OnEventUpdateGoods"); }

    bool lookon() const { return m_bLookonUser != 0; }
    CNetWork* netWork() const { return m_pNetWork; }
    // Swaps the pointer only; the object held before is not deleted, so fetch it with netWork()
    // first if it is still needed.
    void useNetWork(CNetWork* p) { m_pNetWork = p; }
    CClientKernelSink* sink() const { return m_pKernelSink; }
    // Leaves the dialog without a sink, so the network object refuses to start.
    void dropSink()
    {
        delete m_pKernelSink;
        // Without this, sink() would hand out a deleted object; with it, a second call deletes
        // null, which does nothing.
        m_pKernelSink = nullptr;
    }
};
