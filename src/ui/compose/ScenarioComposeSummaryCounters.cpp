/*
 * Sums up the draft's choices as a row of short counters, each with the material tab it leads to.
 * A choice that is unset or empty adds no counter, so an untouched draft can give an empty list.
 * The order of the checks is the order of the row, and summaryCounterList keeps it when it turns
 * the counters into maps.
 */
#include "ui/compose/ScenarioComposeSummaryCounters.h"

#include "ui/compose/ScenarioComposeSectionTexts.h"

#include <QVariantMap>

namespace tavlin {

QList<ScenarioComposeSummaryCounter> composeSummaryCounters(const ScenarioComposeStageSnapshot &snapshot)
{
    using Tab = GeneratorMaterialTab;
    const ScenarioDraft &draft = snapshot.draft;
    const auto count = [](qsizetype n) { return QString::number(n); };
    QList<ScenarioComposeSummaryCounter> counters;
    if (!draft.selectedSpeakers.isEmpty())
        counters.append(
            {snapshot.texts().voicesIncluded + QStringLiteral(": ") + count(draft.selectedSpeakers.size()),
             Tab::speakers});
    if (draft.guaranteeSpeakers)
        counters.append({snapshot.texts().aLineForEverySpeaker, Tab::speakers});
    // One counter covers both lists and appears when either has entries, so the other may read 0:
    // two focus areas and no exclusions show 2 and 0. It carries no tab, because its target is the
    // fine-tuning card.
    if (!draft.focusAreas.isEmpty() || !draft.exclusions.isEmpty())
        counters.append({snapshot.texts().focus + QStringLiteral(": ") + count(draft.focusAreas.size()) +
                             QStringLiteral(" · ") + snapshot.texts().downplay + QStringLiteral(": ") +
                             count(draft.exclusions.size()),
                         std::nullopt});
    if (draft.primaryTheme)
        counters.append({*draft.primaryTheme, Tab::accents});
    if (!draft.pinnedInclude.isEmpty())
        counters.append({snapshot.texts().priority + QStringLiteral(": ") + count(draft.pinnedInclude.size()),
                         Tab::moments});
    if (!draft.pinnedExclude.isEmpty())
        counters.append(
            {snapshot.texts().excluded2 + QStringLiteral(": ") + count(draft.pinnedExclude.size()),
             Tab::moments});
    if (draft.useOnlyManualSelection)
        counters.append({snapshot.texts().onlySelectedMoments, Tab::moments});
    return counters;
}

QVariantList summaryCounterList(const QList<ScenarioComposeSummaryCounter> &counters)
{
    QVariantList list;
    // A counter without a tab gets the target "fineTuning", so no tab's raw value may be that same
    // string.
    for (const ScenarioComposeSummaryCounter &counter : counters)
        list.append(QVariantMap{{QStringLiteral("text"), counter.text},
                                {QStringLiteral("target"), counter.tab ? QString(rawValue(*counter.tab))
                                                                       : QStringLiteral("fineTuning")}});
    return list;
}

} // namespace tavlin
