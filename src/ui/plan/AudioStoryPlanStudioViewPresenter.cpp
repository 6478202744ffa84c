/*
 * Turns the plan store's contents and the local panel state into row and search models and change
 * signals. Input arrives through setters, row closures or the store's changed signal, and nearly
 * all of it ends in refresh(), which rebuilds both models and then publishes whatever differs.
 * User actions that alter the plan don't touch the models: they queue a coroutine on the store,
 * and the result comes back through the store's changed signal. Local state is copied, edited and
 * handed to setState(), which refreshes when something differs. The store is held weakly, so each
 * path has to cope with it being null.
 */
#include "ui/plan/AudioStoryPlanStudioViewPresenter.h"

#include "ui/plan/AudioStoryPlanStudioSearch.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavlin {

AudioStoryPlanStudioViewPresenter::AudioStoryPlanStudioViewPresenter(AudioStoryPlanStudioStore *store,
                                                                     Configuration configuration,
                                                                     QObject *parent)
    : QObject(parent), m_store(store), m_fileID(configuration.fileID), m_locale(configuration.locale),
      m_segments(std::move(configuration.segments)), m_manualOnly(configuration.manualOnly),
      m_writesEnabled(configuration.writesEnabled), m_load(std::move(configuration.load)),
      m_save(std::move(configuration.save)), m_externallyManaged(configuration.externallyManaged),
      m_compactRows(configuration.compactRows), m_state(std::move(configuration.initialState))
{
    // The factories must be in place before the first refresh() below hands rows to the model.
    // They may capture this directly because m_rows is a member and dies with the presenter; the
    // closures they put into rows use a QPointer instead.
    m_rows.setFactories([this](const AudioStoryPlanStudioRow &row) { return nativeRow(row); },
                        [this](const AudioStoryPlanStudioRow &row) { return inclusionButton(row); });
    // Without a store the presenter still works and shows an empty plan. Passing this as the
    // context object ends the connection when the presenter is destroyed.
    if (m_store)
        connect(m_store, &AudioStoryPlanStudioStore::changed, this,
                &AudioStoryPlanStudioViewPresenter::refresh);
    // Fills the models and records the first published values, so the getters and both models
    // agree from the start.
    refresh();
}

AudioStoryPlanStudioViewPresenter::~AudioStoryPlanStudioViewPresenter()
{
    // Stops a bind and load started by resetForFile(). The store itself is not cancelled here;
    // disappear() does that when the store is self-managed.
    if (m_appearance)
        m_appearance->cancel();
}

void AudioStoryPlanStudioViewPresenter::setFileID(QUuid fileID)
{
    // The same file must not pass, because resetForFile() would close the open row and drop the
    // query.
    if (m_fileID == fileID)
        return;
    m_fileID = fileID;
    resetForFile();
}

// The segments feed both the plan rows and the moment search, so a change refreshes even when the
// store has not changed.
void AudioStoryPlanStudioViewPresenter::setSegments(QList<AudioTranscriptSegment> segments)
{
    if (m_segments == segments)
        return;
    m_segments = std::move(segments);
    refresh();
}

void AudioStoryPlanStudioViewPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    if (m_speakerNames == names)
        return;
    m_speakerNames = std::move(names);
    refresh();
}

// Manual-only mode empties the row list, hides the add row and with it the search, and makes
// editable() false. The store keeps its plan, so turning the mode off shows the rows again without
// a load.
void AudioStoryPlanStudioViewPresenter::setManualOnly(bool manualOnly)
{
    if (m_manualOnly == manualOnly)
        return;
    m_manualOnly = manualOnly;
    refresh();
}

void AudioStoryPlanStudioViewPresenter::setWritesEnabled(bool writesEnabled)
{
    if (m_writesEnabled == writesEnabled)
        return;
    m_writesEnabled = writesEnabled;
    refresh();
    // This runs after refresh(), so the view already shows the new editable state when the load
    // begins. An unresolved write holds the load back. Turning writes off starts nothing and
    // leaves running operations alone.
    if (writesEnabled && m_store && !m_store->hasPreview() && !m_store->isLoading() &&
        !m_store->unresolvedWrite())
        perform([load = m_load](AudioStoryPlanStudioStore &store, std::stop_token stop) -> QCoro::Task<void> {
            co_await store.load(load, stop);
        });
}

