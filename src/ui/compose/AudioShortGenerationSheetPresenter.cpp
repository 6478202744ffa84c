#include "ui/compose/AudioShortGenerationSheetPresenter.h"

#include <QVariantMap>

#include <utility>

namespace tavlin {

AudioShortGenerationSheetPresenter::AudioShortGenerationSheetPresenter(AudioShortGenerationStore *store,
                                                                       TavlinPresentationLocale locale,
                                                                       Action generate, Action close,
                                                                       QObject *parent)
    : QObject(parent), m_store(store), m_locale(locale), m_generate(std::move(generate)),
      m_close(std::move(close))
{
    if (m_store)
        connect(m_store, &AudioShortGenerationStore::changed, this,
                &AudioShortGenerationSheetPresenter::refresh);
    m_shown = presentAudioShortGenerationSheet(m_store ? AudioShortGenerationSheetValues::of(*m_store)
                                                       : AudioShortGenerationSheetValues{},
                                               m_locale);
}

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
    m_shown = presentAudioShortGenerationSheet(m_store ? AudioShortGenerationSheetValues::of(*m_store)
                                                       : AudioShortGenerationSheetValues{},
                                               m_locale);
    Q_EMIT changed();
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
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QVariantList AudioShortGenerationSheetPresenter::speakers() const
{
    QVariantList list;
    for (const AudioShortGenerationSpeakerToggle &toggle : m_shown.speakers)
        list.append(
            QVariantMap{{QStringLiteral("name"), toggle.name}, {QStringLiteral("isOn"), toggle.isOn}});
    return list;
}

QString AudioShortGenerationSheetPresenter::direction() const
{
    return m_store ? m_store->direction() : QString();
}

void AudioShortGenerationSheetPresenter::setDirection(const QString &direction)
{
    if (m_store && m_shown.showsSelection && !m_shown.locked)
        m_store->setDirection(direction);
}

bool AudioShortGenerationSheetPresenter::hasTypedDirection() const
{
    // Once the sheet is locked the direction has gone with the request (or a Short exists).
    return m_shown.showsSelection && !m_shown.locked && !direction().trimmed().isEmpty();
}

void AudioShortGenerationSheetPresenter::moveDuration(double position)
{
    if (!m_store || !m_shown.showsSelection || m_shown.locked)
        return;
    if (const std::optional<qint64> seconds = audioShortDurationForSliderPosition(position))
        m_store->setDurationSeconds(*seconds);
}

void AudioShortGenerationSheetPresenter::setSpeakerExcluded(const QString &name, bool excluded)
{
    if (!m_store || !m_shown.showsSelection || m_shown.locked)
        return;
    // Only the selection's own speakers have toggles.
    if (!m_store->selection()->speakers.contains(name))
        return;
    QSet<QString> speakers = m_store->excludedSpeakers();
    if (excluded)
        speakers.insert(name);
    else
        speakers.remove(name);
    m_store->setExcludedSpeakers(std::move(speakers));
}

void AudioShortGenerationSheetPresenter::generate()
{
    if (m_store && m_store->canGenerate() && m_generate)
        m_generate();
}

void AudioShortGenerationSheetPresenter::close()
{
    if (m_close)
        m_close();
}

void AudioShortGenerationSheetPresenter::appear()
{
    m_isShown = true;
}

void AudioShortGenerationSheetPresenter::disappear()
{
    if (!std::exchange(m_isShown, false))
        return;
    if (m_store)
        m_store->reset();
}

} // namespace tavlin
