/*
 * Decides what an open panel offers and which of the chosen paths are handed on. An intent becomes
 * a configuration, and that one configuration yields both the name patterns for the panel's filter
 * and the rules that screen the selection. The screening does not rely on the filter: it looks at
 * the file system and tests each name again. Bundles are folders that count as single items, so
 * they are looked for before the plain folder and file checks.
 */
#include "ui/workspace/TimelineImporterPanelConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace tavlin {
namespace {

bool isBundleName(QStringView name)
{
    // The suffix is 8 characters long, so the size check demands a name before the dot:
    // "A.fcpxmld" passes, a folder called just ".fcpxmld" does not.
    return name.size() > 8 && name.endsWith(u".fcpxmld", Qt::CaseInsensitive);
}

bool hasMediaPrefix(const QString &mimeName, QStringView prefix)
{
    return mimeName.startsWith(prefix);
}

bool isMediaType(const QMimeType &type, QStringView prefix)
{
    if (hasMediaPrefix(type.name(), prefix))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [prefix](const QString &name) { return hasMediaPrefix(name, prefix); });
}

bool fileMatches(const QFileInfo &info, TimelineContentType type)
{
    const QString suffix = info.fileName().section(u'.', -1).toLower();
    // Without a dot, section() returns the whole name, so a file called "xml" would yield the
    // suffix "xml". An index above 0 rules out that case (-1) and a hidden file such as ".xml"
    // (0).
    const bool hasSuffix = info.fileName().lastIndexOf(u'.') > 0;
    switch (type) {
    case TimelineContentType::fcpxml:
        return hasSuffix && suffix == u"fcpxml";
    case TimelineContentType::xml:
        return hasSuffix && suffix == u"xml";
    case TimelineContentType::movie:
    case TimelineContentType::audio: {
        static const QMimeDatabase database;
        // MatchExtension goes by the name alone, so the file's content is not read.
        const QMimeType mime = database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return isMediaType(mime, type == TimelineContentType::movie ? u"video/" : u"audio/");
    }
    // Both are folders, which acceptedImporterSelection handles before it tests files.
    case TimelineContentType::fcpxmlBundle:
    case TimelineContentType::folder:
        return false;
    }
    return false;
}

QStringList mediaPatterns(QStringView prefix)
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QMimeType &type : database.allMimeTypes()) {
        if (isMediaType(type, prefix))
            patterns += type.globPatterns();
    }
    return patterns;
}

} // namespace

TimelineImporterPanelConfiguration panelConfiguration(const TimelineImporterIntent &intent)
{
    using enum TimelineContentType;
    switch (intent.kind) {
    case TimelineImporterIntent::Kind::timeline:
        // Bundles stay selectable although directories are off: acceptedImporterSelection takes a
        // bundle by its type and does not consult canChooseDirectories for it.
        return {{fcpxml, fcpxmlBundle, xml}, true, false};
    case TimelineImporterIntent::Kind::relink:
        return {{movie, audio}, true, false};
    case TimelineImporterIntent::Kind::addMediaRoot:
    case TimelineImporterIntent::Kind::replaceMediaRoot:
        return {{folder}, false, true};
    }
    return {};
}

QString timelineBundleItem(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    qsizetype start = 0;
    // Tests the path part by part from the left, so the outermost bundle wins. For
    // "/a/B.fcpxmld/c" the parts are "", "a" and "B.fcpxmld"; the last ends at 12, and left(12)
    // gives "/a/B.fcpxmld".
    while (start <= clean.size()) {
        qsizetype end = clean.indexOf(u'/', start);
        if (end < 0)
            end = clean.size();
        if (isBundleName(QStringView(clean).mid(start, end - start)))
            return clean.left(end);
        start = end + 1;
    }
    return {};
}

QStringList acceptedImporterSelection(const TimelineImporterPanelConfiguration &configuration,
                                      const QStringList &chosenPaths)
{
    const auto allows = [&](TimelineContentType type) {
        return configuration.allowedContentTypes.contains(type);
    };
    QStringList accepted;
    for (const QString &chosen : chosenPaths) {
        const QFileInfo chosenInfo(chosen);
        if (!chosenInfo.isAbsolute())
            continue;
        // Aliases resolve to what they point at.
        const QString path = chosenInfo.exists() ? chosenInfo.canonicalFilePath() : QDir::cleanPath(chosen);
        // Links are already resolved here, so a link to a file inside a bundle counts as that
        // bundle. A path that does not exist was only tidied, and fails the isDir and isFile
        // checks below.
        QString item;
        if (const QString bundle = timelineBundleItem(path); !bundle.isEmpty()) {
            // A refused bundle leaves the item empty and does not fall through to the file checks.
            // A regular file with a bundle's name is refused too.
            if (allows(TimelineContentType::fcpxmlBundle) && QFileInfo(bundle).isDir())
                item = bundle;
        } else {
            const QFileInfo info(path);
            if (info.isDir()) {
                if (configuration.canChooseDirectories && allows(TimelineContentType::folder))
                    item = path;
            } else if (info.isFile() && configuration.canChooseFiles) {
                const bool matches = std::any_of(
                    configuration.allowedContentTypes.begin(), configuration.allowedContentTypes.end(),
                    [&](TimelineContentType type) { return fileMatches(info, type); });
                if (matches)
                    item = path;
            }
        }
        // Two files picked inside one bundle both become the bundle, which is kept once, at the
        // place of the first.
        if (!item.isEmpty() && !accepted.contains(item))
            accepted.append(item);
    }
    return accepted;
}

QStringList importerNamePatterns(const TimelineImporterPanelConfiguration &configuration)
{
    QStringList patterns;
    for (const TimelineContentType type : configuration.allowedContentTypes) {
        switch (type) {
        case TimelineContentType::fcpxml:
            patterns << QStringLiteral("*.fcpxml");
            break;
        case TimelineContentType::fcpxmlBundle:
            patterns << QStringLiteral("*.fcpxmld");
            break;
        case TimelineContentType::xml:
            patterns << QStringLiteral("*.xml");
            break;
        case TimelineContentType::movie: {
            // Collecting the patterns walks the whole MIME database, so the list is built on first
            // use and kept.
            static const QStringList movies = mediaPatterns(u"video/");
            patterns << movies;
            break;
        }
        case TimelineContentType::audio: {
            static const QStringList audio = mediaPatterns(u"audio/");
            patterns << audio;
            break;
        }
        case TimelineContentType::folder:
            break;
        }
    }
    patterns.removeDuplicates();
    return patterns;
}

} // namespace tavlin
