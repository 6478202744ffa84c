/*
 * Checks the e-mail and password before a sign-in, reporting at most one error per field and
 * leaving the typed text unchanged.
 */
#include "ui/session/SignInValidation.h"

#include "core/Graphemes.h"

#include <QRegularExpression>

namespace tavlin {
namespace {

// Counted in graphemes, so an emoji made of several code units counts as one. The catalog's texts
// repeat this 8 and must change with it.
constexpr qsizetype minimumPasswordLength = 8;

const QRegularExpression &signInEmailExpression()
{
    // Compiled and optimized once, then shared by later calls.
    static const QRegularExpression expression = [] {
        // Before the @, a dot may be neither first nor last. Two dots in a row fail anywhere, and
        // the last domain label needs at least two letters.
        QRegularExpression compiled(QStringLiteral(
            R"(^(?!\.)(?!.*\.\.)([A-Za-z0-9_'+\-\.]*)[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9\-]*\.)+[A-Za-z]{2,}$)"));
        if (!compiled.isValid())
            qFatal("the sign-in e-mail pattern does not compile");
        compiled.optimize();
        return compiled;
    }();
    return expression;
}

} // namespace

SignInValidation validateSignIn(const QString &email, const QString &password)
{
    SignInValidation result{email, std::nullopt, std::nullopt};
    if (email.isEmpty()) {
        result.emailError = TavlinSignInValidationError::required;
    } else {
        // "$" also matches before a final line break, so the match must cover the whole text.
        const QRegularExpressionMatch match = signInEmailExpression().match(email);
        if (!match.hasMatch() || match.capturedStart() != 0 || match.capturedLength() != email.size())
            result.emailError = TavlinSignInValidationError::invalidEmail;
    }
    // Empty is tested first so that it reads as required, not as too short.
    if (password.isEmpty())
        result.passwordError = TavlinSignInValidationError::required;
    else if (graphemeCount(password, minimumPasswordLength) < minimumPasswordLength)
        result.passwordError = TavlinSignInValidationError::minimumLength;
    return result;
}

} // namespace tavlin
