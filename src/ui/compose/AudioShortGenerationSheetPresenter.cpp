/*
 * Keeps a ready-made presentation of the store for QML and carries the user's edits back to it.
 * Edits go to the store, whose changed signal leads to refresh; that rebuilds the whole
 * presentation and then notifies the properties that differ. Most getters read this snapshot,
 * while the direction is read from the store itself. appear and disappear bracket the time on
 * screen, and the store is reset when that time ends, by disappear or by destruction.
 */
#include "ui/compose/AudioShortGenerationSheetPresenter.h"

#include <QVariantMap>

#include <utility>

namespace tavlin {

AudioShortGenerationSheetPresenter::AudioShortGenerationSheetPresenter(AudioShortGenerationStore *store,
                                                                       TavlinPresentationLocale locale,
                                                                       QObject *parent)
    : QObject(parent), m_store(store), m_locale(locale)
{
    if (m_store)
        connect(m_store, &AudioShortGenerationStore::changed, this,
                &AudioShortGenerationSheetPresenter::refresh);
    // Fills the snapshot directly instead of calling refresh, so construction emits no signals.
    // Speaker names are not known yet and arrive through setSpeakerNames.
    m_shown = presentAudioShortGenerationSheet(m_store ? AudioShortGenerationSheetValues::of(*m_store)
                                                       : AudioShortGenerationSheetValues{},
                                               m_locale);
}

// Covers a sheet destroyed without disappear having been called. The store is disconnected before
// the reset so that a change it announces cannot run refresh on a presenter being torn down.
AudioShortGenerationSheetPresenter::~AudioShortGenerationSheetPresenter()
{
    if (m_isShown && m_store) {
        m_isShown = false;
        disconnect(m_store, nullptr, this, nullptr);
        m_store->reset();
    }
}

void AudioShortGenerationSheetPresenter::refresh()
{
    // Rebuilt from scratch each time, so no text of an earlier status or language can linger. The
    // snapshot is complete before the first signal, and a binding woken by one property reads
    // current values of the others.
    m_shown = presentAudioShortGenerationSheet(m_store ? AudioShortGenerationSheetValues::of(*m_store)
                                                       : AudioShortGenerationSheetValues{},
                                               m_locale, m_speakerNames);
    publishChanges();
}

void AudioShortGenerationSheetPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    // Equal names return early, which spares the rebuild and the changed signal that refresh
    // always ends with.
    if (m_speakerNames == names)
        return;
    m_speakerNames = std::move(names);
    refresh();
}

void AudioShortGenerationSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    refresh();
}

