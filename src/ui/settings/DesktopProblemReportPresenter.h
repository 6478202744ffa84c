#pragma once

#include "content/DesktopProblemReportManifest.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/settings/DesktopDiagnosticTelegramHandoff.h"
#include "ui/settings/DesktopProblemReportTexts.h"
#include "ui/settings/DesktopSettingsNativeButton.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/DesktopSettingsStrings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <stop_token>

namespace tavlin {

// The problem report sheet: the channel (mail or the support chat), what the report holds, its
// size and the actions of the chosen channel. Nothing is sent from here: the mail draft opens
// in the mail application, and the saved file is attached by the user in the chat. Created with
// the sheet; the file hand-off is forgotten whenever the report's content changes and when the
// sheet goes away.
class DesktopProblemReportPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    Q_PROPERTY(
        tavlin::TavlinPresentationSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool usesTelegram READ usesTelegram WRITE setUsesTelegram NOTIFY usesTelegramChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString channelLabel READ channelLabel NOTIFY channelLabelChanged)
    Q_PROPERTY(QString emailChannelTitle READ emailChannelTitle NOTIFY emailChannelTitleChanged)
    Q_PROPERTY(QString telegramChannelTitle READ telegramChannelTitle NOTIFY telegramChannelTitleChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY explanationChanged)
    Q_PROPERTY(
        QString descriptionPlaceholder READ descriptionPlaceholder NOTIFY descriptionPlaceholderChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY showsPlaceholderChanged)
    Q_PROPERTY(QString disclosureHeading READ disclosureHeading NOTIFY disclosureHeadingChanged)
    Q_PROPERTY(QString includesApp READ includesApp NOTIFY includesAppChanged)
    Q_PROPERTY(QString includesConnectors READ includesConnectors NOTIFY includesConnectorsChanged)
    Q_PROPERTY(QString includesAudioLoop READ includesAudioLoop NOTIFY includesAudioLoopChanged)
    Q_PROPERTY(bool showsAudioLoop READ showsAudioLoop NOTIFY showsAudioLoopChanged)
    Q_PROPERTY(QString includesTimelineTitle READ includesTimelineTitle NOTIFY includesTimelineTitleChanged)
    Q_PROPERTY(bool showsTimelineToggle READ showsTimelineToggle NOTIFY showsTimelineToggleChanged)
    Q_PROPERTY(QString privacyNote READ privacyNote NOTIFY privacyNoteChanged)
    Q_PROPERTY(bool showsTelegramRow READ usesTelegram NOTIFY showsTelegramRowChanged)
    Q_PROPERTY(bool showsShowFile READ showsShowFile NOTIFY showsShowFileChanged)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY sizeLineChanged)
    // Empty when there is nothing to say.
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    // "email", "telegram" or empty: which of the two status lines shows.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY statusKindChanged)
    Q_PROPERTY(tavlin::DesktopSettingsNativeButtonCoordinator *showFileButton READ showFileButton CONSTANT)
    Q_PROPERTY(
        tavlin::DesktopSettingsNativeButtonCoordinator *linkTelegramButton READ linkTelegramButton CONSTANT)
    Q_PROPERTY(tavlin::DesktopSettingsNativeButtonCoordinator *cancelButton READ cancelButton CONSTANT)
    Q_PROPERTY(tavlin::DesktopSettingsNativeButtonCoordinator *sendButton READ sendButton CONSTANT)

