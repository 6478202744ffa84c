/*
 * Describes request and reply bodies as plain aggregates, each paired with a fields() table that
 * ties wire keys to members. The coder works from that table, so the key text, not the member
 * name, decides what is on the wire: renaming a member leaves the format alone, renaming a key
 * changes it. A member left out of its table would still take part in operator== but would not be
 * coded. The two update bodies use PatchField for every member.
 */
#pragma once

#include "api/PatchField.h"
#include "api/RecordCoding.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

// Bodies of the sign-in, account, project and folder endpoints.
namespace tavlin::GeneratedAPI {

struct LoginRequest
{
    QString email;
    QString password;

    bool operator==(const LoginRequest &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("email", &LoginRequest::email),
                          coding::required("password", &LoginRequest::password)};
    }
};

// The flags are coded with defaults, whereas id, email, name and created_at are required. The two
// std::optional members use different helpers, nullable for avatar_url and optional for plan, so
// keep each one's own helper when editing.
struct UserResponse
{
    QUuid id;
    QString email;
    QString name;
    std::optional<QString> avatarUrl;
    // Kept as the text received; nothing here parses it as a date.
    QString createdAt;
    bool isAdmin = false;
    std::optional<QString> plan;
    bool emailVerified = false;
    // The initializers repeat the withDefault() values in fields(). Change both together, or a
    // record built in code would start from another value than the one given to the coder. Here
    // the email and project update flags start true, the marketing one false.
    bool notifyEmail = true;
    bool notifyProjectUpdates = true;
    bool notifyMarketing = false;

    bool operator==(const UserResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{
            coding::required("id", &UserResponse::id),
            coding::required("email", &UserResponse::email),
            coding::required("name", &UserResponse::name),
            coding::nullable("avatar_url", &UserResponse::avatarUrl),
            coding::required("created_at", &UserResponse::createdAt),
            coding::withDefault("is_admin", &UserResponse::isAdmin, false),
            coding::optional("plan", &UserResponse::plan),
            coding::withDefault("email_verified", &UserResponse::emailVerified, false),
            coding::withDefault("notify_email", &UserResponse::notifyEmail, true),
            coding::withDefault("notify_project_updates", &UserResponse::notifyProjectUpdates, true),
            coding::withDefault("notify_marketing", &UserResponse::notifyMarketing, false)};
    }
};

// Nests a whole UserResponse under "user", so that type has to be complete before this point, and
// a change to its table changes this body too.
struct AuthResponse
{
    QString accessToken;
    QString tokenType = QStringLiteral("bearer");
    UserResponse user;

    bool operator==(const AuthResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("access_token", &AuthResponse::accessToken),
                          coding::withDefault("token_type", &AuthResponse::tokenType, "bearer"),
                          coding::required("user", &AuthResponse::user)};
    }
};

struct ResendVerificationRequest
{
    QString email;

    bool operator==(const ResendVerificationRequest &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("email", &ResendVerificationRequest::email)};
    }
};

struct MessageResponse
{
    QString status = QStringLiteral("ok");

    bool operator==(const MessageResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::withDefault("status", &MessageResponse::status, "ok")};
    }
};

// Only the title has no fallback. With just a title set, say "Pilot", the three optional members
// are nullopt and projectKind is "audio".
struct ProjectCreate
{
    QString title;
    std::optional<QString> description;
    std::optional<QStringList> keyPeople;
    std::optional<QString> projectType;
    QString projectKind = QStringLiteral("audio");

    bool operator==(const ProjectCreate &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("title", &ProjectCreate::title),
                          coding::optional("description", &ProjectCreate::description),
                          coding::optional("key_people", &ProjectCreate::keyPeople),
                          coding::optional("project_type", &ProjectCreate::projectType),
                          coding::withDefault("project_kind", &ProjectCreate::projectKind, "audio")};
    }
};

