#pragma once

#include "content/DesktopEditorConnector.h"
#include "content/TimelineDeliveryTarget.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/settings/DesktopSettingsNativeButton.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/DesktopSettingsStrings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>

namespace tavlin {

// The editor's name as the connector sheet shows it, in every language.
QString desktopConnectorEditorName(TimelineDeliveryTarget target);
// The import guidance for the editor.
QString desktopConnectorGuidance(TimelineDeliveryTarget target, const DesktopSettingsStrings &strings);
// "Connector installed · v1.4.0" and the other states' lines.
QString desktopConnectorStatusLine(const DesktopEditorConnectorStatus &status,
                                   const DesktopSettingsStrings &strings);

// The read-only editor status sheet of the settings screen: one row per connector the runtime
// holds, Refresh to detect again and Close. It keeps nothing of its own; every text follows the
// runtime and the interface language.
class DesktopConnectorSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    Q_PROPERTY(
        tavlin::TavlinPresentationSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(QString instructions READ instructions NOTIFY instructionsChanged)
    // Maps {identifier, editorName, statusLine, guidance, installButton}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(tavlin::DesktopSettingsNativeButtonCoordinator *refreshButton READ refreshButton CONSTANT)
    Q_PROPERTY(tavlin::DesktopSettingsNativeButtonCoordinator *closeButton READ closeButton CONSTANT)

public:
    explicit DesktopConnectorSheetPresenter(QObject *parent = nullptr);

    DesktopSettingsRuntime *runtime() const { return m_runtime; }
    void setRuntime(DesktopSettingsRuntime *runtime);
    TavlinPresentationSettings *settings() const { return m_settings; }
    void setSettings(TavlinPresentationSettings *settings);

    TavlinPresentationLocale locale() const;
    DesktopSettingsStrings strings() const { return DesktopSettingsStrings(locale()); }
    QString title() const { return strings().connectEditorTitle; }
    QString description() const { return strings().connectorsDescription; }
    QString instructions() const { return strings().connectorInstructions; }
    QVariantList rows() const;
    DesktopSettingsNativeButtonCoordinator *refreshButton() const { return m_refresh; }
    DesktopSettingsNativeButtonCoordinator *closeButton() const { return m_close; }
    DesktopSettingsNativeButtonCoordinator *installButton(TimelineDeliveryTarget target) const;

    // Detects the three editors again; the rows follow at once.
    Q_INVOKABLE void refresh();
    // Lowers the runtime's flag, then asks the host to close the sheet.
    Q_INVOKABLE void close();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<tavlin::DesktopSettingsRuntime *> runtime;
        PublishedValue<tavlin::TavlinPresentationSettings *> settings;
        PublishedValue<QString> title;
        PublishedValue<QString> description;
        PublishedValue<QString> instructions;
        PublishedValue<QVariantList> rows;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void runtimeChanged();
    void settingsChanged();
    void titleChanged();
    void descriptionChanged();
    void instructionsChanged();
    void rowsChanged();
    void dismissRequested();

private:
    void rebuild();

    QPointer<DesktopSettingsRuntime> m_runtime;
    QPointer<TavlinPresentationSettings> m_settings;
    DesktopSettingsNativeButtonCoordinator *m_refresh;
    DesktopSettingsNativeButtonCoordinator *m_close;
    std::array<DesktopSettingsNativeButtonCoordinator *, 3> m_install{};
};

} // namespace tavlin
