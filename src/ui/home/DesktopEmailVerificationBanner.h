#pragma once

#include "api/GeneratedAPIAccount.h"
#include "core/PublishedValue.h"
#include "model/DesktopEmailVerificationRequest.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class TavlinPresentationSettings;

// The home page's request to confirm the account's e-mail address, with a button that asks for the
// confirmation e-mail again. Its texts are its own, English unless the locale is Russian.
struct DesktopEmailVerificationBanner
{
    DesktopEmailVerificationRequest state;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    std::function<void()> resend;

    static inline const QString identifier = QStringLiteral("account-email-verification-banner");
    static inline const QString resendIdentifier = QStringLiteral("account-resend-verification");
    // The button is re-evaluated this often, so it enables by itself once the wait is over.
    static constexpr int tickMilliseconds = 1000;

    QString title() const;
    QString detail() const;
    QString resendTitle() const;
    bool showsProgress() const { return state.kind == DesktopEmailVerificationRequest::Kind::sending; }
    bool isResendEnabled(const QDateTime &now) const { return state.canResend(now); }
};

// The banner is shown while an account user is present whose e-mail is not verified.
bool showsEmailVerificationBanner(const std::optional<GeneratedAPI::UserResponse> &user);

// The model operation behind the button; the application supplies it, tests supply fakes.
struct DesktopEmailVerificationBannerActions
{
    std::function<QCoro::Task<void>(QDateTime now)> resendEmailVerification;
};

// The banner's host: whether it shows, its texts and colours, the button's state on the latest tick
// of its one-second timeline, and the button's action. The model's published values arrive through
// the setters; every property changes with `changed()`.
class DesktopEmailVerificationBannerPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the home page's host")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QString resendTitle READ resendTitle NOTIFY resendTitleChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY showsProgressChanged)
    Q_PROPERTY(bool isResendEnabled READ isResendEnabled NOTIFY isResendEnabledChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY fillColorChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY titleColorChanged)
    Q_PROPERTY(QColor detailColor READ detailColor NOTIFY detailColorChanged)

public:
    using Clock = std::function<QDateTime()>;

    // settings must outlive the presenter. The clock is read on every tick and for every resend.
    DesktopEmailVerificationBannerPresenter(TavlinPresentationSettings &settings,
                                            DesktopEmailVerificationBannerActions actions, Clock clock = {},
                                            QObject *parent = nullptr);
    ~DesktopEmailVerificationBannerPresenter() override;

    // The model's published values.
    void setAccountUser(const std::optional<GeneratedAPI::UserResponse> &user);
    void setRequest(const DesktopEmailVerificationRequest &request);

    // The banner as shown now; its `resend` is this presenter's.
    DesktopEmailVerificationBanner banner();
    bool isPresented() const { return m_isPresented; }
    QString title() const { return shown().title(); }
    QString detail() const { return shown().detail(); }
    QString resendTitle() const { return shown().resendTitle(); }
    bool showsProgress() const { return m_request.kind == DesktopEmailVerificationRequest::Kind::sending; }
    // As of the latest tick.
    bool isResendEnabled() const { return m_request.canResend(m_now); }
    QColor accentColor() const;
    QColor fillColor() const;
    QColor strokeColor() const;
    QColor titleColor() const;
    QColor detailColor() const;
    bool isTicking() const { return m_tick.isActive(); }

    // One beat of the timeline: reads the clock again.
    void tick();
    // The button: starts the model's resend with the clock's time, while the button is enabled.
    Q_INVOKABLE void resend();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isPresented;
        PublishedValue<QString> title;
        PublishedValue<QString> detail;
        PublishedValue<QString> resendTitle;
        PublishedValue<bool> showsProgress;
        PublishedValue<bool> isResendEnabled;
        PublishedValue<QColor> accentColor;
        PublishedValue<QColor> fillColor;
        PublishedValue<QColor> strokeColor;
        PublishedValue<QColor> titleColor;
        PublishedValue<QColor> detailColor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isPresentedChanged();
    void titleChanged();
    void detailChanged();
    void resendTitleChanged();
    void showsProgressChanged();
    void isResendEnabledChanged();
    void accentColorChanged();
    void fillColorChanged();
    void strokeColorChanged();
    void titleColorChanged();
    void detailColorChanged();

private:
    DesktopEmailVerificationBanner shown() const;
    void applyPresence();

    TavlinPresentationSettings &m_settings;
    DesktopEmailVerificationBannerActions m_actions;
    Clock m_clock;
    QTimer m_tick;
    QDateTime m_now;
    bool m_isPresented = false;
    DesktopEmailVerificationRequest m_request;
};

} // namespace tavlin
