/*
 * Turns the store's plan and journal, together with the story, segments, speaker names and locale,
 * into row models and texts for QML, and turns button presses into store operations. A store
 * operation emits changed(); storeChanged() then reports the plan, rebuilds the models and
 * publishes the properties that differ. The setters refresh and publish in the same way. appear()
 * starts the first read, and disappear() disowns whatever is still running. Tasks hold QPointers
 * and check them again after an await, because the presenter and its store can go away in between.
 */
#include "ui/plan/AudioStoryPlanVersionViewPresenter.h"

#include "ui/plan/AudioStoryPlanWindowSegments.h"
#include "ui/plan/StoryPlanRoleTitle.h"

#include <QPointer>
#include <QVariantList>

#include <algorithm>
#include <utility>

namespace tavlin {

namespace {

using Failure = AudioStoryPlanVersionStore::Failure;
using MutationResult = std::expected<void, AudioStoryMutationFailure>;

// Adapts a mutation call to the store's error type. The mutation failure is wrapped, not flattened
// into a general error, so that isConflict() can still recognise a conflict.
QCoro::Task<std::expected<void, Failure>> asStoreWrite(QCoro::Task<MutationResult> call)
{
    const MutationResult result = co_await std::move(call);
    if (!result)
        co_return std::unexpected(Failure(result.error()));
    co_return std::expected<void, Failure>();
}

AudioStoryPlanVersionStore::WriteAction includeAction(AudioStoryPlanVersionFunctions::Include include,
                                                      QUuid segmentID, std::optional<QString> sourceReasonKey,
                                                      bool included)
{
    // An empty function gives an empty action, which performWrite() refuses with false. The button
    // then has no effect, and no empty std::function is ever called.
    if (!include)
        return {};
    // Everything is captured by value because the action runs later, inside a task, when the
    // caller's arguments are gone.
    return [include = std::move(include), segmentID, sourceReasonKey = std::move(sourceReasonKey),
            included](std::stop_token stop) {
        return asStoreWrite(include(segmentID, sourceReasonKey, included, stop));
    };
}

AudioStoryPlanVersionStore::WriteAction insertAction(AudioStoryPlanVersionFunctions::Insert insert,
                                                     QUuid segmentID, qint64 position, bool moment)
{
    if (!insert)
        return {};
    return [insert = std::move(insert), segmentID, position, moment](std::stop_token stop) {
        return asStoreWrite(insert(segmentID, position, moment, stop));
    };
}

// Buttons and change handlers start these; they are not cancelled with the view, whose store
// disowns their results once it is invalidated or gone.
QCoro::Task<void> readPlan(QPointer<AudioStoryPlanVersionStore> store,
                           AudioStoryPlanVersionStore::PlanLoader loadPlan)
{
    if (!store)
        co_return;
    QCoro::Task<void> reading = store->loadPlan(std::move(loadPlan));
    co_await std::move(reading);
}

QCoro::Task<void> readDrops(QPointer<AudioStoryPlanVersionStore> store,
                            AudioStoryPlanVersionStore::DropsLoader loadDrops, bool force,
                            std::stop_token stop)
{
    // A sheet closed before this point leaves the store untouched, so no loading flag appears for
    // a read nobody waits for.
    if (!store || stop.stop_requested())
        co_return;
    QCoro::Task<void> reading = store->loadDrops(std::move(loadDrops), force, stop);
    co_await std::move(reading);
}

QCoro::Task<void> writeThenReadPlan(QPointer<AudioStoryPlanVersionStore> store,
                                    AudioStoryPlanVersionStore::WriteAction action,
                                    AudioStoryPlanVersionStore::PlanLoader loadPlan)
{
    if (!store)
        co_return;
    // No stop token is passed, so the write gets an empty one that never asks it to stop.
    QCoro::Task<bool> writing = store->performWrite(std::move(action));
    const bool wrote = co_await std::move(writing);
    // A refused, failed or disowned write ends here. Going on after a conflict would be wrong: a
    // successful plan read clears the conflict flag, and the message would vanish before the user
    // had seen it. The store is checked again because it can be destroyed during the write.
    if (!wrote || !store)
        co_return;
    QCoro::Task<void> reading = store->loadPlan(std::move(loadPlan));
    co_await std::move(reading);
}

} // namespace

AudioStoryPlanVersionFunctions AudioStoryPlanVersionFunctions::bound(const AudioStoryPlanActions &actions,
                                                                     QUuid fileID, QUuid storyID,
                                                                     Insert insert)
{
    AudioStoryPlanVersionFunctions functions;
    // Only functions that are set get wrapped. A lambda around an empty std::function would itself
    // count as set, pass the store's check for a missing loader and throw when called.
    if (actions.load) {
        functions.loadPlan = [load = actions.load, fileID, storyID](std::stop_token stop) {
            return load(fileID, storyID, stop);
        };
    }
    if (actions.drops) {
        functions.loadDrops = [drops = actions.drops, fileID, storyID](std::stop_token stop) {
            return drops(fileID, storyID, stop);
        };
    }
    if (actions.include) {
        // Bound to the file alone, with no story ID: the segment, the reason and the wanted state
        // arrive with each call.
        functions.include = [include = actions.include, fileID](QUuid segmentID,
                                                                std::optional<QString> reasonKey,
                                                                bool included, std::stop_token stop) {
            return include(fileID, segmentID, std::move(reasonKey), included, stop);
        };
    }
    // Taken as it is; unlike the others, it has to arrive already bound to its file and story.
    functions.insert = std::move(insert);
    return functions;
}

// The role names listed for the three models must match the map keys written in refreshRows() and
// refreshJournal(). A name without a matching key reads as an invalid value in QML, and a key
// without a role cannot be reached from there.
AudioStoryPlanVersionViewPresenter::AudioStoryPlanVersionViewPresenter(
    AudioStoryDetail story, TavlinPresentationLocale locale, QList<AudioTranscriptSegment> segments,
    bool writesEnabled, AudioStoryPlanVersionFunctions functions, PlanChanged onPlanChanged, QObject *parent)
    : QObject(parent), m_story(std::move(story)), m_locale(locale), m_segments(std::move(segments)),
      m_writesEnabled(writesEnabled), m_functions(std::move(functions)),
      m_onPlanChanged(std::move(onPlanChanged)),
      m_rows({"key", "identifier", "title", "speaker", "roleTitle", "covered", "hasQuotes", "quotesText",
              "windowOpen", "windowRows", "hasAction", "actionText", "actionHelp"}),
      m_chips({"key", "identifier", "label", "title", "selected"}),
      m_records({"key", "identifier", "text", "speaker", "hasSpeaker", "hasControl", "controlText",
                 "segmentID", "reasonKey", "overrideActive"})
{
    connect(&m_store, &AudioStoryPlanVersionStore::changed, this,
            &AudioStoryPlanVersionViewPresenter::storeChanged);
    // The store holds no documents yet; loading them waits for appear().
    refresh();
}

AudioStoryPlanVersionViewPresenter::~AudioStoryPlanVersionViewPresenter()
{
    // m_store is a member, while the connection to this object lasts until the QObject base is
    // destroyed. Cutting it first keeps a late changed() from running storeChanged() on a
    // presenter that is being torn down.
    disconnect(&m_store, nullptr, this, nullptr);
    m_viewTask.cancel();
    m_sheetTask.cancel();
}

void AudioStoryPlanVersionViewPresenter::setStory(AudioStoryDetail story)
{
    if (story == m_story)
        return;
    // Compared before the move below overwrites the old ID.
    const bool otherVersion = story.id != m_story.id;
    m_story = std::move(story);
    // Coverage depends on the story's beats, so rows and actions are worked out again at once from
    // the plan already held, before any new reply. While the view is not shown that is all:
    // appear() later reads with the story stored here.
    refresh();
    publishChanges();
    if (!m_appeared)
        return;
    // Another version binds the store afresh; an edited one reads its plan again.
    if (otherVersion)
        startViewTask();
    else
        startPlanRead();
}

void AudioStoryPlanVersionViewPresenter::setSegments(QList<AudioTranscriptSegment> segments)
{
    if (segments == m_segments)
        return;
    m_segments = std::move(segments);
    // Segments feed the rows of an open window, so only the item list is rebuilt.
    refreshRows();
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    if (names == m_speakerNames)
        return;
    m_speakerNames = std::move(names);
    // Speaker names appear both in the item rows and in the journal records, so both are rebuilt.
    refresh();
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::setWritesEnabled(bool enabled)
{
    if (enabled == m_writesEnabled)
        return;
    m_writesEnabled = enabled;
    // Published before any read starts, because canWrite() follows this flag directly.
    publishChanges();
    // Writes coming back is the moment to leave a conflict behind or fetch a plan that is missing.
    if (enabled && m_appeared && (m_store.conflict() || !m_store.plan()))
        startPlanRead();
}

void AudioStoryPlanVersionViewPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refresh();
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::setLocaleRawValue(const QString &locale)
{
    // A raw value that names no known locale falls back to English.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QColor AudioStoryPlanVersionViewPresenter::accentColor()
{
    return colorFromHex(u"#D97757");
}

QColor AudioStoryPlanVersionViewPresenter::problemColor()
{
    return QColor(255, 149, 0);
}

bool AudioStoryPlanVersionViewPresenter::canWrite() const
{
    // A conflict blocks writing until a successful plan read or a bind to another version clears
    // it. An ordinary write failure does not block, so the user can press the button again.
    return m_writesEnabled && !m_store.isWriting() && !m_store.conflict();
}

bool AudioStoryPlanVersionViewPresenter::isCovered(const GeneratedAPI::StoryPlanItemResponse &item) const
{
    return isStoryPlanItemCovered(item, m_story.beats);
}

void AudioStoryPlanVersionViewPresenter::appear()
{
    // Repeated calls must not start the view's read again.
    if (m_appeared)
        return;
    m_appeared = true;
    startViewTask();
}

void AudioStoryPlanVersionViewPresenter::disappear()
{
    if (!m_appeared)
        return;
    // Cleared before invalidate(), which can emit changed() straight away: storeChanged() reports
    // plans only while this flag is set.
    m_appeared = false;
    m_viewTask.cancel();
    m_sheetTask.cancel();
    m_store.invalidate();
    // The store keeps its plan, but the listener is told there is none as long as the section is
    // not shown.
    reportPlan(std::nullopt);
}

void AudioStoryPlanVersionViewPresenter::startViewTask()
{
    // Only one view task is current; starting another, for example for a different version,
    // cancels the one before.
    m_viewTask.cancel();
    // The story ID and the loader are captured as they are now, so a later setStory() does not
    // change what this task reads.
    m_viewTask = startNamedTask(std::nullopt, TaskPriority::userInitiated,
                                [self = QPointer(this), storyID = m_story.id,
                                 loadPlan = m_functions.loadPlan](std::stop_token stop) -> QCoro::Task<void> {
                                    if (!self || stop.stop_requested())
                                        co_return;
                                    // Has to come before loadPlan(): binding to another version
                                    // replaces the epoch and would disown a read already started.
                                    // For the same version it does nothing, so a plan held from
                                    // before stays on screen.
                                    self->m_store.bind(storyID);
                                    // Forgets the last report. When loadPlan() then publishes its
                                    // loading state, storeChanged() finds that a plan still held
                                    // differs from "none" and reports it again. That is how a
                                    // section that reappears gets its plan to the listener before
                                    // the new reply arrives.
                                    self->reportPlan(std::nullopt);
                                    // The presenter is not used after this line, so it may be
                                    // destroyed while the read is awaited.
                                    QCoro::Task<void> reading = self->m_store.loadPlan(loadPlan, stop);
                                    co_await std::move(reading);
                                });
}

void AudioStoryPlanVersionViewPresenter::startPlanRead()
{
    startNamedTask(std::nullopt, std::nullopt,
                   [store = QPointer(&m_store), loadPlan = m_functions.loadPlan](std::stop_token) {
                       return readPlan(store, loadPlan);
                   });
}

void AudioStoryPlanVersionViewPresenter::reportPlan(
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan)
{
    // Stored before the callback runs, so if the callback leads back to storeChanged(), the plan
    // already counts as reported and is not sent again.
    m_reportedPlan = plan;
    if (m_onPlanChanged)
        m_onPlanChanged(plan);
}

void AudioStoryPlanVersionViewPresenter::storeChanged()
{
    // The stage hears of every plan the section shows, and of none once it is gone.
    if (m_appeared && m_store.plan() != m_reportedPlan)
        reportPlan(m_store.plan());
    // The models are rebuilt first because publishChanges() ends with changed(), whose listeners
    // should find current rows.
    refresh();
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::refresh()
{
    refreshRows();
    refreshJournal();
}

void AudioStoryPlanVersionViewPresenter::refreshRows()
{
    QList<QVariantMap> rows;
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan = m_store.plan();
    const bool russian = m_locale == TavlinPresentationLocale::ru;
    // With no plan, or a plan without an item list, an empty list reaches the model and clears it.
    if (plan && plan->items) {
        for (const GeneratedAPI::StoryPlanItemResponse &item : *plan->items) {
            const bool covered = isCovered(item);
            const AudioStoryPlanItemAction action = storyPlanItemAction(item, covered);
            const bool hasQuotes = storyPlanItemHasWindowQuotes(item);
            // m_expandedMoment can name an item that has left the plan or whose window has fallen
            // below two segments. Nothing is open then, but the choice is kept and applies again
            // if the item comes back.
            const bool windowOpen = hasQuotes && m_expandedMoment == item.id;
            // hasQuotes is true only when item.window is set, which is what allows the window to
            // be dereferenced for quotesText and windowRows. The window's rows are built only for
            // the open item.
            rows.append({
                {QStringLiteral("key"), item.id},
                {QStringLiteral("identifier"), QStringLiteral("audio-story-plan-item-") + item.id},
                {QStringLiteral("title"), item.title.value_or(item.quote)},
                {QStringLiteral("speaker"),
                 item.speaker.isEmpty() ? QString() : m_speakerNames.name(item.speaker)},
                {QStringLiteral("roleTitle"), storyPlanRoleTitle(item.role, russian)},
                {QStringLiteral("covered"), covered},
                {QStringLiteral("hasQuotes"), hasQuotes},
                {QStringLiteral("quotesText"),
                 hasQuotes ? texts().quotesText(item.window->segments) : QString()},
                {QStringLiteral("windowOpen"), windowOpen},
                {QStringLiteral("windowRows"),
                 windowOpen ? audioStoryPlanWindowRows(*item.window, m_segments) : QVariantList()},
                {QStringLiteral("hasAction"), action != AudioStoryPlanItemAction::none},
                {QStringLiteral("actionText"), texts().actionText(action, item.windowMissingSegments)},
                {QStringLiteral("actionHelp"), texts().actionHelp(action)},
            });
        }
    }
    m_rows.setRows(std::move(rows));
}

void AudioStoryPlanVersionViewPresenter::refreshJournal()
{
    const bool russian = m_locale == TavlinPresentationLocale::ru;
    const QList<AudioStoryDropGroup> groups = dropGroups();
    // The chips and the record list both use this one result, so the marked chip and the records
    // shown belong to the same reason.
    const std::optional<AudioStoryDropGroup> selected =
        selectedAudioStoryDropGroup(groups, m_selectedDropReason);

    QList<QVariantMap> chips;
    for (const AudioStoryDropGroup &group : groups) {
        // The English label is taken from the group's first record. An empty group has none to
        // offer, and first() must not be called on an empty list.
        const std::optional<QString> labelEn =
            group.records.isEmpty() ? std::nullopt : std::optional(group.records.first().labelEn);
        const QString label = exclusionReasonLabel(group.key, labelEn, russian);
        // The title joins label and record count: a group labelled "Short" with 4 records reads
        // "Short · 4".
        chips.append({
            {QStringLiteral("key"), group.key},
            {QStringLiteral("identifier"), QStringLiteral("audio-story-drop-group-") + group.key},
            {QStringLiteral("label"), label},
            {QStringLiteral("title"),
             label + QStringLiteral(" \u00b7 ") + QString::number(group.records.size())},
            {QStringLiteral("selected"), selected && selected->key == group.key},
        });
    }
    m_chips.setRows(std::move(chips));

    QList<QVariantMap> records;
    // Without a selected group the record list is emptied.
    if (selected) {
        // Records are keyed by reason and position, so the second record of reason "a" gets "a",
        // the separator U+001F and "1". Reading the journal again with the same number of records
        // for that reason therefore keeps the keys, and the rows are updated in place.
        for (qsizetype i = 0; i < selected->records.size(); ++i) {
            const GeneratedAPI::PreLlmDropRecordResponse &record = selected->records[i];
            records.append({
                // Another reason's list is a new list, which starts at the top.
                {QStringLiteral("key"), selected->key + QChar(u'\u001f') + QString::number(i)},
                {QStringLiteral("identifier"),
                 QStringLiteral("audio-story-drop-record-") + QString::number(i)},
                {QStringLiteral("text"), record.textPreview},
                {QStringLiteral("speaker"), m_speakerNames.name(record.speaker).value_or(QString())},
                {QStringLiteral("hasSpeaker"), record.speaker.has_value()},
                {QStringLiteral("hasControl"), hasExclusionOverrideControl(record)},
                {QStringLiteral("controlText"),
                 record.overrideActive ? journalTexts().removeFromNext : journalTexts().includeNext},
                {QStringLiteral("segmentID"),
                 record.segmentId ? record.segmentId->toString(QUuid::WithoutBraces) : QString()},
                {QStringLiteral("reasonKey"), record.reasonKey},
                {QStringLiteral("overrideActive"), record.overrideActive},
            });
        }
    }
    m_records.setRows(std::move(records));
}

void AudioStoryPlanVersionViewPresenter::setPlanExpanded(bool expanded)
{
    if (expanded == m_planExpanded)
        return;
    // The row models do not depend on this flag, so publishing is enough.
    m_planExpanded = expanded;
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::toggleMoment(const QString &itemID)
{
    // At most one moment is open: toggling the open one closes it, and toggling another replaces
    // it.
    if (m_expandedMoment == itemID)
        m_expandedMoment.reset();
    else
        m_expandedMoment = itemID;
    // The rows carry windowOpen and the window's own rows, so they have to be rebuilt for the
    // change to show.
    refreshRows();
    publishChanges();
}

QString AudioStoryPlanVersionViewPresenter::coverageText() const
{
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan = m_store.plan();
    // A plan without an item list still gives a text: with an itemsTotal of 7 it reads "0 / 7".
    // The result is empty only when no plan is held.
    return plan ? AudioStoryPlanVersionCatalog::coverageText(storyPlanVersionCoverage(*plan, m_story.beats))
                : QString();
}

QString AudioStoryPlanVersionViewPresenter::exclusionsButtonText() const
{
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops = m_store.drops();
    // Before the journal is loaded the count is passed as absent, not as 0, which keeps "not known
    // yet" apart from "nothing dropped".
    return journalTexts().buttonText(drops ? std::optional(drops->totalDropped) : std::nullopt);
}

QString AudioStoryPlanVersionViewPresenter::noPlanText() const
{
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan = m_store.plan();
    // Shown for an item list that is present but empty. A plan that has no list at all does not
    // count as having no items.
    return plan && plan->items && plan->items->isEmpty() ? texts().noPlan : QString();
}

QString AudioStoryPlanVersionViewPresenter::statusText() const
{
    // performWrite() leaves at most one of the two flags set and clears both when a new write
    // starts. A plan read can clear the conflict but not writeFailed, so the failure text stays
    // until the next write or another version.
    if (m_store.conflict())
        return texts().conflict;
    return m_store.writeFailed() ? texts().failure : QString();
}

void AudioStoryPlanVersionViewPresenter::refreshPlan()
{
    startPlanRead();
}

void AudioStoryPlanVersionViewPresenter::performItemAction(const QString &itemID)
{
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan = m_store.plan();
    if (!canWrite() || !plan || !plan->items)
        return;
    // The item is looked up when the button is pressed because the plan may have been replaced
    // since the row was drawn. An ID that is no longer listed does nothing.
    const auto found = std::ranges::find(*plan->items, itemID, &GeneratedAPI::StoryPlanItemResponse::id);
    if (found == plan->items->end())
        return;
    // A copy, independent of the store's plan, which a later reply can replace.
    const GeneratedAPI::StoryPlanItemResponse item = *found;
    // Worked out again with the functions that gave the row its button, so the press follows the
    // current plan and beats.
    switch (storyPlanItemAction(item, isCovered(item))) {
    case AudioStoryPlanItemAction::none:
        return;
    case AudioStoryPlanItemAction::removeOverride:
    case AudioStoryPlanItemAction::includeOverride:
        // segmentId is set here, because storyPlanItemAction() returns none for an item without
        // one. The current state is passed and toggleIncludeOverride() sends its opposite, so one
        // call serves both actions. An item row has no drop reason to name.
        toggleIncludeOverride(*item.segmentId, std::nullopt, item.overrideActive);
        return;
    case AudioStoryPlanItemAction::addMissing:
    case AudioStoryPlanItemAction::addToStory:
        insert(item);
        return;
    }
}

// Needs an item with a segment, which performItemAction() ensures. The position is the number of
// beats at the time of the press: with five beats at 0 to 4, the new one goes to 5.
void AudioStoryPlanVersionViewPresenter::insert(const GeneratedAPI::StoryPlanItemResponse &item)
{
    // The new beat goes after the story's last beat; the journal is not read again.
    AudioStoryPlanVersionStore::WriteAction action = insertAction(
        m_functions.insert, *item.segmentId, m_story.beats.size(), storyPlanItemInsertsMoment(item));
    startNamedTask(std::nullopt, std::nullopt,
                   [store = QPointer(&m_store), action = std::move(action), loadPlan = m_functions.loadPlan](
                       std::stop_token) { return writeThenReadPlan(store, action, loadPlan); });
}

void AudioStoryPlanVersionViewPresenter::setExclusionsPresented(bool presented)
{
    if (presented == m_exclusionsPresented)
        return;
    m_exclusionsPresented = presented;
    // Runs on opening and on closing. A cancelled journal read sets neither dropsFailed nor
    // dropsUnavailable, so closing the sheet early leaves no error text behind.
    m_sheetTask.cancel();
    // The read is not forced, so a journal already held is shown as it is.
    if (presented) {
        // Bound to the sheet: closing it disowns the read, so reopening reads again.
        m_sheetTask =
            startNamedTask(std::nullopt, TaskPriority::userInitiated,
                           [store = QPointer(&m_store), loadDrops = m_functions.loadDrops](
                               std::stop_token stop) { return readDrops(store, loadDrops, false, stop); });
    }
    publishChanges();
}

void AudioStoryPlanVersionViewPresenter::selectDropReason(const QString &key)
{
    // The key is stored without a check; refreshJournal() matches it against the groups, which can
    // change with each journal read.
    m_selectedDropReason = key;
    refreshJournal();
    publishChanges();
}

std::optional<AudioStoryDropGroup> AudioStoryPlanVersionViewPresenter::selectedDropGroup() const
{
    return selectedAudioStoryDropGroup(dropGroups(), m_selectedDropReason);
}

QString AudioStoryPlanVersionViewPresenter::selectedDropKey() const
{
    const std::optional<AudioStoryDropGroup> selected = selectedDropGroup();
    return selected ? selected->key : QString();
}

QString AudioStoryPlanVersionViewPresenter::journalCountText() const
{
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops = m_store.drops();
    // An empty text means the journal is not loaded; "0" means it is loaded and nothing was
    // dropped.
    return drops ? QString::number(drops->totalDropped) : QString();
}

QString AudioStoryPlanVersionViewPresenter::scopeNoteText() const
{
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops = m_store.drops();
    return drops ? exclusionScopeNote(drops->ledgerScope, m_locale == TavlinPresentationLocale::ru)
                 : QString();
}

QString AudioStoryPlanVersionViewPresenter::dropsUnavailableText() const
{
    return m_store.dropsUnavailable() ? journalTexts().unavailable : QString();
}

QString AudioStoryPlanVersionViewPresenter::emptyJournalText() const
{
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops = m_store.drops();
    // A journal not yet loaded must not be described as empty, so both cases return no text.
    if (!drops || drops->totalDropped != 0)
        return QString();
    // The namespace has to be written out: inside the class, the member of the same name hides the
    // free function.
    return tavlin::emptyJournalText(drops->ledgerScope, m_locale == TavlinPresentationLocale::ru);
}

QString AudioStoryPlanVersionViewPresenter::truncatedText() const
{
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops = m_store.drops();
    return drops && drops->truncated > 0 ? journalTexts().truncatedText(drops->truncated) : QString();
}

void AudioStoryPlanVersionViewPresenter::retryDrops()
{
    startNamedTask(std::nullopt, std::nullopt,
                   [store = QPointer(&m_store), loadDrops = m_functions.loadDrops](std::stop_token) {
                       // Forced, so it reads even when a journal is held or another read is
                       // running, in which case the newer read wins. The empty stop token keeps
                       // closing the sheet from cancelling it.
                       return readDrops(store, loadDrops, true, {});
                   });
}

void AudioStoryPlanVersionViewPresenter::toggleRecordOverride(const QString &segmentID,
                                                              const QString &reasonKey, bool isActive)
{
    // refreshJournal() writes an empty string for a record without a segment. That parses to a
    // null ID, so such a record is ignored here.
    const QUuid segment = QUuid::fromString(segmentID);
    if (segment.isNull() || !canWrite())
        return;
    toggleIncludeOverride(segment, reasonKey, isActive);
}

void AudioStoryPlanVersionViewPresenter::toggleIncludeOverride(QUuid segmentID,
                                                               std::optional<QString> sourceReasonKey,
                                                               bool isActive)
{
    // The state sent is the opposite of the current one: pressing the control of an active
    // override sends included = false.
    AudioStoryPlanVersionStore::WriteAction action =
        includeAction(m_functions.include, segmentID, std::move(sourceReasonKey), !isActive);
    // The store pointer drives the work; the presenter pointer only answers whether the sheet is
    // open at the end. The work goes on as long as the store exists.
    startNamedTask(std::nullopt, std::nullopt,
                   [self = QPointer(this), store = QPointer(&m_store), action = std::move(action),
                    loadPlan = m_functions.loadPlan,
                    loadDrops = m_functions.loadDrops](std::stop_token) -> QCoro::Task<void> {
                       if (!store)
                           co_return;
                       // canWrite() was checked when the button was pressed, but performWrite()
                       // still has the last word: if another write has begun by now, this one
                       // returns false and nothing is read.
                       QCoro::Task<bool> writing = store->performWrite(action);
                       const bool wrote = co_await std::move(writing);
                       if (!wrote || !store)
                           co_return;
                       // The two reads run one after the other. The outcome of the plan read is
                       // not looked at, so the journal is read even when the plan could not be.
                       QCoro::Task<void> reading = store->loadPlan(loadPlan);
                       co_await std::move(reading);
                       // The journal is read again only where it is seen or already held.
                       if (!store || !((self && self->m_exclusionsPresented) || store->drops()))
                           co_return;
                       // Must be forced: with a journal already held, an ordinary read would
                       // return at once and the records would keep their old override state.
                       QCoro::Task<void> journal = store->loadDrops(loadDrops, true);
                       co_await std::move(journal);
                   });
}

// Each value is computed afresh and compared with the last one published, so callers need not know
// which properties their change affects; a new locale, for instance, reaches the texts this way. A
// new property needs its own entry here, or its bindings are never told of a change.
void AudioStoryPlanVersionViewPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.writesEnabled.update(writesEnabled()))
        Q_EMIT writesEnabledChanged();
    // Depends on the store's isWriting and conflict as well as on the local flag, so it can change
    // with any store signal.
    if (m_published.canWrite.update(canWrite()))
        Q_EMIT canWriteChanged();
    if (m_published.planExpanded.update(planExpanded()))
        Q_EMIT planExpandedChanged();
    if (m_published.expandedMoment.update(expandedMomentText()))
        Q_EMIT expandedMomentChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.coverageText.update(coverageText()))
        Q_EMIT coverageTextChanged();
    if (m_published.toggleValueText.update(toggleValueText()))
        Q_EMIT toggleValueTextChanged();
    if (m_published.exclusionsButtonText.update(exclusionsButtonText()))
        Q_EMIT exclusionsButtonTextChanged();
    if (m_published.loadFailureText.update(loadFailureText()))
        Q_EMIT loadFailureTextChanged();
    if (m_published.refreshPlanText.update(refreshPlanText()))
        Q_EMIT refreshPlanTextChanged();
    if (m_published.unavailableText.update(unavailableText()))
        Q_EMIT unavailableTextChanged();
    if (m_published.noPlanText.update(noPlanText()))
        Q_EMIT noPlanTextChanged();
    if (m_published.savingText.update(savingText()))
        Q_EMIT savingTextChanged();
    if (m_published.statusText.update(statusText()))
        Q_EMIT statusTextChanged();
    if (m_published.exclusionsPresented.update(exclusionsPresented()))
        Q_EMIT exclusionsPresentedChanged();
    if (m_published.selectedDropReason.update(selectedDropReasonText()))
        Q_EMIT selectedDropReasonChanged();
    // Follows the groups as well as the user's choice, so a new journal can change it without a
    // press.
    if (m_published.selectedDropKey.update(selectedDropKey()))
        Q_EMIT selectedDropKeyChanged();
    if (m_published.journalTitleText.update(journalTitleText()))
        Q_EMIT journalTitleTextChanged();
    if (m_published.journalCountText.update(journalCountText()))
        Q_EMIT journalCountTextChanged();
    if (m_published.closeText.update(closeText()))
        Q_EMIT closeTextChanged();
    if (m_published.journalHintText.update(journalHintText()))
        Q_EMIT journalHintTextChanged();
    if (m_published.scopeNoteText.update(scopeNoteText()))
        Q_EMIT scopeNoteTextChanged();
    if (m_published.dropsFailureText.update(dropsFailureText()))
        Q_EMIT dropsFailureTextChanged();
    if (m_published.retryText.update(retryText()))
        Q_EMIT retryTextChanged();
    if (m_published.dropsUnavailableText.update(dropsUnavailableText()))
        Q_EMIT dropsUnavailableTextChanged();
    if (m_published.emptyJournalText.update(emptyJournalText()))
        Q_EMIT emptyJournalTextChanged();
    if (m_published.truncatedText.update(truncatedText()))
        Q_EMIT truncatedTextChanged();
    // Sent on every call, after the individual signals, so its listeners find the published values
    // up to date.
    Q_EMIT changed();
}

} // namespace tavlin
