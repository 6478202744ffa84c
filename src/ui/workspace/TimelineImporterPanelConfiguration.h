#pragma once

#include "ui/workspace/TimelineImporterResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavlin {

// The kinds of item a panel offers. The timeline kinds are matched by file name; movie and audio
// by the MIME type the file name gives (any "video/" or "audio/" type or a type inheriting one).
enum class TimelineContentType { fcpxml, fcpxmlBundle, xml, movie, audio, folder };

struct TimelineImporterPanelConfiguration
{
    QList<TimelineContentType> allowedContentTypes;
    bool canChooseFiles = false;
    bool canChooseDirectories = false;

    bool operator==(const TimelineImporterPanelConfiguration &) const = default;
};

TimelineImporterPanelConfiguration panelConfiguration(const TimelineImporterIntent &intent);

// A folder whose name ends in ".fcpxmld" (any case) is one timeline item: the outermost such
// folder among the path and its ancestors, or an empty text when there is none.
QString timelineBundleItem(const QString &path);

// What a panel hands out for the paths chosen in it (absolute paths, in order, no duplicates):
// a path at or inside a bundle stands for the bundle, which is taken only where the bundle type is
// allowed, so no file inside a bundle is ever handed out; other existing folders are taken where
// folders may be chosen; other regular files where files may be chosen and their type is allowed.
QStringList acceptedImporterSelection(const TimelineImporterPanelConfiguration &configuration,
                                      const QStringList &chosenPaths);

// The file-name patterns of the allowed file types, for the panel's filter; empty for folders.
QStringList importerNamePatterns(const TimelineImporterPanelConfiguration &configuration);

} // namespace tavlin
