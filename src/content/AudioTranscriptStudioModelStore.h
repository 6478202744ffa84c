#pragma once

#include "content/AudioTranscript.h"
#include "content/AudioTranscriptStudioModel.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace tavlin {

// Keeps the studio model of one transcript stage and rebuilds it only when its input really changes, so
// the stage may call update() on every refresh. Main thread only.
class AudioTranscriptStudioModelStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qsizetype buildCount READ buildCount NOTIFY modelChanged)

public:
    struct Input
    {
        AudioTranscript transcript;
        std::optional<QUuid> expectedFileID;
        std::optional<double> fallbackDuration; // only when the transcript declares no duration

        friend bool operator==(const Input &, const Input &) = default;
    };

    explicit AudioTranscriptStudioModelStore(QObject *parent = nullptr);

    // Builds and publishes a new model unless the input equals the previous one; true when it built.
    bool update(const AudioTranscript &transcript, const std::optional<QUuid> &expectedFileID,
                std::optional<double> fallbackDuration);

    const std::optional<AudioTranscriptStudioModel> &model() const { return m_model; }
    qsizetype buildCount() const { return m_buildCount; }
    const std::optional<Input> &input() const { return m_input; }

Q_SIGNALS:
    void modelChanged();

private:
    std::optional<AudioTranscriptStudioModel> m_model;
    qsizetype m_buildCount = 0;
    std::optional<Input> m_input;
};

} // namespace tavlin
