/*
 * Defines a plain value that carries the sign-in screen's texts into QML. The presenter exposes
 * one as its authCatalog property, and QML reads the single texts from it by name. Each text is
 * declared twice, as a property for QML and as a field for C++, and the two must stay in step. A
 * change of language does not alter a catalog; a different one takes its place.
 */
#pragma once

#include "session/SessionState.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/session/SignInValidation.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The sign-in screen's texts in one language.
struct TavlinAuthCatalog
{
    // A gadget has no signals, so its properties are CONSTANT. Updates reach the view through the
    // presenter's authCatalogChanged(), which replaces the whole value.
    Q_GADGET
    QML_VALUE_TYPE(authCatalog)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString emailPlaceholder MEMBER emailPlaceholder CONSTANT)
    Q_PROPERTY(QString password MEMBER password CONSTANT)
    Q_PROPERTY(QString passwordHint MEMBER passwordHint CONSTANT)
    Q_PROPERTY(QString forgotPassword MEMBER forgotPassword CONSTANT)
    Q_PROPERTY(QString submit MEMBER submit CONSTANT)
    Q_PROPERTY(QString submitting MEMBER submitting CONSTANT)
    Q_PROPERTY(QString noAccount MEMBER noAccount CONSTANT)
    Q_PROPERTY(QString createAccount MEMBER createAccount CONSTANT)
    Q_PROPERTY(QString required MEMBER required CONSTANT)
    Q_PROPERTY(QString invalidEmail MEMBER invalidEmail CONSTANT)
    Q_PROPERTY(QString minimumLength MEMBER minimumLength CONSTANT)
    Q_PROPERTY(QString invalidCredentials MEMBER invalidCredentials CONSTANT)
    Q_PROPERTY(QString accountDisabled MEMBER accountDisabled CONSTANT)
    Q_PROPERTY(QString rateLimited MEMBER rateLimited CONSTANT)
    Q_PROPERTY(QString validation MEMBER validation CONSTANT)
    Q_PROPERTY(QString networkUnavailable MEMBER networkUnavailable CONSTANT)
    Q_PROPERTY(QString serviceUnavailable MEMBER serviceUnavailable CONSTANT)
    Q_PROPERTY(QString sessionExpired MEMBER sessionExpired CONSTANT)
    Q_PROPERTY(QString websiteHandoffFailure MEMBER websiteHandoffFailure CONSTANT)
    Q_PROPERTY(QString retryWebsiteHandoff MEMBER retryWebsiteHandoff CONSTANT)
    Q_PROPERTY(QString temporarySessionNotice MEMBER temporarySessionNotice CONSTANT)
    Q_PROPERTY(QString keyringUnavailableSessionNotice MEMBER keyringUnavailableSessionNotice CONSTANT)

public:
    // Q_GADGET leaves the access private, which is why `public:` is written out in a struct. The
    // field order is also the order of the initializers in catalog(), and a constructor added here
    // would stop those from compiling.
    QString title;
    QString subtitle;
    QString email;
    QString emailPlaceholder;
    QString password;
    QString passwordHint;
    QString forgotPassword;
    QString submit;
    QString submitting;
    QString noAccount;
    QString createAccount;
    QString required;
    QString invalidEmail;
    QString minimumLength;
    QString invalidCredentials;
    QString accountDisabled;
    QString rateLimited;
    QString validation;
    QString networkUnavailable;
    QString serviceUnavailable;
    QString sessionExpired;
    QString websiteHandoffFailure;
    QString retryWebsiteHandoff;
    QString temporarySessionNotice;
    // The same notice when the build keeps sessions but the keyring could not be used.
    QString keyringUnavailableSessionNotice;

    // Compares each text, which lets the presenter tell a new catalog from an equal one.
    bool operator==(const TavlinAuthCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise.
    static TavlinAuthCatalog catalog(TavlinPresentationLocale locale);

    // The text of the message or field error of the same name.
    QString text(SignInMessage message) const;
    // The argument's enum type picks the overload. The result is a copy, so it outlives the
    // catalog, even a temporary one.
    QString text(TavlinSignInValidationError error) const;
};

} // namespace tavlin
