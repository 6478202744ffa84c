#include "media/LocalLocatorRecognition.h"

#include "core/HexDigit.h"
#include "media/TimelineMarkupScreen.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

namespace tavlin {

namespace {

using Error = TimelineSanitizerError;

constexpr int largestDecodingCount = 4;

constexpr std::array<bool, 256> byteSet(std::string_view members)
{
    std::array<bool, 256> set{};
    for (const char c : members)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// Bytes that end a path. Backticks and asterisks mark a path up in plain text ("`/a.wav`").
bool isDelimiter(char c)
{
    static constexpr std::array<bool, 256> delimiters = byteSet("\t\n\r \"'(),;<=>[]{}`*");
    return delimiters[static_cast<unsigned char>(c)];
}

// Bytes that may stand before a path inside a text.
bool isBoundary(char c)
{
    static constexpr std::array<bool, 256> boundaries = byteSet("\t\n\r \"'(,:;=>[{|`*");
    return boundaries[static_cast<unsigned char>(c)];
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What QChar::isSpace() says for an ASCII character.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char locatorAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasPrefixIgnoringAsciiCase(QByteArrayView text, qsizetype at, QByteArrayView prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (qsizetype k = 0; k < prefix.size(); ++k) {
        if (locatorAsciiLower(text[at + k]) != prefix[k])
            return false;
    }
    return true;
}

// Percent-decoding of the text's UTF-8 bytes; nothing for a malformed escape or a result that is
// not UTF-8.
std::optional<QString> percentDecoded(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains('%'))
        return text;
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        if (bytes[k] != '%') {
            decoded.append(bytes[k]);
            continue;
        }
        if (k + 2 >= bytes.size())
            return std::nullopt;
        const int high = hexDigitValue(bytes[k + 1]);
        const int low = hexDigitValue(bytes[k + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.append(static_cast<char>(high * 16 + low));
        k += 2;
    }
    if (!isValidUtf8(decoded))
        return std::nullopt;
    return QString::fromUtf8(decoded);
}

// RFC 3986 character classes.
bool isUnreserved(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return QByteArrayView("!$&'()*+,;=").contains(c);
}

// Whether a run of an URL is made of allowed characters and well-formed percent escapes.
template<class Allowed> bool isWellFormedRun(QByteArrayView run, Allowed allowed)
{
    for (qsizetype k = 0; k < run.size(); ++k) {
        const char c = run[k];
        if (c == '%') {
            if (k + 2 >= run.size() || hexDigitValue(run[k + 1]) < 0 || hexDigitValue(run[k + 2]) < 0)
                return false;
            k += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

struct URLParts
{
    QByteArray scheme;
    QByteArray host;
    QByteArray path;
    bool hasQuery = false;
    bool hasFragment = false;
};

// A strict reading of an absolute URL; nothing for anything RFC 3986 does not allow.
std::optional<URLParts> parseURL(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0 || !isAsciiLetter(text[0]))
        return std::nullopt;
    URLParts parts;
    for (qsizetype k = 0; k < colon; ++k) {
        const char c = text[k];
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        parts.scheme.append(locatorAsciiLower(c));
    }
    QByteArrayView rest = text.sliced(colon + 1);

    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0) {
        parts.hasFragment = true;
        const auto isFragmentCharacter = [](char c) {
            return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
        };
        if (!isWellFormedRun(rest.sliced(fragment + 1), isFragmentCharacter))
            return std::nullopt;
        rest = rest.first(fragment);
    }
    const qsizetype query = rest.indexOf('?');
    if (query >= 0) {
        parts.hasQuery = true;
        const auto isQueryCharacter = [](char c) {
            return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
        };
        if (!isWellFormedRun(rest.sliced(query + 1), isQueryCharacter))
            return std::nullopt;
        rest = rest.first(query);
    }

    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        qsizetype slash = rest.indexOf('/');
        if (slash < 0)
            slash = rest.size();
        QByteArrayView authority = rest.first(slash);
        rest = rest.sliced(slash);
        const qsizetype at = authority.lastIndexOf('@');
        if (at >= 0) {
            const auto isUserCharacter = [](char c) {
                return isUnreserved(c) || isSubDelimiter(c) || c == ':';
            };
            if (!isWellFormedRun(authority.first(at), isUserCharacter))
                return std::nullopt;
            authority = authority.sliced(at + 1);
        }
        QByteArrayView host = authority;
        QByteArrayView port;
        if (authority.startsWith('[')) {
            const qsizetype close = authority.indexOf(']');
            if (close < 0)
                return std::nullopt;
            host = authority.first(close + 1);
            const QByteArrayView literal = authority.sliced(1, close - 1);
            const auto isLiteralCharacter = [](char c) {
                return isUnreserved(c) || isSubDelimiter(c) || c == ':';
            };
            if (literal.isEmpty() || !isWellFormedRun(literal, isLiteralCharacter))
                return std::nullopt;
            const QByteArrayView after = authority.sliced(close + 1);
            if (!after.isEmpty() && !after.startsWith(':'))
                return std::nullopt;
            port = after.isEmpty() ? after : after.sliced(1);
        } else {
            const qsizetype portColon = authority.indexOf(':');
            if (portColon >= 0) {
                host = authority.first(portColon);
                port = authority.sliced(portColon + 1);
            }
            const auto isHostCharacter = [](char c) { return isUnreserved(c) || isSubDelimiter(c); };
            if (!isWellFormedRun(host, isHostCharacter))
                return std::nullopt;
        }
        for (const char c : port) {
            if (!isAsciiDigit(c))
                return std::nullopt;
        }
        parts.host = host.toByteArray();
    }
    const auto isPathCharacter = [](char c) {
        return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
    };
    if (!isWellFormedRun(rest, isPathCharacter))
        return std::nullopt;
    parts.path = rest.toByteArray();
    return parts;
}

// Qt, and editors that write their file URLs with it, leave the brackets of a file name bare in
// the path ("file:///Media/Take%20[wide].mov"); they name the file all the same.
QByteArray withPathBracketsEscaped(QByteArrayView bytes)
{
    qsizetype path = 5; // after "file:"
    if (bytes.sliced(path).startsWith("//")) {
        path = bytes.indexOf('/', path + 2);
        if (path < 0)
            return bytes.toByteArray();
    }
    QByteArray escaped = bytes.first(path).toByteArray();
    for (const char c : bytes.sliced(path)) {
        if (c == '[')
            escaped.append("%5B");
        else if (c == ']')
            escaped.append("%5D");
        else
            escaped.append(c);
    }
    return escaped;
}

bool isFileURLLocator(QByteArrayView bytes)
{
    const auto parts = parseURL(withPathBracketsEscaped(bytes));
    if (!parts || parts->scheme != "file" || parts->hasQuery || parts->hasFragment)
        return false;
    return !parts->path.isEmpty() && parts->path != "/";
}

bool containsWhitespace(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

// "(?:^|[\s|])[^:<>\n]+:(?:users|volumes|private|movies):" in one forward pass: a colon qualifies
// when the run before it, free of ":<>\n", has a start at the text's start or after whitespace or
// "|", and one of the four names and a colon follow it.
bool matchesColonPath(const QString &lowered)
{
    static constexpr std::array<QStringView, 4> names{u"users:", u"volumes:", u"private:", u"movies:"};
    const qsizetype size = lowered.size();
    qsizetype runStart = 0; // earliest start in the current run; -1 when the run has none
    for (qsizetype k = 0; k < size; ++k) {
        const QChar c = lowered[k];
        if (c == u':') {
            if (runStart >= 0 && runStart < k) {
                const QStringView after = QStringView(lowered).sliced(k + 1);
                for (const QStringView name : names) {
                    if (after.startsWith(name))
                        return true;
                }
            }
            runStart = -1;
        } else if (c == u'<' || c == u'>') {
            runStart = -1;
        } else if (c == u'\n') {
            runStart = k + 1;
        } else if (runStart < 0 && (c.isSpace() || c == u'|')) {
            runStart = k + 1;
        }
    }
    return false;
}

bool containsPathMarker(const QString &lowered)
{
    static constexpr std::array<QStringView, 5> markers{u"/users/", u"/volumes/", u"/private/", u"~/",
                                                        u"~\\"};
    for (const QStringView marker : markers) {
        if (lowered.contains(marker))
            return true;
    }
    return false;
}

bool startsPathAt(QByteArrayView bytes, qsizetype at)
{
    const qsizetype size = bytes.size();
    const char c = bytes[at];
    // The double slash after a scheme leads to a host, unless a third slash leaves it empty
    // ("https:///home/a.wav").
    if (c == '/' &&
        !(at > 0 && bytes[at - 1] == ':' && at + 2 < size && bytes[at + 1] == '/' && bytes[at + 2] != '/')) {
        qsizetype next = at;
        while (next < size && bytes[next] == '/')
            ++next;
        if (next < size && !isDelimiter(bytes[next]))
            return true;
    }
    if (c == '\\' && at + 2 < size && bytes[at + 1] == '\\' && !isDelimiter(bytes[at + 2]))
        return true;
    if (isAsciiLetter(c) && at + 3 < size && bytes[at + 1] == ':' &&
        (bytes[at + 2] == '\\' || bytes[at + 2] == '/') && !isDelimiter(bytes[at + 3]))
        return true;
    if (at + 5 < size && hasPrefixIgnoringAsciiCase(bytes, at, "file:") && bytes[at + 5] == '/') {
        qsizetype next = at + 5;
        while (next < size && bytes[next] == '/')
            ++next;
        if (next == size)
            return false;
        if (hasPrefixIgnoringAsciiCase(bytes, next, "localhost/"))
            next += 10;
        if (next < size && !isDelimiter(bytes[next]))
            return true;
    }
    return false;
}

bool isSchemeByte(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// "scheme://host" of another scheme than https and asset, or "file:" followed by a relative path,
// starting at the text's start or after a boundary byte.
bool containsShareAddress(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (!std::memchr(bytes.data(), ':', std::size_t(size)))
        return false;
    for (qsizetype at = 0; at < size; ++at) {
        if (!isAsciiLetter(bytes[at]) || (at > 0 && !isBoundary(bytes[at - 1])))
            continue;
        qsizetype colon = at;
        while (colon < size && isSchemeByte(bytes[colon]))
            ++colon;
        if (colon >= size || bytes[colon] != ':') {
            at = colon;
            continue;
        }
        const QByteArrayView scheme = bytes.sliced(at, colon - at);
        const qsizetype after = colon + 1;
        if (scheme.compare("file", Qt::CaseInsensitive) == 0) {
            // "file:/..." is the local rule's.
            if (after < size && bytes[after] != '/' && bytes[after] != '\\' && !isDelimiter(bytes[after]))
                return true;
        } else if (after + 2 < size && bytes[after] == '/' && bytes[after + 1] == '/' &&
                   scheme.compare("https", Qt::CaseInsensitive) != 0 &&
                   scheme.compare("asset", Qt::CaseInsensitive) != 0) {
            const char host = bytes[after + 2];
            if (host != '/' && !isDelimiter(host))
                return true;
        }
        // The colon may stand before a path or another address.
        at = colon;
    }
    return false;
}

// "~name/" or "~name\\", the home folder of a named user, at the text's start or after a boundary
// byte ("~/" is a path marker). A user name starts with a letter or "_", so "~1/2" stays prose.
bool containsNamedHomePath(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype at = bytes.indexOf('~'); at >= 0; at = bytes.indexOf('~', at + 1)) {
        if ((at > 0 && !isBoundary(bytes[at - 1])) || at + 2 >= size ||
            !(isAsciiLetter(bytes[at + 1]) || bytes[at + 1] == '_'))
            continue;
        qsizetype end = at + 2;
        while (end < size && (isAsciiLetter(bytes[end]) || isAsciiDigit(bytes[end]) || bytes[end] == '.' ||
                              bytes[end] == '_' || bytes[end] == '-'))
            ++end;
        if (end < size && (bytes[end] == '/' || bytes[end] == '\\'))
            return true;
    }
    return false;
}

// The extensions of media and project files, in lower case: video, sound, stills, then timelines
// and projects.
constexpr std::string_view mediaAndProjectExtensions[]{
    "3gp",  "ari", "avi", "braw", "crm",  "dv",     "flv",     "m2t", "m2ts", "m4v",    "mkv", "mov",  "mp4",
    "mpeg", "mpg", "mts", "mxf",  "r3d",  "vob",    "webm",    "wmv", "aac",  "ac3",    "aif", "aifc", "aiff",
    "amr",  "bwf", "caf", "flac", "m4a",  "mp2",    "mp3",     "oga", "ogg",  "opus",   "wav", "wma",  "bmp",
    "dng",  "dpx", "exr", "gif",  "heic", "heif",   "jpeg",    "jpg", "png",  "psd",    "tga", "tif",  "tiff",
    "webp", "aaf", "aep", "drp",  "edl",  "fcpxml", "fcpxmld", "omf", "otio", "prproj", "xml"};

// Whether a name ends in the extension of a media or project file, after a stem of its own.
bool namesMediaOrProjectFile(QByteArrayView name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot + 1 == name.size() || name.size() - dot - 1 > 8)
        return false;
    char lowered[8];
    const qsizetype length = name.size() - dot - 1;
    for (qsizetype k = 0; k < length; ++k)
        lowered[k] = locatorAsciiLower(name[dot + 1 + k]);
    const std::string_view extension(lowered, std::size_t(length));
    return std::ranges::find(mediaAndProjectExtensions, extension) != std::end(mediaAndProjectExtensions);
}

// A word without a sentence's closing punctuation, and without a label before a colon or a bar.
QByteArrayView pathPartOfWord(QByteArrayView word)
{
    while (!word.isEmpty() &&
           (word.back() == '.' || word.back() == '!' || word.back() == '?' || word.back() == ':'))
        word.chop(1);
    const qsizetype label = std::max(word.lastIndexOf(':'), word.lastIndexOf('|'));
    return label < 0 ? word : word.sliced(label + 1);
}

qsizetype lastSeparator(QByteArrayView text)
{
    return std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
}

qsizetype firstSeparator(QByteArrayView text)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == '/' || text[k] == '\\')
            return k;
    }
    return -1;
}

// Whether a word starts with a small letter, in any script; the bytes are UTF-8.
bool startsInLowerCase(QByteArrayView word)
{
    if (word.isEmpty())
        return false;
    const auto lead = static_cast<unsigned char>(word[0]);
    if (lead < 0x80)
        return lead >= 'a' && lead <= 'z';
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (word.size() < length)
        return false;
    char32_t c = lead & (0x7F >> length);
    for (qsizetype n = 1; n < length; ++n)
        c = (c << 6) | (static_cast<unsigned char>(word[n]) & 0x3F);
    return QChar::isLower(c);
}

// Whether a word ends a sentence or a clause, so that no name goes on past it.
bool endsClause(QByteArrayView word)
{
    return !word.isEmpty() &&
           (word.back() == '.' || word.back() == '!' || word.back() == '?' || word.back() == ':');
}

// Whether the separator stands between digits, as in a fraction or a date ("50/50", "12/25/2026"):
// no name with spaces starts after it.
bool joinsDigits(QByteArrayView path, qsizetype separator)
{
    return separator > 0 && separator + 1 < path.size() && isAsciiDigit(path[separator - 1]) &&
           isAsciiDigit(path[separator + 1]);
}

// Whether a text is one character, of however many bytes.
bool isSingleCharacter(QByteArrayView text)
{
    return !text.isEmpty() && std::ranges::none_of(text.sliced(1), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
}

// Whether a word is a number, or a number with an extension ("2", "12", "2.mov").
bool isNumberWord(QByteArrayView word)
{
    const qsizetype dot = word.indexOf('.');
    const QByteArrayView stem = dot < 0 ? word : word.first(dot);
    return !stem.isEmpty() && std::ranges::all_of(stem, isAsciiDigit);
}

// Whether a word with one separator opens a name that may go on over spaces, as editors name their
// files and folders ("Media/Take 1.mov", "Media/My Take.wav"): the name after the separator starts
// with a capital letter, a digit or a letter without case, or any name is followed by a number as
// takes and clips are ("Media/take 2.mov"). Prose joins words in small letters ("and/or a.wav",
// "his/her take.mov") or single letters ("A/B Cam.mov"). A folder of one digit is the end of a
// folder name with spaces when a word stands before it ("Card 1/Clip 2.mov").
bool opensSpacedName(QByteArrayView path, qsizetype separator, bool folderGoesBack, bool numberFollows)
{
    const QByteArrayView folder = path.first(separator);
    const QByteArrayView name = path.sliced(separator + 1);
    if (name.isEmpty() || folder.isEmpty() || (startsInLowerCase(name) && !numberFollows))
        return false;
    return !isSingleCharacter(folder) || folderGoesBack;
}

// A path relative to some folder that names a media or project file: a word with a separator
// whose last name has the file's extension ("user/Media/a.wav", "../a.wav", "./take-1.mov",
// "Media\\a.wav"). Names may hold spaces, as editors' folders and files do: a path that
// starts from "." or ".." or holds two separators is a path for certain, and its names may go on
// over spaces with any words ("../Media/Take 1.mov", "Cards/Card 1/Take 1.mov"); so may a name
// once a number has followed its first word ("Media/Take 1 final.mov"). Otherwise after one
// separator a name goes on only while its words read as an editor's name, each starting otherwise
// than with a small letter ("Media/My Take.wav"; not "and/or see a.wav"), or while a further folder
// lies ahead ("Footage/Video from camera/take 3.mov"). Bracketed words go on with a name
// ("Media/Take 1 (copy).mov"). A word that ends a sentence ends the name. Words are taken between
// delimiters; a word holding "://" is an address, for the address rules.
bool containsRelativeMediaPath(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    // Most values with a slash are times ("1001/24000s") or prose, without the extension's dot.
    if (!std::memchr(bytes.data(), '.', std::size_t(size)))
        return false;
    qsizetype at = 0;
    const auto wordAt = [&](qsizetype from) {
        qsizetype end = from;
        while (end < size && !isDelimiter(bytes[end]))
            ++end;
        return bytes.sliced(from, end - from);
    };
    const auto nextWord = [&] {
        while (at < size && isDelimiter(bytes[at]))
            ++at;
        const QByteArrayView word = wordAt(at);
        at += word.size();
        return word;
    };
    const auto isOpeningBracket = [](char c) { return c == '(' || c == '['; };
    // Where the next word starts when spaces alone stand before it; -1 otherwise.
    const auto spacedWordFrom = [&](qsizetype from) -> qsizetype {
        qsizetype next = from;
        while (next < size && bytes[next] == ' ')
            ++next;
        return next > from && next < size && (!isDelimiter(bytes[next]) || isOpeningBracket(bytes[next]))
                   ? next
                   : -1;
    };
    // A bracketed word with what follows it up to the next delimiter ("(copy).mov"). A name's
    // brackets are short; the bound keeps texts of many open brackets linear.
    const auto bracketedWordAt = [&](qsizetype from) {
        constexpr qsizetype longestBracketed = 64;
        const char close = bytes[from] == '(' ? ')' : ']';
        const qsizetype last = std::min(size, from + longestBracketed);
        qsizetype end = from + 1;
        while (end < last && bytes[end] != close && bytes[end] != '\n')
            ++end;
        if (end == last || bytes[end] != close)
            return bytes.sliced(from, 1);
        return bytes.sliced(from, end + 1 - from + wordAt(end + 1).size());
    };
    // Where a word with a separator lies ahead over spaces within the clause, before any word that
    // names a file: a further folder of the path; -1 when none does.
    const auto folderAhead = [&](qsizetype from) -> qsizetype {
        for (qsizetype next = from; next < size;) {
            const QByteArrayView word = wordAt(next);
            const qsizetype separator = lastSeparator(word);
            if (word.isEmpty() || word.indexOf("://") >= 0)
                return -1;
            if (separator >= 0)
                return joinsDigits(word, separator) ? -1 : next;
            if (endsClause(word) || namesMediaOrProjectFile(word))
                return -1;
            next = spacedWordFrom(next + word.size());
            if (next < 0 || isOpeningBracket(bytes[next]))
                return -1;
        }
        return -1;
    };
    // The folder found ahead last, so that the words before it are not looked over again.
    qsizetype knownFolderAhead = -1;
    const auto folderLiesAhead = [&](qsizetype from) {
        if (from < knownFolderAhead)
            return true;
        knownFolderAhead = folderAhead(from);
        return knownFolderAhead >= 0;
    };
    while (at < size) {
        const QByteArrayView word = nextWord();
        if (word.indexOf("://") >= 0)
            continue;
        const QByteArrayView path = pathPartOfWord(word);
        const qsizetype separator = lastSeparator(path);
        if (separator < 0)
            continue;
        if (namesMediaOrProjectFile(path.sliced(separator + 1)))
            return true;
        bool certain = path.startsWith("./") || path.startsWith("../") || path.startsWith(".\\") ||
                       path.startsWith("..\\") || lastSeparator(path.first(separator)) >= 0;
        // "Card 1/": a word and spaces before a folder of digits.
        qsizetype before = word.data() - bytes.data();
        const qsizetype wordStart = before;
        while (before > 0 && bytes[before - 1] == ' ')
            --before;
        const bool folderGoesBack = path.data() == word.data() && separator > 0 &&
                                    std::ranges::all_of(path.first(separator), isAsciiDigit) &&
                                    before < wordStart && before > 0 && !isDelimiter(bytes[before - 1]) &&
                                    !isAsciiDigit(bytes[before - 1]) && !endsClause(bytes.first(before));
        const qsizetype following = spacedWordFrom(at);
        const bool numberFollows = following >= 0 && isNumberWord(wordAt(following));
        bool goesOn = (certain || opensSpacedName(path, separator, folderGoesBack, numberFollows)) &&
                      !joinsDigits(path, separator) && !endsClause(word);
        certain = certain || (goesOn && numberFollows);
        // The words that follow over spaces, each going on with the last name.
        for (qsizetype from = spacedWordFrom(at); goesOn && from >= 0; from = spacedWordFrom(at)) {
            if (isOpeningBracket(bytes[from])) {
                const QByteArrayView bracketed = bracketedWordAt(from);
                at = from + bracketed.size();
                if (namesMediaOrProjectFile(bracketed))
                    return true;
                goesOn = bracketed.size() > 1 && !endsClause(bracketed);
                continue;
            }
            const qsizetype resume = at;
            const QByteArrayView next = nextWord();
            const QByteArrayView name = pathPartOfWord(next);
            const qsizetype nameSeparator = lastSeparator(name);
            const QByteArrayView nameGoingOn = nameSeparator < 0 ? name : name.first(firstSeparator(name));
            // A label before the name, or an address, ends the path.
            if (next.indexOf("://") >= 0 || name.data() != next.data() ||
                (!certain && startsInLowerCase(nameGoingOn) && !folderLiesAhead(from))) {
                at = resume;
                break;
            }
            if (namesMediaOrProjectFile(nameSeparator < 0 ? name : name.sliced(nameSeparator + 1)))
                return true;
            // A further folder makes the path certain.
            certain = certain || nameSeparator >= 0;
            goesOn = !endsClause(next) && !(nameSeparator >= 0 && joinsDigits(name, nameSeparator));
        }
    }
    return false;
}

// Where an address or a route ends inside a text: the sub-delimiters of a query ("=", "&", "(")
// belong to it.
bool endsAddressWord(char c)
{
    return isAsciiSpace(c) || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

// A text whose web addresses and routes are taken apart: `plain` is the text with their parameters
// blanked, `parameters` holds each parameter as a word of its own. The parameters are an address's
// user part, query and fragment ("https://%2Fhome@example.com/", "?path=/Users/me/a.wav",
// "#/projects/12"), and the route of a reference without a scheme ("docs#/install/linux",
// "?next=/dashboard").
struct AddressParts
{
    QByteArray plain;
    QByteArray parameters;
};

// Whether a text may hold parameters for AddressParts.
bool mayHoldParameters(QByteArrayView text)
{
    return text.contains('?') || text.contains('#') || (text.contains('@') && text.indexOf("://") >= 0);
}

AddressParts addressParts(QByteArrayView text)
{
    AddressParts parts{text.toByteArray(), {}};
    const qsizetype size = text.size();
    // Blanked parameters are taken out of the plain text; each starts a word of its own, and
    // what runs on after a query goes on with it.
    const auto copyParameters = [&](qsizetype from, qsizetype to, bool blank, bool runsOn = false) {
        if (!runsOn)
            parts.parameters.append('\t');
        for (qsizetype k = from; k < to; ++k) {
            char &c = parts.plain[k];
            parts.parameters.append(c == '?' || c == '#' || c == '&' ? '\t' : c);
            if (blank)
                c = '\t';
        }
    };
    // After a query the words that follow are read with it too, up to the next address: a
    // decoded parameter may hold spaces ("?path=Media/Editor Take 1.mov").
    qsizetype runOnFrom = -1;
    for (qsizetype at = 0; at < size;) {
        const qsizetype gap = at;
        while (at < size && endsAddressWord(text[at]))
            ++at;
        const qsizetype start = at;
        while (at < size && !endsAddressWord(text[at]))
            ++at;
        const QByteArrayView word = text.sliced(start, at - start);
        const qsizetype scheme = word.indexOf("://");
        qsizetype query = -1;
        if (scheme >= 0) {
            const qsizetype authority = scheme + 3;
            qsizetype authorityEnd = authority;
            while (authorityEnd < word.size() && word[authorityEnd] != '/' && word[authorityEnd] != '?' &&
                   word[authorityEnd] != '#')
                ++authorityEnd;
            const qsizetype user = word.first(authorityEnd).lastIndexOf('@');
            if (user >= authority)
                copyParameters(start + authority, start + user, false);
            for (qsizetype k = authorityEnd; k < word.size() && query < 0; ++k) {
                if (word[k] == '?' || word[k] == '#')
                    query = k;
            }
        } else {
            for (qsizetype k = 0; k < word.size() && query < 0; ++k) {
                if ((word[k] == '#' && k + 1 < word.size() && word[k + 1] == '/') ||
                    (word[k] == '?' && word.indexOf('=', k) > k + 1))
                    query = k;
            }
        }
        if (scheme >= 0 || query >= 0) {
            if (runOnFrom >= 0)
                copyParameters(runOnFrom, gap, false, true);
            runOnFrom = -1;
        }
        if (query >= 0) {
            copyParameters(start + query, at, true);
            runOnFrom = at;
        }
    }
    if (runOnFrom >= 0)
        copyParameters(runOnFrom, size, false, true);
    return parts;
}

// The folders of this machine's homes and volumes, lower-cased, after the root's slash.
constexpr std::string_view homeAndVolumeFolders[]{"home/", "users/", "volumes/", "private/",
                                                  "mnt/",  "media/", "run/",     "root/",
                                                  "tmp/",  "net/",   "library/", "var/"};

// Whether an absolute path from a web address's parameter names a file of this machine: a home or
// volume folder, or a media or project file. Routes of a web page ("/dashboard", "/projects/12")
// name none.
bool absolutePathNamesLocalFile(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size() && bytes[at] == '/')
        ++at;
    for (const std::string_view folder : homeAndVolumeFolders) {
        if (hasPrefixIgnoringAsciiCase(bytes, at, QByteArrayView(folder.data(), qsizetype(folder.size()))))
            return true;
    }
    qsizetype end = at;
    while (end < bytes.size() && !isDelimiter(bytes[end]))
        ++end;
    const QByteArrayView path = pathPartOfWord(bytes.sliced(at, end - at));
    return namesMediaOrProjectFile(path.sliced(lastSeparator(path) + 1));
}

// With inParameters, an absolute path counts only where it names a local file.
bool containsEmbeddedPath(QByteArrayView bytes, bool inParameters = false)
{
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if ((at == 0 || isBoundary(bytes[at - 1])) && startsPathAt(bytes, at) &&
            (!inParameters || bytes[at] != '/' || absolutePathNamesLocalFile(bytes.sliced(at))))
            return true;
    }
    return false;
}

bool isLocalLocatorCandidate(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size == 0 || (size == 1 && bytes[0] == '/'))
        return false;
    if (bytes[0] == '/') {
        qsizetype next = 0;
        while (next < size && bytes[next] == '/')
            ++next;
        if (next < size && !isDelimiter(bytes[next]))
            return true;
    }
    if (size >= 3 && bytes[0] == '\\' && bytes[1] == '\\' && !isDelimiter(bytes[2]))
        return true;
    if (size >= 4 && isAsciiLetter(bytes[0]) && bytes[1] == ':' && (bytes[2] == '\\' || bytes[2] == '/') &&
        !isDelimiter(bytes[3]))
        return true;
    if (size >= 6 && hasPrefixIgnoringAsciiCase(bytes, 0, "file:") && bytes[5] == '/')
        return isFileURLLocator(bytes);
    return false;
}

} // namespace

