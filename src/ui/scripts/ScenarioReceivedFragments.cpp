/*
 * Turns the timed beats of a running generation into transcript quotes and presents them as a list
 * that scrolls to its newest row. The presenter's update() refreshes a searchable index of the
 * transcript, asks it for the quote under each timed beat, hands the result to the list model and
 * then publishes the properties that changed. The index is kept between updates, because progress
 * can change many times over one transcript. Rows are matched by an id made of position and times,
 * which both the model's row updates and the scroll decision rely on.
 */
#include "ui/scripts/ScenarioReceivedFragments.h"

#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <QLocale>
#include <QMetaObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

// The shortest text that still reads back as the same double, so 10.0 gives "10" and 20.5 gives
// "20.5". Fixed decimals would let two close times share one id.
QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A beat counts as timed when both times are present and finite, the start is not negative and the
// end lies after it. 0 to 4 passes; 4 to 4 and -1 to 4 do not. Presence is tested first because
// the later tests dereference the optionals.
bool isTimedBeat(const ScenarioGenerationBeat &beat)
{
    return beat.startTime && beat.endTime && std::isfinite(*beat.startTime) && std::isfinite(*beat.endTime) &&
           *beat.startTime >= 0 && *beat.endTime > *beat.startTime;
}

} // namespace

QString ScenarioLiveQuoteSelection::id() const
{
    return QString::number(position) + u'-' + shortestNumber(startTime) + u'-' + shortestNumber(endTime);
}

// Copies the segments and takes over the names, so the index does not depend on the transcript
// after this call. Sorting, sizing m_maximumEnd and filling it must happen in this order, since
// the maxima belong to sorted positions.
ScenarioTranscriptQuoteIndex ScenarioTranscriptQuoteIndex::build(const AudioTranscript &transcript,
                                                                 AudioSpeakerNames names)
{
    ScenarioTranscriptQuoteIndex index;
    index.m_segments = transcript.segments;
    index.m_names = std::move(names);
    for (qsizetype i = 0; i < index.m_segments.size(); ++i) {
        const AudioTranscriptSegment &segment = index.m_segments[i];
        // Unusable segments stay in m_segments, so that an index there remains the transcript
        // position, but they are left out of m_byStart and can never be found. This also keeps NaN
        // away from the sort, whose comparison needs a consistent order.
        if (std::isfinite(segment.startTime) && std::isfinite(segment.endTime) &&
            segment.endTime > segment.startTime)
            index.m_byStart.append(i);
    }
    std::stable_sort(index.m_byStart.begin(), index.m_byStart.end(), [&](qsizetype a, qsizetype b) {
        return index.m_segments[a].startTime < index.m_segments[b].startTime;
    });
    index.m_maximumEnd.resize(index.m_byStart.size());
    index.buildMaximumEnds(0, index.m_byStart.size());
    return index;
}

// The sorted positions form an implicit balanced tree: the middle of a range is its root.
double ScenarioTranscriptQuoteIndex::buildMaximumEnds(qsizetype low, qsizetype high)
{
    // An empty range gives minus infinity, which never wins the maximum in the caller.
    if (low >= high)
        return -std::numeric_limits<double>::infinity();
    // query() must split ranges with this same formula, or it would read the maximum of a
    // different subtree. With three sorted segments ending at 10, 20 and 30, position 1 is the
    // root and holds 30, while positions 0 and 2 hold 10 and 30.
    const qsizetype middle = low + (high - low) / 2;
    const double maximum = std::max({m_segments[m_byStart[middle]].endTime, buildMaximumEnds(low, middle),
                                     buildMaximumEnds(middle + 1, high)});
    m_maximumEnd[middle] = maximum;
    return maximum;
}

