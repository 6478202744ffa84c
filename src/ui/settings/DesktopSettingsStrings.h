#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Texts of the native parts of the settings screen in one locale: the preferences, connectors and
// about cards, the update texts, the connector sheet and the problem-report sheet. The main
// window's sidebar labels its report row with `reportProblem`. Fields that read alike stay
// separate, as each view reads its own.
struct DesktopSettingsStrings
{
    QString desktopPreferencesTitle;
    QString desktopPreferencesDescription;
    QString connectorsTitle;
    QString connectorsDescription;
    QString connectEditor;
    QString connectEditorTitle;
    QString applicationNotInstalled;
    QString connectorNotInstalled;
    QString connectorInstalled;
    QString connectorUnknown;
    QString connectorInstallUnavailable;
    QString connectorInstructions;
    QString finalCutGuidance;
    QString premiereGuidance;
    QString resolveGuidance;
    QString refresh;
    QString close;
    QString aboutTitle;
    QString updateUnavailable;
    QString updateChecking;
    QString updateLatest;
    QString updateAvailable;
    QString updateFailed;
    QString checkForUpdates;
    QString reportProblem;
    QString reportTitle;
    QString reportDescription; // ends with the support address
    QString reportDescriptionPlaceholder;
    QString reportChannelEmail; // the channel picker's segments
    QString reportChannelTelegram;
    QString reportDisclosure;
    QString reportIncludesApp;
    QString reportIncludesConnectors;
    QString reportIncludesAudioLoop;
    QString reportIncludesTimeline;
    QString reportExcludesPrivateData;
    QString reportByteCount;
    QString reportSendUnavailable; // ends with the support address
    QString cancel;
    QString send;

    bool operator==(const DesktopSettingsStrings &) const = default;

    // Russian for `ru`, English otherwise.
    explicit DesktopSettingsStrings(TavlinPresentationLocale locale);
};

} // namespace tavlin
