// The interface the test module implements.
#pragma once

#include "templates/UnknownEx.h"

// {3B6C1A52-7D44-4E0B-9F21-6A5D0C8E1F37}
constexpr IID IID_ITestObject = {0x3B6C1A52, 0x7D44, 0x4E0B, {0x9F, 0x21, 0x6A, 0x5D, 0x0C, 0x8E, 0x1F, 0x37}};
constexpr DWORD VER_ITestObject = 0x01020300;

class ITestObject : public IUnknownEx
{
public:
    virtual int GetValue() = 0;
};

// The probe outlives the module, so it can tell loads, unloads, creations and releases apart.
extern "C" void ProbeRecord(const char* event);
extern "C" const char* ProbeEvents();
extern "C" void ProbeReset();
