#pragma once

#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavlin {

// One counter under the parameters card: a setting that departs from its default, and where
// pressing it leads.
struct ScenarioComposeSummaryCounter
{
    QString text;
    // The material tab it reveals; none: it opens the fine-tuning card.
    std::optional<GeneratorMaterialTab> tab;

    bool operator==(const ScenarioComposeSummaryCounter &) const = default;
};

QList<ScenarioComposeSummaryCounter> composeSummaryCounters(const ScenarioComposeStageSnapshot &snapshot);
// "text" and "target" (a tab's raw value, or "fineTuning").
QVariantList summaryCounterList(const QList<ScenarioComposeSummaryCounter> &counters);

} // namespace tavlin
