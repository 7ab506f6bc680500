// A module with one good creation function and one for each way creation can fail.
#include "TestInterface.h"

namespace
{

class CTestObject : public ITestObject
{
public:
    CTestObject() { ProbeRecord("create"); }
    virtual ~CTestObject() { ProbeRecord("release"); }

    bool IsValid() override { return true; }
    void Release() override { delete this; }
    void* QueryInterface(const IID& riid, DWORD dwQueryVer) override
    {
        if (InterfaceMatches(riid, dwQueryVer, IID_ITestObject, VER_ITestObject))
            return static_cast<ITestObject*>(this);
        if (InterfaceMatches(riid, dwQueryVer, IID_IUnknownEx, VER_IUnknownEx))
            return static_cast<IUnknownEx*>(this);
        return nullptr;
    }
    int GetValue() override { return 42; }
};

__attribute__((constructor)) void OnLoad()
{
    ProbeRecord("load");
}
__attribute__((destructor)) void OnUnload()
{
    ProbeRecord("unload");
}

} // namespace

DECLARE_CREATE_MODULE_EXPORT(CreateTestObject)
{
    CTestObject* pObject = new CTestObject;
    void* pFace = pObject->QueryInterface(riid, dwInterfaceVer);
    if (pFace == nullptr)
        delete pObject;
    return pFace;
}

DECLARE_CREATE_MODULE_EXPORT(CreateNothing)
{
    (void)riid;
    (void)dwInterfaceVer;
    return nullptr;
}

DECLARE_CREATE_MODULE_EXPORT(CreateThrowsText)
{
    (void)riid;
    (void)dwInterfaceVer;
    throw "资源不足";
}

// Long enough that the error text must be cut, with the cut falling inside a character.
DECLARE_CREATE_MODULE_EXPORT(CreateThrowsLongText)
{
    (void)riid;
    (void)dwInterfaceVer;
    throw "测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试"
          "测试测试测试";
}

DECLARE_CREATE_MODULE_EXPORT(CreateThrowsOther)
{
    (void)riid;
    (void)dwInterfaceVer;
    throw 42;
}