public:
    explicit DesktopProblemReportPresenter(QObject *parent = nullptr);
    // Abandons a running save and forgets the saved file.
    ~DesktopProblemReportPresenter() override;

    DesktopSettingsRuntime *runtime() const { return m_runtime; }
    void setRuntime(DesktopSettingsRuntime *runtime);
    TavlinPresentationSettings *settings() const { return m_settings; }
    void setSettings(TavlinPresentationSettings *settings);
    // Replaces the file hand-off (the live one by default); the presenter takes ownership.
    void setTelegramHandoff(DesktopDiagnosticTelegramHandoff *handoff);
    DesktopDiagnosticTelegramHandoff *telegram() const { return m_telegram; }

    TavlinPresentationLocale locale() const;
    DesktopSettingsStrings strings() const { return DesktopSettingsStrings(locale()); }
    bool usesTelegram() const { return m_usesTelegram; }
    void setUsesTelegram(bool usesTelegram);

    QString title() const { return strings().reportTitle; }
    QString channelLabel() const;
    QString emailChannelTitle() const { return strings().reportChannelEmail; }
    QString telegramChannelTitle() const { return strings().reportChannelTelegram; }
    QString explanation() const;
    QString descriptionPlaceholder() const { return strings().reportDescriptionPlaceholder; }
    bool showsPlaceholder() const;
    QString disclosureHeading() const;
    QString includesApp() const { return strings().reportIncludesApp; }
    QString includesConnectors() const { return strings().reportIncludesConnectors; }
    QString includesAudioLoop() const { return strings().reportIncludesAudioLoop; }
    bool showsAudioLoop() const;
    QString includesTimelineTitle() const { return strings().reportIncludesTimeline; }
    bool showsTimelineToggle() const;
    QString privacyNote() const { return strings().reportExcludesPrivateData; }
    bool showsShowFile() const;
    QString sizeLine() const;
    QString statusLine() const;
    QString statusKind() const;
    bool canSend() const;
    QString sendTitle() const;
    DesktopSettingsNativeButtonCoordinator *showFileButton() const { return m_showFile; }
    DesktopSettingsNativeButtonCoordinator *linkTelegramButton() const { return m_linkTelegram; }
    DesktopSettingsNativeButtonCoordinator *cancelButton() const { return m_cancel; }
    DesktopSettingsNativeButtonCoordinator *sendButton() const { return m_send; }

    // Mail: hands the report to the runtime's sender and closes on success. Chat: saves the
    // report as a file, or once saved opens the support chat.
    Q_INVOKABLE void send();
    // Forgets the saved file, clears the runtime's report and closes.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void showFile();
    Q_INVOKABLE void linkTelegram();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<tavlin::DesktopSettingsRuntime *> runtime;
        PublishedValue<tavlin::TavlinPresentationSettings *> settings;
        PublishedValue<bool> usesTelegram;
        PublishedValue<QString> title;
        PublishedValue<QString> channelLabel;
        PublishedValue<QString> emailChannelTitle;
        PublishedValue<QString> telegramChannelTitle;
        PublishedValue<QString> explanation;
        PublishedValue<QString> descriptionPlaceholder;
        PublishedValue<bool> showsPlaceholder;
        PublishedValue<QString> disclosureHeading;
        PublishedValue<QString> includesApp;
        PublishedValue<QString> includesConnectors;
        PublishedValue<QString> includesAudioLoop;
        PublishedValue<bool> showsAudioLoop;
        PublishedValue<QString> includesTimelineTitle;
        PublishedValue<bool> showsTimelineToggle;
        PublishedValue<QString> privacyNote;
        PublishedValue<bool> showsTelegramRow;
        PublishedValue<bool> showsShowFile;
        PublishedValue<QString> sizeLine;
        PublishedValue<QString> statusLine;
        PublishedValue<QString> statusKind;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void runtimeChanged();
    void settingsChanged();
    void usesTelegramChanged();
    void titleChanged();
    void channelLabelChanged();
    void emailChannelTitleChanged();
    void telegramChannelTitleChanged();
    void explanationChanged();
    void descriptionPlaceholderChanged();
    void showsPlaceholderChanged();
    void disclosureHeadingChanged();
    void includesAppChanged();
    void includesConnectorsChanged();
    void includesAudioLoopChanged();
    void showsAudioLoopChanged();
    void includesTimelineTitleChanged();
    void showsTimelineToggleChanged();
    void privacyNoteChanged();
    void showsTelegramRowChanged();
    void showsShowFileChanged();
    void sizeLineChanged();
    void statusLineChanged();
    void statusKindChanged();
    // The host closes the sheet.
    void dismissRequested();

private:
    void runtimeStateChanged();
    void rebuild();

    QPointer<DesktopSettingsRuntime> m_runtime;
    QPointer<TavlinPresentationSettings> m_settings;
    DesktopDiagnosticTelegramHandoff *m_telegram = nullptr;
    bool m_usesTelegram = false;
    std::optional<DesktopProblemReportManifest> m_watchedManifest;
    std::stop_source m_stop;
    DesktopSettingsNativeButtonCoordinator *m_showFile;
    DesktopSettingsNativeButtonCoordinator *m_linkTelegram;
    DesktopSettingsNativeButtonCoordinator *m_cancel;
    DesktopSettingsNativeButtonCoordinator *m_send;
};

} // namespace tavlin
