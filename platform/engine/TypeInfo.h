// Run-time type identifiers of engine classes.
#pragma once

#include "win/ExecCharset.h"

// The engine's type-name hash: from 0, for each character upper-cased,
// hash = (hash * 16777619) ^ character, in unsigned 32-bit arithmetic.
unsigned int getHashCodeByString(const char* key);

// A second base for classes that answer a type identifier.
class TypeInfo
{
public:
    virtual long getClassTypeInfo() = 0;
    virtual ~TypeInfo() = default;
};
