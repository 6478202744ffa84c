#pragma once

#include "content/AudioExportSettings.h"
#include "content/ExportFrameRate.h"
#include "ui/export/AudioExportStageContext.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/export/AudioWorkspaceExportTargetPresentation.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// A rate or buffer as its shortest text: whole numbers without a fraction ("24"), others with up
// to three decimals and no trailing zeros ("29.97", "0.3", "23.976"), always with a point.
QString formatFrameRate(double value);
// "Off" for 0, else the value, a space and the catalog's seconds unit ("0.5 s").
QString exportBufferLabel(double value, const TavlinExportCatalog &catalog);

// The export settings panel: the editor cards with the settings status, and the frame rate and
// head and tail buffer pickers.
struct AudioExportSettingsPanelPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportSettingsPanel)
    Q_PROPERTY(QString selectSoftware MEMBER selectSoftware CONSTANT)
    Q_PROPERTY(QString statusIdentifier MEMBER statusIdentifier CONSTANT)
    Q_PROPERTY(QString statusText MEMBER statusText CONSTANT)
    Q_PROPERTY(bool statusIsLoading MEMBER statusIsLoading CONSTANT)
    Q_PROPERTY(QVariantList targetCards MEMBER targetCards CONSTANT)
    Q_PROPERTY(bool settingsEnabled MEMBER settingsEnabled CONSTANT)
    Q_PROPERTY(QString frameRateLabel MEMBER frameRateLabel CONSTANT)
    Q_PROPERTY(QStringList frameRateOptions MEMBER frameRateOptions CONSTANT)
    Q_PROPERTY(int frameRateIndex MEMBER frameRateIndex CONSTANT)
    Q_PROPERTY(QString bufferLabel MEMBER bufferLabel CONSTANT)
    Q_PROPERTY(QStringList bufferOptions MEMBER bufferOptions CONSTANT)
    Q_PROPERTY(int bufferIndex MEMBER bufferIndex CONSTANT)
    Q_PROPERTY(QString originText MEMBER originText CONSTANT)

public:
    QString selectSoftware;
    // The status beside the cards: "audio-export-settings-loading" while the settings are read,
    // "audio-export-selection-required" while an editor must be chosen, empty for none.
    QString statusIdentifier;
    QString statusText;
    bool statusIsLoading = false;
    QVariantList targetCards; // AudioExportTargetCard, in card order
    bool settingsEnabled = false;
    QString frameRateLabel;
    QStringList frameRateOptions; // "23.976 fps", …
    int frameRateIndex = -1;
    QString bufferLabel;
    QStringList bufferOptions; // "Off", "0.3 s", …
    int bufferIndex = -1;
    QString originText;

    bool operator==(const AudioExportSettingsPanelPresentation &) const = default;
};

AudioExportSettingsPanelPresentation exportSettingsPanel(const AudioExportStageValues &values,
                                                         const TavlinExportCatalog &catalog, bool russian,
                                                         TavlinTheme theme);

// A card's action: the editor becomes the open project's export target and is saved with it.
void selectExportTarget(const AudioExportStageContext &context, TimelineDeliveryTarget target);
// Saves the open project's export settings while an editor is chosen for it: the given editor
// (which also becomes the selection) or the presentation owner's, and the given rate or the
// resolved one.
void saveExportSettings(const AudioExportStageContext &context,
                        std::optional<AudioExportDestination> destination, std::optional<double> frameRate);
// The frame rate picker's write: the rate is chosen for the workspace, then saved.
void selectExportFrameRate(const AudioExportStageContext &context, double frameRate);

} // namespace tavlin
