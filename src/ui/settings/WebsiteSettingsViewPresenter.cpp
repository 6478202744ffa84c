/*
 * Supplies the settings page with ready-made texts, buttons and rows, and carries out what the
 * user presses there. Its inputs (presentation settings, desktop runtime, handoff owner, updater
 * and a few plain values) arrive through setters that ignore repeats and then publish. Settings,
 * runtime and handoff owner are also listened to, so their own changes lead to the same publishing
 * step. Each missing input has a fallback, which lets the page be shown before everything is
 * connected. Actions are passed on to the runtime, the handoff owner or the settings, or sent out
 * as signals for the surrounding view.
 */
#include "ui/settings/WebsiteSettingsViewPresenter.h"

#include "core/TaskLauncher.h"
#include "ui/presentation/PresentationSettingsFollow.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/settings/WebsiteSettingsViewTexts.h"

#include <algorithm>

namespace tavlin {

namespace {

// One entry of the services list. Titles and lines are pointers to catalog members and not texts,
// so a single constant table serves both languages and the text is looked up when the rows are
// built.
struct ServiceRow
{
    const char *role;
    QString TavlinSettingsCatalog::*title;
    QString TavlinSettingsCatalog::*line; // none: the fixed support line
    const char *controlIdentifier;
    const char *markerIdentifier;
    TavlinWebsiteHandoff page;
};

// The order here is the order of the published rows. The support entry has no line of its own in
// the catalog, hence its null pointer.
const ServiceRow serviceRowTable[] = {
    {"shield", &TavlinSettingsCatalog::security, &TavlinSettingsCatalog::securityDescription,
     "settings-security-open", "settings-card-security", TavlinWebsiteHandoff::security},
    {"bell", &TavlinSettingsCatalog::notifications, &TavlinSettingsCatalog::notificationsDescription,
     "settings-notifications-open", "settings-card-notifications", TavlinWebsiteHandoff::notifications},
    {"gift", &TavlinSettingsCatalog::referral, &TavlinSettingsCatalog::referralDescription,
     "settings-referral-open", "settings-card-referral", TavlinWebsiteHandoff::referral},
    {"messageCircle", &TavlinSettingsCatalog::telegramSupport, nullptr, "settings-support-open",
     "settings-card-telegram", TavlinWebsiteHandoff::telegramSupport},
};

} // namespace

// Only the latest and available states carry a version. With version 1.4.0 the text ends in "
// v1.4.0", so the version itself must come without a leading v.
QString desktopUpdateStatusText(const DesktopUpdateState &state, const DesktopSettingsStrings &strings)
{
    using Kind = DesktopUpdateState::Kind;
    switch (state.kind) {
    case Kind::latest:
        return strings.updateLatest + QStringLiteral(" v") + state.version;
    case Kind::available:
        return strings.updateAvailable + QStringLiteral(" v") + state.version;
    case Kind::unavailable:
        return strings.updateUnavailable;
    case Kind::checking:
        return strings.updateChecking;
    // Leaves the switch to share the final return, which also answers for a value outside the
    // enumerators.
    case Kind::failed:
        break;
    }
    return strings.updateFailed;
}

// The match is exact and case-sensitive. Text that names no known reason, the empty string
// included, gives no value, so a caller can treat "no failure" and "unknown failure" alike.
std::optional<AudioUploadFailureReason> audioUploadFailureReasonFromRawValue(const QString &text)
{
    using Reason = AudioUploadFailureReason;
    static const QList<std::pair<QString, Reason>> names{
        {QStringLiteral("authenticationRequired"), Reason::authenticationRequired},
        {QStringLiteral("invalidPreparation"), Reason::invalidPreparation},
        {QStringLiteral("connectionUnavailable"), Reason::connectionUnavailable},
        {QStringLiteral("confirmationPending"), Reason::confirmationPending},
        {QStringLiteral("serviceRejected"), Reason::serviceRejected},
    };
    for (const auto &[name, reason] : names)
        if (name == text)
            return reason;
    return std::nullopt;
}

WebsiteSettingsViewPresenter::WebsiteSettingsViewPresenter(QObject *parent)
    : QObject(parent), m_ownHandoffOwner(new SettingsWebsiteHandoffOwner({}, {}, this))
{
    // This connection lasts as long as the presenter, also while another owner is in use. A
    // failure of the own owner then merely triggers a comparison that reads the other owner.
    connect(m_ownHandoffOwner, &WebsiteHandoffNotifier::failureChanged, this,
            &WebsiteSettingsViewPresenter::publishChanges);
}

WebsiteSettingsViewPresenter::~WebsiteSettingsViewPresenter()
{
    // Asks a running update check to stop but does not wait for it. The check may therefore run on
    // after this object is gone, which is why its task captures the runtime and not the presenter.
    m_stop.request_stop();
}

void WebsiteSettingsViewPresenter::setSettings(TavlinPresentationSettings *settings)
{
    // The helper swaps the followed settings and reports whether there is anything to publish. It
    // is given publishChanges, so later theme and language changes arrive there without further
    // code.
    if (!followPresentationSettings(this, m_settings, settings, &WebsiteSettingsViewPresenter::publishChanges))
        return;
    publishChanges();
}

void WebsiteSettingsViewPresenter::setDesktopRuntime(DesktopSettingsRuntime *runtime)
{
    // Besides saving work, this keeps the same runtime from being connected twice, which would run
    // publishChanges twice for each change.
    if (m_runtime == runtime)
        return;
    // Drops every connection from the old runtime to this object, so a runtime no longer shown
    // cannot cause publishing.
    if (m_runtime)
        disconnect(m_runtime, nullptr, this, nullptr);
    m_runtime = runtime;
    if (runtime)
        connect(runtime, &DesktopSettingsRuntime::changed, this,
                &WebsiteSettingsViewPresenter::publishChanges);
    // Also needed when the runtime is taken away: version line, update text and check button then
    // fall back to their values without a runtime.
    publishChanges();
}

// Gives the owner set from outside if it is still usable, otherwise the presenter's own, so
// callers always get an object. The choice is made anew on each call; code that makes several
// calls should keep the reference to stay with one owner.
SettingsWebsiteHandoffOwner &WebsiteSettingsViewPresenter::handoffOwner() const
{
    if (m_handoffOwner)
        if (auto *given = dynamic_cast<SettingsWebsiteHandoffOwner *>(m_handoffOwner.data()))
            return *given;
    return *m_ownHandoffOwner;
}

void WebsiteSettingsViewPresenter::setHandoffOwnerObject(QObject *owner)
{
    // An object of another type is treated like null and selects the own owner. This happens
    // before the comparison below, so passing a wrong object while none is set changes nothing.
    if (owner && !dynamic_cast<SettingsWebsiteHandoffOwner *>(owner))
        owner = nullptr;
    if (m_handoffOwner == owner)
        return;
    // Removes both the failure and the destroyed connection made for the previous owner.
    if (m_handoffOwner)
        disconnect(m_handoffOwner, nullptr, this, nullptr);
    m_handoffOwner = owner;
    if (owner) {
        // The cast cannot give null here, since the type was checked at the top. The step to the
        // notifier base names the class that declares the signal.
        connect(static_cast<WebsiteHandoffNotifier *>(dynamic_cast<SettingsWebsiteHandoffOwner *>(owner)),
                &WebsiteHandoffNotifier::failureChanged, this, &WebsiteSettingsViewPresenter::publishChanges);
        // A page that forgets its owner goes back to its own.
        connect(owner, &QObject::destroyed, this, &WebsiteSettingsViewPresenter::publishChanges);
    }
    publishChanges();
}

void WebsiteSettingsViewPresenter::setUpdater(TavlinUpdaterPresentation *updater)
{
    if (m_updater == updater)
        return;
    // No connection is made to the updater, because this page publishes only which updater it has.
    // The updater announces its own property changes.
    m_updater = updater;
    publishChanges();
}

void WebsiteSettingsViewPresenter::setHasOpenProject(bool open)
{
    if (m_hasOpenProject == open)
        return;
    // Used when a report is opened, to describe the situation in which the problem occurred.
    m_hasOpenProject = open;
    publishChanges();
}

void WebsiteSettingsViewPresenter::setAudioUploadFailure(const QString &reason)
{
    if (m_audioUploadFailure == reason)
        return;
    // The text is stored as given and interpreted only when a report is opened, so an unknown
    // reason is accepted here and becomes "no reason" there.
    m_audioUploadFailure = reason;
    publishChanges();
}

void WebsiteSettingsViewPresenter::setHasConnectorOpener(bool has)
{
    if (m_hasConnectorOpener == has)
        return;
    // Decides where connectEditor leads: to a signal when set, to the runtime's own connector
    // sheet when not.
    m_hasConnectorOpener = has;
    publishChanges();
}

TavlinPresentationLocale WebsiteSettingsViewPresenter::locale() const
{
    // English stands in until settings are given, so every text has a language from the start.
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

const TavlinSettingsCatalog &WebsiteSettingsViewPresenter::strings() const
{
    return TavlinPresentationStrings::forLocale(locale()).settings;
}

const TavlinThemePalette &WebsiteSettingsViewPresenter::palette() const
{
    // Light stands in for the theme in the same way.
    return TavlinThemePalette::palette(m_settings ? m_settings->theme() : TavlinTheme::light);
}

QString WebsiteSettingsViewPresenter::handoffFailureTitle(TavlinWebsiteHandoff page) const
{
    return websiteHandoffFailureTitle(page, strings());
}

QString WebsiteSettingsViewPresenter::currentHandoffFailureTitle() const
{
    const auto &failure = handoffOwner().failure();
    // No failure gives an empty title; the title names the page that failed, so it changes when
    // another page fails.
    return failure ? handoffFailureTitle(failure->handoff) : QString();
}

// Common recipe for the page's buttons: bordered and not emphasized. The current palette is put
// into each one, so a button made before a theme change is out of date and has to be built again,
// which publishChanges does.
TextButtonControl WebsiteSettingsViewPresenter::control(const QString &title, const QString &identifier,
                                                        bool selected, bool enabled) const
{
    TextButtonControl made;
    made.title = title;
    made.identifier = identifier;
    made.selected = selected;
    made.isEnabled = enabled;
    made.palette = palette();
    made.emphasized = false;
    made.showsBorder = true;
    return made;
}

QColor WebsiteSettingsViewPresenter::handoffFailureBorder() const
{
    QColor color = colorFromHex(palette().error.foreground);
    // The border is the error colour at 32 percent opacity, about 82 on a scale of 255.
    color.setAlphaF(0.32f);
    return color;
}

TextButtonControl WebsiteSettingsViewPresenter::retryControl() const
{
    return control(strings().retryWebsiteHandoff, QStringLiteral("settings-website-handoff-retry"));
}

TextButtonControl WebsiteSettingsViewPresenter::lightThemeControl() const
{
    // The settings are tested first, so without them neither theme button is marked, although the
    // page is drawn in light colours.
    return control(strings().light, QStringLiteral("settings-theme-light"),
                   m_settings && m_settings->theme() == TavlinTheme::light);
}

TextButtonControl WebsiteSettingsViewPresenter::darkThemeControl() const
{
    return control(strings().dark, QStringLiteral("settings-theme-dark"),
                   m_settings && m_settings->theme() == TavlinTheme::dark);
}

TextButtonControl WebsiteSettingsViewPresenter::englishControl() const
{
    // Unlike the theme buttons, this one is marked even without settings, because locale() then
    // answers English.
    return control(strings().english, QStringLiteral("settings-locale-en"),
                   locale() == TavlinPresentationLocale::en);
}

TextButtonControl WebsiteSettingsViewPresenter::russianControl() const
{
    return control(strings().russian, QStringLiteral("settings-locale-ru"),
                   locale() == TavlinPresentationLocale::ru);
}

QString WebsiteSettingsViewPresenter::connectorsText() const
{
    return WebsiteSettingsViewTexts::of(locale()).premiereProDaVinciResolveAnd;
}

TextButtonControl WebsiteSettingsViewPresenter::connectEditorControl() const
{
    return control(desktopStrings().connectEditor, QStringLiteral("settings-connect-editor"));
}

QString WebsiteSettingsViewPresenter::accountHeadline() const
{
    return WebsiteSettingsViewTexts::of(locale()).tavlinAccount;
}

QString WebsiteSettingsViewPresenter::accountLine() const
{
    return WebsiteSettingsViewTexts::of(locale()).yourProfileEmailAndAccount;
}

TextButtonControl WebsiteSettingsViewPresenter::manageAccountControl() const
{
    return control(strings().manageAccount, QStringLiteral("settings-account-open"));
}

TextButtonControl WebsiteSettingsViewPresenter::signOutControl() const
{
    return control(strings().signOut, QStringLiteral("settings-sign-out"));
}

QString WebsiteSettingsViewPresenter::servicesTitle() const
{
    return WebsiteSettingsViewTexts::of(locale()).servicesAndSupport;
}

// Builds the list from the table in the current language. The map keys are what QML reads, so
// renaming one breaks the delegates without a compile error.
QVariantList WebsiteSettingsViewPresenter::serviceRows() const
{
    const TavlinSettingsCatalog &catalog = strings();
    const QString supportLine = WebsiteSettingsViewTexts::of(locale()).getHelpFromTheTavlin;
    QVariantList rows;
    for (const ServiceRow &row : serviceRowTable) {
        // A null line pointer must be tested before it is applied to the catalog; the support row
        // takes its sentence from the page texts instead. The page travels as its enum number, the
        // form openWebsitePageAt accepts.
        rows.append(QVariantMap{
            {QStringLiteral("role"), QString::fromLatin1(row.role)},
            {QStringLiteral("title"), catalog.*row.title},
            {QStringLiteral("line"), row.line ? catalog.*row.line : supportLine},
            {QStringLiteral("markerIdentifier"), QString::fromLatin1(row.markerIdentifier)},
            {QStringLiteral("page"), int(row.page)},
            {QStringLiteral("control"),
             QVariant::fromValue(control(catalog.openOnWebsite, QString::fromLatin1(row.controlIdentifier)))},
        });
    }
    return rows;
}

QString WebsiteSettingsViewPresenter::versionLine() const
{
    // Without a runtime the line ends after the "v".
    return QStringLiteral("Tavlin Desktop \u00b7 v") + (m_runtime ? m_runtime->appVersion() : QString());
}

QString WebsiteSettingsViewPresenter::updateStatusText() const
{
    // With no runtime the state counts as unavailable, not as failed, since no check was tried.
    return desktopUpdateStatusText(m_runtime ? m_runtime->updateState() : DesktopUpdateState::unavailable(),
                                   desktopStrings());
}

TextButtonControl WebsiteSettingsViewPresenter::checkForUpdatesControl() const
{
    // Needs a runtime that has a checker and is not already checking. checkForUpdates reads the
    // result from the finished button, so this is the single place for the rule.
    const bool enabled = m_runtime && m_runtime->hasUpdateChecker() && !m_runtime->isCheckingForUpdates();
    return control(desktopStrings().checkForUpdates, QStringLiteral("settings-check-updates"), false,
                   enabled);
}

TextButtonControl WebsiteSettingsViewPresenter::reportControl() const
{
    return control(desktopStrings().reportProblem, QStringLiteral("settings-report-problem"));
}

// Keeps the width between zero and the largest column width: an offer of -20 gives 0, and an offer
// above the limit gives the limit.
qreal WebsiteSettingsViewPresenter::columnWidth(qreal offeredWidth)
{
    return std::min(std::max(offeredWidth, qreal(0)), largestColumnWidth);
}

bool WebsiteSettingsViewPresenter::preferencesSideBySide(qreal offeredWidth)
{
    // Two groups and the one gap between them must fit, and an exact fit counts. If a group were
    // 300 wide and the gap 20, 620 would be the first width with both side by side.
    return 2 * preferenceGroupWidth + preferenceGroupSpacing <= offeredWidth;
}

void WebsiteSettingsViewPresenter::chooseTheme(const QString &theme)
{
    // An unknown name is ignored and the current theme stays. Nothing is published here: the
    // settings are followed, so their change leads back to publishChanges.
    if (const auto chosen = themeFromRawValue(theme); chosen && m_settings)
        m_settings->setTheme(*chosen);
}

void WebsiteSettingsViewPresenter::chooseLocale(const QString &locale)
{
    if (const auto chosen = presentationLocaleFromRawValue(locale); chosen && m_settings)
        m_settings->setLocale(*chosen);
}

void WebsiteSettingsViewPresenter::connectEditor()
{
    // The surrounding view takes precedence when it can open the connectors itself; the runtime is
    // then left untouched.
    if (m_hasConnectorOpener) {
        Q_EMIT openConnectorsRequested();
        return;
    }
    if (!m_runtime)
        return;
    // The connectors are refreshed before the sheet is presented, so the request for current data
    // is already made when it appears.
    m_runtime->refreshConnectors();
    m_runtime->setConnectorSheetPresented(true);
}

void WebsiteSettingsViewPresenter::checkForUpdates()
{
    // The method can be invoked without the button, so it applies the button's own condition. This
    // also prevents a second check while one is running.
    if (!checkForUpdatesControl().isEnabled)
        return;
    // A weak pointer, because the task can outlive the runtime; it becomes null when the runtime
    // is destroyed.
    const QPointer<DesktopSettingsRuntime> runtime(m_runtime);
    launchTask(
        "settings update check",
        [runtime](std::stop_token stop) -> QCoro::Task<void> {
            // Tested again inside the task, as the runtime may have gone between launching and
            // this point.
            if (!runtime)
                co_return;
            // Passing the stop token on lets the destructor's stop request reach the check itself.
            auto checking = runtime->refreshUpdateState(stop);
            co_await std::move(checking);
        },
        m_stop);
}

void WebsiteSettingsViewPresenter::openReport()
{
    if (!m_runtime)
        return;
    // The context is set before the report is presented, so the report opens with the present
    // project and audio state and not with that of an earlier one.
    m_runtime->updateReportContext(
        m_hasOpenProject, problemAudioState(audioUploadFailureReasonFromRawValue(m_audioUploadFailure)));
    m_runtime->presentReport();
}

void WebsiteSettingsViewPresenter::openWebsitePage(TavlinWebsiteHandoff page)
{
    // Fetched once so that resolving the address and opening it go to the same owner.
    SettingsWebsiteHandoffOwner &owner = handoffOwner();
    // A page whose address cannot be resolved is still handed over, with an empty URL, so the
    // owner learns of the attempt.
    owner.open(page, owner.resolveURL(page).value_or(QUrl()));
}

void WebsiteSettingsViewPresenter::openWebsitePageAt(int page)
{
    // The number comes from QML and is checked against the array before use; others are ignored.
    // It serves as an index, so the array has to be in enum order for the numbers in serviceRows
    // to open their own pages.
    if (page >= 0 && page < int(allWebsiteHandoffs.size()))
        openWebsitePage(allWebsiteHandoffs[std::size_t(page)]);
}

void WebsiteSettingsViewPresenter::retryFailedHandoff()
{
    SettingsWebsiteHandoffOwner &owner = handoffOwner();
    // A copy and not a reference: open may replace or clear the owner's failure while its page and
    // URL are still in use as arguments. The retry uses the URL that failed and does not resolve
    // it again.
    const auto failure = owner.failure();
    if (failure)
        owner.open(failure->handoff, failure->url);
}

void WebsiteSettingsViewPresenter::signOut()
{
    // Only passes the wish on; the presenter holds no session and changes nothing itself.
    Q_EMIT signOutRequested();
}

// Recomputes every property and compares it with what was last announced, so a caller need not
// know which properties its change touches. A switch to Russian, for instance, signals the texts
// and the buttons but not versionLine, which has no translated part.
void WebsiteSettingsViewPresenter::publishChanges()
{
    if (m_published.settings.update(settings()))
        Q_EMIT settingsChanged();
    if (m_published.desktopRuntime.update(desktopRuntime()))
        Q_EMIT desktopRuntimeChanged();
    if (m_published.handoffOwner.update(handoffOwnerObject()))
        Q_EMIT handoffOwnerChanged();
    if (m_published.updater.update(updater()))
        Q_EMIT updaterChanged();
    if (m_published.hasUpdater.update(hasUpdater()))
        Q_EMIT hasUpdaterChanged();
    if (m_published.hasOpenProject.update(hasOpenProject()))
        Q_EMIT hasOpenProjectChanged();
    if (m_published.audioUploadFailure.update(audioUploadFailure()))
        Q_EMIT audioUploadFailureChanged();
    if (m_published.hasConnectorOpener.update(hasConnectorOpener()))
        Q_EMIT hasConnectorOpenerChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.description.update(description()))
        Q_EMIT descriptionChanged();
    if (m_published.hasHandoffFailure.update(hasHandoffFailure()))
        Q_EMIT hasHandoffFailureChanged();
    if (m_published.handoffFailureTitle.update(currentHandoffFailureTitle()))
        Q_EMIT handoffFailureTitleChanged();
    if (m_published.handoffFailureBody.update(handoffFailureBody()))
        Q_EMIT handoffFailureBodyChanged();
    if (m_published.handoffFailureBorder.update(handoffFailureBorder()))
        Q_EMIT handoffFailureBorderChanged();
    if (m_published.retryControl.update(retryControl()))
        Q_EMIT retryControlChanged();
    if (m_published.preferencesTitle.update(preferencesTitle()))
        Q_EMIT preferencesTitleChanged();
    if (m_published.themeLabel.update(themeLabel()))
        Q_EMIT themeLabelChanged();
    if (m_published.languageLabel.update(languageLabel()))
        Q_EMIT languageLabelChanged();
    if (m_published.lightThemeControl.update(lightThemeControl()))
        Q_EMIT lightThemeControlChanged();
    if (m_published.darkThemeControl.update(darkThemeControl()))
        Q_EMIT darkThemeControlChanged();
    if (m_published.englishControl.update(englishControl()))
        Q_EMIT englishControlChanged();
    if (m_published.russianControl.update(russianControl()))
        Q_EMIT russianControlChanged();
    if (m_published.connectorsTitle.update(connectorsTitle()))
        Q_EMIT connectorsTitleChanged();
    if (m_published.connectorsText.update(connectorsText()))
        Q_EMIT connectorsTextChanged();
    if (m_published.connectEditorControl.update(connectEditorControl()))
        Q_EMIT connectEditorControlChanged();
    if (m_published.accountTitle.update(accountTitle()))
        Q_EMIT accountTitleChanged();
    if (m_published.accountHeadline.update(accountHeadline()))
        Q_EMIT accountHeadlineChanged();
    if (m_published.accountLine.update(accountLine()))
        Q_EMIT accountLineChanged();
    if (m_published.manageAccountControl.update(manageAccountControl()))
        Q_EMIT manageAccountControlChanged();
    if (m_published.signOutControl.update(signOutControl()))
        Q_EMIT signOutControlChanged();
    if (m_published.servicesTitle.update(servicesTitle()))
        Q_EMIT servicesTitleChanged();
    // Compared as one list, so a change in a single row announces all of them.
    if (m_published.serviceRows.update(serviceRows()))
        Q_EMIT serviceRowsChanged();
    if (m_published.aboutTitle.update(aboutTitle()))
        Q_EMIT aboutTitleChanged();
    if (m_published.versionLine.update(versionLine()))
        Q_EMIT versionLineChanged();
    if (m_published.updateStatusText.update(updateStatusText()))
        Q_EMIT updateStatusTextChanged();
    if (m_published.checkForUpdatesControl.update(checkForUpdatesControl()))
        Q_EMIT checkForUpdatesControlChanged();
    if (m_published.reportControl.update(reportControl()))
        Q_EMIT reportControlChanged();
    // Follows the single signals and is sent on each run, whether or not a property differed.
    Q_EMIT changed();
}

} // namespace tavlin
