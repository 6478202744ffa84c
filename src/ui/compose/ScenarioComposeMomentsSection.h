#pragma once

#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlin {

// The transcript segments by their text with white space collapsed, so a moment's quote finds the
// segments that carry it without a pass over the transcript per moment.
class ScenarioMomentQuoteIndex
{
public:
    ScenarioMomentQuoteIndex() = default;
    explicit ScenarioMomentQuoteIndex(const std::optional<AudioTranscript> &transcript);

    // The segments whose text is the moment's quote and, when the moment names a speaker, whose
    // speaker is that speaker; ordered by start time. None for a moment without a quote.
    QList<AudioTranscriptSegment> candidates(const ScenarioStandoutMoment &moment) const;
    bool containsSegment(const QUuid &id) const { return m_ids.contains(id); }

private:
    QHash<QString, QList<AudioTranscriptSegment>> m_byText;
    QSet<QUuid> m_ids;
};

// A pill of a moment's action bar.
struct ScenarioComposePill
{
    QString title;
    QString symbol;
    bool isSelected = false;
    bool isEnabled = true;
    QColor color;
    QString accessibilityValue; // "Selected" while selected

    QVariantMap toVariant() const;
};

struct ScenarioComposeMomentRow
{
    QString pinValue;
    int position = 0; // in the shown list
    std::optional<QString> speaker;
    std::optional<QString> secondarySummary;
    QString quote;
    bool detailsOpen = false;
    QColor accent; // transparent without a mark
    QColor outline;
    qreal opacity = 1;
    QString planTitle;
    QString planIdentifier;
    bool planEnabled = false;
    QString planToolTip;
    bool showsPinPills = false; // opening and closing, only without a plan studio
    ScenarioComposePill opening;
    ScenarioComposePill closing;
    ScenarioComposePill priority;
    ScenarioComposePill hide;
    QString detailsTitle;
    QString detailsIdentifier;
    QStringList detailLines;             // one per candidate segment
    std::optional<QString> detailsEmpty; // when no segment carries the quote
    std::optional<QString> manualNotice;
    std::optional<QString> planOffNotice;
    std::optional<QString> exclusionNotice;

    QVariantMap toVariant() const;
};

struct ScenarioComposeMoments
{
    QString title;
    QString hint;
    QString counter;
    QList<ScenarioComposeMomentRow> rows;
    bool showsExpandButton = false;
    QString expandTitle;
    bool showsManualOnly = false;
    QString manualOnlyTitle;
    QString manualOnlySubtitle;
    bool useOnlyManualSelection = false;
    bool manualOnlyEnabled = true;
    QString emptyText; // the tab's text without moments

    QVariantMap toVariant() const;
};

// What one moment's plan button stands for.
struct ScenarioMomentPlanState
{
    std::optional<AudioTranscriptSegment> exactSegment;
    bool inPlan = false;
    bool removedFromPlan = false;
};

ScenarioMomentPlanState momentPlanState(const ScenarioStandoutMoment &moment,
                                        const ScenarioComposeStageSnapshot &snapshot,
                                        const ScenarioMomentQuoteIndex &index);
// The plan button's conditions besides its title and the plan studio's presence.
bool momentPlanActionsAllowed(const ScenarioComposeStageSnapshot &snapshot);
// Whether a segment may be added to the plan now.
bool momentSegmentMayJoinPlan(const QUuid &segmentID, const ScenarioComposeStageSnapshot &snapshot,
                              const ScenarioMomentQuoteIndex &index);

ScenarioComposeMoments composeMoments(const ScenarioComposeStageSnapshot &snapshot,
                                      const ScenarioMomentQuoteIndex &index);

// The picker sheet's fixed texts.
struct ScenarioSourceQuotePickerTexts
{
    QString title;
    QString help;
    QString placeholder;
    QString cancel;

    static ScenarioSourceQuotePickerTexts of(const ScenarioComposeStageSnapshot &snapshot);
    QVariantMap toVariant() const;
};

// "Anna · 1:05": the segment's speaker by her name (or "—") and its start.
QString segmentHeading(const AudioTranscriptSegment &segment, const AudioSpeakerNames &names);

} // namespace tavlin
