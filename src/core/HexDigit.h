#pragma once

namespace tavlin {

// The value of one hexadecimal digit of either case ("0"-"9", "a"-"f", "A"-"F"), or -1 for any
// other character. Takes bytes and UTF-16 units alike: a byte from 0x80 on is no digit.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

constexpr int hexDigitValue(char c)
{
    return hexDigitValue(char16_t(static_cast<unsigned char>(c)));
}

} // namespace tavlin