bool localLocatorCandidate(const QString &text)
{
    return isLocalLocatorCandidate(text.toUtf8());
}

std::expected<std::optional<QString>, TimelineSanitizerError> localLocator(const QString &text)
{
    QString current = text.trimmed();
    if (localLocatorCandidate(current))
        return current;
    for (int decodings = 0; decodings <= largestDecodingCount; ++decodings) {
        const auto decoded = percentDecoded(current);
        if (!decoded || *decoded == current)
            return std::nullopt;
        if (decodings == largestDecodingCount)
            return std::unexpected(Error::residualLocalLocator);
        if (localLocatorCandidate(*decoded))
            return *decoded;
        current = *decoded;
    }
    return std::nullopt;
}

std::expected<QString, TimelineSanitizerError> normalizedForLocatorScan(const QString &text)
{
    QString current = text.normalized(QString::NormalizationForm_KC);
    for (int changes = 0;; ++changes) {
        const auto decoded = percentDecoded(current);
        if (!decoded)
            return current;
        QString next = decoded->normalized(QString::NormalizationForm_KC);
        if (next == current)
            return current;
        if (changes == largestDecodingCount)
            return std::unexpected(Error::residualLocalLocator);
        current = std::move(next);
    }
}

bool isAllowedRemoteReference(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QByteArray bytes = trimmed.toUtf8();
    if (hasPrefixIgnoringAsciiCase(bytes, 0, "asset://"))
        return !containsWhitespace(trimmed);
    if (hasPrefixIgnoringAsciiCase(bytes, 0, "https://")) {
        if (containsWhitespace(trimmed))
            return false;
        const auto parts = parseURL(bytes);
        return parts && parts->scheme == "https" && !parts->host.isEmpty();
    }
    return false;
}

