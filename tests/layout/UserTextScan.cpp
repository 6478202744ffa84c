/*
 * Pulls the string literals out of C++, QML and JavaScript sources and the string values out of
 * JSON, then filters them by script or by platform word. userTextsUnder walks a folder, picks a
 * reader by file ending and drops logged texts; platformWordUses works on its result. The source
 * reader is one forward pass: collect() steps over comments, preprocessor lines and character
 * literals, and hands a string literal to a method that returns the index to go on from. Its
 * methods share the line counter, the statement start and the open run, so a TextCollector serves
 * a single collect() call.
 */
#include "layout/UserTextScan.h"

#include "layout/SourceScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>

namespace tavlin::test {

namespace {

bool isBlank(const QByteArray &source, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (!std::isspace(uchar(source[i])))
            return false;
    return true;
}

// The call is looked for anywhere in the statement so far, so a condition in front does not hide
// it: if (failed) qWarning() << "x" counts as logged.
bool startsLogStatement(QByteArrayView statement)
{
    static const char *const calls[] = {"qCDebug",      "qCInfo",       "qCWarning",     "qCCritical",
                                        "qDebug",       "qInfo",        "qWarning",      "qCritical",
                                        "qFatal",       "console.log",  "console.debug", "console.info",
                                        "console.warn", "console.error"};
    for (const char *call : calls)
        if (statement.contains(call))
            return true;
    return false;
}

// Where the encoding prefix (u8, u, U, L) of a literal whose quote or R stands at `at` begins, or
// `at` when there is none.
qsizetype prefixStart(const QByteArray &source, qsizetype at)
{
    qsizetype start = at;
    if (start >= 2 && source.sliced(start - 2, 2) == "u8")
        start -= 2;
    else if (start >= 1 && (source[start - 1] == 'u' || source[start - 1] == 'U' || source[start - 1] == 'L'))
        start -= 1;
    // A letter that ends a longer name is no prefix: in menu"x" the u belongs to menu, so the
    // literal starts at its quote.
    if (start < at && start > 0 && isIdentifierChar(source[start - 1]))
        return at;
    return start;
}

class TextCollector
{
public:
    TextCollector(const QByteArray &source, SourceDialect dialect) : m_source(source), m_dialect(dialect) {}

    QList<SourceText> collect()
    {
        const qsizetype n = m_source.size();
        qsizetype i = 0;
        while (i < n) {
            const char c = m_source[i];
            const char next = i + 1 < n ? m_source[i + 1] : '\0';
            if (c == '\n') {
                ++m_line;
                // QML and JavaScript lines can end without a semicolon, so a new line starts a new
                // statement there; otherwise a console.log would mark the texts on the lines after
                // it as logged. A C++ statement runs on over line ends.
                if (m_dialect == SourceDialect::qml)
                    m_statementStart = i + 1;
                ++i;
            } else if (c == '/' && next == '/') {
                while (i < n && m_source[i] != '\n')
                    ++i;
            } else if (c == '/' && next == '*') {
                const qsizetype end = m_source.indexOf("*/", i + 2);
                const qsizetype stop = end < 0 ? n : end + 2;
                m_line += int(QByteArrayView(m_source).sliced(i, stop - i).count('\n'));
                i = stop;
            } else if (c == '#' && m_dialect == SourceDialect::cpp && startsLine(i)) {
                // A preprocessor line (an include names a file, not a text), with its continuations.
                while (i < n && !(m_source[i] == '\n' && m_source[i - 1] != '\\')) {
                    if (m_source[i] == '\n')
                        ++m_line;
                    ++i;
                }
            } else if (c == ';' || c == '{' || c == '}') {
                m_statementStart = ++i;
            } else if (c == '"' && m_dialect == SourceDialect::cpp && i > 0 && m_source[i - 1] == 'R' &&
                       (prefixStart(m_source, i - 1) < i - 1 || i == 1 ||
                        !isIdentifierChar(m_source[i - 2]))) {
                // The R must stand alone or behind an encoding prefix: u8R"(x)" is raw, while in
                // NAMER"(x)" the R belongs to a name and an ordinary literal follows.
                i = rawLiteral(i);
            } else if (c == '"' || (m_dialect == SourceDialect::qml && (c == '\'' || c == '`'))) {
                i = quotedLiteral(i, c);
            } else if (c == '\'') {
                // A character literal; a quote after a (hexadecimal) digit is a digit separator.
                if (i > 0 && std::isxdigit(uchar(m_source[i - 1]))) {
                    // In 1'000 only the mark is passed over; the digits behind it are read as
                    // plain characters.
                    ++i;
                    continue;
                }
                ++i;
                // The whole literal is passed over, so the quote in '"' does not open a string. A
                // backslash takes the next byte with it, so '\'' ends at its last mark.
                while (i < n && m_source[i] != '\'' && m_source[i] != '\n')
                    i += m_source[i] == '\\' ? 2 : 1;
                ++i;
            } else {
                ++i;
            }
        }
        // A run is stored when the next one begins, so the last one has to be stored here.
        finish();
        return m_texts;
    }

private:
    bool startsLine(qsizetype at) const
    {
        for (qsizetype i = at - 1; i >= 0 && m_source[i] != '\n'; --i)
            if (!std::isspace(uchar(m_source[i])))
                return false;
        return true;
    }

