#pragma once

#include "media/LocalMediaReference.h"
#include "media/LocalMediaSearchState.h"
#include "ui/export/AudioExportStageContext.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// How many of the open timeline's sources are linked on this machine.
struct AudioExportSourceMediaCounts
{
    qsizetype found = 0;
    qsizetype total = 0;
    qsizetype missing = 0; // every state but available

    static AudioExportSourceMediaCounts of(const QList<LocalMediaReference> &sources);

    bool operator==(const AudioExportSourceMediaCounts &) const = default;
};

// The source media card, shown while some source of the open timeline is not linked here.
struct AudioExportSourceMediaPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportSourceMedia)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString mediaLocations MEMBER mediaLocations CONSTANT)
    Q_PROPERTY(QString addFolderTitle MEMBER addFolderTitle CONSTANT)
    Q_PROPERTY(bool addFolderEnabled MEMBER addFolderEnabled CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)

public:
    QString note; // the title, ". " and the note
    QString mediaLocations;
    QString addFolderTitle;
    bool addFolderEnabled = false;
    QString summary;

    bool operator==(const AudioExportSourceMediaPresentation &) const = default;
};

AudioExportSourceMediaPresentation exportSourceMedia(const QList<LocalMediaReference> &sources,
                                                     const LocalMediaSearchState &search,
                                                     const TavlinMaterialsCatalog &catalog, bool russian);

// Asks for a media folder to search for the missing sources, unless a search runs.
void addExportMediaFolder(const AudioExportStageContext &context);

} // namespace tavlin