namespace {

// The rules of containsLocalLocator on a normalised text, and with valueRule those of the wider
// rule of values as well; inParameters as for containsEmbeddedPath.
bool rulesFindLocator(QByteArrayView bytes, bool valueRule, bool inParameters = false)
{
    const QString lowered = QString::fromUtf8(bytes).toLower();
    if (containsPathMarker(lowered) || matchesColonPath(lowered))
        return true;
    return containsNamedHomePath(bytes) || containsEmbeddedPath(bytes, inParameters) ||
           (valueRule && (containsShareAddress(bytes) || containsRelativeMediaPath(bytes)));
}

// The text with every punctuation mark and space beyond ASCII as a plain space, so that quotes and
// brackets of any script end a path as ASCII ones do ("«/home/a.wav»", "「Media/a.wav」"). Dashes
// and connectors stay: names hold them.
QByteArray withMarksAsSpaces(const QString &text)
{
    QString marked = text;
    for (QChar &c : marked) {
        if (c.unicode() < 0x80)
            continue;
        switch (c.category()) {
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return marked.toUtf8();
}

// The rules on the normalised text, the parameters of its web addresses read as words of their own.
std::expected<bool, TimelineSanitizerError> scanNormalizedForLocators(const QString &text, bool valueRule)
{
    const auto normalized = normalizedForLocatorScan(text);
    if (!normalized)
        return std::unexpected(normalized.error());
    const QByteArray bytes = withMarksAsSpaces(*normalized);
    // An allowed address names nothing local by its host and path; its parameters are values.
    const bool allowed = isAllowedRemoteReference(QString::fromUtf8(bytes));
    if (!allowed && !mayHoldParameters(bytes))
        return rulesFindLocator(bytes, valueRule);
    const AddressParts parts = addressParts(bytes);
    if (!parts.parameters.isEmpty() && rulesFindLocator(parts.parameters, valueRule, true))
        return true;
    return !allowed && rulesFindLocator(parts.plain, valueRule);
}

} // namespace

std::expected<bool, TimelineSanitizerError> containsLocalLocator(const QString &text)
{
    return scanNormalizedForLocators(text, false);
}

namespace {

// Plain ASCII without a percent sign: compatibility composition and percent-decoding leave it as it
// is, so the rules can run on the bytes themselves.
bool isPlainAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%')
            return false;
    }
    return true;
}

QByteArrayView trimmedAscii(QByteArrayView text)
{
    while (!text.isEmpty() && isAsciiSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAsciiSpace(text.back()))
        text.chop(1);
    return text;
}

bool isAllowedRemoteReferenceAscii(QByteArrayView text)
{
    const QByteArrayView trimmed = trimmedAscii(text);
    const auto hasSpace = [&trimmed] {
        for (const char c : trimmed) {
            if (isAsciiSpace(c))
                return true;
        }
        return false;
    };
    if (hasPrefixIgnoringAsciiCase(trimmed, 0, "asset://"))
        return !hasSpace();
    if (hasPrefixIgnoringAsciiCase(trimmed, 0, "https://")) {
        if (hasSpace())
            return false;
        const auto parts = parseURL(trimmed);
        return parts && parts->scheme == "https" && !parts->host.isEmpty();
    }
    return false;
}

// The five path markers, looked for in the text with ASCII letters compared ignoring case.
bool containsPathMarkerIgnoringCase(QByteArrayView text)
{
    static constexpr std::array<std::string_view, 3> folders{"users/", "volumes/", "private/"};
    const qsizetype size = text.size();
    for (qsizetype at = 0; at + 1 < size; ++at) {
        const char c = text[at];
        if (c == '~') {
            if (text[at + 1] == '/' || text[at + 1] == '\\')
                return true;
        } else if (c == '/') {
            for (const std::string_view folder : folders) {
                if (hasPrefixIgnoringAsciiCase(text, at + 1,
                                               QByteArrayView(folder.data(), qsizetype(folder.size()))))
                    return true;
            }
        }
    }
    return false;
}

// The colon-path walk of matchesColonPath over ASCII bytes, with the folder names compared
// ignoring case (the other bytes it looks at have no case).
bool matchesColonPathIgnoringCase(QByteArrayView text)
{
    static constexpr std::array<std::string_view, 4> names{"users:", "volumes:", "private:", "movies:"};
    const qsizetype size = text.size();
    qsizetype runStart = 0;
    bool hasRun = true;
    for (qsizetype k = 0; k < size; ++k) {
        const char c = text[k];
        if (c == ':') {
            if (hasRun && runStart < k) {
                for (const std::string_view name : names) {
                    if (hasPrefixIgnoringAsciiCase(text, k + 1,
                                                   QByteArrayView(name.data(), qsizetype(name.size()))))
                        return true;
                }
            }
            hasRun = false;
        } else if (c == '<' || c == '>') {
            hasRun = false;
        } else if (c == '\n') {
            hasRun = true;
            runStart = k + 1;
        } else if (!hasRun && (isAsciiSpace(c) || c == '|')) {
            hasRun = true;
            runStart = k + 1;
        }
    }
    return false;
}

// With valueRule, the wider rule of values. A part of a text (its plain part or its parameters) is
// read without the address rules of a whole text; inParameters as for containsEmbeddedPath.
bool containsLocalLocatorAscii(QByteArrayView text, bool valueRule = false, bool wholeText = true,
                               bool inParameters = false)
{
    // Every rule needs one of these bytes. A "/" between two digits, as in a rational time
    // ("1001/24000s"), neither starts a path nor stands before a folder's name; it may still
    // separate the folders of a home or relative path ("~user1/2024", "take1/2.wav").
    bool hasPathByte = false;
    bool hasSeparator = false;
    bool hasTilde = false;
    const qsizetype size = text.size();
    for (qsizetype k = 0; k < size; ++k) {
        const char c = text[k];
        hasTilde = hasTilde || c == '~';
        hasSeparator = hasSeparator || c == '/' || c == '\\';
        hasPathByte =
            hasPathByte || c == '\\' || c == ':' ||
            (c == '/' && !(k > 0 && isAsciiDigit(text[k - 1]) && k + 1 < size && isAsciiDigit(text[k + 1])));
    }
    const bool homePathPossible = hasTilde && hasSeparator;
    const bool relativePathPossible = valueRule && hasSeparator;
    if (!hasPathByte && !homePathPossible && !relativePathPossible)
        return false;
    if (wholeText) {
        const bool allowed = isAllowedRemoteReferenceAscii(text);
        if (allowed || mayHoldParameters(text)) {
            const AddressParts parts = addressParts(text);
            if (!parts.parameters.isEmpty() &&
                containsLocalLocatorAscii(parts.parameters, valueRule, false, true))
                return true;
            return !allowed && containsLocalLocatorAscii(parts.plain, valueRule, false);
        }
    }
    if (homePathPossible && containsNamedHomePath(text))
        return true;
    if (hasPathByte &&
        (containsPathMarkerIgnoringCase(text) || matchesColonPathIgnoringCase(text) ||
         containsEmbeddedPath(text, inParameters) || (valueRule && containsShareAddress(text))))
        return true;
    return relativePathPossible && containsRelativeMediaPath(text);
}

// Whether compatibility composition turns a character into text that holds "/", "\\", ":" or "%",
// as the normaliser itself answers; each character is asked once per thread.
class CompatibilityAnswers
{
public:
    static CompatibilityAnswers &ofThisThread()
    {
        thread_local std::unique_ptr<CompatibilityAnswers> answers;
        if (!answers)
            answers = std::make_unique<CompatibilityAnswers>();
        return *answers;
    }

