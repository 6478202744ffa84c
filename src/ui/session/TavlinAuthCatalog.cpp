/*
 * Supplies the sign-in screen's wording. catalog() builds a complete set of texts for one locale,
 * and the two text() overloads then pick from that set by enum value. A catalog thus carries its
 * language with it: callers choose the locale once and need not pass it again for each message.
 * Both initializers fill the same fields, so a text added to one language has to be added to the
 * other.
 */
#include "ui/session/TavlinAuthCatalog.h"

namespace tavlin {

// Returns a new value on each call rather than a shared one. The strings are QStringLiteral data
// built into the program, so this does not copy the characters.
TavlinAuthCatalog TavlinAuthCatalog::catalog(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru) {
        // The initializers must keep the field order of the struct. A field that is left out still
        // compiles and shows as an empty label, so compare both languages when adding one.
        return {
            .title = QStringLiteral("С возвращением"),
            .subtitle = QStringLiteral("Войдите в ваш аккаунт Tavlin"),
            .email = QStringLiteral("Электронная почта"),
            .emailPlaceholder = QStringLiteral("name@example.com"),
            .password = QStringLiteral("Пароль"),
            .passwordHint = QStringLiteral("Минимум 8 символов"),
            .forgotPassword = QStringLiteral("Забыли пароль?"),
            .submit = QStringLiteral("Войти"),
            .submitting = QStringLiteral("Вход..."),
            .noAccount = QStringLiteral("Нет аккаунта?"),
            .createAccount = QStringLiteral("Создать"),
            .required = QStringLiteral("Обязательное поле"),
            .invalidEmail = QStringLiteral("Введите корректный email"),
            .minimumLength = QStringLiteral("Минимум 8 символов"),
            .invalidCredentials = QStringLiteral("Неверный email или пароль."),
            .accountDisabled = QStringLiteral("Аккаунт отключён."),
            .rateLimited = QStringLiteral("Слишком много попыток входа. Попробуйте позже."),
            .validation = QStringLiteral("Проверьте email и пароль и попробуйте ещё раз."),
            .networkUnavailable = QStringLiteral(
                "Не удалось соединиться с сервером. Проверьте подключение и попробуйте ещё раз."),
            .serviceUnavailable = QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."),
            .sessionExpired = QStringLiteral("Сессия завершилась. Войдите снова."),
            .websiteHandoffFailure =
                QStringLiteral("Защищённый сайт не открылся. Проверьте браузер по умолчанию и повторите."),
            .retryWebsiteHandoff = QStringLiteral("Повторить"),
            .temporarySessionNotice =
                QStringLiteral("В этой сборке сессия временная. После выхода из Tavlin войдите снова."),
            .keyringUnavailableSessionNotice =
                QStringLiteral("Связка ключей недоступна, поэтому сессия не будет сохранена. После выхода "
                               "из Tavlin войдите снова."),
        };
    }
    // Used for any locale other than ru. The 8 in passwordHint and minimumLength is plain text,
    // not taken from minimumPasswordLength in the validation code, so a new limit means editing
    // both fields in both languages.
    return {
        .title = QStringLiteral("Welcome back"),
        .subtitle = QStringLiteral("Sign in to your Tavlin account"),
        .email = QStringLiteral("Email"),
        .emailPlaceholder = QStringLiteral("name@example.com"),
        .password = QStringLiteral("Password"),
        .passwordHint = QStringLiteral("Min 8 characters"),
        .forgotPassword = QStringLiteral("Forgot password?"),
        .submit = QStringLiteral("Sign In"),
        .submitting = QStringLiteral("Signing in..."),
        .noAccount = QStringLiteral("Don't have an account?"),
        .createAccount = QStringLiteral("Create one"),
        .required = QStringLiteral("Required"),
        .invalidEmail = QStringLiteral("Enter a valid email"),
        .minimumLength = QStringLiteral("Minimum 8 characters"),
        .invalidCredentials = QStringLiteral("Invalid email or password."),
        .accountDisabled = QStringLiteral("This account is disabled."),
        .rateLimited = QStringLiteral("Too many sign-in attempts. Please try again later."),
        .validation = QStringLiteral("Check the email and password and try again."),
        .networkUnavailable =
            QStringLiteral("Unable to connect to the server. Check your connection and try again."),
        .serviceUnavailable = QStringLiteral("Something went wrong. Please try again."),
        .sessionExpired = QStringLiteral("Your session has expired. Sign in again."),
        .websiteHandoffFailure =
            QStringLiteral("The secure website did not open. Check your default browser and try again."),
        .retryWebsiteHandoff = QStringLiteral("Retry"),
        .temporarySessionNotice =
            QStringLiteral("This session is temporary on this build. Sign in again after quitting Tavlin."),
        .keyringUnavailableSessionNotice =
            QStringLiteral("The keyring is not available, so this session will not be remembered. Sign in "
                           "again after quitting Tavlin."),
    };
}

// Serves messages about the sign-in as a whole. An unauthorized session, for example, becomes
// sessionExpired in signInPageMessage() and comes out here as "Your session has expired. Sign in
// again."
QString TavlinAuthCatalog::text(SignInMessage message) const
{
    // Every listed value returns and there is no default label, so a compiler can point out a new
    // message that has no text.
    switch (message) {
    case SignInMessage::sessionExpired:
        return sessionExpired;
    case SignInMessage::invalidCredentials:
        return invalidCredentials;
    case SignInMessage::accountDisabled:
        return accountDisabled;
    case SignInMessage::rateLimited:
        return rateLimited;
    // Belongs to the form as a whole, "Check the email and password and try again."; errors tied
    // to one field go through the other overload.
    case SignInMessage::validation:
        return validation;
    case SignInMessage::networkUnavailable:
        return networkUnavailable;
    case SignInMessage::serviceUnavailable:
        return serviceUnavailable;
    }
    // Catches a value outside the enum's names. The general "Something went wrong" text claims no
    // particular cause, so it fits an unknown one.
    return serviceUnavailable;
}

// Serves the errors that validateSignIn() sets per field. A password of five characters gives
// minimumLength, which reads "Minimum 8 characters"; an empty one gives required instead.
QString TavlinAuthCatalog::text(TavlinSignInValidationError error) const
{
    switch (error) {
    case TavlinSignInValidationError::required:
        return required;
    case TavlinSignInValidationError::invalidEmail:
        return invalidEmail;
    case TavlinSignInValidationError::minimumLength:
        return minimumLength;
    }
    // Needed for a value outside the enum, since the function must return a text on every path.
    return required;
}

} // namespace tavlin
