#include "ui/compose/ScenarioComposeSummaryCounters.h"

#include <QVariantMap>

namespace tavlin {

QList<ScenarioComposeSummaryCounter> composeSummaryCounters(const ScenarioComposeStageSnapshot &snapshot)
{
    using Tab = GeneratorMaterialTab;
    const ScenarioDraft &draft = snapshot.draft;
    const auto count = [](qsizetype n) { return QString::number(n); };
    QList<ScenarioComposeSummaryCounter> counters;
    if (!draft.selectedSpeakers.isEmpty())
        counters.append({snapshot.text(u"Voices included", u"Голосов включено") + QStringLiteral(": ") +
                             count(draft.selectedSpeakers.size()),
                         Tab::speakers});
    if (draft.guaranteeSpeakers)
        counters.append(
            {snapshot.text(u"A line for every speaker", u"Каждому спикеру — реплика"), Tab::speakers});
    if (!draft.focusAreas.isEmpty() || !draft.exclusions.isEmpty())
        counters.append({snapshot.text(u"Focus", u"Фокус") + QStringLiteral(": ") +
                             count(draft.focusAreas.size()) + QStringLiteral(" · ") +
                             snapshot.text(u"Downplay", u"Приглушить") + QStringLiteral(": ") +
                             count(draft.exclusions.size()),
                         std::nullopt});
    if (draft.primaryTheme)
        counters.append({*draft.primaryTheme, Tab::accents});
    if (!draft.pinnedInclude.isEmpty())
        counters.append({snapshot.text(u"Priority", u"Приоритет") + QStringLiteral(": ") +
                             count(draft.pinnedInclude.size()),
                         Tab::moments});
    if (!draft.pinnedExclude.isEmpty())
        counters.append({snapshot.text(u"Excluded", u"Исключено") + QStringLiteral(": ") +
                             count(draft.pinnedExclude.size()),
                         Tab::moments});
    if (draft.useOnlyManualSelection)
        counters.append({snapshot.text(u"Only selected moments", u"Только выбранные моменты"), Tab::moments});
    return counters;
}

QVariantList summaryCounterList(const QList<ScenarioComposeSummaryCounter> &counters)
{
    QVariantList list;
    for (const ScenarioComposeSummaryCounter &counter : counters)
        list.append(QVariantMap{{QStringLiteral("text"), counter.text},
                                {QStringLiteral("target"), counter.tab ? QString(rawValue(*counter.tab))
                                                                       : QStringLiteral("fineTuning")}});
    return list;
}

} // namespace tavlin
