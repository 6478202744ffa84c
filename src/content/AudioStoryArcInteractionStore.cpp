/*
 * Keeps the latest beat reported by each hover or focus source and derives one highlighted beat
 * from them by a fixed precedence. setInteraction, clearSources and pruneSources write the sources
 * and recompute at once, while setSource leaves the recompute to its caller. followArcDetailState
 * ties this to the arc model store: the model is updated first, and a rebuilt model then decides
 * which sources and which selection survive.
 */
#include "content/AudioStoryArcInteractionStore.h"

#include "content/AudioStoryArcModelStore.h"

#include <array>

namespace tavlin {

namespace {

using Slot = AudioStoryArcInteractionStore::Slot;

constexpr std::array slotOrder{Slot::chartHover, Slot::chartFocus, Slot::rowHover, Slot::rowControlHover,
                               Slot::rowControlFocus};

// The pointer before the keyboard, and within each the beat list before the chart.
constexpr std::array highlightPrecedence{Slot::rowHover, Slot::rowControlHover, Slot::chartHover,
                                         Slot::rowControlFocus, Slot::chartFocus};

} // namespace

AudioStoryArcInteractionStore::AudioStoryArcInteractionStore(QObject *parent) : QObject(parent)
{
}

std::optional<QUuid> &AudioStoryArcInteractionStore::slotRef(Slot slot)
{
    switch (slot) {
    case Slot::chartHover:
        return m_chartHover;
    case Slot::chartFocus:
        return m_chartFocus;
    case Slot::rowHover:
        return m_rowHover;
    case Slot::rowControlHover:
        return m_rowControlHover;
    case Slot::rowControlFocus:
        return m_rowControlFocus;
    }
    Q_UNREACHABLE();
    return m_chartHover;
}

const std::optional<QUuid> &AudioStoryArcInteractionStore::source(Slot slot) const
{
    // The cast lets reads share the switch in slotRef, which itself modifies nothing; the result
    // leaves here as const again.
    return const_cast<AudioStoryArcInteractionStore *>(this)->slotRef(slot);
}

void AudioStoryArcInteractionStore::setSource(Slot slot, const std::optional<QUuid> &beatID)
{
    slotRef(slot) = beatID;
}

QString AudioStoryArcInteractionStore::highlightedBeatText() const
{
    return m_highlightedBeatID ? m_highlightedBeatID->toString(QUuid::WithoutBraces).toUpper() : QString();
}

void AudioStoryArcInteractionStore::updateHighlightedBeat()
{
    std::optional<QUuid> highlight;
    // The first filled slot wins: with only rowHover on A and chartFocus on B the highlight is A,
    // and B shows once rowHover empties.
    for (Slot slot : highlightPrecedence) {
        if (const std::optional<QUuid> &beatID = source(slot)) {
            highlight = beatID;
            break;
        }
    }
    if (highlight == m_highlightedBeatID)
        return;
    m_highlightedBeatID = highlight;
    Q_EMIT highlightedBeatIDChanged();
}

void AudioStoryArcInteractionStore::setInteraction(Slot slot, const QUuid &beatID, bool isActive)
{
    std::optional<QUuid> &held = slotRef(slot);
    if (isActive)
        held = beatID;
    else if (held == beatID)
        held.reset();
    updateHighlightedBeat();
}

void AudioStoryArcInteractionStore::clearSources()
{
    // Recomputing after each slot can publish an intermediate highlight: with rowHover on A and
    // rowControlFocus on B, emptying rowHover announces B, then emptying rowControlFocus announces
    // none.
    for (Slot slot : slotOrder) {
        slotRef(slot).reset();
        updateHighlightedBeat();
    }
}

void AudioStoryArcInteractionStore::pruneSources(const AudioStoryArcModel &model)
{
    for (Slot slot : slotOrder) {
        std::optional<QUuid> &held = slotRef(slot);
        held = model.validBeatID(held);
        updateHighlightedBeat();
    }
}

std::optional<QUuid> followArcDetailState(AudioStoryArcModelStore &models,
                                          AudioStoryArcInteractionStore &interaction,
                                          const std::optional<QUuid> &selectedBeatID,
                                          const AudioStoryDetailState &detailState,
                                          const std::optional<QUuid> &expectedFileID)
{
    if (detailState.kind != AudioStoryDetailState::Kind::loaded || !detailState.detail) {
        models.clear();
        interaction.clearSources();
        return std::nullopt;
    }
    // An unchanged input makes update return false, which leaves hover, focus and selection
    // exactly as they were.
    if (!models.update(*detailState.detail, expectedFileID) || !models.model())
        return selectedBeatID;
    // pruneSources can emit in the middle of its loop; working on a copy keeps the model readable
    // even if a connected slot clears or rebuilds the store.
    const AudioStoryArcModel model = *models.model();
    const std::optional<QUuid> selection = model.labelBeatID(selectedBeatID);
    interaction.pruneSources(model);
    return selection;
}

} // namespace tavlin
