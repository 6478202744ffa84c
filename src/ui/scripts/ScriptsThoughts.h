#pragma once

#include "ui/common/StageActionsRef.h"
#include "ui/generation/ScenarioGenerationThoughts.h"
#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsSource.h"

#include <QPointer>

namespace tavlin {

// The composer's thoughts as the scripts stage's generation dock shows them: read from the source,
// written through the actions while the source is alive. Without a source they are empty.
class ScriptsThoughts final : public ScenarioGenerationThoughts
{
    Q_OBJECT

public:
    ScriptsThoughts(ScriptsSource &source, StageActionsRef<ScriptsActions> actions,
                    QObject *parent = nullptr);

    ScenarioGenerationThoughtLifecycleState lifecycle() const override;
    void receive(const QStringList &notes, bool settle) override;
    void advance(qint64 milliseconds) override;
    void settleAndStop() override;

private:
    QPointer<ScriptsSource> m_source;
    StageActionsRef<ScriptsActions> m_actions;
};

} // namespace tavlin
