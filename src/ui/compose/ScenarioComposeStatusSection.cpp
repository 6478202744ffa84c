/*
 * Turns a stage snapshot into three display values: the card saying where the generation stands,
 * the card of what was heard in the material, and the flags and titles of the columns. Each
 * compose function only reads the snapshot and fills a plain struct, so a change in state shows up
 * only after composing again. The struct's toVariant then flattens it into a map whose string keys
 * are the contract with whoever reads it; renaming a key means changing its readers too.
 */
#include "ui/compose/ScenarioComposeStatusSection.h"

#include "ui/compose/ScenarioComposePresentation.h"
#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"

#include <QVariantList>

#include <algorithm>

namespace tavlin {

namespace {

using Kind = ScenarioComposerState::Kind;
using Content = ScenarioComposeStatusCard::Content;

QString insightLabel(AudioHeardInsight::Kind kind, const ScenarioComposeStageSnapshot &s)
{
    switch (kind) {
    case AudioHeardInsight::Kind::moment:
        return s.texts().livedMoment;
    case AudioHeardInsight::Kind::payoff:
        return s.texts().narrativePayoff;
    case AudioHeardInsight::Kind::role:
        return s.texts().roleInTheStory;
    }
    // Reached only by a value outside the cases above; the insight then gets an empty label.
    return {};
}

} // namespace

// Picks the card's content from the state's kind and sets just the fields that content uses. The
// rest keep their struct defaults, so a reader should look at content first and then at the fields
// belonging to it. An idle state sets nothing and leaves content at none.
ScenarioComposeStatusCard composeStatusCard(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    const ScenarioComposePresentation presentation(snapshot.state, strings, snapshot.canRetry);
    const ScenarioComposeSystemColors system = ScenarioComposeSystemColors::of(snapshot.theme);
    const QColor error = paletteColor(snapshot.palette().error.foreground);
    // The presentation's own message wins whenever it is present, even if it is an empty string;
    // the catalog text is used only when there is no message at all.
    const auto messageOr = [&](const QString &fallback) { return presentation.message.value_or(fallback); };

    ScenarioComposeStatusCard card;
    switch (snapshot.state.kind) {
    case Kind::idle:
        break;
    case Kind::previewing:
        // No colour is set for this kind, so the colour stays invalid and toVariant reports
        // hasColor as false.
        card.content = Content::label;
        card.text = messageOr(strings.previewingStatus);
        card.symbol = QStringLiteral("hourglass");
        break;
    case Kind::previewReady: {
        // A ready state that carries no preview counts as one that would not fail, and so gets the
        // check mark and the secondary colour. The presence test must come first, because it
        // guards the dereference.
        const bool wouldFail = snapshot.state.preview && snapshot.state.preview->wouldFail;
        card.content = Content::preview;
        card.text = messageOr(strings.previewReadyStatus);
        card.symbol =
            wouldFail ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle");
        card.color = wouldFail ? error : system.secondaryLabel;
        card.previewMetrics = presentation.previewMetrics;
        card.appliedConstraints = presentation.appliedConstraints;
        card.conflictMessages = presentation.conflictMessages;
        card.conflictColor = error;
        break;
    }
    case Kind::generating:
        card.content = Content::progress;
        // Unlike the other kinds, this one ignores the presentation's message. The line shows the
        // reported progress stage, and until there is one it shows the starting text without a
        // spinner.
        card.text = presentation.progressStage.value_or(strings.generationStartingStatus);
        card.symbol = QStringLiteral("hourglass");
        card.showsSpinner = presentation.progressStage.has_value();
        card.thinking = presentation.thinking;
        card.beatCount = presentation.beatCount;
        card.retrying = presentation.retrying;
        card.color = system.orange; // the retrying line's colour
        break;
    case Kind::interrupted:
    case Kind::failed: {
        // Both kinds share one notice and differ in fallback text, style and icon: an interruption
        // is a warning with an icon, a failure has the failure style and an empty icon name.
        const bool interrupted = snapshot.state.kind == Kind::interrupted;
        card.content = Content::notice;
        ScenarioNoticeProductView notice;
        notice.text = messageOr(interrupted ? strings.interruptedStatus : strings.failedStatus);
        notice.identifier = QStringLiteral("audio-studio-generation-failure-message");
        notice.style = interrupted ? ScenarioNoticeProductView::Style::warning
                                   : ScenarioNoticeProductView::Style::failure;
        notice.systemImage = interrupted ? QStringLiteral("wifi.exclamationmark") : QString();
        notice.isAccessibilityHidden = snapshot.isAccessibilityHidden;
        // The message is kept on the card as well as in the notice, so the text key is filled for
        // this content too.
        card.text = notice.text;
        card.notice = notice;
        break;
    }
    case Kind::completed:
        card.content = Content::label;
        card.text = messageOr(strings.completedStatus);
        card.symbol = QStringLiteral("checkmark.circle.fill");
        card.color = system.green;
        break;
    case Kind::cancelled:
        card.content = Content::label;
        card.text = messageOr(strings.cancelledStatus);
        card.symbol = QStringLiteral("xmark.circle");
        card.color = system.secondaryLabel;
        break;
    case Kind::unavailable:
        card.content = Content::label;
        card.text = messageOr(strings.unavailableStatus);
        card.symbol = QStringLiteral("lock.shield");
        card.color = system.secondaryLabel;
        break;
    }
    return card;
}

// The theme is needed only for the notice. The card's own colours were already resolved from the
// snapshot's theme when it was composed.
QVariantMap ScenarioComposeStatusCard::toVariant(TavlinTheme theme) const
{
    // Indexed by the numeric value of Content, so the names must stay in the enumerators' order:
    // preview has the value 2 and picks the third name. An enumerator added without a name here
    // would read past the end of the array.
    static const char *const names[] = {"none", "label", "preview", "progress", "notice"};
    return {{QStringLiteral("content"), QString::fromLatin1(names[int(content)])},
            {QStringLiteral("text"), text},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("color"), color},
            {QStringLiteral("hasColor"), color.isValid()},
            {QStringLiteral("previewMetrics"), optionalVariant(previewMetrics)},
            {QStringLiteral("appliedConstraints"), optionalVariant(appliedConstraints)},
            {QStringLiteral("conflictMessages"), QVariant(QStringList(conflictMessages))},
            {QStringLiteral("conflictColor"), conflictColor},
            {QStringLiteral("showsSpinner"), showsSpinner},
            {QStringLiteral("thinking"), optionalVariant(thinking)},
            {QStringLiteral("beatCount"), optionalVariant(beatCount)},
            {QStringLiteral("retrying"), optionalVariant(retrying)},
            {QStringLiteral("notice"), notice ? QVariant(notice->toVariant(theme)) : QVariant()}};
}

