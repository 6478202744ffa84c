/*
 * Turns the state of a connector workspace, plus inputs pushed in through setters, into the cards,
 * rows, colours and texts a settings sheet displays. Getters build their values afresh from
 * m_workspace, m_inputs, m_theme and m_choice. The setters, the workspace's changed signal and a
 * repeating timer lead to publishChanges(), which compares the new values with the last published
 * ones and emits the matching signals. User actions go the other way: they look up the job or
 * editor by its string, then start a workspace task or call a callback from m_inputs. Without a
 * workspace the getters still answer, with empty lists, no message and all editors listed as
 * missing.
 */
#include "ui/settings/LocalConnectorWorkspaceViewPresenter.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "ui/settings/ConnectorSheetTexts.h"

#include <algorithm>

namespace tavlin {

namespace {

// Boxes each element in a QVariant so that QML can read the Q_PROPERTY members of the value types.
// Those types default operator==, which lets two lists built separately from the same data compare
// equal; a field left out of that comparison could change without the difference being seen.
template<class T> QVariantList variantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace

// Takes over the inputs and does not publish here; the first publishChanges() comes from a
// workspace change, a setter, a user action or the timer. A null workspace is accepted and simply
// leaves the signal unconnected.
LocalConnectorWorkspaceViewPresenter::LocalConnectorWorkspaceViewPresenter(LocalConnectorWorkspace *workspace,
                                                                           Inputs inputs, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_inputs(std::move(inputs))
{
    if (m_workspace)
        connect(m_workspace, &LocalConnectorWorkspace::changed, this,
                &LocalConnectorWorkspaceViewPresenter::publishChanges);
    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &LocalConnectorWorkspaceViewPresenter::tick);
    m_tick.start();
}

// Stops the task started by appear(). That task captures the workspace and a locale, not this
// presenter, so cancelling ends unneeded work rather than protecting a pointer to this object.
LocalConnectorWorkspaceViewPresenter::~LocalConnectorWorkspaceViewPresenter()
{
    m_appearance.cancel();
}

void LocalConnectorWorkspaceViewPresenter::setProjectName(std::optional<QString> projectName)
{
    if (projectName == m_inputs.projectName)
        return;
    m_inputs.projectName = std::move(projectName);
    publishChanges();
}

// Replaces the list offered by the picker. The user's choice is kept by project id in m_choice,
// not by position, so a reordered list still marks the same project.
void LocalConnectorWorkspaceViewPresenter::setProjects(QList<ConnectorReceivingProject> projects)
{
    if (projects == m_inputs.projects)
        return;
    m_inputs.projects = std::move(projects);
    publishChanges();
}

// Records which project the main window has selected. This feeds acceptEnabled() and does not move
// the picker, which follows the user's explicit choice instead. After chooseReceivingProject() has
// asked for a switch, the new selection arriving here is what lets the accept button become
// enabled.
void LocalConnectorWorkspaceViewPresenter::setSelectedProject(std::optional<QUuid> selectedProject)
{
    if (selectedProject == m_inputs.selectedProject)
        return;
    m_inputs.selectedProject = selectedProject;
    publishChanges();
}

void LocalConnectorWorkspaceViewPresenter::setCanReceive(bool canReceive)
{
    if (canReceive == m_inputs.canReceive)
        return;
    m_inputs.canReceive = canReceive;
    publishChanges();
}

// Publishes without an equality test, unlike the neighbouring setters; publishChanges() still
// filters the individual property signals. An empty optional hides the create button on the
// incoming cards.
void LocalConnectorWorkspaceViewPresenter::setCreateProject(std::optional<CreateProject> createProject)
{
    m_inputs.createProject = std::move(createProject);
    publishChanges();
}

// Changes the language of the texts built here. The workspace's own locale is handed over
// separately, in appear().
void LocalConnectorWorkspaceViewPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (locale == m_inputs.locale)
        return;
    m_inputs.locale = locale;
    publishChanges();
}

void LocalConnectorWorkspaceViewPresenter::setTheme(TavlinTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    publishChanges();
}

// Falls back to the light theme when the string names no known theme, so an unknown value replaces
// the current theme instead of leaving it in place.
void LocalConnectorWorkspaceViewPresenter::setThemeRawValue(const QString &theme)
{
    setTheme(themeFromRawValue(theme).value_or(TavlinTheme::light));
}

QColor LocalConnectorWorkspaceViewPresenter::incomingFill() const
{
    return colorFromHex(palette().projectTypes.wedding.background);
}

// Uses the foreground of the same palette entry whose background fills the card, at 35% opacity,
// so fill and border follow the theme together.
QColor LocalConnectorWorkspaceViewPresenter::incomingBorder() const
{
    QColor border = colorFromHex(palette().projectTypes.wedding.foreground);
    border.setAlphaF(0.35F);
    return border;
}

// Answers false without a workspace. Button states and the accept check in acceptTimeline() both
// read it, so a running operation blocks them in the same way.
bool LocalConnectorWorkspaceViewPresenter::busy() const
{
    return m_workspace && m_workspace->busy();
}

// Common factory for the sheet's buttons: they share the current palette, a border and no
// emphasis, and differ in title, identifier, selection and enabled state.
TextButtonControl LocalConnectorWorkspaceViewPresenter::control(QString title, QString identifier,
                                                                bool selected, bool enabled) const
{
    TextButtonControl made;
    made.title = std::move(title);
    made.identifier = std::move(identifier);
    made.selected = selected;
    made.isEnabled = enabled;
    made.palette = palette();
    made.emphasized = false;
    made.showsBorder = true;
    return made;
}

TextButtonControl LocalConnectorWorkspaceViewPresenter::refreshControl() const
{
    return control(texts().refresh, QStringLiteral("local-connector-refresh"), false, !busy());
}

// Builds the card for one found editor by collecting the workspace's evidence about the host and
// letting the free presentation functions decide what it means. Dereferences m_workspace
// unchecked, so the caller must have tested it; editorCards() does. The caller also supplies the
// time, which keeps the status and the version evidence on the same instant.
LocalConnectorEditorCard LocalConnectorWorkspaceViewPresenter::editorCard(LocalConnectorHost host,
                                                                          std::int64_t now) const
{
    const LocalConnectorWorkspace &workspace = *m_workspace;
    const QString raw = rawValue(host);
    const auto &installations = workspace.installations();
    const std::optional<LocalConnectorHostInstallation> installation =
        installations.contains(host) ? std::optional(installations.value(host)) : std::nullopt;
    const auto &registrations = workspace.registrations();
    // Gathers the facts hostStatus() weighs. Fields without evidence keep their defaults:
    // connected is assigned only if the workspace has an entry for this host. One matching
    // registration is enough for registered, however many exist.
    LocalConnectorHostState state;
    state.installation = installation;
    state.connectionFailed = workspace.connectionFailures().contains(host);
    if (workspace.connected().contains(host))
        state.connected = workspace.connected().value(host);
    state.registered =
        std::any_of(registrations.cbegin(), registrations.cend(),
                    [&](const auto &registration) { return registration.connection.host == host; });
    state.seen = workspace.lastSeen().contains(host);
    const LocalConnectorHostStatus status = hostStatus(host, state, now);
    const LocalConnectorVersionEvidence versions = workspace.connectorVersions(host, now);
    // An editor can be found without its connector: installation describes the application, while
    // installedVersion inside it is present only when a connector version is known.
    const bool installed = installation && installation->installedVersion;
    const bool requested = workspace.installationRequested().contains(host);
    // Both states count as connected, including the one where the panel still needs a timeline.
    // This flag affects the install title and the guidance, so the two stay consistent.
    const bool isConnected = status == LocalConnectorHostStatus::panelConnected ||
                             status == LocalConnectorHostStatus::panelNeedsTimeline;

    LocalConnectorEditorCard card;
    card.host = raw;
    card.identifier = QStringLiteral("local-connector-host-") + raw;
    card.name = editorDisplayName(host);
    card.version = installation ? installation->version.value_or(QString()) : QString();
    card.icon = connectorEditorIconArt(host, m_theme);

    // An editor with an unmet requirement gets no install button; the card shows the requirement
    // and the manual route instead.
    card.showsInstall = !(installation && installation->requirement);
    card.install = control(installTitle(m_inputs.locale, isConnected, installed, requested),
                           QStringLiteral("local-connector-install-") + raw, false,
                           installEnabled(host, busy(), versions));
    card.installWidth = installButtonWidth(m_inputs.locale);

    const LocalConnectorStatusAppearance appearance = statusAppearance(status);
    const auto failure = workspace.connectionFailures().contains(host)
                             ? std::optional(workspace.connectionFailures().value(host))
                             : std::nullopt;
    card.status.identifier = QStringLiteral("local-connector-status-") + raw;
    card.status.title = hostStatusText(m_inputs.locale, status);
    card.status.symbolPath = statusSymbolPath(appearance.symbol);
    card.status.color = statusTintColor(appearance.tint, m_theme);
    card.status.detail = statusDetail(m_inputs.locale, status, host, requested, failure).value_or(QString());

    if (host == LocalConnectorHost::premiere) {
        card.showsPanelVersion = true;
        card.panelVersion =
            panelVersionLine(m_inputs.locale, versions.livePanelVersion, versions.packagedVersion);
        card.versionWarning = panelVersionWarningText(m_inputs.locale, versions).value_or(QString());
    }
    if (host == LocalConnectorHost::finalCut && !workspace.groupContainer())
        card.sharedFolderNotice = texts().noSharedFolder;
    // The requirement branch dereferences installation and its requirement without a test, so
    // guidanceKind() must return requirement only when both are present. The unused guidance
    // fields stay empty, which is how the view knows to leave them out.
    switch (guidanceKind(installation, isConnected)) {
    case LocalConnectorGuidance::requirement:
        card.requirement = *installation->requirement;
        card.manualRoute = texts().manualRoute;
        break;
    case LocalConnectorGuidance::none:
        break;
    case LocalConnectorGuidance::steps:
        card.steps = editorSteps(m_inputs.locale, host);
        break;
    }
    return card;
}

// Builds the card of one received timeline. The choice in m_choice is shared by all cards: the
// section is open on the card whose job id matches, while the picker position and the accept state
// come from the same chosen project everywhere.
LocalConnectorIncomingCard
LocalConnectorWorkspaceViewPresenter::incomingCard(const LocalConnectorRequest &request) const
{
    const auto &t = texts();
    const bool idle = !busy();
    const LocalConnectorIncomingButtonWidths widths = incomingButtonWidths(m_inputs.locale);
    LocalConnectorIncomingCard card;
    card.jobID = request.jobID;
    card.title = t.timelineReceived;
    card.editorName = editorDisplayName(request.host);
    card.icon = connectorEditorIconArt(request.host, m_theme);
    card.dismiss =
        control(t.dismiss, QStringLiteral("local-connector-dismiss-") + request.jobID, false, idle);
    card.dismissHelp = t.dismissHelp;
    card.explanation = t.createExplanation;
    card.showsCreate = m_inputs.createProject.has_value();
    card.create = control(t.createProject, QStringLiteral("local-connector-create-project"), true, idle);
    card.showsUseExisting = !m_inputs.projects.isEmpty();
    card.useExisting = control(t.useExisting, QStringLiteral("local-connector-use-existing"), false, idle);
    card.sectionOpen = m_choice.existingDestinationJob == request.jobID;
    card.pickerLabel = t.receivingProject;
    // The prompt takes index 0, so projects start at 1; chooseReceivingProject() relies on this
    // offset.
    card.pickerChoices.append(t.chooseProject);
    // The index is taken after the append, so with projects A, B, C and B chosen the list holds
    // prompt, A, B at that moment, and size 3 gives index 2. The test for 0 keeps the first match
    // if an id occurs twice. With no match the index stays at the prompt.
    for (const ConnectorReceivingProject &project : m_inputs.projects) {
        card.pickerChoices.append(project.title);
        if (m_choice.explicitlySelectedProject == project.id && card.pickerIndex == 0)
            card.pickerIndex = int(card.pickerChoices.size() - 1);
    }
    card.pickerEnabled = idle;
    card.replacementNote = t.replacementNote;
    // Passes the same conditions that acceptTimeline() checks again on the click; change both
    // together, or the button's look and its effect drift apart.
    card.accept = control(t.useTimeline, QStringLiteral("local-connector-accept-") + request.jobID, true,
                          acceptEnabled(m_choice.explicitlySelectedProject, m_inputs.selectedProject,
                                        m_inputs.projectName.has_value(), busy(), m_inputs.canReceive));
    card.afterAdding = t.afterAdding;
    card.dismissWidth = widths.dismiss;
    card.createWidth = widths.createProject;
    card.useExistingWidth = widths.useExisting;
    card.acceptWidth = widths.useTimeline;
    return card;
}

QList<LocalConnectorIncomingCard> LocalConnectorWorkspaceViewPresenter::incomingCards() const
{
    QList<LocalConnectorIncomingCard> cards;
    if (!m_workspace)
        return cards;
    for (const LocalConnectorRequest &request : m_workspace->incoming())
        cards.append(incomingCard(request));
    return cards;
}

QList<LocalConnectorEditorCard> LocalConnectorWorkspaceViewPresenter::editorCards() const
{
    QList<LocalConnectorEditorCard> cards;
    if (!m_workspace)
        return cards;
    // Read once for the whole list, so that all cards judge their timestamps against the same
    // moment.
    const std::int64_t now = m_workspace->now();
    for (const LocalConnectorHost host : foundEditors(m_workspace->installations()))
        cards.append(editorCard(host, now));
    return cards;
}

// Lists the editors with no application found. Without a workspace nothing has been looked up, so
// every known host is listed, which agrees with editorsFound() returning 0.
QList<LocalConnectorMissingEditor> LocalConnectorWorkspaceViewPresenter::missingEditorRows() const
{
    QList<LocalConnectorMissingEditor> rows;
    const auto hosts =
        m_workspace ? missingEditors(m_workspace->installations())
                    : QList<LocalConnectorHost>(allLocalConnectorHosts.begin(), allLocalConnectorHosts.end());
    for (const LocalConnectorHost host : hosts) {
        // Fields are filled by position and must follow the declaration order in
        // LocalConnectorMissingEditor. The first four are all strings, so swapping two would still
        // compile and show the wrong text.
        rows.append({rawValue(host), QStringLiteral("local-connector-host-") + rawValue(host),
                     editorDisplayName(host), texts().notFound, connectorEditorIconArt(host, m_theme)});
    }
    return rows;
}

// Pairs each recent job with its receipt by job id. A job without a receipt passes nullopt,
// leaving deliveryRow() to word that state.
QList<LocalConnectorDeliveryRow> LocalConnectorWorkspaceViewPresenter::deliveryRows() const
{
    QList<LocalConnectorDeliveryRow> rows;
    if (!m_workspace)
        return rows;
    const auto &receipts = m_workspace->receiptStates();
    for (const LocalConnectorRequest &request : recentDeliveries(m_workspace->sent())) {
        const auto receipt =
            receipts.contains(request.jobID) ? std::optional(receipts.value(request.jobID)) : std::nullopt;
        rows.append(deliveryRow(m_inputs.locale, request, receipt));
    }
    return rows;
}

QVariantList LocalConnectorWorkspaceViewPresenter::incomingCardValues() const
{
    return variantList(incomingCards());
}

QVariantList LocalConnectorWorkspaceViewPresenter::editorCardValues() const
{
    return variantList(editorCards());
}

QVariantList LocalConnectorWorkspaceViewPresenter::missingEditorValues() const
{
    return variantList(missingEditorRows());
}

QVariantList LocalConnectorWorkspaceViewPresenter::deliveryValues() const
{
    return variantList(deliveryRows());
}

// A blocked reinstall takes precedence over the workspace's general message. The message stays
// hidden even if the version evidence yields no warning text, in which case the result is empty.
QString LocalConnectorWorkspaceViewPresenter::messageText() const
{
    if (!m_workspace)
        return {};
    if (const auto &blocked = m_workspace->blockedReinstall())
        return panelVersionWarningText(m_inputs.locale, *blocked).value_or(QString());
    if (!m_workspace->message())
        return {};
    return translatedMessage(m_inputs.locale, *m_workspace->message());
}

int LocalConnectorWorkspaceViewPresenter::editorsFound() const
{
    return m_workspace ? int(foundEditors(m_workspace->installations()).size()) : 0;
}

bool LocalConnectorWorkspaceViewPresenter::hasIncoming() const
{
    return m_workspace && !m_workspace->incoming().isEmpty();
}

// Looks the job up in the current incoming list at the time of the action, so a click on a card
// whose job has since gone finds nothing and is ignored. Returns a copy, which stays valid when
// the list changes later.
std::optional<LocalConnectorRequest>
LocalConnectorWorkspaceViewPresenter::incomingRequest(const QString &jobID) const
{
    if (!m_workspace)
        return std::nullopt;
    for (const LocalConnectorRequest &request : m_workspace->incoming()) {
        if (request.jobID == jobID)
            return request;
    }
    return std::nullopt;
}

// Starts the sheet's initial refresh, replacing one still running from an earlier appearance.
void LocalConnectorWorkspaceViewPresenter::appear()
{
    m_appearance.cancel();
    const QPointer<LocalConnectorWorkspace> workspace = m_workspace;
    // Converted now and captured by value, so the task needs neither this presenter nor a later
    // look at its inputs.
    const Locale locale = toLocale(m_inputs.locale);
    m_appearance = startNamedTask(QStringLiteral("connector sheet appearance"), TaskPriority::userInitiated,
                                  [workspace, locale](std::stop_token stop) -> QCoro::Task<void> {
                                      // The workspace may be destroyed, or disappear() may request
                                      // a stop, before the task gets to run.
                                      if (!workspace || stop.stop_requested())
                                          co_return;
                                      // The locale goes first so that it is in place before the
                                      // refresh work that follows.
                                      workspace->setLocale(locale);
                                      workspace->refreshInstallations();
                                      auto refreshing = workspace->refresh(false, stop);
                                      co_await std::move(refreshing);
                                  });
}

// Cancels only the task from appear(). Refreshes and installs the user started are not held in
// m_appearance and continue.
void LocalConnectorWorkspaceViewPresenter::disappear()
{
    m_appearance.cancel();
}

// Rescans the installations at once, then leaves the rest to a task. The QPointer turns null if
// the workspace is deleted first, and the task then ends without doing anything.
void LocalConnectorWorkspaceViewPresenter::refresh()
{
    if (!m_workspace)
        return;
    m_workspace->refreshInstallations();
    const QPointer<LocalConnectorWorkspace> workspace = m_workspace;
    launchTask("connector sheet refresh", [workspace](std::stop_token stop) -> QCoro::Task<void> {
        if (!workspace)
            co_return;
        auto refreshing = workspace->refresh(false, stop);
        co_await std::move(refreshing);
    });
}

// Takes the raw host string carried by the editor card and ignores one that names no known host.
void LocalConnectorWorkspaceViewPresenter::install(const QString &host)
{
    const auto chosen = localConnectorHostFromRawValue(host);
    if (!m_workspace || !chosen)
        return;
    const QPointer<LocalConnectorWorkspace> workspace = m_workspace;
    const LocalConnectorHost editor = *chosen;
    launchTask("connector install", [workspace, editor](std::stop_token stop) -> QCoro::Task<void> {
        if (!workspace)
            co_return;
        auto installing = workspace->installEditorConnector(editor, stop);
        co_await std::move(installing);
    });
}

void LocalConnectorWorkspaceViewPresenter::dismiss(const QString &jobID)
{
    const auto request = incomingRequest(jobID);
    if (!request)
        return;
    LocalConnectorWorkspace *workspace = m_workspace.data();
    const LocalConnectorRequest dismissed = *request;
    launchTask("connector dismiss", [workspace, dismissed](std::stop_token stop) -> QCoro::Task<void> {
        auto dismissing = workspace->dismissIncomingTimeline(dismissed, stop);
        co_await std::move(dismissing);
    });
}

// Runs the callback only if it is both supplied and callable; the optional may hold an empty one,
// and calling that would fail.
void LocalConnectorWorkspaceViewPresenter::createProject(const QString &jobID)
{
    const auto request = incomingRequest(jobID);
    if (request && m_inputs.createProject && *m_inputs.createProject)
        (*m_inputs.createProject)(*request);
}

// The namespace qualifier is needed because this member hides the free function of the same name.
// The free function computes the next choice and clears the chosen project.
void LocalConnectorWorkspaceViewPresenter::toggleExistingDestination(const QString &jobID)
{
    m_choice = tavlin::toggleExistingDestination(m_choice, jobID);
    publishChanges();
}

// Takes a picker index, where 0 is the prompt and projects start at 1: with three projects, 1 to 3
// are valid and 2 selects projects.at(1). The prompt or an index out of range clears the choice
// and leaves the main window's selection alone.
void LocalConnectorWorkspaceViewPresenter::chooseReceivingProject(int index)
{
    if (index <= 0 || index > m_inputs.projects.size()) {
        m_choice.explicitlySelectedProject = std::nullopt;
        publishChanges();
        return;
    }
    const QUuid chosen = m_inputs.projects.at(index - 1).id;
    // The choice is stored and published before the callback runs, so if the callback leads
    // straight back into setSelectedProject(), acceptEnabled() already compares against the new
    // choice.
    m_choice.explicitlySelectedProject = chosen;
    publishChanges();
    if (m_inputs.selectProject)
        m_inputs.selectProject(chosen);
}

// Dereferencing chosen depends on acceptEnabled() refusing an empty choice, so that check must
// stay ahead of the call.
void LocalConnectorWorkspaceViewPresenter::acceptTimeline(const QString &jobID)
{
    const auto request = incomingRequest(jobID);
    const auto chosen = m_choice.explicitlySelectedProject;
    // The click counts only while the button's conditions still hold.
    if (!request || !m_inputs.accept ||
        !acceptEnabled(chosen, m_inputs.selectedProject, m_inputs.projectName.has_value(), busy(),
                       m_inputs.canReceive))
        return;
    m_inputs.accept(*request, *chosen);
}

void LocalConnectorWorkspaceViewPresenter::close()
{
    if (m_inputs.close)
        m_inputs.close();
}

// Republishes on the timer because editor status and version evidence depend on the current time
// as well as on events: they can change while the workspace emits nothing.
void LocalConnectorWorkspaceViewPresenter::tick()
{
    publishChanges();
}

// Recomputes each published value and emits its signal when update() reports a difference, so
// calling this often costs work but does not make unchanged bindings re-evaluate. A new notifying
// property needs its own entry here, since these signals are emitted nowhere else in the
// presenter's code.
void LocalConnectorWorkspaceViewPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.secondaryStyle.update(secondaryStyle()))
        Q_EMIT secondaryStyleChanged();
    if (m_published.warningColor.update(warningColor()))
        Q_EMIT warningColorChanged();
    if (m_published.incomingFill.update(incomingFill()))
        Q_EMIT incomingFillChanged();
    if (m_published.incomingBorder.update(incomingBorder()))
        Q_EMIT incomingBorderChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.subtitleText.update(subtitleText()))
        Q_EMIT subtitleTextChanged();
    if (m_published.otherEditorsText.update(otherEditorsText()))
        Q_EMIT otherEditorsTextChanged();
    if (m_published.deliveryHeading.update(deliveryHeading()))
        Q_EMIT deliveryHeadingChanged();
    if (m_published.footerNote.update(footerNote()))
        Q_EMIT footerNoteChanged();
    if (m_published.doneTitle.update(doneTitle()))
        Q_EMIT doneTitleChanged();
    if (m_published.busy.update(busy()))
        Q_EMIT busyChanged();
    if (m_published.refreshControl.update(refreshControl()))
        Q_EMIT refreshControlChanged();
    if (m_published.incomingCards.update(incomingCardValues()))
        Q_EMIT incomingCardsChanged();
    if (m_published.editorCards.update(editorCardValues()))
        Q_EMIT editorCardsChanged();
    if (m_published.missingEditors.update(missingEditorValues()))
        Q_EMIT missingEditorsChanged();
    if (m_published.deliveries.update(deliveryValues()))
        Q_EMIT deliveriesChanged();
    if (m_published.messageText.update(messageText()))
        Q_EMIT messageTextChanged();
    if (m_published.editorsFound.update(editorsFound()))
        Q_EMIT editorsFoundChanged();
    if (m_published.hasIncoming.update(hasIncoming()))
        Q_EMIT hasIncomingChanged();
    // Emitted on every pass, even when no property differed, and after the individual signals, so
    // a listener here sees the pass completed.
    Q_EMIT changed();
}

} // namespace tavlin
