/*
 * Decides whether the e-mail verification banner shows, what it says and whether its resend action
 * is available. The account user and the request state come in through setters, while a timer
 * moves the stored time forward only as long as the banner is presented. Each of these paths ends
 * in publishChanges, which tells the bindings what differs. A resend leaves through a launched
 * task and does not touch the request state itself; that changes only through setRequest.
 */
#include "ui/home/DesktopEmailVerificationBanner.h"

#include "core/TaskLauncher.h"
#include "ui/home/DesktopEmailVerificationTexts.h"
#include "ui/presentation/StatusTint.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QPointer>

namespace tavlin {

namespace {

bool isRussian(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru;
}

} // namespace

QString DesktopEmailVerificationBanner::title() const
{
    return DesktopEmailVerificationTexts::of(isRussian(locale)).verifyYourEmail;
}

QString DesktopEmailVerificationBanner::detail() const
{
    const bool ru = isRussian(locale);
    // Idle and sending leave the switch for the general instruction below; only sent and failed
    // have a text of their own. With no default case, compilers can warn when a new kind is not
    // handled here.
    switch (state.kind) {
    case DesktopEmailVerificationRequest::Kind::idle:
    case DesktopEmailVerificationRequest::Kind::sending:
        break;
    case DesktopEmailVerificationRequest::Kind::sent:
        return DesktopEmailVerificationTexts::of(ru).requestSentCheckYourInbox;
    case DesktopEmailVerificationRequest::Kind::failed:
        return DesktopEmailVerificationTexts::of(ru).couldNotConfirmDeliveryYou;
    }
    return DesktopEmailVerificationTexts::of(ru).openTheLinkInYour;
}

QString DesktopEmailVerificationBanner::resendTitle() const
{
    return DesktopEmailVerificationTexts::of(isRussian(locale)).sendEmail;
}

// A missing user gives false just as a verified one does, so nothing shows before an account is
// known.
bool showsEmailVerificationBanner(const std::optional<GeneratedAPI::UserResponse> &user)
{
    return user && !user->emailVerified;
}

// The settings object is held by reference and must outlive the presenter. The timer is only
// prepared here; applyPresence starts it.
DesktopEmailVerificationBannerPresenter::DesktopEmailVerificationBannerPresenter(
    TavlinPresentationSettings &settings, DesktopEmailVerificationBannerActions actions, Clock clock,
    QObject *parent)
    : QObject(parent), m_settings(settings), m_actions(std::move(actions)), m_clock(std::move(clock))
{
    // The fallback for an empty clock has to be in place before the first reading of the time just
    // below.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_now = m_clock();
    m_tick.setInterval(DesktopEmailVerificationBanner::tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &DesktopEmailVerificationBannerPresenter::tick);
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this,
            &DesktopEmailVerificationBannerPresenter::publishChanges);
    connect(&m_settings, &TavlinPresentationSettings::themeChanged, this,
            &DesktopEmailVerificationBannerPresenter::publishChanges);
}

DesktopEmailVerificationBannerPresenter::~DesktopEmailVerificationBannerPresenter() = default;

void DesktopEmailVerificationBannerPresenter::setAccountUser(
    const std::optional<GeneratedAPI::UserResponse> &user)
{
    const bool presented = showsEmailVerificationBanner(user);
    // A user update that leaves the answer unchanged stops here, so it neither restarts the
    // running timer nor emits anything.
    if (presented == m_isPresented)
        return;
    m_isPresented = presented;
    // Runs before publishing so that the published values are worked out with a fresh time.
    applyPresence();
    publishChanges();
}

void DesktopEmailVerificationBannerPresenter::setRequest(const DesktopEmailVerificationRequest &request)
{
    if (request == m_request)
        return;
    m_request = request;
    // The stored time can lag by up to one tick, or by far more while the banner is hidden and the
    // timer stopped, so the new request is judged against the current time.
    m_now = m_clock();
    publishChanges();
}

DesktopEmailVerificationBanner DesktopEmailVerificationBannerPresenter::shown() const
{
    // The resend callback stays empty here; banner() fills it in.
    return {m_request, m_settings.locale(), {}};
}

DesktopEmailVerificationBanner DesktopEmailVerificationBannerPresenter::banner()
{
    DesktopEmailVerificationBanner value = shown();
    // The banner value may be kept longer than the presenter. The QPointer turns null when the
    // presenter is destroyed, and the callback then does nothing.
    value.resend = [self = QPointer(this)] {
        if (self)
            self->resend();
    };
    return value;
}

QColor DesktopEmailVerificationBannerPresenter::accentColor() const
{
    return statusTintColor(StatusTint::orange, m_settings.theme());
}

QColor DesktopEmailVerificationBannerPresenter::fillColor() const
{
    // Derived from the accent, as the stroke is, so a theme change carries through to both.
    return withOpacity(accentColor(), 0.07F);
}

QColor DesktopEmailVerificationBannerPresenter::strokeColor() const
{
    return withOpacity(accentColor(), 0.25F);
}

QColor DesktopEmailVerificationBannerPresenter::titleColor() const
{
    return colorFromHex(TavlinThemePalette::palette(m_settings.theme()).primaryText);
}

QColor DesktopEmailVerificationBannerPresenter::detailColor() const
{
    return colorFromHex(TavlinThemePalette::palette(m_settings.theme()).secondaryText);
}

void DesktopEmailVerificationBannerPresenter::tick()
{
    // Must be read before the time moves, since the comparison below needs the answer for the old
    // time. Ticks that do not flip it publish nothing.
    const bool wasEnabled = isResendEnabled();
    m_now = m_clock();
    if (isResendEnabled() != wasEnabled)
        publishChanges();
}

void DesktopEmailVerificationBannerPresenter::resend()
{
    // Brings the time up to date first, so the check below does not rest on a value up to one tick
    // old; if availability flips, the bindings hear of it too.
    tick();
    if (!m_isPresented || !isResendEnabled() || !m_actions.resendEmailVerification)
        return;
    // The task gets copies of the operation and of the time that passed the check, and does not
    // capture the presenter.
    launchTask("resend verification e-mail",
               [operation = m_actions.resendEmailVerification,
                now = m_now](std::stop_token) -> QCoro::Task<void> { co_await operation(now); });
}

// The timeline runs from the moment the banner shows until it goes.
void DesktopEmailVerificationBannerPresenter::applyPresence()
{
    if (m_isPresented) {
        // A started QTimer first fires after a full interval, so without this reading the banner
        // would open with the time left from before it was hidden.
        m_now = m_clock();
        m_tick.start();
    } else {
        m_tick.stop();
    }
}

void DesktopEmailVerificationBannerPresenter::publishChanges()
{
    if (m_published.isPresented.update(isPresented()))
        Q_EMIT isPresentedChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.detail.update(detail()))
        Q_EMIT detailChanged();
    if (m_published.resendTitle.update(resendTitle()))
        Q_EMIT resendTitleChanged();
    if (m_published.showsProgress.update(showsProgress()))
        Q_EMIT showsProgressChanged();
    if (m_published.isResendEnabled.update(isResendEnabled()))
        Q_EMIT isResendEnabledChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.fillColor.update(fillColor()))
        Q_EMIT fillColorChanged();
    if (m_published.strokeColor.update(strokeColor()))
        Q_EMIT strokeColorChanged();
    if (m_published.titleColor.update(titleColor()))
        Q_EMIT titleColorChanged();
    if (m_published.detailColor.update(detailColor()))
        Q_EMIT detailColorChanged();
    // Goes out on every call, even when none of the values above differs.
    Q_EMIT changed();
}

} // namespace tavlin
