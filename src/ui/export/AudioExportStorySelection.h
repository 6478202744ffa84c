#pragma once

#include "ui/export/AudioExportStageContext.h"
#include "ui/export/AudioExportTexts.h"

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The first listed story; none while the list is not loaded or empty.
std::optional<QUuid> firstExportStoryID(const AudioExportStageValues &values);
// The story the picker shows: the loaded, loading or failed one, else the first listed one.
std::optional<QUuid> selectedExportStoryID(const AudioExportStageValues &values);
// The number in the selector's segment chip.
qint64 exportStoryBeatCount(const AudioExportStageValues &values);

// A stable text that differs for every readiness case and story.
QString exportStoryReadinessText(const AudioExportStoryReadiness &readiness);
// The identity of the story task: the session generation, the selected project and the readiness.
QString exportStoryTaskIdentity(const AudioExportStageValues &values);

// The upper half of the export screen: the mode header, the story selector and the story status.
struct AudioExportStorySelectionPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportStorySelection)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString montageTitle MEMBER montageTitle CONSTANT)
    Q_PROPERTY(QString timecodesTitle MEMBER timecodesTitle CONSTANT)
    Q_PROPERTY(QString mode MEMBER mode CONSTANT)
    Q_PROPERTY(bool showsStorySelector MEMBER showsStorySelector CONSTANT)
    Q_PROPERTY(QString storyLabel MEMBER storyLabel CONSTANT)
    Q_PROPERTY(QStringList storyTitles MEMBER storyTitles CONSTANT)
    Q_PROPERTY(int selectedStoryIndex MEMBER selectedStoryIndex CONSTANT)
    Q_PROPERTY(QString segmentChip MEMBER segmentChip CONSTANT)
    Q_PROPERTY(bool showsStatusRow MEMBER showsStatusRow CONSTANT)
    Q_PROPERTY(bool statusShowsProgress MEMBER statusShowsProgress CONSTANT)
    Q_PROPERTY(QString statusText MEMBER statusText CONSTANT)
    Q_PROPERTY(QString statusButton MEMBER statusButton CONSTANT)
    Q_PROPERTY(QString statusButtonTitle MEMBER statusButtonTitle CONSTANT)
    Q_PROPERTY(QString timecodesStatusIdentifier MEMBER timecodesStatusIdentifier CONSTANT)

public:
    QString title;
    QString montageTitle;
    QString timecodesTitle;
    QString mode; // "montage" or "timecodes"
    bool showsStorySelector = false;
    QString storyLabel;
    QStringList storyTitles; // the loaded list's titles, in its order
    int selectedStoryIndex = -1;
    QString segmentChip; // "12 segments"
    bool showsStatusRow = false;
    bool statusShowsProgress = false;
    QString statusText;
    QString statusButton; // "retry", "createStory" or empty
    QString statusButtonTitle;
    // The status row's second probe in the timecodes mode; empty in the montage mode.
    QString timecodesStatusIdentifier;

    bool operator==(const AudioExportStorySelectionPresentation &) const = default;
};

AudioExportStorySelectionPresentation exportStorySelection(const AudioExportStageValues &values,
                                                           AudioExportMode mode,
                                                           const TavlinExportCatalog &catalog, bool russian);

// The picker's write: the story at `index` of the loaded list is selected in the model.
void selectExportStory(const AudioExportStageContext &context, int index);

} // namespace tavlin
