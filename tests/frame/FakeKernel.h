// A client kernel that tests hand to the network object: it records what the
// frame sends and answers queries from plain fields.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/IClientKernel.h"
#include "frame/NetWork.h"

// One recorded send. The payload is copied into data, so a test can still compare it after the
// sender's buffer is gone. text is filled in by SendChatMessage alone, and Ready entries carry 0
// for both commands.
struct SentMessage
{
    enum Kind
    {
        Socket,
        Process,
        Ready,
        Chat
    } kind;
    WORD wMain;
    WORD wSub;
    std::vector<BYTE> data;
    std::string text;
};

class FakeKernel : public IClientKernel
{
public:
    tagServerAttribute attribute{};
    // The one user record the fake knows. GetMeUserData and GetUserData return its address, so a
    // test edits it in place and the frame sees the change on its next query.
    tagUserData me{};
    bool bHaveMe = true;
    bool bUserFree = false;
    // False hides the user from GetUserData while GetMeUserData still answers, so the two lookups
    // can be made to disagree.
    bool bHaveChairUser = true;
    BYTE cbGameStatus = 0;
    int nClosed = 0;
    std::vector<SentMessage> sent;

    bool IsValid() override { return true; }
    void Release() override {}
    void* QueryInterface(const IID& riid, DWORD ver) override
    {
        if (InterfaceMatches(riid, ver, IID_IClientKernel, VER_IClientKernel))
            return static_cast<IClientKernel*>(this);
        return nullptr;
    }
    bool CheckParameter(void*) override { return true; }
    bool CloseClientKernel() override
    {
        ++nClosed;
        return true;
    }
    bool InitClientKernel(LPCTSTR, IUnknownEx*) override { return true; }
    bool IsUserFree() override { return bUserFree; }
    bool IsLookonMode() override { return false; }
    bool IsAllowLookon() override { return false; }
    const tagServerAttribute* GetServerAttribute() override { return &attribute; }
    bool GetAllowLookonOption() override { return false; }
    bool AllowUserLookon(DWORD, bool) override { return true; }
    BYTE GetGameStatus() override { return cbGameStatus; }
    void SetGameStatus(BYTE s) override { cbGameStatus = s; }
    // Without an own record the answer is 0xFFFF, the value the tests treat as no chair.
    WORD GetMeChairID() override { return bHaveMe ? me.wChairID : 0xFFFF; }
    tagUserData* GetMeUserData() override { return bHaveMe ? &me : nullptr; }
    // Null for a chair other than the own one, because no second user is kept here.
    tagUserData* GetUserData(WORD wChair) override
    {
        return bHaveChairUser && bHaveMe && wChair == me.wChairID ? &me : nullptr;
    }
    bool InsertSystemMessage(LPCTSTR, WORD) override { return true; }
    bool SendSocketData(WORD m, WORD s, void* p, WORD n) override { return record(SentMessage::Socket, m, s, p, n); }
    bool SendSocketData(WORD m, WORD s) override { return record(SentMessage::Socket, m, s, nullptr, 0); }
    bool SendProcessData(WORD m, WORD s, void* p, WORD n) override { return record(SentMessage::Process, m, s, p, n); }
    bool SendProcessData(WORD m, WORD s) override { return record(SentMessage::Process, m, s, nullptr, 0); }
    bool SendUserReady(void* p, WORD n) override { return record(SentMessage::Ready, 0, 0, p, n); }
    bool SendChatMessage(DWORD target, LPCTSTR text, DWORD) override
    {
        // The target id is cut to 16 bits to fit wSub. This call has to come before the text is
        // set, since sent.back() is the entry it appends.
        record(SentMessage::Chat, 0, static_cast<WORD>(target), nullptr, 0);
        sent.back().text = text;
        return true;
    }
    WORD GetTimeChairID() override { return 0xFFFF; }
    bool SetGameTimer(WORD, UINT, UINT) override { return false; }
    bool KillGameTimer(UINT) override { return false; }
    tagUserData* SearchUserItem(DWORD) override { return nullptr; }
    tagUserData* EnumLookonUser(WORD) override { return nullptr; }

private:
    // Shared end of the send functions. A null p leaves data empty whatever n says, and the result
    // is true, so senders see success.
    bool record(SentMessage::Kind kind, WORD m, WORD s, void* p, WORD n)
    {
        SentMessage msg{kind, m, s, {}, {}};
        if (p != nullptr)
            msg.data.assign(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n);
        sent.push_back(msg);
        return true;
    }
};

// Puts a kernel into (or takes it out of) the network object's helper, the
// way a successful Init would leave it.
struct KernelSlot : CClientKernelHelper
{
    static void put(IClientKernel* pKernel)
    {
        // Naming the member through the derived struct gives access even when it is protected. The
        // result is a pointer to a member of the base, so it also fits a helper that is not a
        // KernelSlot. Ownership stays with the caller, who must put null before the kernel is
        // destroyed.
        CNetWork::GetInstance()->m_ClientKernelHelper.*(&KernelSlot::m_pIUnknown) = pKernel;
    }
    // Points the helper at another module file; returns the one it had.
    static std::string setModule(const std::string& name)
    {
        char* pszName = CNetWork::GetInstance()->m_ClientKernelHelper.*(&KernelSlot::m_szModuleDllName);
        // The copy must be made before the next line, because pszName points into the helper's own
        // buffer, which is then overwritten. A name longer than MAX_PATH - 1 bytes is cut.
        std::string previous = pszName;
        std::snprintf(pszName, MAX_PATH, "%s", name.c_str());
        return previous;
    }
};