// No refresh is needed, as nothing displayed depends on these functions. Actions already handed to
// the store keep the copies they captured; the new functions apply from the next action on.
void AudioStoryPlanStudioViewPresenter::setFunctions(Load load, Save save)
{
    m_load = std::move(load);
    m_save = std::move(save);
}

// Row layout and narrow() both depend on this flag, so the rows are rebuilt and narrowChanged may
// follow.
void AudioStoryPlanStudioViewPresenter::setCompactRows(bool compactRows)
{
    if (m_compactRows == compactRows)
        return;
    m_compactRows = compactRows;
    refresh();
}

void AudioStoryPlanStudioViewPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    refresh();
}

void AudioStoryPlanStudioViewPresenter::setLocaleRawValue(const QString &locale)
{
    // An unknown locale string selects English; it does not keep the current locale.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioStoryPlanStudioViewPresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    refresh();
}

void AudioStoryPlanStudioViewPresenter::setThemeRawValue(const QString &theme)
{
    // An unknown theme string selects the light theme, even when the dark one is active.
    setTheme(themeFromRawValue(theme).value_or(TavlinTheme::light));
}

QColor AudioStoryPlanStudioViewPresenter::accentColor() const
{
    // Any theme other than dark gets the light value; bannerColor() follows the same rule.
    return m_theme == TavlinTheme::dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
}

