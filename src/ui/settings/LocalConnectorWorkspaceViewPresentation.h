#pragma once

#include "connectors/LocalConnectorHost.h"
#include "connectors/LocalConnectorHostInstallation.h"
#include "connectors/LocalConnectorHostStatus.h"
#include "connectors/LocalConnectorRequest.h"
#include "ui/common/ConnectorEditorIcon.h"
#include "ui/common/TextButtonControl.h"
#include "ui/presentation/StatusTint.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/settings/LocalConnectorWorkspaceViewCatalog.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// How an editor's status is drawn: a symbol name and its colour.
struct LocalConnectorStatusAppearance
{
    QString symbol;
    StatusTint tint = StatusTint::secondary;

    bool operator==(const LocalConnectorStatusAppearance &) const = default;
};

LocalConnectorStatusAppearance statusAppearance(LocalConnectorHostStatus status);
// Outline path data on a 24-unit grid for the status symbols; empty for an unknown name.
QString statusSymbolPath(const QString &symbol);
// The second status line: the editor's connection failure (in the sheet's language when the
// message table knows it) before any explanation of the status; none when nothing applies.
std::optional<QString> statusDetail(TavlinPresentationLocale locale, LocalConnectorHostStatus status,
                                    LocalConnectorHost host, bool installationRequested,
                                    const std::optional<QString> &connectionFailure);

// The install button of an editor card.
QString installTitle(TavlinPresentationLocale locale, bool isConnected, bool installed, bool requested);
qreal installButtonWidth(TavlinPresentationLocale locale);
// Premiere's button also waits for a package at least as new as the panel that ran.
bool installEnabled(LocalConnectorHost host, bool busy, const LocalConnectorVersionEvidence &versions);

// What an editor card explains under its status.
enum class LocalConnectorGuidance { requirement, none, steps };
LocalConnectorGuidance guidanceKind(const std::optional<LocalConnectorHostInstallation> &installation,
                                    bool isConnected);
QString editorSteps(TavlinPresentationLocale locale, LocalConnectorHost host);

// Editors with an application found, and the others, each in host order.
QList<LocalConnectorHost>
foundEditors(const QMap<LocalConnectorHost, LocalConnectorHostInstallation> &installations);
QList<LocalConnectorHost>
missingEditors(const QMap<LocalConnectorHost, LocalConnectorHostInstallation> &installations);
// The last three sent jobs, oldest first.
QList<LocalConnectorRequest> recentDeliveries(const QList<LocalConnectorRequest> &sent);

// Which incoming card has its receiving-project section open, and what its picker chose.
struct LocalConnectorDestinationChoice
{
    std::optional<QString> existingDestinationJob;
    std::optional<QUuid> explicitlySelectedProject;

    bool operator==(const LocalConnectorDestinationChoice &) const = default;
};

// Opens the section on this job's card (closing it anywhere else), or closes it when it is open
// there; the choice is cleared either way.
LocalConnectorDestinationChoice toggleExistingDestination(const LocalConnectorDestinationChoice &choice,
                                                          const QString &jobID);
// "Use this timeline" is usable once the main window has switched to the chosen project, knows its
// name, is idle and can receive.
bool acceptEnabled(const std::optional<QUuid> &explicitlySelectedProject,
                   const std::optional<QUuid> &selectedProject, bool hasProjectName, bool busy,
                   bool canReceive);

struct LocalConnectorIncomingButtonWidths
{
    qreal dismiss;
    qreal createProject;
    qreal useExisting;
    qreal useTimeline;

    bool operator==(const LocalConnectorIncomingButtonWidths &) const = default;
};
LocalConnectorIncomingButtonWidths incomingButtonWidths(TavlinPresentationLocale locale);

// The two status lines of an editor card, as the view draws them.
struct LocalConnectorStatusLines
{
    Q_GADGET
    QML_VALUE_TYPE(localConnectorStatusLines)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString symbolPath MEMBER symbolPath CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)

public:
    QString identifier;
    QString title;
    QString symbolPath;
    QColor color;
    QString detail; // empty when there is no second line

    bool operator==(const LocalConnectorStatusLines &) const = default;
};

