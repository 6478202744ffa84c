/*
 * Keeps the report sheet's texts, status and buttons in step with the runtime, the settings and
 * the file hand-off. Their changes lead to rebuild, which refreshes the buttons from the current
 * state and then announces the values that differ. Button actions come back into send, cancel,
 * showFile and linkTelegram. The selected channel decides whether send uses the runtime's sender
 * or the hand-off, where one press saves a file and a later one opens the chat. Changed report
 * content resets the hand-off, so an outdated file is not offered.
 */
#include "ui/settings/DesktopProblemReportPresenter.h"

#include "core/TaskLauncher.h"
#include "ui/presentation/PresentationSettingsFollow.h"
#include "ui/settings/DesktopProblemReportTexts.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QLocale>

namespace tavlin {

namespace {

bool isRussian(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru;
}

} // namespace

DesktopProblemReportPresenter::DesktopProblemReportPresenter(QObject *parent)
    : QObject(parent), m_telegram(new DesktopDiagnosticTelegramHandoff({}, {}, {}, {}, this)),
      m_showFile(new DesktopSettingsNativeButtonCoordinator({}, this)),
      m_linkTelegram(new DesktopSettingsNativeButtonCoordinator({}, this)),
      m_cancel(new DesktopSettingsNativeButtonCoordinator({}, this)),
      m_send(new DesktopSettingsNativeButtonCoordinator({}, this))
{
    // Preparing, failing and finishing all alter the status line, the send button or the show-file
    // button, so the hand-off's general signal is enough to refresh them together.
    connect(m_telegram, &DesktopDiagnosticTelegramHandoff::changed, this,
            &DesktopProblemReportPresenter::rebuild);
    // The button coordinators start with empty descriptions; this pass gives them titles and
    // actions before a runtime or settings object is set, which the getters allow for.
    rebuild();
}

DesktopProblemReportPresenter::~DesktopProblemReportPresenter()
{
    m_stop.request_stop();
    if (m_telegram) {
        // The connection is cut before the reset, so the hand-off's resulting signal cannot run
        // rebuild on a presenter that is being destroyed.
        disconnect(m_telegram, nullptr, this, nullptr);
        m_telegram->reset();
    }
}

void DesktopProblemReportPresenter::setRuntime(DesktopSettingsRuntime *runtime)
{
    if (m_runtime == runtime)
        return;
    if (m_runtime)
        disconnect(m_runtime, nullptr, this, nullptr);
    m_runtime = runtime;
    // The baseline must come from the new runtime. Comparing its first change with the previous
    // runtime's report could reset the hand-off although the content stayed the same.
    m_watchedManifest.reset();
    if (runtime) {
        m_watchedManifest = runtime->reportManifest();
        connect(runtime, &DesktopSettingsRuntime::changed, this,
                &DesktopProblemReportPresenter::runtimeStateChanged);
    }
    rebuild();
}

void DesktopProblemReportPresenter::setSettings(TavlinPresentationSettings *settings)
{
    if (!followPresentationSettings(this, m_settings, settings, &DesktopProblemReportPresenter::rebuild))
        return;
    rebuild();
}

void DesktopProblemReportPresenter::setTelegramHandoff(DesktopDiagnosticTelegramHandoff *handoff)
{
    // Null is refused because showsShowFile, statusKind, send and others use m_telegram without a
    // check.
    if (!handoff || handoff == m_telegram)
        return;
    if (m_telegram) {
        // Disconnecting first keeps the old hand-off's reset from triggering a rebuild in the
        // middle of the swap. deleteLater then leaves the object alive until control returns to
        // the event loop, in case one of its own calls led here.
        disconnect(m_telegram, nullptr, this, nullptr);
        m_telegram->reset();
        m_telegram->deleteLater();
    }
    m_telegram = handoff;
    handoff->setParent(this);
    connect(handoff, &DesktopDiagnosticTelegramHandoff::changed, this,
            &DesktopProblemReportPresenter::rebuild);
    rebuild();
}

TavlinPresentationLocale DesktopProblemReportPresenter::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

void DesktopProblemReportPresenter::setUsesTelegram(bool usesTelegram)
{
    if (m_usesTelegram == usesTelegram)
        return;
    m_usesTelegram = usesTelegram;
    rebuild();
}

QString DesktopProblemReportPresenter::channelLabel() const
{
    return reportChannelLabel(locale());
}

QString DesktopProblemReportPresenter::explanation() const
{
    if (!m_usesTelegram)
        return strings().reportDescription;
    const QString handle = supportBotHandle();
    return reportBotExplanation(handle, locale());
}

bool DesktopProblemReportPresenter::showsPlaceholder() const
{
    return !m_runtime || m_runtime->reportDescription().isEmpty();
}

QString DesktopProblemReportPresenter::disclosureHeading() const
{
    // Upper-casing follows the sheet's language rather than the system locale, so the heading
    // looks the same on every machine.
    return QLocale(isRussian(locale()) ? QLocale::Russian : QLocale::English)
        .toUpper(strings().reportDisclosure);
}

bool DesktopProblemReportPresenter::showsAudioLoop() const
{
    return m_runtime && m_runtime->reportContext().audioState.has_value();
}

bool DesktopProblemReportPresenter::showsTimelineToggle() const
{
    return m_runtime && m_runtime->reportContext().sanitizedTimelineSummary.has_value();
}

bool DesktopProblemReportPresenter::showsShowFile() const
{
    // Switching to mail hides the button but leaves the prepared file alone, so switching back to
    // the chat offers it again.
    return m_usesTelegram && m_telegram->hasPreparedFile();
}

QString DesktopProblemReportPresenter::sizeLine() const
{
    // Without a runtime the line reports zero bytes. With 1500 bytes in English it ends in ": 2
    // KB".
    const qint64 bytes = m_runtime ? m_runtime->reportByteCount() : 0;
    return strings().reportByteCount + QStringLiteral(": ") + formatReportByteCount(bytes, locale());
}

QString DesktopProblemReportPresenter::statusKind() const
{
    if (!m_usesTelegram) {
        // A missing runtime or sender counts like a failed send, so the mail notice appears before
        // the user has tried anything.
        if (!m_runtime || m_runtime->reportSendFailed() || !m_runtime->hasReportSender())
            return QStringLiteral("email");
        return {};
    }
    return m_telegram->failure() ? QStringLiteral("telegram") : QString();
}

QString DesktopProblemReportPresenter::statusLine() const
{
    const QString kind = statusKind();
    if (kind == u"email")
        return strings().reportSendUnavailable;
    if (kind.isEmpty())
        return {};
    const QString handle = supportBotHandle();
    // A kind that is neither "email" nor empty means that statusKind found a hand-off failure, so
    // the optional holds a value here.
    if (*m_telegram->failure() == DesktopDiagnosticTelegramHandoff::Failure::preparation)
        return reportSaveFailedText(locale());
    return reportLinkFailedText(handle, locale());
}

bool DesktopProblemReportPresenter::canSend() const
{
    // The chat channel does not ask for a runtime, because opening the chat for an already
    // prepared file needs none; send checks for it before starting a save.
    if (m_usesTelegram)
        return !m_telegram->isPreparing();
    return m_runtime && m_runtime->hasReportSender();
}

QString DesktopProblemReportPresenter::sendTitle() const
{
    if (!m_usesTelegram)
        return strings().send;
    // The order matches send: a prepared file turns the next press into opening the chat,
    // otherwise it saves.
    if (m_telegram->hasPreparedFile())
        return reportOpenBotTitle(locale());
    return reportSaveTitle(locale());
}

void DesktopProblemReportPresenter::send()
{
    // send can also be invoked from QML, so the button's enabled state is not relied on. In the
    // chat channel this also stops a second save from starting while one is preparing.
    if (!canSend())
        return;
    if (!m_usesTelegram) {
        // The sheet closes only on success; otherwise it stays open with the report still in the
        // runtime and room for the status line.
        if (m_runtime && m_runtime->sendReport())
            Q_EMIT dismissRequested();
        return;
    }
    if (m_telegram->hasPreparedFile()) {
        m_telegram->openSupportChat();
        return;
    }
    if (!m_runtime)
        return;
    // The task may run after the hand-off has been replaced or destroyed, so it holds a guarded
    // pointer. The manifest is copied at the press, which ties the saved file to the report as it
    // was at that moment.
    const QPointer<DesktopDiagnosticTelegramHandoff> handoff(m_telegram);
    launchTask(
        "problem report save",
        [handoff, manifest = m_runtime->reportManifest()](std::stop_token stop) -> QCoro::Task<void> {
            if (!handoff)
                co_return;
            auto preparing = handoff->prepare(manifest, stop);
            co_await std::move(preparing);
        },
        m_stop);
}

void DesktopProblemReportPresenter::cancel()
{
    // The hand-off is reset first, so a running preparation is abandoned before the runtime drops
    // its report.
    m_telegram->reset();
    if (m_runtime)
        m_runtime->dismissReport();
    Q_EMIT dismissRequested();
}

void DesktopProblemReportPresenter::showFile()
{
    if (m_telegram->hasPreparedFile())
        m_telegram->revealPreparedFile();
}

void DesktopProblemReportPresenter::linkTelegram()
{
    m_telegram->openTelegramSupportSettings();
}

void DesktopProblemReportPresenter::runtimeStateChanged()
{
    // A file saved for an earlier content no longer matches the report.
    const DesktopProblemReportManifest manifest = m_runtime->reportManifest();
    // Without a baseline nothing counts as changed. Notices that leave the manifest equal, such as
    // a change in sender availability, keep the prepared file and only refresh the sheet.
    const bool contentChanged = m_watchedManifest && *m_watchedManifest != manifest;
    // Stored before the reset, so a notice arriving during it is compared with the current content
    // and does not cause another reset.
    m_watchedManifest = manifest;
    if (contentChanged)
        m_telegram->reset(); // rebuilds through the hand-off's notice
    else
        rebuild();
}

void DesktopProblemReportPresenter::rebuild()
{
    // Buttons are updated before anything is published, so a listener reacting to a property
    // signal already finds matching titles and enabled states. The actions capture this, and the
    // coordinators are children of the presenter.
    const DesktopSettingsStrings texts = strings();
    const TavlinPresentationLocale current = locale();
    m_showFile->update({reportShowFileTitle(current),
                        QStringLiteral("settings-report-show-file"),
                        true,
                        {},
                        std::nullopt,
                        [this] { showFile(); }});
    m_linkTelegram->update({reportLinkAccountTitle(current),
                            QStringLiteral("settings-report-link-telegram"),
                            true,
                            {},
                            std::nullopt,
                            [this] { linkTelegram(); }});
    m_cancel->update({texts.cancel, QStringLiteral("settings-report-cancel"), true, nativeButtonEscapeKey,
                      std::nullopt, [this] { cancel(); }});
    // Title and availability are computed anew on each pass, which is how this one button moves
    // from saving, through disabled while preparing, to opening the chat.
    m_send->update({sendTitle(), QStringLiteral("settings-report-send"), canSend(), nativeButtonReturnKey,
                    std::nullopt, [this] { send(); }});
    publishChanges();
}

void DesktopProblemReportPresenter::publishChanges()
{
    // update tells whether the value differs from the last one published, so bindings are not
    // re-evaluated for texts that stayed the same.
    if (m_published.runtime.update(runtime()))
        Q_EMIT runtimeChanged();
    if (m_published.settings.update(settings()))
        Q_EMIT settingsChanged();
    if (m_published.usesTelegram.update(usesTelegram()))
        Q_EMIT usesTelegramChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.channelLabel.update(channelLabel()))
        Q_EMIT channelLabelChanged();
    if (m_published.emailChannelTitle.update(emailChannelTitle()))
        Q_EMIT emailChannelTitleChanged();
    if (m_published.telegramChannelTitle.update(telegramChannelTitle()))
        Q_EMIT telegramChannelTitleChanged();
    if (m_published.explanation.update(explanation()))
        Q_EMIT explanationChanged();
    if (m_published.descriptionPlaceholder.update(descriptionPlaceholder()))
        Q_EMIT descriptionPlaceholderChanged();
    if (m_published.showsPlaceholder.update(showsPlaceholder()))
        Q_EMIT showsPlaceholderChanged();
    if (m_published.disclosureHeading.update(disclosureHeading()))
        Q_EMIT disclosureHeadingChanged();
    if (m_published.includesApp.update(includesApp()))
        Q_EMIT includesAppChanged();
    if (m_published.includesConnectors.update(includesConnectors()))
        Q_EMIT includesConnectorsChanged();
    if (m_published.includesAudioLoop.update(includesAudioLoop()))
        Q_EMIT includesAudioLoopChanged();
    if (m_published.showsAudioLoop.update(showsAudioLoop()))
        Q_EMIT showsAudioLoopChanged();
    if (m_published.includesTimelineTitle.update(includesTimelineTitle()))
        Q_EMIT includesTimelineTitleChanged();
    if (m_published.showsTimelineToggle.update(showsTimelineToggle()))
        Q_EMIT showsTimelineToggleChanged();
    if (m_published.privacyNote.update(privacyNote()))
        Q_EMIT privacyNoteChanged();
    // This shares its getter with usesTelegram but has its own signal, and therefore its own
    // record of what was last published.
    if (m_published.showsTelegramRow.update(usesTelegram()))
        Q_EMIT showsTelegramRowChanged();
    if (m_published.showsShowFile.update(showsShowFile()))
        Q_EMIT showsShowFileChanged();
    if (m_published.sizeLine.update(sizeLine()))
        Q_EMIT sizeLineChanged();
    if (m_published.statusLine.update(statusLine()))
        Q_EMIT statusLineChanged();
    if (m_published.statusKind.update(statusKind()))
        Q_EMIT statusKindChanged();
    // Sent on every pass, even when no single property differed.
    Q_EMIT changed();
}

} // namespace tavlin
