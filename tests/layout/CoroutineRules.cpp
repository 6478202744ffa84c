#include "layout/CoroutineRules.h"
#include "layout/SourceScan.h"

#include <QDirIterator>
#include <QFile>

#include <cctype>
#include <string_view>

namespace tavlin::test {

namespace {

// The source with comments, string and character literals blanked to spaces (newlines kept), so
// that brackets and keywords inside them do not count.
QByteArray codeOnly(const QByteArray &source)
{
    QByteArray code = source;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const char c = code[i];
        const char next = i + 1 < n ? code[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < n && code[i] != '\n')
                code[i++] = ' ';
        } else if (c == '/' && next == '*') {
            const qsizetype end = code.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (code[i] != '\n')
                    code[i] = ' ';
        } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(uchar(code[i - 1])))) {
            // A raw string: R"delimiter( ... )delimiter"
            const qsizetype open = code.indexOf('(', i + 2);
            if (open < 0) {
                ++i;
                continue;
            }
            const QByteArray closing = ')' + code.mid(i + 2, open - i - 2) + '"';
            const qsizetype end = code.indexOf(closing, open);
            const qsizetype stop = end < 0 ? n : end + closing.size();
            for (; i < stop; ++i)
                if (code[i] != '\n')
                    code[i] = ' ';
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(uchar(code[i - 1]))))) {
            // A string or character literal; a quote between digits is a digit separator.
            code[i++] = ' ';
            while (i < n && code[i] != c && code[i] != '\n') {
                if (code[i] == '\\' && i + 1 < n)
                    code[i++] = ' ';
                code[i++] = ' ';
            }
            if (i < n && code[i] == c)
                code[i++] = ' ';
        } else {
            ++i;
        }
    }
    return code;
}

// Whether a capture list owns nothing: empty, or only references and this.
bool ownsNothing(std::string_view captures)
{
    qsizetype depth = 0;
    std::string_view rest = captures;
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && std::isspace(uchar(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(uchar(s.back())))
            s.remove_suffix(1);
        return s;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        const char c = i < rest.size() ? rest[i] : ',';
        if (c == '(' || c == '{' || c == '[' || c == '<')
            ++depth;
        else if (c == ')' || c == '}' || c == ']' || c == '>')
            --depth;
        else if (c == ',' && depth == 0) {
            const std::string_view capture = trimmed(rest.substr(start, i - start));
            start = i + 1;
            if (capture.empty() || capture == "this" || capture == "&")
                continue;
            // &name, but not &name = init... which is still a reference: keep it too.
            if (capture.front() == '&')
                continue;
            return false;
        }
    }
    return true;
}

// Where the full expression that starts at from ends: the first ';' or unmatched closing bracket.
qsizetype expressionEnd(const QByteArray &code, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}') {
            if (--depth < 0)
                return i;
        } else if (c == ';' && depth == 0)
            return i;
    }
    return code.size();
}

// Whether the bracket at open starts a lambda's capture list: it is not a subscript (after a
// name, a closing bracket or a string) and the matching ']' is followed by a parameter list, a
// body, a template list, mutable, a trailing return or a requires clause.
qsizetype lambdaCaptureEnd(const QByteArray &code, qsizetype open, qsizetype limit)
{
    qsizetype before = open - 1;
    while (before >= 0 && std::isspace(uchar(code[before])))
        --before;
    if (before >= 0 && (isIdentifierChar(code[before]) || code[before] == ')' || code[before] == ']'))
        return -1;
    if (open + 1 < limit && code[open + 1] == '[') // an attribute
        return -1;
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype i = open; i < limit; ++i) {
        if (code[i] == '[')
            ++depth;
        else if (code[i] == ']' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0)
        return -1;
    qsizetype after = close + 1;
    while (after < limit && std::isspace(uchar(code[after])))
        ++after;
    if (after >= limit)
        return -1;
    const std::string_view tail(code.constData() + after, std::size_t(limit - after));
    if (tail.front() == '(' || tail.front() == '{' || tail.front() == '<' || tail.starts_with("mutable") ||
        tail.starts_with("->") || tail.starts_with("requires"))
        return close;
    return -1;
}

} // namespace

QList<CoroutineLambdaViolation> coroutineLambdaViolationsIn(const QString &file, const QByteArray &source)
{
    QList<CoroutineLambdaViolation> violations;
    const QByteArray code = codeOnly(source);
    static constexpr std::string_view keyword = "co_await";
    for (qsizetype at = code.indexOf(keyword.data()); at >= 0; at = code.indexOf(keyword.data(), at + 1)) {
        if ((at > 0 && isIdentifierChar(code[at - 1])) ||
            (at + qsizetype(keyword.size()) < code.size() && isIdentifierChar(code[at + keyword.size()])))
            continue;
        const qsizetype from = at + qsizetype(keyword.size());
        const qsizetype end = expressionEnd(code, from);
        for (qsizetype i = from; i < end; ++i) {
            if (code[i] != '[')
                continue;
            const qsizetype close = lambdaCaptureEnd(code, i, end);
            if (close < 0)
                continue;
            const QByteArray captures = code.mid(i + 1, close - i - 1).simplified();
            if (!ownsNothing(std::string_view(captures.constData(), std::size_t(captures.size()))))
                violations.append({file, int(source.left(at).count('\n')) + 1, QString::fromUtf8(captures)});
            i = close;
        }
    }
    return violations;
}

QList<CoroutineLambdaViolation> coroutineLambdaViolations(const QString &root)
{
    QList<CoroutineLambdaViolation> violations;
    QDirIterator files(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray source = file.readAll();
        if (!source.contains("co_await"))
            continue;
        violations.append(coroutineLambdaViolationsIn(path.mid(root.size() + 1), source));
    }
    return violations;
}

} // namespace tavlin::test
