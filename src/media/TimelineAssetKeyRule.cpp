/*
 * Checks whether a text may serve as an asset key, running the cheap prefix and length tests
 * before the scan for whitespace.
 */
#include "media/TimelineAssetKeyRule.h"

#include <QList>

namespace tavlin {

bool containsWhitespaceOrNewline(const QString &text)
{
    // Decoding to UCS-4 joins surrogate pairs, so each test sees a whole scalar.
    for (const char32_t scalar : text.toUcs4()) {
        if (QChar::isSpace(scalar))
            return true;
    }
    return false;
}

bool followsTimelineAssetKeyRule(const QString &text)
{
    static const QString prefix = QStringLiteral("asset://");
    return text.startsWith(prefix) && text.size() > prefix.size() &&
           text.toUtf8().size() <= largestTimelineAssetKeyBytes && !containsWhitespaceOrNewline(text);
}

} // namespace tavlin
