#pragma once

#include "ui/plan/AudioStoryPlanDragPreview.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// The configuration of one plan row's input item (AudioStoryPlanDragView), rebuilt by the host on
// every update. The item never changes the plan: it only reports through these closures, all of
// which run on the main thread.
struct AudioStoryPlanNativeRow
{
    Q_GADGET
    QML_VALUE_TYPE(audioStoryPlanNativeRow)
    Q_PROPERTY(QString identifier MEMBER identifier)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString identifier;             // objectName of the row item
    QString title;                  // accessible name; also the default drag preview's title
    QUuid owner;                    // the studio instance showing the row; drags between owners are refused
    QUuid fileID;                   // drags between files are refused
    std::optional<QUuid> segmentID; // without one the row is neither dragged nor a drop target
    bool dragEnabled = false;
    double previewTrailingWidth = 0; // the inclusion badge's part of the row, added to the image
    std::optional<AudioStoryPlanDragPreview> preview;
    // The insertion indicator the host shows on this row: before (false) or after (true) it; the
    // row is then 28 points taller, the slot above the content for false and below it for true.
    std::optional<bool> insertionAfter;
    bool expanded = false;
    QString moveUpTitle;
    QString moveDownTitle;
    bool canMoveUp = false;
    bool canMoveDown = false;
    std::function<void(bool)> dragChanged;                       // a drag of this row began / ended
    std::function<void(std::optional<bool>)> destinationChanged; // drop side on this row, or none
    std::function<void()> activate;                              // click, Return, Space, press
    std::function<void(int)> move;                               // -1 up, +1 down
    std::function<void(QUuid, bool)> dropped; // dragged segment, whether it goes after this row

    static constexpr double indicatorSlotHeight = 28;
    static constexpr double dragThreshold = 4;

    // Whether `other` configures another row (owner, file, segment or identifier differ).
    bool isSameRow(const AudioStoryPlanNativeRow &other) const;
};

// The drag MIME type of a plan row and its payload: owner, file and segment UUIDs in their
// upper-case 36-character form, joined by ":".
inline constexpr auto storyPlanRowMimeType = "pro.tavlin.story-plan-row";
QString storyPlanRowReference(const QUuid &owner, const QUuid &fileID, const QUuid &segmentID);
// The dragged segment when `reference` names another row of the same owner and file as `row`
// and `row` takes drops.
std::optional<QUuid> storyPlanDraggedSegment(const AudioStoryPlanNativeRow &row, const QString &reference);

} // namespace tavlin
