/*
 * Finds the desktop entry of a target's editor and starts its command with the timeline file. open
 * asks for the entry by identifier, for premiere falls back to scanning the entries that accept
 * the file, and then awaits the launch. The four steps are replaceable function objects, and the
 * static defaults read desktop entries from the standard application folders. Parsing and command
 * expansion are file-local helpers shared by those defaults.
 */
#include "content/WorkspaceFCPXMLFileOpener.h"

#include "content/TimelineEditorIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace tavlin {

namespace {

constexpr QLatin1StringView desktopSuffix(".desktop");

// Desktop-entry names an editor is installed under besides "<identifier>.desktop".
QStringList knownDesktopEntries(const QString &bundleIdentifier)
{
    // Only resolve has a second name to look for; other identifiers get an empty list.
    if (bundleIdentifier == timelineBundleIdentifier(TimelineDeliveryTarget::resolve))
        return {QStringLiteral("com.blackmagicdesign.resolve.desktop")};
    return {};
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> desktopEntryValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Another group header switches collecting off, so the Exec of a "[Desktop Action
            // ...]" group cannot replace the main one.
            inEntry = line == QLatin1StringView("[Desktop Entry]");
            continue;
        }
        // Only the first "=" splits the line: "Exec=app --mode=x" gives the key "Exec" and the
        // value "app --mode=x". A line that starts with "=" has no key and is skipped, and a
        // repeated key keeps its last value.
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0)
            values.insert(line.first(equals).trimmed(), line.sliced(equals + 1).trimmed());
    }
    return values;
}

// The entry's command with its field codes expanded for one file.
QStringList launchArguments(const QString &exec, const QUrl &file)
{
    QStringList arguments;
    bool placed = false;
    // The command is split before the file is put in, so a path with spaces stays one argument.
    for (const QString &word : QProcess::splitCommand(exec)) {
        if (word == QLatin1StringView("%f") || word == QLatin1StringView("%F")) {
            arguments.append(file.toLocalFile());
            placed = true;
        } else if (word == QLatin1StringView("%u") || word == QLatin1StringView("%U")) {
            arguments.append(file.toString(QUrl::FullyEncoded));
            placed = true;
        } else if (word.size() == 2 && word.startsWith(u'%') && word != QLatin1StringView("%%")) {
            continue; // %i, %c, %k and the deprecated codes carry nothing needed here
        } else {
            arguments.append(QString(word).replace(QLatin1StringView("%%"), QLatin1StringView("%")));
        }
    }
    // A command without a file code still gets the path as its last argument. An empty command
    // stays empty; otherwise the path itself would be taken for the program to start.
    if (!placed && !arguments.isEmpty())
        arguments.append(file.toLocalFile());
    return arguments;
}

} // namespace

// Empty function objects are swapped for the defaults here, so open can call the members without
// testing them.
WorkspaceFCPXMLFileOpener::WorkspaceFCPXMLFileOpener(
    ResolveApplication resolveApplication, ResolveCandidateApplications resolveCandidateApplications,
    ResolveBundleIdentifier resolveBundleIdentifier, LaunchApplication launchApplication)
    : m_resolveApplication(resolveApplication ? std::move(resolveApplication) : &defaultResolveApplication),
      m_resolveCandidateApplications(resolveCandidateApplications ? std::move(resolveCandidateApplications)
                                                                  : &defaultResolveCandidateApplications),
      m_resolveBundleIdentifier(resolveBundleIdentifier ? std::move(resolveBundleIdentifier)
                                                        : &defaultResolveBundleIdentifier),
      m_launchApplication(launchApplication ? std::move(launchApplication) : &defaultLaunchApplication)
{
}

