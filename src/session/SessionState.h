/*
 * Models the session as exactly one case at a time, some of them with data of their own. Code
 * builds a state through the static functions, asks for its case with is or as, and compares whole
 * states with ==. The case structs are distinct types even where they are empty, since the variant
 * is queried by type.
 */
#pragma once

#include "api/GeneratedAPIAccount.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tavlin {

// The sign-in form's message, in the order the form lists them.
enum class SignInMessage {
    sessionExpired,
    invalidCredentials,
    accountDisabled,
    rateLimited,
    validation,
    networkUnavailable,
    serviceUnavailable,
};

// What the main window shows for the session.
struct SessionState
{
    struct SignedOut
    {
        // No value means signed out with nothing to report.
        std::optional<SignInMessage> message;
        bool operator==(const SignedOut &) const = default;
    };
    struct Projects
    {
        QList<GeneratedAPI::ProjectResponse> projects;
        bool operator==(const Projects &) const = default;
    };
    struct Offline
    {
        bool canRetrySession = false;
        bool operator==(const Offline &) const = default;
    };
    struct Failed
    {
        QString message;
        bool operator==(const Failed &) const = default;
    };
    struct Loading
    {
        // An empty case always equals itself, but the operator must exist for the variant to be
        // comparable.
        bool operator==(const Loading &) const = default;
    };
    struct Empty
    {
        bool operator==(const Empty &) const = default;
    };
    struct Unauthorized
    {
        bool operator==(const Unauthorized &) const = default;
    };
    struct AccessDenied
    {
        bool operator==(const AccessDenied &) const = default;
    };

    using Value = std::variant<SignedOut, Projects, Offline, Failed, Loading, Empty, Unauthorized, AccessDenied>;
    // The initializer matters: a variant defaults to its first alternative, so without it a new
    // state would be SignedOut instead of Loading.
    Value value = Loading{};

    static SessionState signedOut(std::optional<SignInMessage> message = std::nullopt) { return {SignedOut{message}}; }
    // The list is taken by value and moved in, so a caller that passes a temporary avoids a copy.
    static SessionState projects(QList<GeneratedAPI::ProjectResponse> list) { return {Projects{std::move(list)}}; }
    static SessionState offline(bool canRetrySession) { return {Offline{canRetrySession}}; }
    static SessionState failed(QString message) { return {Failed{std::move(message)}}; }
    static SessionState loading() { return {Loading{}}; }
    static SessionState empty() { return {Empty{}}; }
    static SessionState unauthorized() { return {Unauthorized{}}; }
    static SessionState accessDenied() { return {AccessDenied{}}; }

    template<class Case> bool is() const { return std::holds_alternative<Case>(value); }
    // Null when another case is held. The pointer refers into this state, so it must not be used
    // after the state is destroyed or assigned another case; do not keep one taken from a
    // temporary.
    template<class Case> const Case *as() const { return std::get_if<Case>(&value); }

    // Equal means the same case with equal data: offline(true) differs from offline(false), and
    // loading() equals loading().
    bool operator==(const SessionState &) const = default;
};

} // namespace tavlin
