#pragma once

#include "content/AudioExportController.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/FCPXMLFileOpening.h"
#include "content/TimelineDelivery.h"
#include "ui/common/StageActionsRef.h"
#include "ui/export/AudioExportSavePanelPresenter.h"
#include "ui/export/AudioExportStageState.h"
#include "ui/export/AudioExportStageValues.h"
#include "ui/export/ExportActions.h"
#include "ui/export/ExportSource.h"
#include "ui/export/SideFileOpening.h"
#include "ui/export/TimelineSavePanelPresenting.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QPointer>
#include <QUrl>

#include <memory>

namespace tavlin {

class AudioWorkspaceRouteController;
class LocalConnectorWorkspace;
class StageWindow;
class TimelineImportOwner;

// The window's objects that the export stage reads and asks, held weakly, so that work that outlives
// the stage finds out when they are gone, and the desktop's panels and openers (the desktop's own
// wherever none is given).
struct ExportOwners
{
    QPointer<AudioExportStageState> state;
    QPointer<AudioWorkspacePresentationLifecycleOwner> presentation;
    QPointer<LocalConnectorWorkspace> connectors;
    QPointer<AudioWorkspaceRouteController> route;
    QPointer<TimelineImportOwner> timelineImport;
    QPointer<TavlinPresentationSettings> settings;
    // The window (its snapshot, whether a timeline import may start, the connector sheet), reached
    // while `windowLifetime`, the object it lives as long as, is there; deliveries that outlive the
    // stage ask it afresh at every step. Without it the stage has an empty snapshot, imports no
    // timeline and shows no connector sheet.
    StageWindow *window = nullptr;
    QPointer<QObject> windowLifetime;

    std::shared_ptr<TimelineSavePanelPresenting> timelineSavePanel;
    std::shared_ptr<AudioExportSavePanelPresenter> additionalFileSavePanel;
    std::shared_ptr<FCPXMLFileOpening> fileOpener;
    std::shared_ptr<SideFileOpening> sideFileOpener;
    TimelineDirectorySync syncDirectory;
};

// Everything the export stage works with, owned elsewhere: the application's reads and operations
// and the window's owners. Copied into every task the stage starts.
struct AudioExportStageContext : ExportOwners
{
    QPointer<ExportSource> source;
    StageActionsRef<ExportActions> actions;

    // The same with the desktop's panels, openers and directory sync wherever none was given.
    AudioExportStageContext withDesktopDefaults() const;

    // The application's reads, the export state and the presentation owner are still there.
    bool isAlive() const { return source && state && presentation; }
    // The operations while the application's reads are there, else null.
    ExportActions *liveActions() const { return actions.get(); }
    StageWindow *liveWindow() const { return windowLifetime ? window : nullptr; }
    // Whether a timeline picker may open for the open project now.
    bool canStartTimelineImport() const;
    // Shows the connector sheet.
    void presentConnectors() const;
    TavlinPresentationLocale locale() const;
    bool isRussian() const { return locale() == TavlinPresentationLocale::ru; }
    const TavlinPresentationStrings &strings() const
    {
        return TavlinPresentationStrings::forLocale(locale());
    }
    std::optional<QUuid> selectedProjectID() const;
    AudioExportDestinationSelection effectiveExportDestinationSelection() const;
    // The window's workspace snapshot with what only it knows laid over the model's; built afresh at
    // every call, also after the stage is gone.
    AudioWorkspaceSnapshot currentSnapshot() const;
    // The values of the current evaluation, read now.
    AudioExportStageValues values() const;
};

} // namespace tavlin
