/*
 * Classifies text for the checks made elsewhere on server text, headers and URLs. Tests based on
 * Unicode categories go through anyScalar, which joins surrogate pairs first; tests for ASCII
 * characters look at single code units. An empty text contains nothing, so callers that need
 * content must check the length themselves.
 */
#include "api/TextPredicates.h"

#include <QChar>

namespace tavlin {


bool containsControlCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

bool containsNonHexDigit(QStringView text)
{
    // Surrogates lie outside both ranges, so pairs need no joining here.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return true;
    }
    return false;
}

bool isHexDigest(QStringView text)
{
    // The length test also rejects empty text, which contains no foreign digit.
    return text.size() == 64 && !containsNonHexDigit(text);
}

bool isAlphanumericScalar(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool containsNonUnreservedCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t c) {
        return c != U'-' && c != U'.' && c != U'_' && c != U'~' && !isAlphanumericScalar(c);
    });
}

bool isValidHeaderValue(QStringView text)
{
    return !text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n');
}

bool setIsSubset(const QSet<QString> &allowed, const QSet<QString> &names)
{
    // Sets hold no duplicates, so a larger one cannot be a subset.
    if (names.size() > allowed.size())
        return false;
    for (const QString &name : names) {
        if (!allowed.contains(name))
            return false;
    }
    return true;
}

qsizetype unicodeScalarCount(QStringView text)
{
    qsizetype count = 0;
    // Used purely as a loop: returning false keeps it going to the end, and its result is ignored.
    anyScalar(text, [&count](char32_t) {
        ++count;
        return false;
    });
    return count;
}

} // namespace tavlin
