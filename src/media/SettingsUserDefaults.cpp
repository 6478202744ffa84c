/*
 * Loads an INI file once into a sorted map and answers reads from that map. A change builds a new
 * map, serialises the whole of it and replaces the file; the map in memory follows only once that
 * has succeeded. One mutex covers reads and changes, and store() relies on setValue() or remove()
 * already holding it. The serialising helpers must match the escaping QSettings understands,
 * because QSettings parses the file on the next start.
 */
#include "media/SettingsUserDefaults.h"

#include "core/UniqueFd.h"
#include "media/PrivateFiles.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

PrivateFileRules preferencesFileRules()
{
    PrivateFileRules rules;
    rules.temporaryPrefix = QStringLiteral(".preferences-");
    return rules;
}

// The key as QSettings stores it: no empty components, no slash at either end.
QString normalizedPreferenceKey(const QString &key)
{
    // "/a//b/" becomes "a/b". "/" becomes empty, which setValue() refuses and remove() takes as
    // every key.
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// ASCII only: appendIniKey() narrows these characters to one byte, so a letter such as "é" has to
// take the percent escape instead.
bool isPlainKeyCharacter(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'_' || ch == u'-' || ch == u'.';
}

bool isHexDigitCharacter(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

QByteArray upperHex(uint value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

// Works on UTF-16 units: "a b/é" becomes "a%20b\%E9", and a character beyond U+FFFF becomes two
// "%U" escapes. "%" is itself escaped, as "%25", so an escape can't be confused with key text.
void appendIniKey(const QString &key, QByteArray &out)
{
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/')
            out += '\\';
        else if (isPlainKeyCharacter(ch))
            out += char(ch);
        else if (ch <= 0xFF)
            out += '%' + upperHex(ch, 2);
        else
            out += "%U" + upperHex(ch, 4);
    }
}

void appendIniString(const QString &text, QByteArray &out)
{
    // Binary forms keep their bytes as Latin-1 characters, escaped beyond ASCII.
    const bool utf8 = !(text.startsWith(QLatin1StringView("@ByteArray(")) ||
                        text.startsWith(QLatin1StringView("@Variant(")) ||
                        text.startsWith(QLatin1StringView("@DateTime(")));
    // The buffer already holds the key and any earlier list items, so quotes must go in at this
    // position, not at the front.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // A "\x" escape reads every hex digit after it.
        if (escapeNextIfHexDigit && isHexDigitCharacter(ch)) {
            // U+0001 followed by "b" is written "\x1\x62"; a plain "b" would be read as part of
            // "\x1b". The flag stays set, since the digit after this new escape faces the same
            // problem.
            out += "\\x" + QByteArray::number(uint(ch), 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            // The reader takes "\0" as the start of an octal number, so a digit after it needs
            // escaping too.
            escapeNextIfHexDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                out += "\\x" + QByteArray::number(uint(ch), 16);
                escapeNextIfHexDigit = true;
            } else if (ch >= 0x7F) {
                // Both halves of a surrogate pair go through toUtf8() together, as neither is a
                // character alone; the low half is then skipped.
                const bool pair =
                    QChar::isHighSurrogate(ch) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
                out += text.mid(i, pair ? 2 : 1).toUtf8();
                if (pair)
                    ++i;
            } else {
                out += char(ch);
            }
        }
    }
    // Unquoted, a comma would split the value into a list, a semicolon could start a comment, and
    // spaces at the ends would be trimmed on reading.
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString iniVariantText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        // Latin-1 maps each byte to one character, so byte E9 becomes U+00E9 and appendIniString()
        // writes it as "\xe9".
        return QStringLiteral("@ByteArray(") + QLatin1StringView(value.toByteArray()) + u')';
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        // Numbers and booleans are stored as bare text, so an int 5 comes back as the string "5"
        // after a reload and relies on QVariant's conversion.
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + u')';
        // A leading "@" marks a typed form, so "@home" is stored as "@@home" to be read back as
        // text.
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        return text;
    }
    default: {
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            // The reader chooses the stream version by the prefix, so prefix and version must
            // change together or stored values stop decoding.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) +
               QLatin1StringView(bytes) + u')';
    }
    }
}