    bool normalizesToLocatorByte(char32_t c)
    {
        if (c <= 0xFFFF) {
            quint8 &answer = m_basicPlane[c];
            if (answer == unasked)
                answer = ask(c) ? yes : no;
            return answer == yes;
        }
        const auto found = m_beyondBasicPlane.constFind(c);
        if (found != m_beyondBasicPlane.cend())
            return *found;
        return *m_beyondBasicPlane.insert(c, ask(c));
    }

private:
    enum : quint8 { unasked, no, yes };

    static bool ask(char32_t c)
    {
        const QString normalized = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
        return std::ranges::any_of(normalized,
                                   [](QChar n) { return n == u'/' || n == u'\\' || n == u':' || n == u'%'; });
    }

    std::array<quint8, 0x10000> m_basicPlane{};
    QHash<char32_t, bool> m_beyondBasicPlane;
};

// Whether a text beyond plain ASCII may hold a locator once compatibility composition and
// percent-decoding have run. Every rule needs "/", "\\" or ":" in the normalised text, and only a
// "%" starts a decoding; composition makes none of them out of neighbouring characters, so a text
// holds them after it only when one of its characters is one or becomes one. A sequence that is not
// UTF-8 is left to the full reading.
bool mayHoldLocatorOnceNormalized(QByteArrayView text)
{
    static constexpr std::array<bool, 256> locatorBytes = byteSet("/\\:%");
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    CompatibilityAnswers *answers = nullptr;
    for (qsizetype k = 0; k < size;) {
        const unsigned char lead = data[k];
        if (lead < 0x80) {
            if (locatorBytes[lead])
                return true;
            ++k;
            continue;
        }
        const qsizetype length = lead >= 0xF8   ? 0
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC2 ? 2
                                                : 0;
        if (length == 0 || size - k < length)
            return true;
        char32_t c = lead & (0x7F >> length);
        for (qsizetype n = 1; n < length; ++n) {
            if ((data[k + n] & 0xC0) != 0x80)
                return true;
            c = (c << 6) | (data[k + n] & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return true;
        if (!answers)
            answers = &CompatibilityAnswers::ofThisThread();
        if (answers->normalizesToLocatorByte(c))
            return true;
        k += length;
    }
    return false;
}

} // namespace

std::expected<std::optional<QString>, TimelineSanitizerError> localLocatorInUtf8(QByteArrayView text)
{
    if (!isPlainAscii(text))
        return localLocator(QString::fromUtf8(text));
    const QByteArrayView trimmed = trimmedAscii(text);
    if (!isLocalLocatorCandidate(trimmed))
        return std::nullopt;
    return QString::fromLatin1(trimmed);
}

std::expected<bool, TimelineSanitizerError> containsLocalLocatorInUtf8(QByteArrayView text)
{
    if (isPlainAscii(text))
        return containsLocalLocatorAscii(text);
    if (!mayHoldLocatorOnceNormalized(text))
        return false;
    return containsLocalLocator(QString::fromUtf8(text));
}

std::expected<bool, TimelineSanitizerError> containsPrivateLocatorInUtf8(QByteArrayView text)
{
    if (isPlainAscii(text))
        return containsLocalLocatorAscii(text, true);
    // Names, notes and titles in most languages hold none of the bytes a locator needs.
    if (!mayHoldLocatorOnceNormalized(text))
        return false;
    return scanNormalizedForLocators(QString::fromUtf8(text), true);
}

std::expected<std::optional<QString>, TimelineSanitizerError> unlistedMediaLocatorInUtf8(QByteArrayView text)
{
    const auto local = localLocatorInUtf8(text);
    if (!local)
        return std::unexpected(local.error());
    if (*local)
        return std::nullopt;
    QString current = QString::fromUtf8(text).trimmed();
    if (current.isEmpty())
        return std::nullopt;
    // A secure web address stays unless its parameters carry what may not leave.
    if (isAllowedRemoteReference(current)) {
        const auto carries = scanNormalizedForLocators(current, true);
        if (!carries)
            return std::unexpected(carries.error());
        if (!*carries)
            return std::nullopt;
    }
    for (int decodings = 0;; ++decodings) {
        const auto decoded = percentDecoded(current);
        if (!decoded || *decoded == current)
            return current;
        if (decodings == largestDecodingCount)
            return std::unexpected(Error::residualLocalLocator);
        current = decoded->trimmed();
    }
}

bool isPrivateMediaLocatorInUtf8(QByteArrayView value)
{
    const auto unlisted = unlistedMediaLocatorInUtf8(value);
    const auto local = localLocatorInUtf8(value);
    return !unlisted || *unlisted || !local || *local;
}

std::optional<QString> resolvedRelativeLocator(const QString &locator, const QString &documentFolder)
{
    if (documentFolder.isEmpty() || !documentFolder.startsWith(u'/') || locator.isEmpty())
        return std::nullopt;
    // "name:" before the first separator is a scheme, or a drive when it is one letter.
    const QByteArray bytes = locator.toUtf8();
    if (isAsciiLetter(bytes[0])) {
        for (const char c : bytes) {
            if (c == ':')
                return std::nullopt;
            if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
                break;
        }
    }
    QString path = locator;
    path.replace(u'\\', u'/');
    return QDir::cleanPath(documentFolder + u'/' + path);
}

} // namespace tavlin
