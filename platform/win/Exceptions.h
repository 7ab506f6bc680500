// The MFC exceptions the library raises. They are thrown by value (not as pointers),
// so no catch site has to delete them.
#pragma once

#include <stdexcept>

#include "win/ExecCharset.h"

class CException : public std::runtime_error
{
public:
    explicit CException(const char* what) : std::runtime_error(what) {}
};

class CInvalidArgException : public CException
{
public:
    CInvalidArgException() : CException("invalid argument") {}
};

class CMemoryException : public CException
{
public:
    CMemoryException() : CException("out of memory") {}
};

[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowMemoryException();
