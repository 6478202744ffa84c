#pragma once

#include "content/AppModelContentStates.h"
#include "content/AudioStoryArcModel.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace tavlin {

// Keeps the arc model of the selected story version and rebuilds it only when its input changes by
// value, so the stage may call update() on every refresh. Main thread only.
class AudioStoryArcModelStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qsizetype buildCount READ buildCount NOTIFY modelChanged)

public:
    struct Input
    {
        AudioStoryDetail story;
        std::optional<QUuid> expectedFileID;

        bool operator==(const Input &) const = default;
    };

    // Builds at once when the detail state is loaded; otherwise starts without a model.
    explicit AudioStoryArcModelStore(const AudioStoryDetailState &detailState,
                                     const std::optional<QUuid> &expectedFileID, QObject *parent = nullptr);

    // Builds and publishes a new model unless the input equals the previous one; true when it built.
    bool update(const AudioStoryDetail &story, const std::optional<QUuid> &expectedFileID);

    // Forgets model and input, so the next update rebuilds whatever it is given.
    void clear();

    const std::optional<AudioStoryArcModel> &model() const { return m_model; }
    const std::optional<Input> &input() const { return m_input; }
    qsizetype buildCount() const { return m_buildCount; }

Q_SIGNALS:
    void modelChanged();

private:
    std::optional<AudioStoryArcModel> m_model;
    std::optional<Input> m_input;
    qsizetype m_buildCount = 0;
};

} // namespace tavlin
