/*
 * Decides whether a streamed story plan is acceptable, by a plain yes or no without a reason. The
 * list check bounds the count, then passes each item to the item check, which applies the token,
 * text and time rules to its fields. The first broken rule ends the check.
 */
#include "content/StoryPlanStreamValidation.h"

#include "api/TextPredicates.h"
#include "core/Graphemes.h"

#include <QSet>

#include <cmath>

namespace tavlin {

namespace {

constexpr qsizetype maximumItems = 200;
constexpr qsizetype maximumTokenBytes = 120;
constexpr qsizetype maximumQuoteCharacters = 8000;
constexpr qsizetype maximumSpeakerCharacters = 256;
constexpr qsizetype maximumTitleCharacters = 1000;
constexpr qint64 maximumWindowSegments = 10000;

qsizetype utf8Length(QStringView text)
{
    return text.toUtf8().size();
}

bool validTimes(const std::optional<double> &start, const std::optional<double> &end)
{
    // Both times or neither: one alone is refused. Finiteness is tested because an infinite end
    // would pass the order test; an end equal to the start is allowed.
    if (start.has_value() != end.has_value())
        return false;
    if (!start)
        return true;
    return std::isfinite(*start) && std::isfinite(*end) && *start >= 0 && *end >= *start;
}

} // namespace

bool containsNonStoryPlanTokenCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t scalar) {
        return !(isAlphanumericScalar(scalar) || scalar == U'_' || scalar == U'-');
    });
}

bool containsForbiddenControlCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t scalar) {
        switch (scalar) {
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        // U+0085, next line, is a control character by category, so like the other line breaks it
        // must be let through before the category test.
        case 0x85:
            return false;
        default:
            break;
        }
        const QChar::Category category = QChar::category(scalar);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

bool isValidStoryPlanToken(QStringView text)
{
    // The limit is in UTF-8 bytes, not characters: 60 letters "é" of two bytes each just fit.
    return !text.isEmpty() && utf8Length(text) <= maximumTokenBytes &&
           !containsNonStoryPlanTokenCharacter(text);
}

bool isValidStoryPlanStreamItem(const GeneratedAPI::StoryPlanStreamItem &item)
{
    if (!isValidStoryPlanToken(item.id) || !isValidStoryPlanToken(item.role))
        return false;
    if (item.quote.trimmed().isEmpty() || exceedsGraphemes(item.quote, maximumQuoteCharacters) ||
        containsForbiddenControlCharacter(item.quote))
        return false;
    // Unlike the quote, the speaker may be empty; so may the title, which may also be absent.
    if (exceedsGraphemes(item.speaker, maximumSpeakerCharacters) ||
        containsForbiddenControlCharacter(item.speaker))
        return false;
    if (item.title && (exceedsGraphemes(*item.title, maximumTitleCharacters) ||
                       containsForbiddenControlCharacter(*item.title)))
        return false;
    if (!validTimes(item.startTime, item.endTime))
        return false;
    // The window's times are checked only against each other, not against the item's own.
    if (item.window) {
        const GeneratedAPI::StoryPlanWindow &window = *item.window;
        if (!validTimes(window.startTime, window.endTime))
            return false;
        if (window.segments < 1 || window.segments > maximumWindowSegments)
            return false;
    }
    return true;
}

bool isValidStoryPlanStream(const QList<GeneratedAPI::StoryPlanStreamItem> &items)
{
    if (items.size() > maximumItems)
        return false;
    QSet<QString> ids;
    for (const GeneratedAPI::StoryPlanStreamItem &item : items) {
        // Ids are compared exactly, so "a" and "A" count as different.
        if (ids.contains(item.id) || !isValidStoryPlanStreamItem(item))
            return false;
        ids.insert(item.id);
    }
    return true;
}

} // namespace tavlin