// Unlike in ProjectCreate, the std::optional members are coded as nullable rather than optional,
// and project_kind is required, so "audio" is not assumed for a reply.
struct ProjectResponse
{
    QUuid id;
    QUuid ownerId;
    QString title;
    std::optional<QString> description;
    std::optional<QStringList> keyPeople;
    std::optional<QString> projectType;
    QString projectKind;
    QString status;
    // The initializer only keeps a default-built record from holding an indeterminate bool; the
    // table lists the key as required and gives the coder no default.
    bool isStarred = false;
    std::optional<QUuid> folderId;
    QString createdAt;
    QString updatedAt;

    bool operator==(const ProjectResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("id", &ProjectResponse::id),
                          coding::required("owner_id", &ProjectResponse::ownerId),
                          coding::required("title", &ProjectResponse::title),
                          coding::nullable("description", &ProjectResponse::description),
                          coding::nullable("key_people", &ProjectResponse::keyPeople),
                          coding::nullable("project_type", &ProjectResponse::projectType),
                          coding::required("project_kind", &ProjectResponse::projectKind),
                          coding::required("status", &ProjectResponse::status),
                          coding::required("is_starred", &ProjectResponse::isStarred),
                          coding::nullable("folder_id", &ProjectResponse::folderId),
                          coding::required("created_at", &ProjectResponse::createdAt),
                          coding::required("updated_at", &ProjectResponse::updatedAt)};
    }
};

// Carries the members of ProjectResponse that an update can name; id, owner_id and both timestamps
// have no counterpart here. Members are PatchField, not std::optional, and fields() codes them
// with patch(), so member type and helper must be changed together.
struct ProjectUpdate
{
    PatchField<QString> title;
    PatchField<QString> description;
    PatchField<QStringList> keyPeople;
    PatchField<QString> projectType;
    PatchField<QString> projectKind;
    PatchField<QString> status;
    PatchField<bool> isStarred;
    PatchField<QUuid> folderId;

    bool operator==(const ProjectUpdate &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::patch("title", &ProjectUpdate::title),
                          coding::patch("description", &ProjectUpdate::description),
                          coding::patch("key_people", &ProjectUpdate::keyPeople),
                          coding::patch("project_type", &ProjectUpdate::projectType),
                          coding::patch("project_kind", &ProjectUpdate::projectKind),
                          coding::patch("status", &ProjectUpdate::status),
                          coding::patch("is_starred", &ProjectUpdate::isStarred),
                          coding::patch("folder_id", &ProjectUpdate::folderId)};
    }
};

// sort_order falls back on 0, so folders created without one share that value; nothing here makes
// it unique.
struct FolderCreate
{
    QString name;
    qint64 sortOrder = 0;

    bool operator==(const FolderCreate &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("name", &FolderCreate::name),
                          coding::withDefault("sort_order", &FolderCreate::sortOrder, 0)};
    }
};

// sort_order is required in a reply, unlike in FolderCreate; its 0 initializer only gives a
// default-built record a defined value.
struct FolderResponse
{
    QUuid id;
    QUuid ownerId;
    QString name;
    qint64 sortOrder = 0;
    QString createdAt;
    QString updatedAt;

    bool operator==(const FolderResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::required("id", &FolderResponse::id),
                          coding::required("owner_id", &FolderResponse::ownerId),
                          coding::required("name", &FolderResponse::name),
                          coding::required("sort_order", &FolderResponse::sortOrder),
                          coding::required("created_at", &FolderResponse::createdAt),
                          coding::required("updated_at", &FolderResponse::updatedAt)};
    }
};

// Name and sort order are separate patches; id, owner_id and the timestamps cannot be expressed.
struct FolderUpdate
{
    PatchField<QString> name;
    PatchField<qint64> sortOrder;

    bool operator==(const FolderUpdate &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::patch("name", &FolderUpdate::name),
                          coding::patch("sort_order", &FolderUpdate::sortOrder)};
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIAccount.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::LoginRequest>;
// These declarations stop including units from instantiating the coders implicitly, so each needs
// its counterpart in the .cpp. They stand outside GeneratedAPI because an explicit instantiation
// must be in a namespace enclosing its template, and Coder belongs to tavlin::coding.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UserResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::AuthResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ResendVerificationRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MessageResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectCreate>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectUpdate>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderCreate>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderUpdate>;
