/*
 * Applies the editor's toggles to a draft's pins, exclusions and speakers. Moments are matched by
 * pinValue; repeating a moment toggle undoes it, but pins or inclusions it cleared are not
 * restored.
 */
#include "content/ScenarioDraft.h"

namespace tavlin {

void ScenarioDraft::toggleOpeningPin(const ScenarioStandoutMoment &moment)
{
    if (pinnedOpening == moment.pinValue) {
        pinnedOpening.reset();
        return;
    }
    pinnedOpening = moment.pinValue;
    if (pinnedClosing == moment.pinValue)
        pinnedClosing.reset();
}

void ScenarioDraft::toggleClosingPin(const ScenarioStandoutMoment &moment)
{
    if (pinnedClosing == moment.pinValue) {
        pinnedClosing.reset();
        return;
    }
    pinnedClosing = moment.pinValue;
    if (pinnedOpening == moment.pinValue)
        pinnedOpening.reset();
}

void ScenarioDraft::toggleExcludedMoment(const ScenarioStandoutMoment &moment)
{
    // remove() returns true only if the moment was already excluded, so this one call both tests
    // and undoes.
    if (pinnedExclude.remove(moment.pinValue))
        return;
    pinnedExclude.insert(moment.pinValue);
    pinnedInclude.remove(moment.pinValue);
    if (pinnedOpening == moment.pinValue)
        pinnedOpening.reset();
    if (pinnedClosing == moment.pinValue)
        pinnedClosing.reset();
}

void ScenarioDraft::toggleSpeaker(const QString &speaker, bool exclude,
                                  const std::optional<ScenarioTranscriptContext> &context)
{
    if (!exclude) {
        selectedSpeakers.insert(speaker);
        return;
    }
    // Empty stands for everyone, so it is spelled out first: with A, B and C, excluding B leaves A
    // and C.
    if (selectedSpeakers.isEmpty() && context)
        selectedSpeakers = QSet<QString>(context->speakers.cbegin(), context->speakers.cend());
    selectedSpeakers.remove(speaker);
}

} // namespace tavlin
