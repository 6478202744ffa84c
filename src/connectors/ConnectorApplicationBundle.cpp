/*
 * Turns a local URL into a ConnectorApplicationBundle and supplies the file checks it rests on.
 * open() cleans the path and picks the form: a folder is read through its Info.plist, a desktop
 * entry through its keys, from which the program folder is derived so that the same plist reader
 * can add the version. The plist is read with readFileNoFollow, which bounds its size. A single
 * field that cannot be determined stays empty and does not make the whole result none.
 */
#include "connectors/ConnectorApplicationBundle.h"

#include "content/WorkspaceFCPXMLFileOpener.h"
#include "media/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr QLatin1StringView desktopSuffix(".desktop");
// Information files and desktop entries are a few kilobytes; anything larger is not one.
constexpr qint64 largestDescriptionFile = 1024 * 1024;

// Uses lstat instead of stat, so a symbolic link is reported as a link and fails both type checks
// built on this. Links in the folders above the last component are still followed.
std::optional<struct stat> bundleLinkStatus(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

struct InformationKeys
{
    std::optional<QString> identifier;
    std::optional<QString> packageType;
    std::optional<QString> executable;
    std::optional<QString> shortVersion;
};

// The string values of the program folder's "Info.plist"; none when it is missing or no dictionary.
std::optional<InformationKeys> readInformation(const QString &programFolder)
{
    const std::optional<QByteArray> bytes =
        readFileNoFollow(QDir(programFolder).filePath(QStringLiteral("Info.plist")), largestDescriptionFile);
    if (!bytes)
        return std::nullopt;
    const PropertyList root = parsePropertyList(*bytes);
    const auto items = dictionaryItems(static_cast<plist_t>(root.get()));
    if (!items)
        return std::nullopt;
    InformationKeys keys;
    for (const auto &[key, value] : *items) {
        if (key == u"CFBundleIdentifier")
            keys.identifier = stringValue(value);
        else if (key == u"CFBundlePackageType")
            keys.packageType = stringValue(value);
        else if (key == u"CFBundleExecutable")
            keys.executable = stringValue(value);
        else if (key == u"CFBundleShortVersionString")
            keys.shortVersion = stringValue(value);
    }
    return keys;
}

// A relative path that stays inside the folder.
std::optional<QString> pathInside(const QString &folder, const QString &relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // Whole components are compared, so "bin/..hidden" is accepted, while "bin/../run" is refused
    // even though it would end up inside the folder.
    for (const QString &component : relative.split(u'/')) {
        if (component == u"..")
            return std::nullopt;
    }
    return QDir::cleanPath(folder + u'/' + relative);
}

// TryExec wins over Exec. Of Exec the first word counts, split with quotes respected: "/opt/my
// editor/run" %f gives /opt/my editor/run.
std::optional<QString> entryExecutable(const QHash<QString, QString> &entry)
{
    QString program = entry.value(QStringLiteral("TryExec"));
    if (program.isEmpty()) {
        const QStringList words = QProcess::splitCommand(entry.value(QStringLiteral("Exec")));
        if (words.isEmpty())
            return std::nullopt;
        program = words.first();
    }
    if (QDir::isAbsolutePath(program))
        return QDir::cleanPath(program);
    // A relative path with a slash has no folder to be resolved against here; a bare name is
    // looked up instead.
    if (program.contains(u'/'))
        return std::nullopt;
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

std::optional<ConnectorApplicationBundle> openDesktopEntry(const QString &path)
{
    const QHash<QString, QString> entry = WorkspaceFCPXMLFileOpener::readDesktopEntry(path);
    if (entry.isEmpty())
        return std::nullopt;
    ConnectorApplicationBundle bundle;
    const QString fileName = QFileInfo(path).fileName();
    // open() has checked the suffix, so chopping it leaves the id: "com.apple.FinalCut.desktop"
    // gives "com.apple.FinalCut".
    bundle.identifier = fileName.chopped(desktopSuffix.size());
    if (entry.contains(QStringLiteral("Type"))) {
        const QString type = entry.value(QStringLiteral("Type"));
        bundle.packageType = type == u"Application" ? QStringLiteral("APPL") : type;
    }
    bundle.executable = entryExecutable(entry);
    const QString workingFolder = entry.value(QStringLiteral("Path"));
    // A missing or relative Path falls through to the executable: /opt/editor/bin/run gives
    // /opt/editor, and so does /opt/editor/run.
    if (QDir::isAbsolutePath(workingFolder)) {
        bundle.programFolder = QDir::cleanPath(workingFolder);
    } else if (bundle.executable) {
        QDir folder = QFileInfo(*bundle.executable).dir();
        if (folder.dirName() == u"bin")
            folder.cdUp();
        bundle.programFolder = folder.path();
    }
    // Here a missing Info.plist costs just the version, whereas openProgramFolder gives nothing
    // without one.
    if (bundle.programFolder) {
        if (const std::optional<InformationKeys> keys = readInformation(*bundle.programFolder))
            bundle.shortVersion = keys->shortVersion;
    }
    return bundle;
}

std::optional<ConnectorApplicationBundle> openProgramFolder(const QString &path)
{
    const std::optional<InformationKeys> keys = readInformation(path);
    if (!keys)
        return std::nullopt;
    ConnectorApplicationBundle bundle;
    bundle.identifier = keys->identifier;
    bundle.packageType = keys->packageType;
    if (keys->executable)
        bundle.executable = pathInside(path, *keys->executable);
    bundle.shortVersion = keys->shortVersion;
    bundle.programFolder = path;
    return bundle;
}

} // namespace

std::optional<ConnectorApplicationBundle> ConnectorApplicationBundle::open(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QFileInfo info(path);
    if (info.isDir())
        return openProgramFolder(path);
    // A file named just ".desktop" is refused, since its identifier would be empty.
    if (info.isFile() && info.fileName().endsWith(desktopSuffix) && info.fileName() != desktopSuffix)
        return openDesktopEntry(path);
    return std::nullopt;
}

QString childPath(const QUrl &folder, QStringView relative)
{
    return QDir::cleanPath(folder.toLocalFile() + u'/' + relative.toString());
}

bool isRealDirectory(const QString &path)
{
    const std::optional<struct stat> status = bundleLinkStatus(path);
    return status && S_ISDIR(status->st_mode);
}

bool isRegularFileNotLink(const QString &path)
{
    const std::optional<struct stat> status = bundleLinkStatus(path);
    return status && S_ISREG(status->st_mode);
}

std::optional<QByteArray> readFileNoFollow(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // O_NONBLOCK keeps the open of a named pipe without a writer from hanging; the type check
    // below then turns the pipe away. O_NOFOLLOW concerns just the last component of the path.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status
    {
    };
    std::optional<QByteArray> result;
    // The type is asked of the open descriptor, so it belongs to the very file that is read, even
    // if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        QByteArray bytes;
        char buffer[16384];
        bool failed = false;
        for (;;) {
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            bytes.append(buffer, qsizetype(count));
            // Counted while reading instead of taken from the size in status, so a file that grows
            // is still caught. A file of exactly maxBytes passes, and the bytes held exceed the
            // limit by at most one buffer of 16384.
            if (bytes.size() > maxBytes) {
                failed = true;
                break;
            }
        }
        if (!failed)
            result = std::move(bytes);
    }
    ::close(descriptor);
    return result;
}

} // namespace tavlin