double transcriptDurationSeconds(const AudioTranscript &transcript)
{
    // Tests presence, not value: a declared duration of 0 is returned as it is and the segments
    // are not consulted.
    if (transcript.durationSeconds)
        return *transcript.durationSeconds;
    // Takes the maximum instead of the last segment's end, so the segments need not be sorted.
    // Ends of 12, 125 and 90 give 125.
    double latest = 0;
    for (const AudioTranscriptSegment &segment : transcript.segments)
        latest = std::max(latest, segment.endTime);
    return latest;
}

QString heardSubtitle(const AudioTranscript &transcript, const TavlinStudioCatalog &strings)
{
    const qsizetype speakers = transcriptSpeakerNames(transcript).usedSpeakers.size();
    return formatMinutesSeconds(transcriptDurationSeconds(transcript)) + QStringLiteral(" · ") +
           countPhrase(speakers, CountPhraseKind::speakers, strings.locale);
}

// Builds the card when there is an overview or at least one insight; either one alone is enough.
// Without a summary there is nothing to ask, so that case leaves first.
std::optional<ScenarioComposeRecommendation>
composeRecommendation(const ScenarioComposeStageSnapshot &snapshot)
{
    if (!snapshot.summary)
        return std::nullopt;
    const std::optional<QString> overview = snapshot.summary->heardSummaryText(snapshot.isRussian());
    const QList<AudioHeardInsight> insights = snapshot.summary->heardInsights();
    if (!overview && insights.isEmpty())
        return std::nullopt;

    ScenarioComposeRecommendation card;
    card.title = snapshot.strings().kickerHeard;
    if (snapshot.transcript)
        card.subtitle = heardSubtitle(*snapshot.transcript, snapshot.strings());
    card.overview = overview;
    card.expanded = snapshot.view.overviewExpanded;
    // The title names what the next press does, not the current state.
    card.toggleTitle = card.expanded ? snapshot.texts().less2 : snapshot.texts().moreAboutTheMaterial;
    card.showsInsights = card.expanded && !insights.isEmpty();
    // Rows are filled even while the card is collapsed; showsInsights alone says whether to show
    // them. Numbers start at 1 and are padded with zeros to at least two digits: index 0 gives
    // "01", index 9 gives "10" and index 99 gives "100".
    for (qsizetype i = 0; i < insights.size(); ++i)
        card.insights.append({insights[i].id(), QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0')),
                              insightLabel(insights[i].kind, snapshot), insights[i].text});
    return card;
}

QVariantMap ScenarioComposeRecommendation::toVariant() const
{
    QVariantList rows;
    for (const Insight &insight : insights)
        rows.append(QVariantMap{{QStringLiteral("id"), insight.id},
                                {QStringLiteral("number"), insight.number},
                                {QStringLiteral("label"), insight.label},
                                {QStringLiteral("text"), insight.text}});
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("overview"), optionalVariant(overview)},
            {QStringLiteral("expanded"), expanded},
            {QStringLiteral("toggleTitle"), toggleTitle},
            {QStringLiteral("showsInsights"), showsInsights},
            {QStringLiteral("insights"), rows}};
}

ScenarioComposeColumns composeColumns(const ScenarioComposeStageSnapshot &snapshot)
{
    ScenarioComposeColumns columns;
    // The comparison is strict: a stage exactly as wide as the limit counts as wide and gets no
    // jump buttons.
    columns.showsJumpButtons = snapshot.view.workspaceWidth < ScenarioComposeStageState::narrowWorkspaceWidth;
    columns.planJumpTitle = snapshot.texts().goToPlan;
    columns.materialJumpTitle = snapshot.texts().goToMaterial;
    // Filled whether or not a plan exists, since the snapshot's plan is not checked here; the
    // reader decides when to show it.
    columns.planUnavailableText = snapshot.texts().aPlanIsNotAvailable;
    // Follows the draft's manual-only switch alone, so the button is offered even when no moment
    // has been selected yet.
    columns.showsSelectedMomentsButton = snapshot.draft.useOnlyManualSelection;
    columns.selectedMomentsTitle = snapshot.texts().goToSelectedMoments;
    return columns;
}

QVariantMap ScenarioComposeColumns::toVariant() const
{
    return {{QStringLiteral("showsJumpButtons"), showsJumpButtons},
            {QStringLiteral("planJumpTitle"), planJumpTitle},
            {QStringLiteral("materialJumpTitle"), materialJumpTitle},
            {QStringLiteral("planUnavailableText"), planUnavailableText},
            {QStringLiteral("showsSelectedMomentsButton"), showsSelectedMomentsButton},
            {QStringLiteral("selectedMomentsTitle"), selectedMomentsTitle}};
}

} // namespace tavlin
