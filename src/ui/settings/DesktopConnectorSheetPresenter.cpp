/*
 * Feeds the connector sheet in QML with texts, rows and buttons derived from a runtime and the
 * presentation settings. A change in either source leads to rebuild(), which refills the buttons
 * and then publishes the properties that differ from their last published values. Rows are
 * computed on demand from the runtime's connectors, so there is no cached list to keep in step.
 * User actions go the other way: refresh and close call the runtime, and the rows change once it
 * signals back.
 */
#include "ui/settings/DesktopConnectorSheetPresenter.h"

#include "content/TimelineEditorIdentity.h"
#include "ui/presentation/PresentationSettingsFollow.h"

namespace tavlin {

namespace {

// Builds the identifier for an install button. The "-disabled" ending is fixed and goes with the
// false flag that rebuild() passes for these buttons; enabling one means changing both.
QString installIdentifier(TimelineDeliveryTarget target)
{
    return QStringLiteral("settings-connector-install-") + timelineBundleIdentifier(target) +
           QStringLiteral("-disabled");
}

} // namespace

// Resolve leaves the switch and takes the last return, so the function has a name for whatever
// value it gets and never returns an empty one. The guidance function below follows the same
// pattern.
QString desktopConnectorEditorName(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return QStringLiteral("Final Cut Pro");
    case TimelineDeliveryTarget::premiere:
        return QStringLiteral("Adobe Premiere Pro");
    case TimelineDeliveryTarget::resolve:
        break;
    }
    return QStringLiteral("DaVinci Resolve");
}

QString desktopConnectorGuidance(TimelineDeliveryTarget target, const DesktopSettingsStrings &strings)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return strings.finalCutGuidance;
    case TimelineDeliveryTarget::premiere:
        return strings.premiereGuidance;
    case TimelineDeliveryTarget::resolve:
        break;
    }
    return strings.resolveGuidance;
}

QString desktopConnectorStatusLine(const DesktopEditorConnectorStatus &status,
                                   const DesktopSettingsStrings &strings)
{
    using Kind = DesktopEditorConnectorStatus::Kind;
    switch (status.kind) {
    case Kind::installed:
        return strings.connectorInstalled + QStringLiteral(" \u00b7 v") + status.version;
    case Kind::applicationNotInstalled:
        return strings.applicationNotInstalled;
    case Kind::connectorNotInstalled:
        return strings.connectorNotInstalled;
    case Kind::unknown:
        break;
    }
    return strings.connectorUnknown;
}

// The buttons start empty and are owned by this object through Qt parenting. The install buttons
// must exist before rebuild(), which calls update() on them without a null check.
DesktopConnectorSheetPresenter::DesktopConnectorSheetPresenter(QObject *parent)
    : QObject(parent), m_refresh(new DesktopSettingsNativeButtonCoordinator({}, this)),
      m_close(new DesktopSettingsNativeButtonCoordinator({}, this))
{
    for (auto &button : m_install)
        button = new DesktopSettingsNativeButtonCoordinator({}, this);
    rebuild();
}

// The old runtime is disconnected before the pointer is replaced; otherwise its signals would go
// on rebuilding this sheet. Passing the same runtime again does nothing, so its signal is never
// connected twice.
void DesktopConnectorSheetPresenter::setRuntime(DesktopSettingsRuntime *runtime)
{
    if (m_runtime == runtime)
        return;
    if (m_runtime)
        disconnect(m_runtime, nullptr, this, nullptr);
    m_runtime = runtime;
    if (runtime)
        connect(runtime, &DesktopSettingsRuntime::changed, this, &DesktopConnectorSheetPresenter::rebuild);
    rebuild();
}

// The helper handles the connection and is handed m_settings, which isn't assigned here; a false
// result means that nothing has to be rebuilt.
void DesktopConnectorSheetPresenter::setSettings(TavlinPresentationSettings *settings)
{
    if (!followPresentationSettings(this, m_settings, settings, &DesktopConnectorSheetPresenter::rebuild))
        return;
    rebuild();
}

TavlinPresentationLocale DesktopConnectorSheetPresenter::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

// The enum value is the array index, unchecked, so targets must stay within 0 to 2. A fourth
// target needs a larger array.
DesktopSettingsNativeButtonCoordinator *
DesktopConnectorSheetPresenter::installButton(TimelineDeliveryTarget target) const
{
    return m_install[std::size_t(target)];
}

// Keeps the runtime's connector order; without a runtime the list is empty. The button pointers
// are the same in each call, so only a changed text, status or set of connectors makes the list
// differ.
QVariantList DesktopConnectorSheetPresenter::rows() const
{
    QVariantList list;
    if (!m_runtime)
        return list;
    const DesktopSettingsStrings texts = strings();
    for (const DesktopEditorConnector &connector : m_runtime->connectors()) {
        list.append(QVariantMap{
            {QStringLiteral("identifier"),
             QStringLiteral("settings-connector-") + timelineBundleIdentifier(connector.target)},
            {QStringLiteral("editorName"), desktopConnectorEditorName(connector.target)},
            {QStringLiteral("statusLine"), desktopConnectorStatusLine(connector.status, texts)},
            {QStringLiteral("guidance"), desktopConnectorGuidance(connector.target, texts)},
            {QStringLiteral("installButton"),
             QVariant::fromValue<QObject *>(installButton(connector.target))},
        });
    }
    return list;
}

// Doesn't rebuild by itself; new rows arrive through the runtime's changed signal.
void DesktopConnectorSheetPresenter::refresh()
{
    if (m_runtime)
        m_runtime->refreshConnectors();
}

// The dismiss signal is sent even without a runtime, so the sheet can still be closed.
void DesktopConnectorSheetPresenter::close()
{
    if (m_runtime)
        m_runtime->setConnectorSheetPresented(false);
    Q_EMIT dismissRequested();
}

// The callbacks capture a bare this, which holds because the buttons are children of this object.
// The close identifier appears in both updates and must stay the same text in each.
void DesktopConnectorSheetPresenter::rebuild()
{
    const DesktopSettingsStrings texts = strings();
    m_refresh->update({texts.refresh,
                       QStringLiteral("settings-connectors-refresh"),
                       true,
                       {},
                       QStringLiteral("settings-connectors-close"),
                       [this] { refresh(); }});
    m_close->update({texts.close, QStringLiteral("settings-connectors-close"), true, nativeButtonEscapeKey,
                     std::nullopt, [this] { close(); }});
    // Goes over the fixed list of targets, not the runtime's connectors, so a button is filled
    // before any row can refer to it.
    for (TimelineDeliveryTarget target : allTimelineDeliveryTargets)
        installButton(target)->update(
            {texts.connectorInstallUnavailable, installIdentifier(target), false, {}, std::nullopt, {}});
    publishChanges();
}

// If a refresh alters just one connector's status, only rowsChanged() and changed() are sent. The
// latter goes out on each call, even when no value differs.
void DesktopConnectorSheetPresenter::publishChanges()
{
    if (m_published.runtime.update(runtime()))
        Q_EMIT runtimeChanged();
    if (m_published.settings.update(settings()))
        Q_EMIT settingsChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.description.update(description()))
        Q_EMIT descriptionChanged();
    if (m_published.instructions.update(instructions()))
        Q_EMIT instructionsChanged();
    if (m_published.rows.update(rows()))
        Q_EMIT rowsChanged();
    Q_EMIT changed();
}

} // namespace tavlin
