#pragma once

#include <QString>

#include <optional>

namespace tavlin {

enum class TavlinSignInValidationError { required, invalidEmail, minimumLength };

// The form's check before a sign-in is sent.
struct SignInValidation
{
    QString email; // as typed: the sign-in sends exactly this
    std::optional<TavlinSignInValidationError> emailError;
    std::optional<TavlinSignInValidationError> passwordError;

    bool operator==(const SignInValidation &) const = default;
};

// Both fields are always judged. The e-mail must match the address pattern over its whole text
// (nothing is trimmed); the password needs at least 8 user-perceived characters.
SignInValidation validateSignIn(const QString &email, const QString &password);

} // namespace tavlin
