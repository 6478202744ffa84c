/*
 * Converts inline Markdown to HTML in one left-to-right pass. render() looks at the character at
 * hand and lets a helper try to read a code span, link or emphasis there; links and emphasis call
 * render() again on their inner range. Positions are absolute indexes into one shared view, and
 * the end of the range is exclusive, so an inner span cannot read past its parent. Text that forms
 * no span goes out through the HTML escaping.
 */
#include "ui/help/WebsiteHelpMarkdown.h"

namespace tavlin {

using namespace Qt::StringLiterals;

namespace {

// ASCII punctuation and symbols only: "\*" gives "*", while in "\n" written as a backslash and a
// letter the backslash stays.
bool isEscapable(QChar c)
{
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

void appendEscaped(QString &out, QChar c)
{
    switch (c.unicode()) {
    case '&':
        out += u"&amp;"_s;
        break;
    case '<':
        out += u"&lt;"_s;
        break;
    case '>':
        out += u"&gt;"_s;
        break;
    case '"':
        out += u"&quot;"_s;
        break;
    case '\n':
        out += u"<br/>"_s;
        break;
    default:
        out += c;
    }
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        appendEscaped(out, c);
    return out;
}

// Renders text[from, to) and appends to out. Every position is visited a bounded number of times per
// nesting level; nesting is limited by the delimiters the text holds.
class InlineRenderer
{
public:
    explicit InlineRenderer(QStringView text) : m_text(text) {}

    void render(qsizetype from, qsizetype to, bool inLink, QString &out) const
    {
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_text[i];
            // The escaped character skips the marker checks below but is still HTML-escaped. A
            // backslash that ends the range is plain text.
            if (c == u'\\' && i + 1 < to && isEscapable(m_text[i + 1])) {
                appendEscaped(out, m_text[i + 1]);
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype run = runLength(i, to, c);
                // A code span closes at a run of the same length, so two backticks can enclose a
                // single one. Its content is escaped but not rendered.
                const qsizetype close = findRun(i + run, to, c, run);
                if (close >= 0) {
                    out += u"<code>"_s + escaped(m_text.sliced(i + run, close - i - run)) + u"</code>"_s;
                    i = close + run;
                } else {
                    // The whole run goes out at once, so that a shorter tail of it is not tried as
                    // an opener.
                    out += QString(run, c);
                    i += run;
                }
                continue;
            }
            if (c == u'[' && !inLink) {
                // The link and emphasis helpers write to out only once their span is certain, and
                // return the position they were given on failure. That is why falling through to
                // the literal output duplicates nothing.
                if (const qsizetype next = renderLink(i, to, out); next > i) {
                    i = next;
                    continue;
                }
            }
            if (c == u'*' || c == u'_') {
                // Capped at 2, so "***x***" opens as strong around "*x*" and gives bold italic.
                const qsizetype run = std::min<qsizetype>(runLength(i, to, c), 2);
                if (const qsizetype next = renderEmphasis(i, to, c, run, inLink, out); next > i) {
                    i = next;
                    continue;
                }
                // A double marker without a partner may still open a single one: "**a*" becomes an
                // italic "*a".
                if (run == 2) {
                    if (const qsizetype next = renderEmphasis(i, to, c, 1, inLink, out); next > i) {
                        i = next;
                        continue;
                    }
                }
            }
            appendEscaped(out, c);
            ++i;
        }
    }

private:
    qsizetype runLength(qsizetype at, qsizetype to, QChar c) const
    {
        qsizetype end = at;
        while (end < to && m_text[end] == c)
            ++end;
        return end - at;
    }

    // The start of the next run of exactly `length` characters c in [from, to), or -1.
    qsizetype findRun(qsizetype from, qsizetype to, QChar c, qsizetype length) const
    {
        qsizetype i = from;
        while (i < to) {
            if (m_text[i] != c) {
                ++i;
                continue;
            }
            const qsizetype run = runLength(i, to, c);
            if (run == length)
                return i;
            i += run;
        }
        return -1;
    }

    // "**strong**" or "*emphasis*" (or with underscores) starting at `at`; returns the position after
    // it, or `at` when there is no well-formed span.
    qsizetype renderEmphasis(qsizetype at, qsizetype to, QChar c, qsizetype length, bool inLink,
                             QString &out) const
    {
        const qsizetype contentStart = at + length;
        // A marker followed by a space opens nothing, which leaves "2 * 3" as it is.
        if (contentStart >= to || m_text[contentStart].isSpace())
            return at;
        for (qsizetype i = contentStart; i + length <= to; ++i) {
            if (m_text[i] == u'\\') {
                ++i;
                continue;
            }
            if (m_text[i] == u'`') {
                const qsizetype run = runLength(i, to, u'`');
                const qsizetype close = findRun(i + run, to, u'`', run);
                // Code spans are stepped over whole, so a marker inside backticks does not close
                // the emphasis. The minus one makes up for the loop's own increment.
                if (close >= 0)
                    i = close + run - 1;
                else
                    i += run - 1;
                continue;
            }
            if (m_text[i] != c)
                continue;
            // Rejects empty content and a marker with a space before it.
            if (i == contentStart || m_text[i - 1].isSpace())
                continue;
            bool closes = true;
            for (qsizetype k = 0; k < length; ++k)
                closes = closes && m_text[i + k] == c;
            // A run longer than the opener belongs to another span.
            if (!closes || (i + length < to && m_text[i + length] == c))
                continue;
            const QString tag = length == 2 ? u"b"_s : u"i"_s;
            out += u'<' + tag + u'>';
            render(contentStart, i, inLink, out);
            out += u"</"_s + tag + u'>';
            return i + length;
        }
        return at;
    }

    // "[text](destination)" starting at `at`; returns the position after it, or `at`.
    qsizetype renderLink(qsizetype at, qsizetype to, QString &out) const
    {
        // Counting brackets finds the partner of the first one: in "[a [b] c](d)" the link text is
        // "a [b] c".
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = at; i < to; ++i) {
            const QChar c = m_text[i];
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0 || close + 1 >= to || m_text[close + 1] != u'(')
            return at;
        const qsizetype destinationStart = close + 2;
        const qsizetype destinationEnd = m_text.sliced(destinationStart, to - destinationStart).indexOf(u')');
        if (destinationEnd < 0)
            return at;
        const QString destination = m_text.sliced(destinationStart, destinationEnd).trimmed().toString();
        // Inner white space makes the whole construct literal, so a quoted title after the
        // destination is not supported.
        if (destination.contains(u' ') || destination.contains(u'\n'))
            return at;
        out += u"<a href=\""_s + escaped(destination) + u"\">"_s;
        // Passing true keeps a bracket in the link text from opening a nested link.
        render(at + 1, close, true, out);
        out += u"</a>"_s;
        // destinationEnd counts from destinationStart: for "[a](b)" that is 4 + 1 + 1 = 6, just
        // past the closing parenthesis.
        return destinationStart + destinationEnd + 1;
    }

    // Does not own its characters, so the text must outlive the renderer.
    QStringView m_text;
};

} // namespace

QString helpMarkdownText(const QString &text)
{
    QString body;
    body.reserve(text.size() + 16);
    InlineRenderer(text).render(0, text.size(), false, body);
    return u"<span style=\"white-space: pre-wrap\">"_s + body + u"</span>"_s;
}

} // namespace tavlin
