#pragma once

#include "content/AudioStoryArcModel.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

class AudioStoryArcModelStore;
struct AudioStoryDetailState;

// Hover and keyboard focus over the arc chart and the beat rows, reduced to the one highlighted beat
// that both places show. Selection is not kept here: hover and focus never change it. Main thread only.
class AudioStoryArcInteractionStore : public QObject
{
    Q_OBJECT
    // The highlight as upper-case UUID text; empty when no beat is highlighted.
    Q_PROPERTY(QString highlightedBeatText READ highlightedBeatText NOTIFY highlightedBeatIDChanged)

public:
    // The five sources, in the order they are cleared and pruned.
    enum class Slot { chartHover, chartFocus, rowHover, rowControlHover, rowControlFocus };
    Q_ENUM(Slot)

    explicit AudioStoryArcInteractionStore(QObject *parent = nullptr);

    // Plain stored sources: writing one announces nothing until updateHighlightedBeat() runs.
    const std::optional<QUuid> &source(Slot slot) const;
    void setSource(Slot slot, const std::optional<QUuid> &beatID);

    const std::optional<QUuid> &chartHover() const { return m_chartHover; }
    const std::optional<QUuid> &chartFocus() const { return m_chartFocus; }
    const std::optional<QUuid> &rowHover() const { return m_rowHover; }
    const std::optional<QUuid> &rowControlHover() const { return m_rowControlHover; }
    const std::optional<QUuid> &rowControlFocus() const { return m_rowControlFocus; }

    const std::optional<QUuid> &highlightedBeatID() const { return m_highlightedBeatID; }
    QString highlightedBeatText() const;

    // Derives the highlight from the sources and publishes it only when it changed.
    void updateHighlightedBeat();

    // A hover or focus event of one beat: activation takes the slot; deactivation empties it only while
    // it still holds that beat, so a late exit of the previous beat leaves the new one in place.
    void setInteraction(Slot slot, const QUuid &beatID, bool isActive);

    // Empties every source, one at a time in slot order.
    void clearSources();

    // After the arc model was rebuilt: keeps each source, in slot order, only while the model is ready
    // and still shows its beat.
    void pruneSources(const AudioStoryArcModel &model);

Q_SIGNALS:
    void highlightedBeatIDChanged();

private:
    std::optional<QUuid> &slotRef(Slot slot);

    std::optional<QUuid> m_chartHover;
    std::optional<QUuid> m_chartFocus;
    std::optional<QUuid> m_rowHover;
    std::optional<QUuid> m_rowControlHover;
    std::optional<QUuid> m_rowControlFocus;
    std::optional<QUuid> m_highlightedBeatID;
};

// What the scripts stage does with its arc stores when the shown story detail state changes. Loaded:
// updates the arc model and, when that rebuilt it, moves the selection to the new model's label beat
// (keeping the old one while the model still shows it) and prunes the sources. Any other state: clears
// the arc model, the selection and every source. Returns the selection to keep.
std::optional<QUuid> followArcDetailState(AudioStoryArcModelStore &models,
                                          AudioStoryArcInteractionStore &interaction,
                                          const std::optional<QUuid> &selectedBeatID,
                                          const AudioStoryDetailState &detailState,
                                          const std::optional<QUuid> &expectedFileID);

} // namespace tavlin