void AudioShortGenerationSheetPresenter::setLocaleRawValue(const QString &locale)
{
    // A raw value that names no known locale selects English rather than keeping the current
    // language.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QVariantList AudioShortGenerationSheetPresenter::speakers() const
{
    QVariantList list;
    // Each map also carries "label", the value setSpeakerExcluded expects back; "name" is for
    // display only.
    for (const AudioShortGenerationSpeakerToggle &toggle : m_shown.speakers)
        list.append(QVariantMap{{QStringLiteral("label"), toggle.label},
                                {QStringLiteral("name"), toggle.name},
                                {QStringLiteral("isOn"), toggle.isOn}});
    return list;
}

QString AudioShortGenerationSheetPresenter::direction() const
{
    // The presentation has no field for the typed text, so it comes straight from the store, and
    // is empty without one.
    return m_store ? m_store->direction() : QString();
}

void AudioShortGenerationSheetPresenter::setDirection(const QString &direction)
{
    // The same three conditions guard each edit: a store, a chosen moment and unlocked settings. A
    // late edit from the sheet is dropped silently.
    if (m_store && m_shown.showsSelection && !m_shown.locked)
        m_store->setDirection(direction);
}

// Text of spaces alone counts as nothing typed.
bool AudioShortGenerationSheetPresenter::hasTypedDirection() const
{
    // Once the sheet is locked the direction has gone with the request (or a Short exists).
    return m_shown.showsSelection && !m_shown.locked && !direction().trimmed().isEmpty();
}

void AudioShortGenerationSheetPresenter::moveDuration(double position)
{
    if (!m_store || !m_shown.showsSelection || m_shown.locked)
        return;
    // A position that is not a number leaves the stored duration as it was.
    if (const std::optional<qint64> seconds = audioShortDurationForSliderPosition(position))
        m_store->setDurationSeconds(*seconds);
}

void AudioShortGenerationSheetPresenter::setSpeakerExcluded(const QString &label, bool excluded)
{
    if (!m_store || !m_shown.showsSelection || m_shown.locked)
        return;
    // Only the selection's own speakers have toggles.
    if (!m_store->selection()->speakers.contains(label))
        return;
    // The set is edited as a copy and handed back whole. Excluding a speaker twice, or including
    // one who was not excluded, leaves it the same.
    QSet<QString> speakers = m_store->excludedSpeakers();
    if (excluded)
        speakers.insert(label);
    else
        speakers.remove(label);
    m_store->setExcludedSpeakers(std::move(speakers));
}

void AudioShortGenerationSheetPresenter::generate()
{
    // Asks the store and not the snapshot, so the answer is current at the moment of the click.
    // Nothing is started here; the receiver of the signal has to do that.
    if (m_store && m_store->canGenerate())
        Q_EMIT generateRequested();
}

void AudioShortGenerationSheetPresenter::close()
{
    // Only a request: the store is left alone until the sheet really leaves the screen.
    Q_EMIT closeRequested();
}

void AudioShortGenerationSheetPresenter::appear()
{
    m_isShown = true;
}

void AudioShortGenerationSheetPresenter::disappear()
{
    // The flag is cleared before the reset, so a second call, or the destructor later, finds the
    // sheet not shown and does not reset the store again.
    if (!std::exchange(m_isShown, false))
        return;
    if (m_store)
        m_store->reset();
}

// A property missing from this list would never notify its bindings, so a new one needs both a
// published value and an entry here.
void AudioShortGenerationSheetPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    if (m_published.primaryTitle.update(primaryTitle()))
        Q_EMIT primaryTitleChanged();
    if (m_published.primaryEnabled.update(primaryEnabled()))
        Q_EMIT primaryEnabledChanged();
    if (m_published.showsSelection.update(showsSelection()))
        Q_EMIT showsSelectionChanged();
    if (m_published.hasMomentSpeaker.update(hasMomentSpeaker()))
        Q_EMIT hasMomentSpeakerChanged();
    if (m_published.momentSpeaker.update(momentSpeaker()))
        Q_EMIT momentSpeakerChanged();
    if (m_published.momentText.update(momentText()))
        Q_EMIT momentTextChanged();
    if (m_published.locked.update(locked()))
        Q_EMIT lockedChanged();
    if (m_published.durationLabel.update(durationLabel()))
        Q_EMIT durationLabelChanged();
    if (m_published.durationValueText.update(durationValueText()))
        Q_EMIT durationValueTextChanged();
    if (m_published.durationAccessibilityLabel.update(durationAccessibilityLabel()))
        Q_EMIT durationAccessibilityLabelChanged();
    if (m_published.durationPosition.update(durationPosition()))
        Q_EMIT durationPositionChanged();
    if (m_published.showsSpeakers.update(showsSpeakers()))
        Q_EMIT showsSpeakersChanged();
    if (m_published.excludeHeading.update(excludeHeading()))
        Q_EMIT excludeHeadingChanged();
    // Compared as a whole list, so one switched toggle republishes all the speakers.
    if (m_published.speakers.update(speakers()))
        Q_EMIT speakersChanged();
    if (m_published.directionHeading.update(directionHeading()))
        Q_EMIT directionHeadingChanged();
    if (m_published.directionPlaceholder.update(directionPlaceholder()))
        Q_EMIT directionPlaceholderChanged();
    if (m_published.direction.update(direction()))
        Q_EMIT directionChanged();
    if (m_published.hasTypedDirection.update(hasTypedDirection()))
        Q_EMIT hasTypedDirectionChanged();
    if (m_published.showsProgress.update(showsProgress()))
        Q_EMIT showsProgressChanged();
    if (m_published.progressText.update(progressText()))
        Q_EMIT progressTextChanged();
    if (m_published.fragmentsText.update(fragmentsText()))
        Q_EMIT fragmentsTextChanged();
    if (m_published.cancelNote.update(cancelNote()))
        Q_EMIT cancelNoteChanged();
    if (m_published.noteText.update(noteText()))
        Q_EMIT noteTextChanged();
    // Sent after every refresh, even when no single property differed.
    Q_EMIT changed();
}

} // namespace tavlin
