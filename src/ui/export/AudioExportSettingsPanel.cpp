/*
 * Builds the values the export settings panel shows and carries the user's choices back. The
 * presentation is computed afresh from the stage values; the choices go through the stage context,
 * which updates the shared state or the presentation owner before the settings are saved. Choosing
 * an editor and choosing a rate both end in saveExportSettings, which fills in whichever of the
 * two was not given.
 */
#include "ui/export/AudioExportSettingsPanel.h"

#include "ui/export/AudioExportAvailability.h"
#include "ui/export/AudioExportSettingsResolution.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavlin {

QString formatFrameRate(double value)
{
    // Whole values are printed from here; the bound keeps the cast to qint64 in range, and NaN and
    // infinity never reach it.
    if (std::isfinite(value) && std::abs(value) < 9.0e15) {
        const double rounded = std::trunc(value + std::copysign(0.49999999999999994, value));
        if (rounded == value)
            return QString::number(qint64(rounded));
    }
    QString text = QString::asprintf("%.3f", value);
    static const QRegularExpression trailingZeros(QStringLiteral("0+$"));
    static const QRegularExpression trailingPoint(QStringLiteral("\\.$"));
    // Zeros go before the point: 24.0001 prints as "24.000", becomes "24." and then "24". The
    // point also stops the match, so "100.000" gives "100" and not "1".
    text.remove(trailingZeros);
    text.remove(trailingPoint);
    return text;
}

QString exportBufferLabel(double value, const TavlinExportCatalog &catalog)
{
    if (value == 0)
        return catalog.off;
    return formatFrameRate(value) + u' ' + catalog.secondsShort;
}

AudioExportSettingsPanelPresentation exportSettingsPanel(const AudioExportStageValues &values,
                                                         const TavlinExportCatalog &catalog, bool russian,
                                                         TavlinTheme theme)
{
    AudioExportSettingsPanelPresentation panel;
    panel.selectSoftware = catalog.selectSoftware;
    // Loading is tested first, so the request to choose an editor appears only when the project's
    // settings need no resolving.
    if (values.settingsResolution.needsResolution(values.selectedProjectID)) {
        panel.statusIdentifier = QStringLiteral("audio-export-settings-loading");
        panel.statusText = catalog.loadingSettings;
        panel.statusIsLoading = true;
    } else if (values.requiresExplicitSelection()) {
        panel.statusIdentifier = QStringLiteral("audio-export-selection-required");
        panel.statusText = catalog.selectSoftwareDescription;
    }
    for (const TimelineDeliveryTarget target : exportTargetCardOrder)
        panel.targetCards.append(QVariant::fromValue(exportTargetCard(values, target, catalog, theme)));

    panel.settingsEnabled = canPrepareExport(values);
    panel.frameRateLabel = catalog.frameRate;
    const ExportFrameRate rate = resolvedExportFrameRate(values);
    for (std::size_t i = 0; i < standardExportFrameRates.size(); ++i) {
        panel.frameRateOptions.append(formatFrameRate(standardExportFrameRates[i]) + QStringLiteral(" fps"));
        // The comparison is exact: a resolved rate outside the standard list leaves the index at
        // -1. The buffer index below works the same way.
        if (standardExportFrameRates[i] == rate.framesPerSecond)
            panel.frameRateIndex = int(i);
    }
    panel.bufferLabel = catalog.headTailBuffer;
    const auto &buffers = AudioWorkspacePresentationLifecycleOwner::exportBuffers;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        panel.bufferOptions.append(exportBufferLabel(buffers[i], catalog));
        if (buffers[i] == values.selectedExportBuffer)
            panel.bufferIndex = int(i);
    }
    panel.originText = frameRateOriginText(rate.origin, russian);
    return panel;
}

void selectExportTarget(const AudioExportStageContext &context, TimelineDeliveryTarget target)
{
    if (!context.isAlive())
        return;
    const std::optional<QUuid> project = context.selectedProjectID();
    // The selection is stored before the save at the end, which returns early while an explicit
    // selection is still required. Without a project the choice stays in the state but is not
    // saved.
    context.state->setExportDestinationSelection(AudioExportDestinationSelection::selected(target));
    context.state->setExportDestinationSelectionProjectID(project);
    if (project)
        context.state->setExportSettingsResolution(AudioExportSettingsResolutionState::resolved(*project));
    context.presentation->selectDeliveryTarget(target);
    saveExportSettings(context, exportDestination(target), std::nullopt);
}

void saveExportSettings(const AudioExportStageContext &context,
                        std::optional<AudioExportDestination> destination, std::optional<double> frameRate)
{
    if (!context.isAlive())
        return;
    const std::optional<QUuid> project = context.selectedProjectID();
    if (!project || context.effectiveExportDestinationSelection().kind ==
                        AudioExportDestinationSelection::Kind::requiresExplicitSelection)
        return;
    AudioExportDestination written = exportDestination(context.presentation->selectedDeliveryTarget());
    if (destination) {
        written = *destination;
        // A destination that names no editor is still written to the settings, but leaves the
        // selection as it was.
        if (const std::optional<TimelineDeliveryTarget> target = deliveryTarget(*destination)) {
            context.state->setExportDestinationSelection(AudioExportDestinationSelection::selected(*target));
            context.state->setExportDestinationSelectionProjectID(project);
            context.state->setExportSettingsResolution(
                AudioExportSettingsResolutionState::resolved(*project));
        }
    }
    // The values are read here, after the selection may have changed above. With only a rate of 25
    // given, the presentation owner's editor is saved with 25; with only an editor given, the
    // resolved rate goes with it.
    const double rate = frameRate.value_or(resolvedExportFrameRate(context.values()).framesPerSecond);
    context.actions.call(&ExportActions::saveExportSettings, *project, written, rate);
}

void selectExportFrameRate(const AudioExportStageContext &context, double frameRate)
{
    if (!context.isAlive())
        return;
    // The presentation owner is given the rate even when the save below is skipped for want of a
    // project or an editor.
    context.presentation->selectExportFPS(frameRate);
    saveExportSettings(context, std::nullopt, frameRate);
}

} // namespace tavlin
