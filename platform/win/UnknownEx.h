// Base of every interface that crosses a module boundary, the version rule its
// queries use and the creation function a module exports. It sits below the
// library and the channel module, so that both implement it.
#pragma once

#include "win/Guid.h"
#include "win/WinTypes.h"

// Plain constexpr (internal linkage), not inline: an inline variable becomes a unique
// symbol, and a module holding one can never be unloaded.
// {5FEEC21E-DBF3-46F0-9F57-D1CD711C46DE}
constexpr IID IID_IUnknownEx = {0x5FEEC21E, 0xDBF3, 0x46F0, {0x9F, 0x57, 0xD1, 0xCD, 0x71, 0x1C, 0x46, 0xDE}};
constexpr DWORD VER_IUnknownEx = 0x08010100;

class IUnknownEx
{
public:
    // True for any live object: its storage is a valid, writable block of its full size.
    virtual bool IsValid() = 0;
    // Deletes the object through its virtual destructor.
    virtual void Release() = 0;
    // The object's face for riid when the identifier matches and the version rule passes, else null.
    virtual void* QueryInterface(const IID& riid, DWORD dwQueryVer) = 0;

protected:
    // Not virtual: a virtual one would take slots ahead of every derived interface's
    // operations. Objects are deleted through Release, and each class that implements
    // an interface declares its own virtual destructor.
    ~IUnknownEx() = default;
};

// The version rule: bits 24-31 and bits 16-23 must be equal, bits 8-15 of the request must
// not exceed the object's, bits 0-7 are ignored.
inline bool InterfaceVersionCheck(DWORD dwRequestVer, DWORD dwObjectVer)
{
    if (((dwRequestVer >> 24) & 0xFF) != ((dwObjectVer >> 24) & 0xFF))
        return false;
    if (((dwRequestVer >> 16) & 0xFF) != ((dwObjectVer >> 16) & 0xFF))
        return false;
    return ((dwRequestVer >> 8) & 0xFF) <= ((dwObjectVer >> 8) & 0xFF);
}

// One step of a QueryInterface: true when the request names `iid` and passes the rule
// against `dwObjectVer`.
inline bool InterfaceMatches(const IID& riid, DWORD dwQueryVer, const IID& iid, DWORD dwObjectVer)
{
    return IsEqualIID(riid, iid) && InterfaceVersionCheck(dwQueryVer, dwObjectVer);
}

// The signature every module's creation function exports (unmangled).
typedef void*(ModuleCreateProc)(const IID& riid, DWORD dwInterfaceVer);

// Declares a module's creation function as a plain export.
#define DECLARE_CREATE_MODULE_EXPORT(Name)                                                                             \
    extern "C" __attribute__((visibility("default"))) void* Name(const IID& riid, DWORD dwInterfaceVer)