    // Joins the literal that starts at `start` to the run before it when only blanks stand between.
    void begin(qsizetype start)
    {
        // A comment between two literals is not blank, so it splits them into two texts. A joined
        // literal keeps the line and the logged flag of the run's first one.
        if (m_open && isBlank(m_source, m_runEnd, start))
            return;
        finish();
        m_open = true;
        m_current = SourceText{
            m_line, QString(),
            startsLogStatement(QByteArrayView(m_source).sliced(m_statementStart, start - m_statementStart))};
    }

    void end(qsizetype after)
    {
        // A user-defined literal suffix (_s, _L1) belongs to the literal.
        while (after < m_source.size() && isIdentifierChar(m_source[after]))
            ++after;
        m_runEnd = after;
    }

    void finish()
    {
        if (m_open)
            m_texts.append(m_current);
        m_open = false;
    }

    qsizetype rawLiteral(qsizetype quote)
    {
        begin(prefixStart(m_source, quote - 1));
        const qsizetype open = m_source.indexOf('(', quote + 1);
        if (open < 0)
            return quote + 1;
        // For R"x(a)x" this is )x", so a quote or a bare )" inside the body does not end the
        // literal.
        const QByteArray closing = ')' + m_source.sliced(quote + 1, open - quote - 1) + '"';
        qsizetype close = m_source.indexOf(closing, open);
        if (close < 0)
            close = m_source.size();
        const QByteArray body = m_source.sliced(open + 1, close - open - 1);
        m_current.text += QString::fromUtf8(body);
        // begin() has stored the starting line by now, so the lines inside the body count only for
        // what follows.
        m_line += int(body.count('\n'));
        const qsizetype after = std::min(close + closing.size(), m_source.size());
        end(after);
        return after;
    }

    qsizetype quotedLiteral(qsizetype quote, char mark)
    {
        begin(mark == '"' && m_dialect == SourceDialect::cpp ? prefixStart(m_source, quote) : quote);
        const qsizetype n = m_source.size();
        qsizetype i = quote + 1;
        // A backslash takes the next byte with it, so \" does not end the text. A newline does end
        // it and is left for the main loop to count, which confines a stray quote to its line.
        while (i < n && m_source[i] != mark && m_source[i] != '\n')
            i += m_source[i] == '\\' ? 2 : 1;
        i = std::min(i, n);
        m_current.text += QString::fromUtf8(m_source.sliced(quote + 1, i - quote - 1));
        const qsizetype after = i < n && m_source[i] == mark ? i + 1 : i;
        end(after);
        return after;
    }

    const QByteArray &m_source;
    SourceDialect m_dialect;
    QList<SourceText> m_texts;
    SourceText m_current;
    bool m_open = false;
    qsizetype m_runEnd = 0;
    qsizetype m_statementStart = 0;
    int m_line = 1;
};

// Numbers, booleans and null add nothing: {"a": ["x", {"b": "y"}], "c": 1} gives x and y.
void collectJsonTexts(const QJsonValue &value, QList<SourceText> &texts)
{
    if (value.isString()) {
        texts.append({0, value.toString(), false});
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectJsonTexts(element, texts);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectJsonTexts(it.value(), texts);
    }
}

} // namespace

QList<SourceText> sourceTextsIn(const QByteArray &source, SourceDialect dialect)
{
    return TextCollector(source, dialect).collect();
}

QList<SourceText> jsonTextsIn(const QByteArray &document)
{
    QList<SourceText> texts;
    // Input that does not parse leaves an empty document, whose object() is empty too, so the
    // result is an empty list.
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    collectJsonTexts(parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object()), texts);
    return texts;
}

QStringList platformWordsIn(const QString &text)
{
    // Unicode properties make \b treat Cyrillic letters as word characters, which the Russian
    // forms need. "mac OS" and "маком" match; in "Макс" no listed ending fits and no word boundary
    // follows "Мак".
    static const QRegularExpression words(
        QStringLiteral(R"(\bmac(?:\s?os)?\b|keychain|\bмак(?:\s?ос|ом|а|е|у)?\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (const QRegularExpressionMatch &match : words.globalMatch(text))
        found.append(match.captured());
    return found;
}

bool holdsRussian(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

QList<UserTextAt> userTextsUnder(const QString &root, const QString &folder)
{
    QList<UserTextAt> found;
    const QDir base(root);
    QDirIterator files(base.filePath(folder),
                       {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml"),
                        QStringLiteral("*.js"), QStringLiteral("*.json")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray source = file.readAll();
        const QString relative = base.relativeFilePath(path);
        // JavaScript is read as QML, because both also quote with ' and ` and may leave out
        // semicolons.
        const QList<SourceText> texts =
            path.endsWith(u".json")
                ? jsonTextsIn(source)
                : sourceTextsIn(source, path.endsWith(u".qml") || path.endsWith(u".js") ? SourceDialect::qml
                                                                                        : SourceDialect::cpp);
        for (const SourceText &text : texts) {
            if (!text.isLogged)
                found.append({relative, text});
        }
    }
    return found;
}

QList<PlatformWordUse> platformWordUses(const QString &root, const QString &folder,
                                        const QStringList &allowed)
{
    QList<PlatformWordUse> uses;
    for (const auto &[file, text] : userTextsUnder(root, folder)) {
        // An allowed entry has to match the whole text: "src/a.cpp: Open on Mac" lets just that
        // text pass in that file, on whatever line it stands.
        if (platformWordsIn(text.text).isEmpty() || allowed.contains(file + QStringLiteral(": ") + text.text))
            continue;
        uses.append({file, text.line, text.text});
    }
    return uses;
}

} // namespace tavlin::test