// Appends the overlapping segments in order of start time. For segments 0–10, 10–20 and 20–30 and
// the range 10..20, the left subtree is skipped because its largest end, 10, is not after 10; the
// middle segment is taken; the right one is rejected because it starts at 20. Segments that merely
// touch the range are therefore not quoted.
void ScenarioTranscriptQuoteIndex::query(qsizetype low, qsizetype high, double start, double end,
                                         QList<qsizetype> &found) const
{
    if (low >= high)
        return;
    const qsizetype middle = low + (high - low) / 2;
    // No segment below this root ends after the start of the range, so the whole subtree can be
    // skipped.
    if (m_maximumEnd[middle] <= start)
        return;
    query(low, middle, start, end, found);
    const AudioTranscriptSegment &segment = m_segments[m_byStart[middle]];
    // Everything to the right starts at the same time or later, so it cannot overlap either. The
    // left side has already been searched by now.
    if (segment.startTime >= end)
        return;
    if (segment.endTime > start)
        found.append(m_byStart[middle]);
    query(middle + 1, high, start, end, found);
}

std::optional<ScenarioLiveQuoteSelection>
ScenarioTranscriptQuoteIndex::select(qint64 position, double startTime, double endTime) const
{
    QList<qsizetype> found;
    query(0, m_byStart.size(), startTime, endTime, found);
    // query() delivers start order; sorting the indices restores transcript order, which decides
    // the order of both texts and speakers.
    std::sort(found.begin(), found.end());
    QStringList texts;
    QStringList speakers;
    for (const qsizetype i : found) {
        const AudioTranscriptSegment &segment = m_segments[i];
        if (!segment.text.isEmpty())
            texts.append(segment.text);
        // A segment with an empty text still contributes its speaker, provided another segment
        // supplies some text.
        if (!segment.speaker || segment.speaker->isEmpty())
            continue;
        // Duplicates are compared by resolved name, so two speaker keys that share a name are
        // listed once, at the first appearance.
        if (const QString name = m_names.name(*segment.speaker); !speakers.contains(name))
            speakers.append(name);
    }
    const QString quote = texts.join(u' ');
    if (quote.isEmpty())
        return std::nullopt;
    ScenarioLiveQuoteSelection selection{position, startTime, endTime, std::nullopt, quote};
    if (!speakers.isEmpty())
        selection.speaker = speakers.join(QStringLiteral(" \u00B7 "));
    return selection;
}

// The kind moves up in steps: noTimedBeats until one beat is timed, then noQuotes until a usable
// transcript yields a quote, then selections. Beats keep the order of the progress, and two beats
// over the same segment each get their own selection.
ScenarioReceivedFragmentsContent receivedFragmentsContent(const AudioTranscriptState &transcriptState,
                                                          const ScenarioTranscriptQuoteIndex *index,
                                                          const ScenarioGenerationProgress &progress,
                                                          const std::optional<QUuid> &expectedFileID)
{
    ScenarioReceivedFragmentsContent content;
    const bool anyTimed = std::any_of(progress.beats.begin(), progress.beats.end(), isTimedBeat);
    if (!anyTimed)
        return content;
    content.kind = ScenarioReceivedFragmentsContent::Kind::noQuotes;
    if (transcriptState.kind != AudioTranscriptState::Kind::loaded || !transcriptState.transcript || !index)
        return content;
    // Without an expected id any loaded transcript is accepted; with one, a transcript of another
    // file must not supply quotes.
    if (expectedFileID && *expectedFileID != transcriptState.transcript->fileID)
        return content;
    for (const ScenarioGenerationBeat &beat : progress.beats) {
        if (!isTimedBeat(beat))
            continue;
        if (std::optional<ScenarioLiveQuoteSelection> selection =
                index->select(beat.position, *beat.startTime, *beat.endTime))
            content.selections.append(std::move(*selection));
    }
    // Setting the kind only here keeps the rule that `selections` comes with at least one entry. A
    // timed beat that covers no text is simply left out.
    if (!content.selections.isEmpty())
        content.kind = ScenarioReceivedFragmentsContent::Kind::selections;
    return content;
}

