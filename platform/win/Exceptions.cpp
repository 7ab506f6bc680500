/*
 * Throws the library's argument and memory exceptions from out-of-line functions.
 */
#include "win/Exceptions.h"

void AfxThrowInvalidArgException()
{
    throw CInvalidArgException();
}
void AfxThrowMemoryException()
{
    throw CMemoryException();
}
