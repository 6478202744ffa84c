/*
 * Turns the candidates, locale and speaker names into rows for the panel and reports which
 * candidate was chosen. Each setter ignores an equal value, stores a new one and ends in
 * publishChanges(), which sends the property signals that apply and then changed(). Rows are built
 * afresh on each read and not cached, so they match the current state.
 */
#include "ui/compose/AudioShortGenerationCandidatesPanelPresenter.h"

#include "ui/compose/AudioShortGenerationSheetCatalog.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QVariantMap>

namespace tavlin {

QList<AudioShortCandidateRow> audioShortCandidateRows(const QList<AudioShortCandidate> &candidates,
                                                      TavlinPresentationLocale locale,
                                                      const AudioSpeakerNames &names)
{
    const QString title = AudioShortGenerationSheetCatalog::catalog(locale).title;
    QList<AudioShortCandidateRow> rows;
    rows.reserve(candidates.size());
    // A missing category stays nullopt, which is distinct from an empty label. The identifier ends
    // in the candidate's id, so id 7 gives "audio-short-candidate-7".
    for (const AudioShortCandidate &candidate : candidates)
        rows.append({candidate.id, names.name(candidate.speaker), candidate.text,
                     candidate.category ? std::optional(shortCategoryLabel(*candidate.category, locale))
                                        : std::nullopt,
                     title, QStringLiteral("audio-short-candidate-") + QString::number(candidate.id)});
    return rows;
}

AudioShortGenerationCandidatesPanelPresenter::AudioShortGenerationCandidatesPanelPresenter(
    QList<AudioShortCandidate> candidates, TavlinPresentationLocale locale, bool isEnabled, QObject *parent)
    : QObject(parent), m_candidates(std::move(candidates)), m_locale(locale), m_isEnabled(isEnabled)
{
}

void AudioShortGenerationCandidatesPanelPresenter::setCandidates(QList<AudioShortCandidate> candidates)
{
    if (m_candidates == candidates)
        return;
    m_candidates = std::move(candidates);
    publishChanges();
}

void AudioShortGenerationCandidatesPanelPresenter::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    publishChanges();
}

void AudioShortGenerationCandidatesPanelPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    publishChanges();
}

void AudioShortGenerationCandidatesPanelPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    if (m_speakerNames == names)
        return;
    m_speakerNames = std::move(names);
    // The names have no property of their own; they reach the view through the rows, which are
    // compared again here.
    publishChanges();
}

void AudioShortGenerationCandidatesPanelPresenter::setLocaleRawValue(const QString &locale)
{
    // An unrecognised locale name selects English and does not leave the previous locale in place.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QVariantList AudioShortGenerationCandidatesPanelPresenter::rowMaps() const
{
    // Each optional is split into a flag and a plain string, because the string alone could not
    // tell a missing category from an empty one: both give "", but hasCategory is false for the
    // first and true for the second.
    QVariantList maps;
    for (const AudioShortCandidateRow &row : rows())
        maps.append(QVariantMap{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("hasSpeaker"), row.speaker.has_value()},
            {QStringLiteral("speaker"), row.speaker.value_or(QString())},
            {QStringLiteral("text"), row.text},
            {QStringLiteral("hasCategory"), row.category.has_value()},
            {QStringLiteral("category"), row.category.value_or(QString())},
            {QStringLiteral("buttonTitle"), row.buttonTitle},
            {QStringLiteral("identifier"), row.identifier},
        });
    return maps;
}

void AudioShortGenerationCandidatesPanelPresenter::select(qint64 id)
{
    if (!m_isEnabled)
        return;
    // An id that matches no candidate emits nothing, and if an id occurs twice the first candidate
    // wins.
    for (const AudioShortCandidate &candidate : std::as_const(m_candidates)) {
        if (candidate.id == id) {
            const AudioShortCandidate chosen = candidate; // a receiver may replace the candidates
            Q_EMIT candidateSelected(chosen);
            return;
        }
    }
}

void AudioShortGenerationCandidatesPanelPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.isEnabled.update(isEnabled()))
        Q_EMIT isEnabledChanged();
    // The finished maps are compared, not the inputs, so a locale change that alters a title or
    // label also announces the rows.
    if (m_published.rows.update(rowMaps()))
        Q_EMIT rowsChanged();
    Q_EMIT changed();
}

} // namespace tavlin