// Builds a temporary index without speaker names for this single call. The result holds its own
// values, so nothing points into the index afterwards.
ScenarioReceivedFragmentsContent receivedFragmentsContent(const AudioTranscriptState &transcriptState,
                                                          const ScenarioGenerationProgress &progress,
                                                          const std::optional<QUuid> &expectedFileID)
{
    if (transcriptState.kind != AudioTranscriptState::Kind::loaded || !transcriptState.transcript)
        return receivedFragmentsContent(transcriptState, nullptr, progress, expectedFileID);
    const ScenarioTranscriptQuoteIndex index =
        ScenarioTranscriptQuoteIndex::build(*transcriptState.transcript);
    return receivedFragmentsContent(transcriptState, &index, progress, expectedFileID);
}

// One beat with a recognised emotion tier, in any letter case, is enough to switch to the dynamics
// text. Otherwise the text names the segment count, if there is one, and adds the beat count once
// it reaches 1: 12 segments and 3 beats give the lead, "12", the trail, the suffix and "3".
QString pendingArcStatusText(const ScenarioPendingArcPresentation &presentation,
                             const ScenarioGenerationProgress &progress, TavlinPresentationLocale locale)
{
    const AudioVersionsStageCatalog &texts = AudioVersionsStageCatalog::catalog(locale);
    const bool hasEmotion = std::any_of(progress.beats.begin(), progress.beats.end(), [](const auto &beat) {
        if (!beat.emotionTier)
            return false;
        const QString tier = beat.emotionTier->toLower();
        return tier == u"high" || tier == u"medium" || tier == u"low";
    });
    if (hasEmotion)
        return texts.provisionalDynamics + QString::number(presentation.receivedBeatCount);
    QString text = presentation.transcriptSegmentCount < 1
                       ? texts.structurePreparing
                       : texts.fromSegmentsLead + QString::number(presentation.transcriptSegmentCount) +
                             texts.fromSegmentsTrail;
    if (presentation.receivedBeatCount >= 1)
        text += texts.beatsReceivedSuffix + QString::number(presentation.receivedBeatCount);
    return text;
}

QString receivedFragmentTimeRange(const ScenarioLiveQuoteSelection &selection)
{
    return formatMinutesSeconds(selection.startTime) + QStringLiteral("\u2013") +
           formatMinutesSeconds(selection.endTime);
}

QString receivedFragmentAccessibilityLabel(const ScenarioLiveQuoteSelection &selection)
{
    QStringList parts;
    if (selection.speaker)
        parts.append(*selection.speaker);
    parts.append(selection.quote);
    parts.append(receivedFragmentTimeRange(selection));
    parts.append(QString::number(selection.startTime, 'f', 3) + QStringLiteral("\u2013") +
                 QString::number(selection.endTime, 'f', 3) + QStringLiteral(" s"));
    return parts.join(QStringLiteral(", "));
}

// Keeps the leading rows whose ids match and replaces everything after them. Going from ids A, B,
// C to A, D keeps row 0, removes rows 1 to 2 and inserts row 1. A purely appended quote therefore
// leaves the existing rows alone, whereas a new first quote replaces them all.
void ScenarioReceivedFragmentListModel::setSelections(QList<ScenarioLiveQuoteSelection> selections)
{
    if (selections == m_selections)
        return;
    qsizetype common = 0;
    while (common < selections.size() && common < m_selections.size() &&
           selections[common].id() == m_selections[common].id())
        ++common;
    for (qsizetype i = 0; i < common; ++i) {
        // With equal ids only the speaker or the quote can differ, for example after a speaker was
        // renamed. The row is then updated in place and keeps its identity.
        if (selections[i] == m_selections[i])
            continue;
        m_selections[i] = selections[i];
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
    // The old tail goes before the new one is inserted, so the list holds exactly `common` rows
    // when the insertion is announced at that row. Each change of m_selections has to stay between
    // its begin and end call, or attached views lose track of the rows.
    if (common < m_selections.size()) {
        beginRemoveRows({}, int(common), int(m_selections.size() - 1));
        m_selections.resize(common);
        endRemoveRows();
    }
    if (common < selections.size()) {
        beginInsertRows({}, int(common), int(selections.size() - 1));
        for (qsizetype i = common; i < selections.size(); ++i)
            m_selections.append(selections[i]);
        endInsertRows();
    }
}

// The list is flat: a valid parent is one of its rows, and rows have no children.
int ScenarioReceivedFragmentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_selections.size());
}

QVariant ScenarioReceivedFragmentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_selections.size())
        return {};
    const ScenarioLiveQuoteSelection &selection = m_selections[index.row()];
    const QString p = QString::number(selection.position);
    switch (role) {
    case rowIDRole:
        return selection.id();
    case numberRole:
        // The number follows the beat's position, not the row. If beats 0 and 2 have quotes and
        // beat 1 has none, the rows show "1" and "3".
        return QString::number(selection.position + 1);
    case identifierRole:
        return QStringLiteral("audio-versions-received-fragment-") + p;
    case frameIdentifierRole:
        return QStringLiteral("audio-versions-received-fragment-") + p + QStringLiteral("-frame");
    case speakerRole:
        return selection.speaker.value_or(QString());
    case timeRangeRole:
        return receivedFragmentTimeRange(selection);
    case quoteRole:
        return selection.quote;
    case accessibilityLabelRole:
        return receivedFragmentAccessibilityLabel(selection);
    default:
        return {};
    }
}

// QML delegates read roles by these names, so a new role needs an entry here as well as a case in
// data().
QHash<int, QByteArray> ScenarioReceivedFragmentListModel::roleNames() const
{
    return {{rowIDRole, "rowID"},           {numberRole, "number"},
            {identifierRole, "identifier"}, {frameIdentifierRole, "frameIdentifier"},
            {speakerRole, "speaker"},       {timeRangeRole, "timeRange"},
            {quoteRole, "quote"},           {accessibilityLabelRole, "accessibilityLabel"}};
}

