/*
 * Passes a text through a series of checks and gives it back trimmed, or gives nothing at the
 * first check that fails. Apart from trimming, the text is refused rather than repaired. Cheap
 * tests on length and characters come before the lower-cased copy needed for the marker search.
 */
#include "api/ServerText.h"

#include "api/TextPredicates.h"

#include <QChar>
#include <QStringView>

namespace tavlin {

namespace {

// Tab to carriage return and U+0085 are control characters by category, so the separator test
// below would miss them.
bool isTrimmedSpace(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QStringView trimmedText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text made up of spaces alone ends with begin equal to end and gives an empty view.
    while (begin < end && isTrimmedSpace(text[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Line and paragraph separators would break the text over lines; an unpaired surrogate is not
// text at all.
bool breaksLineOrIsMalformed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0x2028 || c.unicode() == 0x2029)
            return true;
        // Steps over both halves of a valid pair; otherwise its low half would be taken for an
        // unpaired one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}

constexpr QStringView forbiddenCharacters = u"/\\=:#?&@%{}[]<>\"'`;|$";

// Entries must be lower case, because they are searched for in the lower-cased text.
constexpr QStringView markers[] = {
    u"://",         u"www.",        u"bearer",  u"authorization", u"access_token", u"api_key",
    u"secret=",     u"secret:",     u"token=",  u"token:",        u"password=",    u"password:",
    u"credential=", u"credential:", u"cookie=", u"x-amz-",        u"signature=",   u"private_key",
};

} // namespace

std::optional<QString> safeServerText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringView candidate = trimmedText(*text);
    if (candidate.isEmpty() || unicodeScalarCount(candidate) > 120)
        return std::nullopt;
    if (containsControlCharacter(candidate) || breaksLineOrIsMalformed(candidate))
        return std::nullopt;
    for (const QChar c : candidate) {
        if (forbiddenCharacters.contains(c))
            return std::nullopt;
    }
    const QString lowered = candidate.toString().toLower();
    for (const QStringView marker : markers) {
        if (lowered.contains(marker))
            return std::nullopt;
    }
    // Returns the original casing; lowered served only the search.
    return candidate.toString();
}

} // namespace tavlin