QColor AudioStoryPlanStudioViewPresenter::bannerColor() const
{
    return m_theme == TavlinTheme::dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

// Takes no account of the theme, which is why its property can be CONSTANT and has no part in
// publishChanges().
QColor AudioStoryPlanStudioViewPresenter::destinationColor()
{
    return colorFromHex(u"#D97757");
}

QString AudioStoryPlanStudioViewPresenter::countText() const
{
    if (!m_store)
        return {};
    const QList<Item> items = m_store->items();
    if (items.isEmpty())
        return {};
    // The first number is the items in the plan, the second is all items: with five items of which
    // three are in the plan, the text is built from 3 and 5.
    return texts().inPlanCount(storyPlanInPlanItems(m_store->preview(), items).size(), items.size());
}

bool AudioStoryPlanStudioViewPresenter::busy() const
{
    // Covers loading and saving. A plan being built is reported through statusKind() instead.
    return m_store && (m_store->isLoading() || m_store->isSaving());
}

bool AudioStoryPlanStudioViewPresenter::editable() const
{
    return m_writesEnabled && m_store && m_store->canEdit() && !m_manualOnly && !m_store->conflicted();
}

// The reported width passes through a reduction against the previous one, so the stored width can
// differ from the argument. If the reduced value equals the stored one, setState() stops there and
// no rows are rebuilt.
void AudioStoryPlanStudioViewPresenter::setAvailableWidth(double width)
{
    if (m_state.availableWidth == width)
        return;
    AudioStoryPlanStudioState state = m_state;
    state.availableWidth = StoryPlanWidthPreference::reduce(state.availableWidth, width);
    setState(std::move(state));
}

// Checks the store, the preview and the preferences in that order; mode() relies on this before it
// dereferences all three. Editing need not be possible, so the control can show while editable()
// is false.
bool AudioStoryPlanStudioViewPresenter::showsModeControl() const
{
    return m_store && m_store->preview() && m_store->preview()->prefs;
}

QString AudioStoryPlanStudioViewPresenter::mode() const
{
    return showsModeControl() ? m_store->preview()->prefs->mode : QString();
}

// The order decides when several conditions hold: a failed store that is also building reports the
// failure. The last two kinds need a preview, so a status without one yields an empty string.
QString AudioStoryPlanStudioViewPresenter::statusKind() const
{
    if (!m_store)
        return {};
    if (m_store->failed() || m_store->conflicted())
        return u"failure"_s;
    if (m_store->isBuilding())
        return u"building"_s;
    const QString status = m_store->previewStatus();
    if (m_store->hasPreview() && status == AudioStoryPlanStudioStore::statusDisabled)
        return u"disabled"_s;
    if (m_store->hasPreview() && status == AudioStoryPlanStudioStore::statusTooShort)
        return u"tooShort"_s;
    return {};
}

QString AudioStoryPlanStudioViewPresenter::statusText() const
{
    const QString kind = statusKind();
    // A non-empty kind implies a store, so m_store needs no check here. A conflict is named before
    // an unresolved write, and the general load message is left for the remaining failures.
    if (kind == u"failure") {
        if (m_store->conflicted())
            return texts().conflicted;
        if (m_store->unresolvedWrite())
            return texts().unresolvedWrite;
        return texts().loadFailed;
    }
    if (kind == u"building")
        return texts().building;
    if (kind == u"disabled")
        return texts().disabled;
    if (kind == u"tooShort")
        return texts().tooShort;
    return {};
}

// Does not ask for editable(), so the row can be visible with its button disabled, for instance
// while the host disallows writes.
bool AudioStoryPlanStudioViewPresenter::showsAddRow() const
{
    return !m_manualOnly && m_store && m_store->hasPreview() &&
           m_store->previewStatus() == AudioStoryPlanStudioStore::statusReady;
}

bool AudioStoryPlanStudioViewPresenter::addMomentEnabled() const
{
    // This test has to come first, because the lines below read the preview and its preferences
    // without checking them.
    if (!editable())
        return false;
    const auto &prefs = m_store->preview()->prefs;
    // An absent list counts as zero added segments. The button stays enabled up to one below the
    // maximum and goes off when the count reaches it.
    const qsizetype added = prefs->addedSegmentIds ? prefs->addedSegmentIds->size() : 0;
    return added < AudioStoryPlanStudioStore::maxAddedSegments;
}

// Going through setState() reruns the search with the new text, provided the search is showing.
void AudioStoryPlanStudioViewPresenter::setQuery(const QString &query)
{
    if (m_state.query == query)
        return;
    AudioStoryPlanStudioState state = m_state;
    state.query = query;
    setState(std::move(state));
}

AudioStoryPlanNativeRow AudioStoryPlanStudioViewPresenter::nativeRow(const AudioStoryPlanStudioRow &row)
{
    const AudioStoryPlanStudioCatalog &catalog = texts();
    // Row closures can outlive the presenter in the view, so each holds this weak pointer and does
    // nothing once the presenter is gone.
    QPointer<AudioStoryPlanStudioViewPresenter> self(this);
    const Item item = row.item;
    // Captured when the row is built. The drag handlers compare it with the current drag owner to
    // recognise reports from rows laid out earlier.
    const QUuid owner = row.owner;

    AudioStoryPlanNativeRow native;
    native.identifier = row.identifier;
    native.title = row.accessibleTitle;
    native.owner = owner;
    native.fileID = row.fileID;
    native.segmentID = item.segmentId;
    native.dragEnabled = row.dragEnabled;
    // Reserves room for the badge in the drag preview; rows without a segment reserve none.
    native.previewTrailingWidth = row.hasSegment ? AudioStoryPlanStudioRowsModel::badgeTrailingWidth : 0;
    native.preview = audioStoryPlanStudioDragPreview(row);
    native.insertionAfter = row.insertionAfter;
    native.expanded = row.expanded;
    native.moveUpTitle = catalog.moveUpAction;
    native.moveDownTitle = catalog.moveDownAction;
    native.canMoveUp = row.canMoveUp;
    native.canMoveDown = row.canMoveDown;
    native.dragChanged = [self, owner, id = item.id](bool dragging) {
        if (self)
            self->dragChanged(owner, id, dragging);
    };
    native.destinationChanged = [self, owner, id = item.id](std::optional<bool> after) {
        if (self)
            self->destinationChanged(owner, id, after);
    };
    native.activate = [self, id = item.id] {
        if (self)
            self->activate(id);
    };
    // Moves and drops need the item itself for the store call, while the drag and expansion
    // handlers above get by with its id.
    native.move = [self, item](int offset) {
        if (self)
            self->move(item, offset);
    };
    native.dropped = [self, item](QUuid dragged, bool after) {
        if (self)
            self->drop(item, dragged, after);
    };
    return native;
}

AudioStoryPlanInclusionButton
AudioStoryPlanStudioViewPresenter::inclusionButton(const AudioStoryPlanStudioRow &row)
{
    AudioStoryPlanInclusionButton button;
    // A row without a segment gets a default button, with no identifier and no action set here.
    if (!row.hasSegment)
        return button;
    QPointer<AudioStoryPlanStudioViewPresenter> self(this);
    button.identifier = row.inclusionIdentifier;
    button.included = !row.removed;
    button.enabled = row.inclusionEnabled;
    button.label = row.inclusionLabel;
    button.action = [self, item = row.item] {
        if (self)
            self->toggleInclusion(item);
    };
    return button;
}

// Each appearance starts from the initial state and keeps just the measured width, so
// restoreState() has to come after this call to have a lasting effect.
void AudioStoryPlanStudioViewPresenter::appear()
{
    resetForFile();
}

void AudioStoryPlanStudioViewPresenter::disappear()
{
    if (m_appearance) {
        m_appearance->cancel();
        m_appearance.reset();
    }
    // An externally managed store may have work under way for the host, so it is cancelled only
    // when this presenter manages it.
    if (!m_externallyManaged && m_store)
        m_store->cancel();
    AudioStoryPlanStudioState state = m_state;
    // A drag cannot continue once the view is gone. The open row and the query stay in the state
    // until the next reset.
    state.draggedItem.reset();
    state.dropTarget.reset();
    setState(std::move(state));
}

// Not tied to editable(), so the plan can be reloaded after a conflict or while writes are off.
void AudioStoryPlanStudioViewPresenter::refreshPlan()
{
    perform([load = m_load](AudioStoryPlanStudioStore &store, std::stop_token stop) -> QCoro::Task<void> {
        co_await store.load(load, stop);
    });
}

void AudioStoryPlanStudioViewPresenter::setMode(const QString &mode)
{
    // Choosing the selected segment again is no change.
    if (!editable() || mode == this->mode())
        return;
    GeneratedAPI::StoryPlanPrefsUpdateRequest request;
    request.mode = mode;
    // The request and both functions are captured by value, so the action does not depend on the
    // presenter still existing when it runs.
    perform([request, load = m_load, save = m_save](AudioStoryPlanStudioStore &store,
                                                    std::stop_token stop) -> QCoro::Task<void> {
        co_await store.save(request, load, save, stop);
    });
}

void AudioStoryPlanStudioViewPresenter::toggleAdding()
{
    // Closing is subject to the same test as opening. The flag stays set while the add row is
    // hidden, so an open search returns when the row does.
    if (!showsAddRow() || !addMomentEnabled())
        return;
    AudioStoryPlanStudioState state = m_state;
    state.adding = !state.adding;
    setState(std::move(state));
}

void AudioStoryPlanStudioViewPresenter::moveItem(const QString &itemID, int offset)
{
    const auto row = std::find_if(m_rows.rows().cbegin(), m_rows.rows().cend(),
                                  [&](const AudioStoryPlanStudioRow &row) { return row.item.id == itemID; });
    // An id that is no longer listed is ignored. The sign of the offset picks the flag: -1 needs
    // canMoveUp, +1 needs canMoveDown.
    if (row == m_rows.rows().cend() || (offset < 0 ? !row->canMoveUp : !row->canMoveDown))
        return;
    move(row->item, offset);
}

void AudioStoryPlanStudioViewPresenter::addSegment(const QString &segmentID)
{
    const QUuid id = QUuid::fromString(segmentID);
    // Text that is not a UUID parses to a null id and is dropped here, before it can reach the
    // store.
    if (id.isNull() || !editable())
        return;
    add(id);
}

void AudioStoryPlanStudioViewPresenter::dragChanged(const QUuid &owner, const QString &itemID, bool dragging)
{
    if (owner != m_state.dragOwner)
        return;
    AudioStoryPlanStudioState state = m_state;
    if (dragging) {
        state.draggedItem = itemID;
    } else {
        // The end of a drag clears the target as well; otherwise the drop marker would stay on the
        // last row passed over.
        state.draggedItem.reset();
        state.dropTarget.reset();
    }
    setState(std::move(state));
}

void AudioStoryPlanStudioViewPresenter::destinationChanged(const QUuid &owner, const QString &itemID,
                                                           std::optional<bool> after)
{
    if (owner != m_state.dragOwner)
        return;
    AudioStoryPlanStudioState state = m_state;
    // A value means the drag is over this row, on the side it tells; no value means it has left.
    // Leaving clears the target only if it is still this row: if "b" reports entry before "a"
    // reports leaving, the target stays on "b".
    if (after)
        state.dropTarget = AudioStoryPlanDropTarget{itemID, *after};
    else if (state.dropTarget && state.dropTarget->itemID == itemID)
        state.dropTarget.reset();
    setState(std::move(state));
}

// At most one row is open. With "a" open, activating "b" closes "a" and opens "b"; activating "b"
// again leaves none open.
void AudioStoryPlanStudioViewPresenter::activate(const QString &itemID)
{
    AudioStoryPlanStudioState state = m_state;
    if (state.expandedItem == itemID)
        state.expandedItem.reset();
    else
        state.expandedItem = itemID;
    setState(std::move(state));
}

// Does not test the row's move flags itself. moveItem() tests them first, and a native row carries
// them next to the closure that calls this.
void AudioStoryPlanStudioViewPresenter::move(const Item &item, int offset)
{
    perform([item, offset, load = m_load, save = m_save](AudioStoryPlanStudioStore &store,
                                                         std::stop_token stop) -> QCoro::Task<void> {
        co_await store.move(item, offset, load, save, stop);
    });
}

void AudioStoryPlanStudioViewPresenter::drop(const Item &item, const QUuid &draggedSegment, bool after)
{
    // The target must have a segment, since the store places the dragged segment relative to the
    // target's segment id, which is dereferenced below.
    if (!editable() || !item.segmentId)
        return;
    perform([dragged = draggedSegment, target = *item.segmentId, after, load = m_load,
             save = m_save](AudioStoryPlanStudioStore &store, std::stop_token stop) -> QCoro::Task<void> {
        co_await store.move(dragged, target, after, load, save, stop);
    });
}

void AudioStoryPlanStudioViewPresenter::toggleInclusion(const Item &item)
{
    perform([item, load = m_load, save = m_save](AudioStoryPlanStudioStore &store,
                                                 std::stop_token stop) -> QCoro::Task<void> {
        co_await store.toggleRemoved(item, load, save, stop);
    });
}

void AudioStoryPlanStudioViewPresenter::add(const QUuid &segmentID)
{
    QPointer<AudioStoryPlanStudioViewPresenter> self(this);
    perform([self, segmentID, load = m_load, save = m_save](AudioStoryPlanStudioStore &store,
                                                            std::stop_token stop) -> QCoro::Task<void> {
        co_await store.add(segmentID, load, save, stop);
        // The presenter may have been destroyed while the add was awaited, so the pointer is
        // tested again before any member is used.
        if (!self)
            co_return;
        // The state is copied after the await, not before, so that changes made during the save,
        // such as another open row, are not overwritten.
        AudioStoryPlanStudioState state = self->m_state;
        state.adding = false;
        self->setState(std::move(state));
    });
}

void AudioStoryPlanStudioViewPresenter::resetForFile()
{
    // The previous bind and load must be stopped first, or it could go on working for the old file
    // beside the new task.
    if (m_appearance) {
        m_appearance->cancel();
        m_appearance.reset();
    }
    AudioStoryPlanStudioState state = AudioStoryPlanStudioState::initial();
    // The width belongs to the view and not to the file, so it survives the reset and narrow()
    // keeps its answer.
    state.availableWidth = m_state.availableWidth;
    setState(std::move(state));
    if (m_externallyManaged || !m_store)
        return;
    QPointer<AudioStoryPlanStudioStore> store = m_store;
    m_appearance =
        startNamedTask(std::nullopt, TaskPriority::userInitiated,
                       [store, fileID = m_fileID, load = m_load](std::stop_token stop) -> QCoro::Task<void> {
                           // A task cancelled before it gets to run must not bind the store, as
                           // that would point it back at a file already left. The store may also
                           // be gone by then.
                           if (!store || stop.stop_requested())
                               co_return;
                           // Binding comes before loading so that the load applies to this file;
                           // the id was captured when the task was made.
                           store->bind(fileID);
                           co_await store->load(load, stop);
                       });
}

// Without a store the action is discarded, so callers need no check of their own.
void AudioStoryPlanStudioViewPresenter::perform(AudioStoryPlanStudioStore::Action action)
{
    if (m_store)
        m_store->perform(std::move(action));
}

void AudioStoryPlanStudioViewPresenter::restoreState(AudioStoryPlanStudioState state)
{
    state.draggedItem.reset();
    state.dropTarget.reset();
    setState(std::move(state));
}

// After construction m_state is assigned nowhere else, which keeps the models and published values
// in step with it. Callers pass an edited copy, because the comparison needs the old state intact.
void AudioStoryPlanStudioViewPresenter::setState(AudioStoryPlanStudioState state)
{
    if (m_state == state)
        return;
    m_state = std::move(state);
    refresh();
}

void AudioStoryPlanStudioViewPresenter::refresh()
{
    AudioStoryPlanStudioRowsInput input;
    // Without a store the preview and items keep their defaults, and the search below then works
    // without a preview too.
    if (m_store) {
        input.preview = m_store->preview();
        input.items = m_store->items();
    }
    input.state = m_state;
    input.editable = editable();
    input.compactRows = m_compactRows;
    input.fileID = m_fileID;
    input.segments = m_segments;
    input.speakerNames = m_speakerNames;
    input.locale = m_locale;
    input.palette = palette();
    m_rows.setRows(m_manualOnly ? QList<AudioStoryPlanStudioRow>() : audioStoryPlanStudioRows(input));
    // Results are computed only while the search shows; closing it empties the model but leaves
    // the query in the state.
    m_results.setResults(showsSearch() ? audioStoryPlanSearchResults(m_segments, input.preview, m_state.query)
                                       : QList<AudioTranscriptSegment>());
    // Must come last: handlers of these signals may read the rows and results, which have to be
    // current by then.
    publishChanges();
}

// Each getter is compared with its last published value, so switching from light to dark emits the
// theme and both accent and banner signals but not localeChanged. A new property with a notify
// signal needs an entry here, or its bindings will not update.
void AudioStoryPlanStudioViewPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.infoForeground.update(infoForeground()))
        Q_EMIT infoForegroundChanged();
    if (m_published.infoBackground.update(infoBackground()))
        Q_EMIT infoBackgroundChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.bannerColor.update(bannerColor()))
        Q_EMIT bannerColorChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.countText.update(countText()))
        Q_EMIT countTextChanged();
    if (m_published.busy.update(busy()))
        Q_EMIT busyChanged();
    if (m_published.editable.update(editable()))
        Q_EMIT editableChanged();
    if (m_published.narrow.update(narrow()))
        Q_EMIT narrowChanged();
    if (m_published.availableWidth.update(availableWidth()))
        Q_EMIT availableWidthChanged();
    if (m_published.showsModeControl.update(showsModeControl()))
        Q_EMIT showsModeControlChanged();
    if (m_published.mode.update(mode()))
        Q_EMIT modeChanged();
    if (m_published.modeLabel.update(modeLabel()))
        Q_EMIT modeLabelChanged();
    if (m_published.modeHelp.update(modeHelp()))
        Q_EMIT modeHelpChanged();
    if (m_published.modeOffText.update(modeOffText()))
        Q_EMIT modeOffTextChanged();
    if (m_published.modeGuideText.update(modeGuideText()))
        Q_EMIT modeGuideTextChanged();
    if (m_published.modeStrictText.update(modeStrictText()))
        Q_EMIT modeStrictTextChanged();
    if (m_published.manualOnly.update(manualOnly()))
        Q_EMIT manualOnlyChanged();
    if (m_published.manualOnlyText.update(manualOnlyText()))
        Q_EMIT manualOnlyTextChanged();
    if (m_published.statusKind.update(statusKind()))
        Q_EMIT statusKindChanged();
    if (m_published.statusText.update(statusText()))
        Q_EMIT statusTextChanged();
    if (m_published.refreshText.update(refreshText()))
        Q_EMIT refreshTextChanged();
    if (m_published.showsAddRow.update(showsAddRow()))
        Q_EMIT showsAddRowChanged();
    if (m_published.hintText.update(hintText()))
        Q_EMIT hintTextChanged();
    if (m_published.addMomentText.update(addMomentText()))
        Q_EMIT addMomentTextChanged();
    if (m_published.addMomentEnabled.update(addMomentEnabled()))
        Q_EMIT addMomentEnabledChanged();
    if (m_published.showsSearch.update(showsSearch()))
        Q_EMIT showsSearchChanged();
    if (m_published.searchPlaceholder.update(searchPlaceholder()))
        Q_EMIT searchPlaceholderChanged();
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.moveUpText.update(moveUpText()))
        Q_EMIT moveUpTextChanged();
    if (m_published.moveDownText.update(moveDownText()))
        Q_EMIT moveDownTextChanged();
    if (m_published.moveHereText.update(moveHereText()))
        Q_EMIT moveHereTextChanged();
    // Emitted on every refresh, even when no property above differs, since rows or results may
    // have changed alone.
    Q_EMIT changed();
}

} // namespace tavlin
