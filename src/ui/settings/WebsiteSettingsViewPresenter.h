#pragma once

#include "media/AudioUploadFailure.h"
#include "ui/common/TextButtonControl.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinSettingsCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/DesktopSettingsStrings.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <stop_token>

namespace tavlin {

using SettingsWebsiteHandoffOwner = WebsiteHandoffOwner<TavlinWebsiteHandoff>;

// The about card's status line for an update state when no updater is running.
QString desktopUpdateStatusText(const DesktopUpdateState &state, const DesktopSettingsStrings &strings);
// "authenticationRequired" and the other reasons' names; none for anything else.
std::optional<AudioUploadFailureReason> audioUploadFailureReasonFromRawValue(const QString &text);

// The settings page: its header, the website hand-off failure banner, the preferences,
// connectors, account, services and about cards. Everything is a function of the presentation
// settings, the settings runtime, the hand-off owner and the page's inputs; website pages open
// only through the hand-off owner.
class WebsiteSettingsViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::TavlinPresentationSettings *settings READ settings WRITE setSettings NOTIFY changed)
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *desktopRuntime READ desktopRuntime WRITE setDesktopRuntime
                   NOTIFY changed)
    // A settings hand-off owner of the root view; without one the page keeps its own.
    Q_PROPERTY(QObject *handoffOwner READ handoffOwnerObject WRITE setHandoffOwnerObject NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinUpdaterPresentation *updater READ updater WRITE setUpdater NOTIFY changed)
    Q_PROPERTY(bool hasUpdater READ hasUpdater NOTIFY changed)
    Q_PROPERTY(bool hasOpenProject READ hasOpenProject WRITE setHasOpenProject NOTIFY changed)
    // A reason's name, empty without a failure.
    Q_PROPERTY(QString audioUploadFailure READ audioUploadFailure WRITE setAudioUploadFailure NOTIFY changed)
    Q_PROPERTY(bool hasConnectorOpener READ hasConnectorOpener WRITE setHasConnectorOpener NOTIFY changed)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool hasHandoffFailure READ hasHandoffFailure NOTIFY changed)
    Q_PROPERTY(QString handoffFailureTitle READ currentHandoffFailureTitle NOTIFY changed)
    Q_PROPERTY(QString handoffFailureBody READ handoffFailureBody NOTIFY changed)
    Q_PROPERTY(QColor handoffFailureBorder READ handoffFailureBorder NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl retryControl READ retryControl NOTIFY changed)

    Q_PROPERTY(QString preferencesTitle READ preferencesTitle NOTIFY changed)
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl lightThemeControl READ lightThemeControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl darkThemeControl READ darkThemeControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl englishControl READ englishControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl russianControl READ russianControl NOTIFY changed)

    Q_PROPERTY(QString connectorsTitle READ connectorsTitle NOTIFY changed)
    Q_PROPERTY(QString connectorsText READ connectorsText NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl connectEditorControl READ connectEditorControl NOTIFY changed)

    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY changed)
    Q_PROPERTY(QString accountHeadline READ accountHeadline NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl manageAccountControl READ manageAccountControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl signOutControl READ signOutControl NOTIFY changed)
    Q_PROPERTY(QString servicesTitle READ servicesTitle NOTIFY changed)
    // Maps {role, title, line, markerIdentifier, page, control}.
    Q_PROPERTY(QVariantList serviceRows READ serviceRows NOTIFY changed)

    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(QString updateStatusText READ updateStatusText NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl checkForUpdatesControl READ checkForUpdatesControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl reportControl READ reportControl NOTIFY changed)