ScenarioReceivedFragmentsSurfacePresenter::ScenarioReceivedFragmentsSurfacePresenter(QObject *parent)
    : QObject(parent), m_rows(this)
{
    {
        // The first pass records the starting values as already published. Signals are blocked
        // meanwhile, so later passes notify only of real differences from this state.
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

// Order matters here: the index must match the transcript before the content is computed, and the
// content, locale and rows must be in place before publishChanges() reads them through the
// getters.
void ScenarioReceivedFragmentsSurfacePresenter::update(const AudioTranscriptState &transcriptState,
                                                       const AudioSpeakerNames &names,
                                                       const ScenarioGenerationProgress &progress,
                                                       const std::optional<QUuid> &expectedFileID,
                                                       TavlinPresentationLocale locale)
{
    // The index is built again only for another transcript or other names.
    if (!m_indexedTranscript || !(*m_indexedTranscript == transcriptState) || !(m_indexedNames == names)) {
        // Names are part of the key because the index resolves speakers with the copy it was built
        // with. A transcript that is no longer loaded also differs from the stored state, which
        // clears the index.
        m_indexedTranscript = transcriptState;
        m_indexedNames = names;
        if (transcriptState.kind == AudioTranscriptState::Kind::loaded && transcriptState.transcript)
            m_index = ScenarioTranscriptQuoteIndex::build(*transcriptState.transcript, names);
        else
            m_index.reset();
    }
    // Must be read before setSelections() replaces the rows, or a new last row could not be
    // recognised.
    const std::optional<QString> previousLast =
        m_rows.selections().isEmpty() ? std::nullopt : std::optional(m_rows.selections().last().id());
    m_content =
        receivedFragmentsContent(transcriptState, m_index ? &*m_index : nullptr, progress, expectedFileID);
    m_locale = locale;
    m_rows.setSelections(m_content.selections);
    const std::optional<QString> last =
        m_rows.selections().isEmpty() ? std::nullopt : std::optional(m_rows.selections().last().id());
    publishChanges();
    // Scrolls only when the last row became a different one that was not the latest scroll target.
    // If the rows are cleared and the same last quote returns, its id equals m_lastAutoScrolledID
    // and the list stays where it is. The test of `last` also keeps an empty list away from
    // scrollToLastRow().
    if (m_listShown && last != previousLast && last && last != m_lastAutoScrolledID)
        scrollToLastRow();
}

// Unlike update(), this does not compare with the last scrolled id, so a list that appears again
// is brought to its end again.
void ScenarioReceivedFragmentsSurfacePresenter::listShown()
{
    m_listShown = true;
    if (!m_rows.selections().isEmpty())
        scrollToLastRow();
}

// Needs at least one row, which both callers check. Row and animation are fixed now, but the
// signal is queued, so the views can take in the inserted rows before they are asked to scroll.
// The queued call is dropped if the presenter is destroyed first.
void ScenarioReceivedFragmentsSurfacePresenter::scrollToLastRow()
{
    m_lastAutoScrolledID = m_rows.selections().last().id();
    const int row = int(m_rows.selections().size() - 1);
    const bool animated = !m_reduceMotion;
    QMetaObject::invokeMethod(
        this, [this, row, animated] { Q_EMIT scrollToRowRequested(row, animated); }, Qt::QueuedConnection);
}

QString ScenarioReceivedFragmentsSurfacePresenter::contentRawValue() const
{
    // Quotes already found remain visible after the generation stops; only the two kinds without
    // quotes turn into "none".
    if (!m_isActiveGeneration && m_content.kind != ScenarioReceivedFragmentsContent::Kind::selections)
        return QStringLiteral("none");
    switch (m_content.kind) {
    case ScenarioReceivedFragmentsContent::Kind::noTimedBeats:
        return QStringLiteral("noTimedBeats");
    case ScenarioReceivedFragmentsContent::Kind::noQuotes:
        return QStringLiteral("noQuotes");
    case ScenarioReceivedFragmentsContent::Kind::selections:
        break;
    }
    return QStringLiteral("selections");
}

// An unknown theme name falls back to light. The accent colour follows the theme, so
// publishChanges() may notify of both.
void ScenarioReceivedFragmentsSurfacePresenter::setThemeRawValue(const QString &theme)
{
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    publishChanges();
}

// The content value depends on this flag, so it can switch to or from "none" without a new
// update().
void ScenarioReceivedFragmentsSurfacePresenter::setIsActiveGeneration(bool isActive)
{
    if (isActive == m_isActiveGeneration)
        return;
    m_isActiveGeneration = isActive;
    publishChanges();
}

// Applies from the next scroll request; one already queued keeps the animation choice it was made
// with.
void ScenarioReceivedFragmentsSurfacePresenter::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publishChanges();
}

QColor ScenarioReceivedFragmentsSurfacePresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

// Uses the locale of the latest update(), and English before the first one.
QString ScenarioReceivedFragmentsSurfacePresenter::searchingText() const
{
    return AudioVersionsStageCatalog::catalog(m_locale).findingQuotes;
}

QString ScenarioReceivedFragmentsSurfacePresenter::headerText() const
{
    return AudioVersionsStageCatalog::catalog(m_locale).receivedSelections;
}

// Values are read through the getters, so callers must finish changing the members first.
// changed() comes last and is emitted even when no property differs.
void ScenarioReceivedFragmentsSurfacePresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.content.update(contentRawValue()))
        Q_EMIT contentChanged();
    if (m_published.searchingText.update(searchingText()))
        Q_EMIT searchingTextChanged();
    if (m_published.headerText.update(headerText()))
        Q_EMIT headerTextChanged();
    if (m_published.count.update(count()))
        Q_EMIT countChanged();
    Q_EMIT changed();
}

} // namespace tavlin
