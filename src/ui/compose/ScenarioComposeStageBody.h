#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinStudioCatalog.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlin {

// The card the compose stage shows in place of the story settings: the stage's name, why the
// generator cannot be used now, a progress indicator while something is being checked, and the
// way forward the case allows.
struct ScenarioComposeAvailabilityPanel
{
    QString title;
    QString message;
    bool showsProgress = false;
    bool showsOpenTranscript = false;
    bool showsRetry = false;   // asks the service about the generator again
    bool showsRecheck = false; // evaluates the local approval again
    QString transcriptTitle;
    QString retryTitle;
    QString recheckTitle;

    bool operator==(const ScenarioComposeAvailabilityPanel &) const = default;
    QVariantMap toVariant() const;
};

// What the compose stage shows, decided in a fixed order: the local approval wins over
// everything, then a pending or loading generator, a missing approved sync or selection, the
// workflow's prerequisite, any other blocked generator, and a generator that cannot execute;
// only when all of them are clear the story settings themselves.
struct ScenarioComposeStageBody
{
    enum class Kind { localApproval, availability, stage };

    Kind kind = Kind::stage;
    std::optional<ScenarioComposeAvailabilityPanel> panel; // every kind but stage

    bool operator==(const ScenarioComposeStageBody &) const = default;
};

// The availability notice's text for the generator's capability, and whether a progress
// indicator goes beside it.
struct ScenarioGeneratorAvailabilityStatus
{
    QString message;
    bool showsProgress = false;

    bool operator==(const ScenarioGeneratorAvailabilityStatus &) const = default;
};

ScenarioGeneratorAvailabilityStatus
generatorAvailabilityStatus(const ProjectMaterialsGeneratorProjection &projection,
                            const TavlinStudioCatalog &strings);

// The local approval's panel; none while nothing is to approve.
std::optional<ScenarioComposeAvailabilityPanel>
generatorAvailabilityPanel(const ProjectMaterialsGeneratorLocalApproval &localApproval,
                           TavlinPresentationLocale locale);

// The availability panel. The open-transcript button shows when asked for, and otherwise
// whenever the transcript offers an approval and nothing is pending or loading.
ScenarioComposeAvailabilityPanel
composeAvailabilityPanel(const QString &message, bool showsProgress, bool offersTranscript, bool offersRetry,
                         const ProjectMaterialsGeneratorProjection &projection,
                         TavlinPresentationLocale locale);

ScenarioComposeStageBody composeStageBody(const AudioWorkspaceSnapshot &snapshot,
                                          TavlinPresentationLocale locale);

} // namespace tavlin
