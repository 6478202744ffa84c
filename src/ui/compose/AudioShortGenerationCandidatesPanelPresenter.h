#pragma once

#include "content/AudioShortGeneration.h"
#include "content/AudioSpeakerNames.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// One row of the Short candidates panel.
struct AudioShortCandidateRow
{
    qint64 id = 0;
    std::optional<QString> speaker; // none: no speaker line
    QString text;
    std::optional<QString> category; // none: no caption; an empty one shows an empty caption
    QString buttonTitle;
    QString identifier; // of the row's button

    bool operator==(const AudioShortCandidateRow &) const = default;
};

// Each candidate's speaker by her name.
QList<AudioShortCandidateRow> audioShortCandidateRows(const QList<AudioShortCandidate> &candidates,
                                                      TavlinPresentationLocale locale,
                                                      const AudioSpeakerNames &names = {});

// The compose stage's list of Short candidates, each with a button that chooses it.
class AudioShortGenerationCandidatesPanelPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the compose stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    // One map per row: "id", "hasSpeaker", "speaker", "text", "hasCategory", "category",
    // "buttonTitle", "identifier".
    Q_PROPERTY(QVariantList rows READ rowMaps NOTIFY rowsChanged)

public:
    AudioShortGenerationCandidatesPanelPresenter(QList<AudioShortCandidate> candidates,
                                                 TavlinPresentationLocale locale, bool isEnabled,
                                                 QObject *parent = nullptr);

    const QList<AudioShortCandidate> &candidates() const { return m_candidates; }
    void setCandidates(QList<AudioShortCandidate> candidates);
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    TavlinPresentationLocale locale() const { return m_locale; }
    void setLocale(TavlinPresentationLocale locale);
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    void setSpeakerNames(AudioSpeakerNames names);

    QList<AudioShortCandidateRow> rows() const
    {
        return audioShortCandidateRows(m_candidates, m_locale, m_speakerNames);
    }
    QVariantList rowMaps() const;

    // Announces the candidate of that id as selected while the panel is enabled.
    Q_INVOKABLE void select(qint64 id);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<bool> isEnabled;
        PublishedValue<QVariantList> rows;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void isEnabledChanged();
    void rowsChanged();
    void candidateSelected(const tavlin::AudioShortCandidate &candidate);

private:
    QList<AudioShortCandidate> m_candidates;
    TavlinPresentationLocale m_locale;
    bool m_isEnabled;
    AudioSpeakerNames m_speakerNames;
};

} // namespace tavlin
