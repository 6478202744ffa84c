/*
 * Turns connector state into what the sheet shows: symbols and tints, detail lines, button titles,
 * widths and enabled flags, editor lists and delivery rows. Each function works from its arguments
 * and keeps nothing between calls, taking its wording from the catalog for the given locale or
 * from shared text helpers. Two of them form a chain: the symbol name chosen for a status is the
 * key that the path lookup turns into drawing commands, so a new name has to be added in both
 * places.
 */
#include "ui/settings/LocalConnectorWorkspaceViewPresentation.h"

#include "ui/presentation/TavlinLabelTexts.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/settings/ConnectorSheetTexts.h"

#include <QDateTime>
#include <QLocale>

namespace tavlin {

namespace {

// Two half arcs of radius 10 around (12, 12), from (2, 12) to (22, 12) and back, because an SVG
// arc whose ends coincide draws nothing.
constexpr const char *circlePath = "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12";

} // namespace

LocalConnectorStatusAppearance statusAppearance(LocalConnectorHostStatus status)
{
    using enum LocalConnectorHostStatus;
    using Tint = StatusTint;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new status; the return after the switch catches values outside the enum.
    switch (status) {
    case editorMissing:
    case notInstalled:
        return {QStringLiteral("circle"), Tint::secondary};
    case requirementUnmet:
    case connectionFailed:
        return {QStringLiteral("exclamationmark.triangle"), Tint::orange};
    case waitingForPanel:
        return {QStringLiteral("clock"), Tint::secondary};
    case panelConnected:
        return {QStringLiteral("checkmark.circle.fill"), Tint::green};
    case panelNeedsTimeline:
        return {QStringLiteral("checkmark.circle"), Tint::green};
    case panelStale:
        return {QStringLiteral("wifi.slash"), Tint::orange};
    }
    return {QStringLiteral("circle"), Tint::secondary};
}

QString statusSymbolPath(const QString &symbol)
{
    const QString circle = QLatin1StringView(circlePath);
    if (symbol == u"circle")
        return circle;
    if (symbol == u"clock")
        return circle + QStringLiteral(" M12 6.5 L12 12 L16 14.5");
    // Both names give the same outline, so the filled variant can be told apart only by its name.
    if (symbol == u"checkmark.circle" || symbol == u"checkmark.circle.fill")
        return circle + QStringLiteral(" M7.5 12.5 L10.5 15.5 L16.5 9");
    if (symbol == u"exclamationmark.triangle")
        return QStringLiteral("M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5");
    if (symbol == u"wifi.slash")
        return QStringLiteral(
            "M2 9 A15 15 0 0 1 22 9 M5.5 12.5 A10 10 0 0 1 18.5 12.5 M9 16 A4.5 4.5 0 0 1 15 16 "
            "M12 19 L12 19.5 M3 3 L21 21");
    return {};
}

std::optional<QString> statusDetail(TavlinPresentationLocale locale, LocalConnectorHostStatus status,
                                    LocalConnectorHost host, bool installationRequested,
                                    const std::optional<QString> &connectionFailure)
{
    const auto &texts = LocalConnectorWorkspaceViewCatalog::catalog(locale);
    // A failure outranks the status: even with panelStale its translated message is returned.
    // Presence is what counts, so an empty message still wins.
    if (connectionFailure)
        return translatedMessage(locale, *connectionFailure);
    if (status == LocalConnectorHostStatus::panelStale)
        return texts.panelStale;
    if (status == LocalConnectorHostStatus::waitingForPanel)
        return host == LocalConnectorHost::premiere && installationRequested ? texts.completeInCreativeCloud
                                                                             : texts.openPanel;
    return std::nullopt;
}

QString installTitle(TavlinPresentationLocale locale, bool isConnected, bool installed, bool requested)
{
    const auto &texts = LocalConnectorWorkspaceViewCatalog::catalog(locale);
    return isConnected || installed || requested ? texts.reinstall : texts.install;
}

qreal installButtonWidth(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? 150 : 112;
}

bool installEnabled(LocalConnectorHost host, bool busy, const LocalConnectorVersionEvidence &versions)
{
    // Busy blocks every host; the version evidence matters for Premiere alone.
    if (busy)
        return false;
    return host != LocalConnectorHost::premiere || !reinstallBlocked(versions);
}

LocalConnectorGuidance guidanceKind(const std::optional<LocalConnectorHostInstallation> &installation,
                                    bool isConnected)
{
    // Checked before the connection, so a recorded requirement is shown even for a connected
    // editor.
    if (installation && installation->requirement)
        return LocalConnectorGuidance::requirement;
    return isConnected ? LocalConnectorGuidance::none : LocalConnectorGuidance::steps;
}

QString editorSteps(TavlinPresentationLocale locale, LocalConnectorHost host)
{
    const auto &texts = LocalConnectorWorkspaceViewCatalog::catalog(locale);
    switch (host) {
    case LocalConnectorHost::premiere:
        return texts.premiereSteps;
    case LocalConnectorHost::resolve:
        return texts.resolveSteps;
    case LocalConnectorHost::finalCut:
        return texts.finalCutSteps;
    }
    return {};
}

namespace {

bool isFound(const QMap<LocalConnectorHost, LocalConnectorHostInstallation> &installations,
             LocalConnectorHost host)
{
    const auto entry = installations.constFind(host);
    // An entry without an application counts as missing, just like no entry, so foundEditors() and
    // missingEditors() split allLocalConnectorHosts between them, both in its order.
    return entry != installations.cend() && entry->application.has_value();
}

} // namespace

QList<LocalConnectorHost>
foundEditors(const QMap<LocalConnectorHost, LocalConnectorHostInstallation> &installations)
{
    QList<LocalConnectorHost> found;
    for (const LocalConnectorHost host : allLocalConnectorHosts) {
        if (isFound(installations, host))
            found.append(host);
    }
    return found;
}

QList<LocalConnectorHost>
missingEditors(const QMap<LocalConnectorHost, LocalConnectorHostInstallation> &installations)
{
    QList<LocalConnectorHost> missing;
    for (const LocalConnectorHost host : allLocalConnectorHosts) {
        if (!isFound(installations, host))
            missing.append(host);
    }
    return missing;
}

QList<LocalConnectorRequest> recentDeliveries(const QList<LocalConnectorRequest> &sent)
{
    // Keeps the last three in order: five entries start at index 2, while two give -1, raised to
    // 0, and are both kept. The explicit qsizetype is needed because size() - 3 and 0 differ in
    // type.
    return sent.mid(std::max<qsizetype>(sent.size() - 3, 0));
}

LocalConnectorDestinationChoice toggleExistingDestination(const LocalConnectorDestinationChoice &choice,
                                                          const QString &jobID)
{
    // Choosing the same job again clears the choice. Another job replaces it and leaves the second
    // value empty, so that value does not carry over between jobs.
    if (choice.existingDestinationJob == jobID)
        return {};
    return {jobID, std::nullopt};
}

bool acceptEnabled(const std::optional<QUuid> &explicitlySelectedProject,
                   const std::optional<QUuid> &selectedProject, bool hasProjectName, bool busy,
                   bool canReceive)
{
    // The presence test comes first because two empty optionals compare equal: without it, no
    // selection at all would count as a match.
    return explicitlySelectedProject && explicitlySelectedProject == selectedProject && hasProjectName &&
           !busy && canReceive;
}

LocalConnectorIncomingButtonWidths incomingButtonWidths(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return {104, 206, 220, 238};
    return {104, 180, 200, 190};
}

LocalConnectorDeliveryRow deliveryRow(TavlinPresentationLocale locale, const LocalConnectorRequest &request,
                                      const std::optional<QString> &receiptState)
{
    // createdAt is in seconds since the epoch and is converted to the machine's local time. Only
    // the time of day is kept, so two deliveries a day apart can read the same.
    const QTime time = QDateTime::fromSecsSinceEpoch(request.createdAt).time();
    return {request.jobID, editorDisplayName(request.host),
            interfaceFormattingLocale(locale).toString(time, QLocale::ShortFormat),
            receiptStateText(locale, receiptState)};
}

} // namespace tavlin
