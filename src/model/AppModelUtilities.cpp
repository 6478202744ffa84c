/*
 * Lets callers test text for lower-case hexadecimal and sort string lists; the two hex checks give
 * opposite answers, one walking UTF-16 units and the other the bytes of a UTF-8 copy.
 */
#include "model/AppModelUtilities.h"

#include <algorithm>

namespace tavlin {

bool isHexDigitString(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

bool containsNonLowercaseHexByte(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    });
}

void sortStrings(QStringList &texts)
{
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
}

} // namespace tavlin
