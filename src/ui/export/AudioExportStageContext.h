#pragma once

#include "content/AudioExportController.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/FCPXMLFileOpening.h"
#include "content/TimelineDelivery.h"
#include "ui/export/AudioExportSavePanelPresenter.h"
#include "ui/export/AudioExportStageState.h"
#include "ui/export/AudioExportStageValues.h"
#include "ui/export/ExportActions.h"
#include "ui/export/ExportSource.h"
#include "ui/export/TimelineSavePanelPresenting.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace tavlin {

class AudioWorkspaceRouteController;
class LocalConnectorWorkspace;
class TimelineImportOwner;

// Everything the export stage works with, owned elsewhere: the application's reads and operations,
// the root view's export state and the window's owners (held weakly, so that work that outlives the
// stage finds out when they are gone), and the root view's routines and the desktop's panels.
// Copied into every task the stage starts.
struct AudioExportStageContext
{
    QPointer<ExportSource> source;
    // Lives as long as `source`; reached through `liveActions()`.
    ExportActions *actions = nullptr;
    QPointer<AudioExportStageState> state;
    QPointer<AudioWorkspacePresentationLifecycleOwner> presentation;
    QPointer<LocalConnectorWorkspace> connectors;
    QPointer<AudioWorkspaceRouteController> route;
    QPointer<TimelineImportOwner> timelineImport;
    QPointer<TavlinPresentationSettings> settings;

    // The root view's workspace snapshot with what only it knows laid over the model's; built
    // afresh at every call, also after the stage is gone.
    std::function<AudioWorkspaceSnapshot()> snapshot;
    // Whether a timeline picker may open for the open project now.
    std::function<bool()> canStartTimelineImport;
    // Shows the connector sheet.
    std::function<void()> presentConnectors;
    // Opens a saved side file with its default application; true when it opened.
    std::function<bool(const QUrl &)> openFile;
    std::shared_ptr<TimelineSavePanelPresenting> timelineSavePanel;
    std::shared_ptr<AudioExportSavePanelPresenter> additionalFileSavePanel;
    std::shared_ptr<FCPXMLFileOpening> fileOpener;
    TimelineDirectorySync syncDirectory;

    // The same with the desktop's panels, opener, directory sync and file opening wherever none
    // was given.
    AudioExportStageContext withDesktopDefaults() const;

    // The application's reads, the export state and the presentation owner are still there.
    bool isAlive() const { return source && state && presentation; }
    // The operations while the application's reads are there, else null.
    ExportActions *liveActions() const { return source ? actions : nullptr; }
    TavlinPresentationLocale locale() const;
    bool isRussian() const { return locale() == TavlinPresentationLocale::ru; }
    const TavlinPresentationStrings &strings() const
    {
        return TavlinPresentationStrings::forLocale(locale());
    }
    std::optional<QUuid> selectedProjectID() const;
    AudioExportDestinationSelection effectiveExportDestinationSelection() const;
    AudioWorkspaceSnapshot currentSnapshot() const
    {
        return snapshot ? snapshot() : AudioWorkspaceSnapshot{};
    }
    // The values of the current evaluation, read now.
    AudioExportStageValues values() const;
};

} // namespace tavlin
