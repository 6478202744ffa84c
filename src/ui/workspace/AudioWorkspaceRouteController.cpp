/*
 * Keeps the workspace's current stage together with who chose it, and tells listeners about stage
 * writes. The typed and the text setters all end in setSelectedStage, which stores and publishes,
 * while origin setters only store.
 */
#include "ui/workspace/AudioWorkspaceRouteController.h"

namespace tavlin {

AudioWorkspaceRouteController::AudioWorkspaceRouteController(QObject *parent) : QObject(parent)
{
}

void AudioWorkspaceRouteController::setSelectedStage(AudioWorkspaceStage stage)
{
    m_selectedStage = stage;
    publishChanges();
}

void AudioWorkspaceRouteController::selectExplicitly(AudioWorkspaceStage stage)
{
    m_selectionOrigin = SelectionOrigin::explicit_;
    setSelectedStage(stage);
}

void AudioWorkspaceRouteController::selectExplicitly(const QString &stage)
{
    if (const auto parsed = audioWorkspaceStageFromRawValue(stage))
        selectExplicitly(*parsed);
}

// Leaves the origin as it stands: a stage written here after a lifecycle move still reads as
// lifecycle until the origin is written as well.
void AudioWorkspaceRouteController::setSelectedStageRawValue(const QString &stage)
{
    if (const auto parsed = audioWorkspaceStageFromRawValue(stage))
        setSelectedStage(*parsed);
}

QString AudioWorkspaceRouteController::selectionOriginRawValue() const
{
    return rawValue(m_selectionOrigin);
}

void AudioWorkspaceRouteController::setSelectionOriginRawValue(const QString &origin)
{
    if (const auto parsed = selectionOriginFromRawValue(origin))
        m_selectionOrigin = *parsed;
}

QLatin1StringView rawValue(AudioWorkspaceRouteController::SelectionOrigin origin)
{
    switch (origin) {
    case AudioWorkspaceRouteController::SelectionOrigin::explicit_:
        return QLatin1StringView("explicit");
    case AudioWorkspaceRouteController::SelectionOrigin::lifecycle:
        return QLatin1StringView("lifecycle");
    }
    // Reached only by a value outside the two enumerators, such as a cast integer; it falls back
    // on the origin a new controller starts with.
    return QLatin1StringView("explicit");
}

std::optional<AudioWorkspaceRouteController::SelectionOrigin> selectionOriginFromRawValue(QStringView text)
{
    if (text == u"explicit")
        return AudioWorkspaceRouteController::SelectionOrigin::explicit_;
    if (text == u"lifecycle")
        return AudioWorkspaceRouteController::SelectionOrigin::lifecycle;
    return std::nullopt;
}

void AudioWorkspaceRouteController::publishChanges()
{
    if (m_published.selectedStage.update(selectedStageRawValue()))
        Q_EMIT selectedStageChanged();
    // Outside the check above, so choosing the current stage again still wakes listeners of
    // changed() while bindings on selectedStage stay quiet.
    Q_EMIT changed();
}

} // namespace tavlin
