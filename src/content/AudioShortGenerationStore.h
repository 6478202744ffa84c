#pragma once

#include "content/AudioShortGeneration.h"
#include "core/TaskLauncher.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The Short generation of one chosen moment at a time: the moment, the sheet's settings and the
// phase of the run. Main thread only; changed() follows every published change. `epoch` is
// replaced whenever running work must be disowned, so a late result of it changes nothing.
class AudioShortGenerationStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds WRITE setDurationSeconds NOTIFY changed)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY changed)

public:
    // The phase of the current run; idle while nothing runs.
    struct State
    {
        enum class Kind { idle };
        Kind kind = Kind::idle;

        friend bool operator==(const State &, const State &) = default;
    };

    explicit AudioShortGenerationStore(QObject *parent = nullptr);
    ~AudioShortGenerationStore() override;

    const std::optional<AudioShortGenerationSelection> &selection() const { return m_selection; }
    bool hasSelection() const { return m_selection.has_value(); }
    const State &state() const { return m_state; }
    const std::optional<QUuid> &completedStoryID() const { return m_completedStoryID; }
    qint64 receivedBeats() const { return m_receivedBeats; }
    qint64 durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(qint64 seconds);
    const QSet<QString> &excludedSpeakers() const { return m_excludedSpeakers; }
    void setExcludedSpeakers(QSet<QString> speakers);
    const QString &direction() const { return m_direction; }
    void setDirection(const QString &direction);
    QUuid epoch() const { return m_epoch; }

    // Disowns the running work and forgets the moment; the duration stays as the user left it.
    void reset();
    // Starts over on a moment. The selection is kept only when its candidate is one of the
    // candidates its own owner offers; the duration then follows the candidate's suggestion.
    void select(const AudioShortGenerationSelection &selection);

Q_SIGNALS:
    void changed();

private:
    std::optional<AudioShortGenerationSelection> m_selection;
    State m_state;
    std::optional<QUuid> m_completedStoryID;
    qint64 m_receivedBeats = 0;
    qint64 m_durationSeconds = AudioShortCandidate::defaultDuration;
    QSet<QString> m_excludedSpeakers;
    QString m_direction;
    QUuid m_epoch = QUuid::createUuid();
    TaskHandle m_task;
};

} // namespace tavlin
