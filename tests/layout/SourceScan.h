#pragma once

#include <QtGlobal>

#include <cctype>

namespace tavlin::test {

// A character that can continue a C++ identifier.
inline bool isIdentifierChar(char c)
{
    return std::isalnum(uchar(c)) || c == '_';
}

} // namespace tavlin::test