public:
    static constexpr qreal largestColumnWidth = 1040;
    static constexpr qreal preferenceGroupWidth = 224;
    static constexpr qreal preferenceGroupSpacing = 32;

    explicit WebsiteSettingsViewPresenter(QObject *parent = nullptr);
    ~WebsiteSettingsViewPresenter() override;

    TavlinPresentationSettings *settings() const { return m_settings; }
    void setSettings(TavlinPresentationSettings *settings);
    DesktopSettingsRuntime *desktopRuntime() const { return m_runtime; }
    void setDesktopRuntime(DesktopSettingsRuntime *runtime);
    // The owner in use: the given one, or the page's own.
    SettingsWebsiteHandoffOwner &handoffOwner() const;
    QObject *handoffOwnerObject() const { return m_handoffOwner; }
    void setHandoffOwnerObject(QObject *owner);
    void setHandoffOwner(SettingsWebsiteHandoffOwner *owner) { setHandoffOwnerObject(owner); }
    TavlinUpdaterPresentation *updater() const { return m_updater; }
    void setUpdater(TavlinUpdaterPresentation *updater);
    bool hasUpdater() const { return m_updater != nullptr; }
    bool hasOpenProject() const { return m_hasOpenProject; }
    void setHasOpenProject(bool open);
    QString audioUploadFailure() const { return m_audioUploadFailure; }
    void setAudioUploadFailure(const QString &reason);
    bool hasConnectorOpener() const { return m_hasConnectorOpener; }
    void setHasConnectorOpener(bool has);

    TavlinPresentationLocale locale() const;
    const TavlinSettingsCatalog &strings() const;
    DesktopSettingsStrings desktopStrings() const { return DesktopSettingsStrings(locale()); }
    const TavlinThemePalette &palette() const;

    QString title() const { return strings().title; }
    QString description() const { return strings().description; }
    bool hasHandoffFailure() const { return handoffOwner().failure().has_value(); }
    QString handoffFailureTitle(TavlinWebsiteHandoff page) const;
    QString currentHandoffFailureTitle() const;
    QString handoffFailureBody() const { return strings().websiteHandoffFailureBody; }
    // The error colour at a third of its strength.
    QColor handoffFailureBorder() const;
    TextButtonControl retryControl() const;

    QString preferencesTitle() const { return desktopStrings().desktopPreferencesTitle; }
    QString themeLabel() const { return strings().theme; }
    QString languageLabel() const { return strings().language; }
    TextButtonControl lightThemeControl() const;
    TextButtonControl darkThemeControl() const;
    TextButtonControl englishControl() const;
    TextButtonControl russianControl() const;

    QString connectorsTitle() const { return desktopStrings().connectorsTitle; }
    QString connectorsText() const;
    TextButtonControl connectEditorControl() const;

    QString accountTitle() const { return strings().account; }
    QString accountHeadline() const;
    QString accountLine() const;
    TextButtonControl manageAccountControl() const;
    TextButtonControl signOutControl() const;
    QString servicesTitle() const;
    QVariantList serviceRows() const;

    QString aboutTitle() const { return desktopStrings().aboutTitle; }
    QString versionLine() const;
    QString updateStatusText() const;
    TextButtonControl checkForUpdatesControl() const;
    TextButtonControl reportControl() const;

    // The content column's width for the width offered to the page.
    Q_INVOKABLE static qreal columnWidth(qreal offeredWidth);
    // Whether the two preference groups fit side by side.
    Q_INVOKABLE static bool preferencesSideBySide(qreal offeredWidth);

    Q_INVOKABLE void chooseTheme(const QString &theme);
    Q_INVOKABLE void chooseLocale(const QString &locale);
    // Raises the root view's connector sheet when it offers one, else the page's own on fresh
    // detection.
    Q_INVOKABLE void connectEditor();
    // Starts the update check and returns at once.
    Q_INVOKABLE void checkForUpdates();
    // Describes the current problem to the runtime and raises the report sheet.
    Q_INVOKABLE void openReport();
    void openWebsitePage(TavlinWebsiteHandoff page);
    // Takes the page's position in the hand-off pages.
    Q_INVOKABLE void openWebsitePageAt(int page);
    // Opens the failed page's recorded address again.
    Q_INVOKABLE void retryFailedHandoff();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void changed();
    void openConnectorsRequested();
    void signOutRequested();

private:
    TextButtonControl control(const QString &title, const QString &identifier, bool selected = false,
                              bool enabled = true) const;

    QPointer<TavlinPresentationSettings> m_settings;
    QPointer<DesktopSettingsRuntime> m_runtime;
    QPointer<QObject> m_handoffOwner;
    SettingsWebsiteHandoffOwner *m_ownHandoffOwner;
    QPointer<TavlinUpdaterPresentation> m_updater;
    bool m_hasOpenProject = false;
    QString m_audioUploadFailure;
    bool m_hasConnectorOpener = false;
    std::stop_source m_stop;
};

} // namespace tavlin