// The card of an editor found on this computer.
struct LocalConnectorEditorCard
{
    Q_GADGET
    QML_VALUE_TYPE(localConnectorEditorCard)
    Q_PROPERTY(QString host MEMBER host CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(tavlin::ConnectorEditorIconArt icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool showsInstall MEMBER showsInstall CONSTANT)
    Q_PROPERTY(tavlin::TextButtonControl install MEMBER install CONSTANT)
    Q_PROPERTY(qreal installWidth MEMBER installWidth CONSTANT)
    Q_PROPERTY(tavlin::LocalConnectorStatusLines status MEMBER status CONSTANT)
    Q_PROPERTY(bool showsPanelVersion MEMBER showsPanelVersion CONSTANT)
    Q_PROPERTY(QString panelVersion MEMBER panelVersion CONSTANT)
    Q_PROPERTY(QString versionWarning MEMBER versionWarning CONSTANT)
    Q_PROPERTY(QString sharedFolderNotice MEMBER sharedFolderNotice CONSTANT)
    Q_PROPERTY(QString requirement MEMBER requirement CONSTANT)
    Q_PROPERTY(QString manualRoute MEMBER manualRoute CONSTANT)
    Q_PROPERTY(QString steps MEMBER steps CONSTANT)

public:
    QString host;
    QString identifier;
    QString name;
    QString version; // the editor's own version; empty when unknown
    ConnectorEditorIconArt icon;
    bool showsInstall = false;
    TextButtonControl install;
    qreal installWidth = 0;
    LocalConnectorStatusLines status;
    bool showsPanelVersion = false;
    QString panelVersion;
    QString versionWarning; // empty when none
    // Final Cut only: why this build cannot reach the panel at all; empty when it can.
    QString sharedFolderNotice;
    QString requirement; // with manualRoute; both empty unless the editor lacks something
    QString manualRoute;
    QString steps; // empty when connected or when a requirement is shown

    bool operator==(const LocalConnectorEditorCard &) const = default;
};

// The row of an editor not found.
struct LocalConnectorMissingEditor
{
    Q_GADGET
    QML_VALUE_TYPE(localConnectorMissingEditor)
    Q_PROPERTY(QString host MEMBER host CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString notFound MEMBER notFound CONSTANT)
    Q_PROPERTY(tavlin::ConnectorEditorIconArt icon MEMBER icon CONSTANT)

public:
    QString host;
    QString identifier;
    QString name;
    QString notFound;
    ConnectorEditorIconArt icon;

    bool operator==(const LocalConnectorMissingEditor &) const = default;
};

// The card of one incoming timeline.
struct LocalConnectorIncomingCard
{
    Q_GADGET
    QML_VALUE_TYPE(localConnectorIncomingCard)
    Q_PROPERTY(QString jobID MEMBER jobID CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString editorName MEMBER editorName CONSTANT)
    Q_PROPERTY(tavlin::ConnectorEditorIconArt icon MEMBER icon CONSTANT)
    Q_PROPERTY(tavlin::TextButtonControl dismiss MEMBER dismiss CONSTANT)
    Q_PROPERTY(QString dismissHelp MEMBER dismissHelp CONSTANT)
    Q_PROPERTY(QString explanation MEMBER explanation CONSTANT)
    Q_PROPERTY(bool showsCreate MEMBER showsCreate CONSTANT)
    Q_PROPERTY(tavlin::TextButtonControl create MEMBER create CONSTANT)
    Q_PROPERTY(bool showsUseExisting MEMBER showsUseExisting CONSTANT)
    Q_PROPERTY(tavlin::TextButtonControl useExisting MEMBER useExisting CONSTANT)
    Q_PROPERTY(bool sectionOpen MEMBER sectionOpen CONSTANT)
    Q_PROPERTY(QString pickerLabel MEMBER pickerLabel CONSTANT)
    Q_PROPERTY(QStringList pickerChoices MEMBER pickerChoices CONSTANT)
    Q_PROPERTY(int pickerIndex MEMBER pickerIndex CONSTANT)
    Q_PROPERTY(bool pickerEnabled MEMBER pickerEnabled CONSTANT)
    Q_PROPERTY(QString replacementNote MEMBER replacementNote CONSTANT)
    Q_PROPERTY(tavlin::TextButtonControl accept MEMBER accept CONSTANT)
    Q_PROPERTY(QString afterAdding MEMBER afterAdding CONSTANT)
    Q_PROPERTY(qreal dismissWidth MEMBER dismissWidth CONSTANT)
    Q_PROPERTY(qreal createWidth MEMBER createWidth CONSTANT)
    Q_PROPERTY(qreal useExistingWidth MEMBER useExistingWidth CONSTANT)
    Q_PROPERTY(qreal acceptWidth MEMBER acceptWidth CONSTANT)

public:
    QString jobID;
    QString title;
    QString editorName;
    ConnectorEditorIconArt icon;
    TextButtonControl dismiss;
    QString dismissHelp;
    QString explanation;
    bool showsCreate = false;
    TextButtonControl create;
    bool showsUseExisting = false;
    TextButtonControl useExisting;
    bool sectionOpen = false;
    QString pickerLabel;
    QStringList pickerChoices; // the prompt, then the projects' titles
    int pickerIndex = 0;
    bool pickerEnabled = true;
    QString replacementNote;
    TextButtonControl accept;
    QString afterAdding;
    qreal dismissWidth = 0;
    qreal createWidth = 0;
    qreal useExistingWidth = 0;
    qreal acceptWidth = 0;

    bool operator==(const LocalConnectorIncomingCard &) const = default;
};

// One timeline sent to an editor.
struct LocalConnectorDeliveryRow
{
    Q_GADGET
    QML_VALUE_TYPE(localConnectorDeliveryRow)
    Q_PROPERTY(QString jobID MEMBER jobID CONSTANT)
    Q_PROPERTY(QString editorName MEMBER editorName CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString state MEMBER state CONSTANT)

public:
    QString jobID;
    QString editorName;
    QString time; // createdAt as a time of day in the system's short style
    QString state;

    bool operator==(const LocalConnectorDeliveryRow &) const = default;
};

LocalConnectorDeliveryRow deliveryRow(TavlinPresentationLocale locale, const LocalConnectorRequest &request,
                                      const std::optional<QString> &receiptState);

} // namespace tavlin
