// CTempldateHelper: loads a module by file name, resolves its creation function by name
// and creates (and owns) an object for one interface identifier and version.
//
// The spelling of the class name is part of the interface.
#pragma once

#include <cstdio>
#include <cstring>

#include "templates/BoundedText.h"
#include "templates/UnknownEx.h"
#include "win/Debug.h"
#include "win/Module.h"
#include "win/WinTypes.h"

template <class T>
class CTempldateHelper
{
public:
    CTempldateHelper(const IID& riid, DWORD dwVersion, const char* pszModuleDll, const char* pszCreateProc)
        : m_pIID(&riid),
          m_dwVersion(dwVersion),
          m_hDllInstance(nullptr),
          m_pIUnknown(nullptr)
    {
        CopyAnsiText(m_szCreateProc, pszCreateProc);
        CopyAnsiText(m_szModuleDllName, pszModuleDll);
        m_szDescribe[0] = '\0';
    }
    virtual ~CTempldateHelper() { CloseInstance(); }

    CTempldateHelper(const CTempldateHelper&) = delete;
    CTempldateHelper& operator=(const CTempldateHelper&) = delete;

    // Drops any earlier object and module, then loads, resolves and creates. On failure the
    // reason is in GetErrorDescribe(); the module may stay loaded until CloseInstance. A module
    // that cannot be loaded is also reported on stderr with its file and the folders searched.
    bool CreateInstance()
    {
        CloseInstance();
        ASSERT(m_szCreateProc[0] != '\0');
        ASSERT(m_szModuleDllName[0] != '\0');
        try
        {
            m_hDllInstance = win::LoadLibrary(m_szModuleDllName);
            if (m_hDllInstance == nullptr)
            {
                // The error text names only the module; whoever installs the file needs the folders searched.
                std::fprintf(stderr, "tavrel: %s\n", win::GetModuleErrorText().c_str());
                FormatAnsiText(m_szDescribe, sizeof(m_szDescribe), "“%s”模块加载失败", m_szModuleDllName);
                return false;
            }
            ModuleCreateProc* pCreateProc =
                reinterpret_cast<ModuleCreateProc*>(win::GetProcAddress(m_hDllInstance, m_szCreateProc));
            if (pCreateProc == nullptr)
            {
                FormatAnsiText(m_szDescribe, sizeof(m_szDescribe), "找不到组件创建函数“%s”", m_szCreateProc);
                return false;
            }
            m_pIUnknown = static_cast<T*>(pCreateProc(*m_pIID, m_dwVersion));
            if (m_pIUnknown == nullptr)
            {
                FormatAnsiText(m_szDescribe, sizeof(m_szDescribe), "调用函数“%s”生成对象失败", m_szCreateProc);
                return false;
            }
        }
        catch (const char* pszError)
        {
            FormatAnsiText(m_szDescribe, sizeof(m_szDescribe), "由于“%s”，组件创建失败", pszError ? pszError : "");
            return false;
        }
        catch (...)
        {
            FormatAnsiText(m_szDescribe, sizeof(m_szDescribe), "组件创建函数“%s”产生未知异常错误，组件创建失败",
                           m_szCreateProc);
            return false;
        }
        return true;
    }

    bool CloseInstance()
    {
        m_szDescribe[0] = '\0';
        if (m_pIUnknown != nullptr)
        {
            T* pObject = m_pIUnknown;
            m_pIUnknown = nullptr;
            pObject->Release();
        }
        if (m_hDllInstance != nullptr)
        {
            HMODULE hModule = m_hDllInstance;
            m_hDllInstance = nullptr;
            win::FreeLibrary(hModule);
        }
        return true;
    }

    T* GetInterface() const { return m_pIUnknown; }
    T* operator->() const { return m_pIUnknown; }

    // The last failure, empty after construction and after CloseInstance.
    const char* GetErrorDescribe() const { return m_szDescribe; }
    const char* GetModuleDllName() const { return m_szModuleDllName; }
    const char* GetCreateProcName() const { return m_szCreateProc; }
    HMODULE GetModuleHandle() const { return m_hDllInstance; }

protected:
    const IID* m_pIID;
    DWORD m_dwVersion;
    char m_szCreateProc[32];
    char m_szModuleDllName[MAX_PATH];
    HMODULE m_hDllInstance;
    T* m_pIUnknown;
    char m_szDescribe[128];
};
