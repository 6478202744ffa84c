/*
 * Strips comments from the text in one forward pass, then matches a single anchored pattern
 * against what is left.
 */
#include "media/BareDoctype.h"

#include <QRegularExpression>

namespace tavlin {

namespace {

// Every complete "<!-- ... -->" goes; an unterminated one stays. A scan rather than a lazy
// regular expression keeps large documents linear.
QString withoutComments(const QString &text)
{
    static const QString open = QStringLiteral("<!--");
    static const QString close = QStringLiteral("-->");
    QString kept;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        kept += QStringView(text).sliced(from, start - from);
        from = end + close.size();
    }
    // No complete comment was found, so the text is returned unchanged.
    if (from == 0)
        return text;
    kept += QStringView(text).sliced(from);
    return kept;
}

} // namespace

bool hasBareDoctype(const QString &text, const QString &rootName)
{
    if (rootName != QLatin1StringView("fcpxml") && rootName != QLatin1StringView("xmeml"))
        return false;
    const QString name = QRegularExpression::escape(rootName);
    // The ">" must follow the name with nothing but white space between, so a doctype with a
    // system identifier or an internal subset fails. The closing group demands white space or ">"
    // after the tag name: "<xmeml>" passes, "<xmemlx>" does not.
    const QRegularExpression pattern(QStringLiteral("(?is)\\A\\s*(?:<\\?xml\\b.*?\\?>\\s*)?<!DOCTYPE\\s+") +
                                     name + QStringLiteral("\\s*>\\s*<") + name +
                                     QStringLiteral("(?:\\s|>)"));
    if (!pattern.isValid())
        return false;
    return pattern.match(withoutComments(text)).hasMatch();
}

} // namespace tavlin