QCoro::Task<bool> WorkspaceFCPXMLFileOpener::open(QUrl file, TimelineDeliveryTarget target)
{
    std::optional<QUrl> application = m_resolveApplication(QString(timelineBundleIdentifier(target)));
    // The scan is limited to premiere because the other targets match by exact identifier alone,
    // which the lookup above has already tried.
    if (!application && target == TimelineDeliveryTarget::premiere) {
        for (const QUrl &candidate : m_resolveCandidateApplications(file)) {
            const std::optional<QString> identifier = m_resolveBundleIdentifier(candidate);
            if (identifier && matchesBundleIdentifier(target, *identifier)) {
                application = candidate;
                break;
            }
        }
    }
    if (!application)
        co_return false;
    // The local copy lives in the coroutine frame, so a launch function that is itself a coroutine
    // lambda keeps its captures until it finishes, even if the opener is destroyed meanwhile.
    // Nothing after the suspension touches a member.
    const LaunchApplication launch = m_launchApplication;
    auto launching = launch(file, *application);
    const bool launched = co_await std::move(launching);
    co_return launched;
}

std::optional<QUrl> WorkspaceFCPXMLFileOpener::defaultResolveApplication(const QString &bundleIdentifier)
{
    // A slash would turn the name into a relative path instead of a plain entry name.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(u'/'))
        return std::nullopt;
    // The name built from the identifier is tried before the known alternative.
    QStringList names{bundleIdentifier + desktopSuffix};
    names.append(knownDesktopEntries(bundleIdentifier));
    for (const QString &name : names) {
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
        if (!path.isEmpty())
            return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

QList<QUrl> WorkspaceFCPXMLFileOpener::defaultResolveCandidateApplications(const QUrl &file)
{
    if (!file.isLocalFile())
        return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file.toLocalFile());
    // Ancestor types count too: for a type that inherits application/xml, an entry declaring only
    // application/xml is accepted.
    QSet<QString> accepted{type.name()};
    for (const QString &ancestor : type.allAncestors())
        accepted.insert(ancestor);

    QList<QUrl> candidates;
    QSet<QString> seen;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QStringList entries =
            QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &entry : entries) {
            // An entry in an earlier folder hides the one with the same name further on.
            if (seen.contains(entry))
                continue;
            // The name is noted before the Hidden check, so a hidden entry in an earlier folder
            // also suppresses its namesake in a later one.
            seen.insert(entry);
            const QHash<QString, QString> values = desktopEntryValues(QDir(folder).filePath(entry));
            if (values.value(QStringLiteral("Hidden")) == QLatin1StringView("true"))
                continue;
            const QStringList types =
                values.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
            for (const QString &declared : types) {
                if (accepted.contains(declared.trimmed())) {
                    candidates.append(QUrl::fromLocalFile(QDir(folder).filePath(entry)));
                    // One matching type is enough; going on could list the same entry twice.
                    break;
                }
            }
        }
    }
    return candidates;
}

std::optional<QString> WorkspaceFCPXMLFileOpener::defaultResolveBundleIdentifier(const QUrl &application)
{
    if (!application.isLocalFile())
        return std::nullopt;
    const QFileInfo entry(application.toLocalFile());
    // A file named just ".desktop" is refused because its identifier would be empty.
    if (!entry.isFile() || !entry.fileName().endsWith(desktopSuffix) || entry.fileName() == desktopSuffix)
        return std::nullopt;
    // "com.adobe.PremierePro.25.desktop" gives "com.adobe.PremierePro.25", which the premiere
    // match accepts. The identifier comes from the name alone; the contents are not read.
    return entry.fileName().chopped(desktopSuffix.size());
}

QCoro::Task<bool> WorkspaceFCPXMLFileOpener::defaultLaunchApplication(QUrl file, QUrl application)
{
    if (!file.isLocalFile() || !application.isLocalFile())
        co_return false;
    const QHash<QString, QString> values = desktopEntryValues(application.toLocalFile());
    QStringList arguments = launchArguments(values.value(QStringLiteral("Exec")), file);
    // An entry that cannot be read or has no Exec ends here, since both give an empty command.
    if (arguments.isEmpty())
        co_return false;
    const QString program = arguments.takeFirst();
    // True means that the process started, not that the editor managed to load the file.
    co_return QProcess::startDetached(program, arguments);
}

QHash<QString, QString> WorkspaceFCPXMLFileOpener::readDesktopEntry(const QString &path)
{
    // An unreadable file and one without the group both give an empty hash.
    return desktopEntryValues(path);
}

} // namespace tavlin