void appendIniValue(const QVariant &value, QByteArray &out)
{
    const int type = value.metaType().id();
    // A QVariantList of one item goes out as a single "@Variant(" value; written as a bare item it
    // would read back as a scalar.
    if (type != QMetaType::QStringList && !(type == QMetaType::QVariantList && value.toList().size() != 1)) {
        appendIniString(iniVariantText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        // An empty list shares the form of an invalid value and reads back as one, which still
        // converts to an empty list.
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendIniString(iniVariantText(items.at(i)), out);
    }
}

// A preferences file an earlier version left with the umask's mode becomes the user's alone, so
// that the private-file helpers replace it; anything that is not the user's own file is left
// alone, and the write refuses it.
void makeOwnFilePrivate(const QString &path)
{
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps a FIFO from stalling the open. The
    // checks and the mode change use this one descriptor, so they concern the same file even if
    // the path is replaced meanwhile.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info
    {
    };
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0)
        return;
    // The mask only takes permissions away: 0644 becomes 0600. A file with a second hard link is
    // skipped, since its mode would change under the other name too.
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
        (info.st_mode & 077) != 0)
        ::fchmod(fd.get(), info.st_mode & 0700);
}

UserDefaultsError userDefaultsError(PrivateFileWriteFailure failure)
{
    switch (failure) {
    case PrivateFileWriteFailure::diskFull:
        return UserDefaultsError::diskFull;
    case PrivateFileWriteFailure::fileSizeLimit:
        return UserDefaultsError::fileSizeLimit;
    case PrivateFileWriteFailure::failed:
        break;
    }
    return UserDefaultsError::writeFailed;
}

QString applicationSettingsPath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavlin"),
                     QStringLiteral("Tavlin"))
        .fileName();
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults() : SettingsUserDefaults(applicationSettingsPath())
{
}

SettingsUserDefaults::SettingsUserDefaults(const QString &iniPath)
    : m_path(QFileInfo(iniPath).absoluteFilePath())
{
    // QSettings reads the file as every earlier version wrote it; it never writes it here.
    const QSettings reader(m_path, QSettings::IniFormat);
    // A missing file has no keys and leaves the map empty.
    for (const QString &key : reader.allKeys())
        m_values.insert(key, reader.value(key));
}

QVariant SettingsUserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(normalizedPreferenceKey(key));
}

std::expected<void, UserDefaultsError> SettingsUserDefaults::setValue(const QString &key,
                                                                      const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    const QString normalized = normalizedPreferenceKey(key);
    if (normalized.isEmpty())
        return std::unexpected(UserDefaultsError::writeFailed);
    // Works on a copy so that a failed write leaves value() answering with the old settings.
    QMap<QString, QVariant> values = m_values;
    values.insert(normalized, value);
    return store(std::move(values));
}

std::expected<void, UserDefaultsError> SettingsUserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // As QSettings does: the key and every key below it; an empty key, all of them.
    const QString normalized = normalizedPreferenceKey(key);
    // Collects what stays. Removing "ui" drops "ui" and "ui/size" but keeps "uiScale", because the
    // prefix test includes the slash.
    QMap<QString, QVariant> values;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!normalized.isEmpty() && it.key() != normalized && !it.key().startsWith(normalized + u'/'))
            values.insert(it.key(), it.value());
    }
    // Equal sizes mean nothing matched: removing an unknown key succeeds without touching the
    // file.
    if (values.size() == m_values.size())
        return {};
    return store(std::move(values));
}

std::expected<void, UserDefaultsError> SettingsUserDefaults::store(QMap<QString, QVariant> values)
{
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    if (!QFileInfo::exists(folder)) {
        // Parent folders get the default mode; only the last one is created for the user alone.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    // Has to precede the replacement; the flag limits it to once per object, whether or not the
    // write then succeeds.
    if (!m_fileModeChecked) {
        makeOwnFilePrivate(m_path);
        m_fileModeChecked = true;
    }
    const auto replaced =
        replacePrivateFileAtomically(iniBytes(values), m_path, folder, preferencesFileRules());
    if (!replaced)
        return std::unexpected(userDefaultsError(replaced.error()));
    m_values = std::move(values);
    return {};
}

QByteArray SettingsUserDefaults::iniBytes(const QMap<QString, QVariant> &values)
{
    // A key's first component names its section; keys without one are in [General].
    QMap<QString, QList<std::pair<QString, QVariant>>> sections;
    // Only the first slash splits: "ui/panel/width" goes to section "ui" as "panel/width", written
    // "panel\width". The empty section name sorts first, so keys without a section open the file.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash < 0)
            sections[QString()].append({it.key(), it.value()});
        else
            sections[it.key().first(slash)].append({it.key().sliced(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        QByteArray section;
        appendIniKey(it.key(), section);
        // A section really named "general" gets the "%" form, or its keys would merge with those
        // that have no section.
        if (section.isEmpty())
            out += "[General]\n";
        else if (section.compare("general", Qt::CaseInsensitive) == 0)
            out += "[%General]\n";
        else
            out += '[' + section + "]\n";
        for (const auto &[key, value] : it.value()) {
            appendIniKey(key, out);
            out += '=';
            appendIniValue(value, out);
            out += '\n';
        }
    }
    return out;
}

} // namespace tavlin
