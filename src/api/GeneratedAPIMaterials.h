/*
 * Describes the JSON shape of material replies as plain value records. Each struct pairs its
 * members with a fields() tuple, which ties a JSON key and a presence rule to a member pointer,
 * and the Coder template is instantiated per record, with no hand-written decode or encode. A
 * member left out of fields() still takes part in operator== but has no JSON key, so a new member
 * goes in both places. The records nest by value: the project reply holds the audio and XML
 * records, the conflict reply its detail.
 */
#pragma once

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// Replies of the current-materials, audio address and portable XML address reads, and the body of
// a guarded write refused because the materials changed.
namespace tavlin::GeneratedAPI {

// Just "state" is required, so a reply with nothing else still decodes. Test each optional before
// reading it: a set fileId does not imply that the checksum or lifecycle status is set.
struct CurrentAudioMaterial
{
    QString state;
    std::optional<QUuid> fileId;
    std::optional<QString> lifecycleStatus;
    std::optional<QString> storageSha256;

    bool operator==(const CurrentAudioMaterial &) const = default;
    static constexpr auto fields()
    {
        using R = CurrentAudioMaterial;
        return std::tuple{
            coding::required("state", &R::state),
            coding::optional("file_id", &R::fileId),
            coding::optional("lifecycle_status", &R::lifecycleStatus),
            coding::optional("storage_sha256", &R::storageSha256),
        };
    }
};

struct CurrentXmlMaterial
{
    QString state;
    std::optional<QUuid> fileId;
    // Optional here but required in PortableXmlUrlResponse. An unset optional never equals a
    // QUuid, so a comparison of the two comes out false while this is absent.
    std::optional<QUuid> contextId;
    std::optional<QString> lifecycleStatus;
    std::optional<QString> storageSha256;

    bool operator==(const CurrentXmlMaterial &) const = default;
    static constexpr auto fields()
    {
        using R = CurrentXmlMaterial;
        return std::tuple{
            coding::required("state", &R::state),
            coding::optional("file_id", &R::fileId),
            coding::optional("context_id", &R::contextId),
            coding::optional("lifecycle_status", &R::lifecycleStatus),
            coding::optional("storage_sha256", &R::storageSha256),
        };
    }
};

struct ProjectCurrentMaterialsResponse
{
    QUuid projectId;
    // One number for the pair: audio and XML have no revision of their own in this reply. It is 64
    // bits wide, like the other revision members, so they compare without narrowing.
    qint64 revision = 0;
    CurrentAudioMaterial audio;
    CurrentXmlMaterial xml;

    bool operator==(const ProjectCurrentMaterialsResponse &) const = default;
    static constexpr auto fields()
    {
        using R = ProjectCurrentMaterialsResponse;
        return std::tuple{
            coding::required("project_id", &R::projectId),
            coding::required("revision", &R::revision),
            coding::required("audio", &R::audio),
            coding::required("xml", &R::xml),
        };
    }
};

struct AudioUrlResponse
{
    QString url;
    // The record keeps no time of receipt, so a caller that measures an age against this number
    // has to note the arrival itself.
    qint64 expiresIn = 0;

    bool operator==(const AudioUrlResponse &) const = default;
    static constexpr auto fields()
    {
        using R = AudioUrlResponse;
        return std::tuple{
            coding::required("url", &R::url),
            coding::required("expires_in", &R::expiresIn),
        };
    }
};

// Unlike the audio and XML state records, every key is required: a reply lacking, say, "sha256"
// fails as a whole instead of giving a partly filled record.
struct PortableXmlUrlResponse
{
    QUuid projectId;
    QUuid fileId;
    QUuid contextId;
    qint64 materialRevision = 0;
    QString filename;
    QString contentType;
    qint64 sizeBytes = 0;
    QString sha256;
    QString dialect;
    QString locatorPolicy;
    QString url;
    qint64 expiresIn = 0;

    bool operator==(const PortableXmlUrlResponse &) const = default;
    static constexpr auto fields()
    {
        using R = PortableXmlUrlResponse;
        return std::tuple{
            coding::required("project_id", &R::projectId),
            coding::required("file_id", &R::fileId),
            coding::required("context_id", &R::contextId),
            coding::required("material_revision", &R::materialRevision),
            coding::required("filename", &R::filename),
            coding::required("content_type", &R::contentType),
            coding::required("size_bytes", &R::sizeBytes),
            coding::required("sha256", &R::sha256),
            coding::required("dialect", &R::dialect),
            coding::required("locator_policy", &R::locatorPolicy),
            coding::required("url", &R::url),
            coding::required("expires_in", &R::expiresIn),
        };
    }
};

// A null "detail" is a value here: the JSONValue null case.
struct PortableXmlErrorResponse
{
    // Kept untyped so that text, an object or a list all fit. The key itself is still required:
    // {"detail":null} holds a value while {} lacks one.
    JSONValue detail;

    bool operator==(const PortableXmlErrorResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{
            coding::required("detail", &PortableXmlErrorResponse::detail),
        };
    }
};

struct MaterialRevisionConflictDetail
{
    // The same text is the default in fields(). Change both together, or a record built in code
    // and one decoded without "code" would no longer compare equal.
    QString code = QStringLiteral("material_revision_conflict");
    qint64 expectedRevision = 0;
    qint64 currentRevision = 0;
    bool reloadRequired = true;

    bool operator==(const MaterialRevisionConflictDetail &) const = default;
    static constexpr auto fields()
    {
        using R = MaterialRevisionConflictDetail;
        return std::tuple{
            coding::withDefault("code", &R::code, "material_revision_conflict"),
            coding::required("expected_revision", &R::expectedRevision),
            coding::required("current_revision", &R::currentRevision),
            coding::withDefault("reload_required", &R::reloadRequired, true),
        };
    }
};

struct MaterialRevisionConflictResponse
{
    MaterialRevisionConflictDetail detail;
    // Separate from detail.code; nothing here makes the two agree. With
    // {"detail":{"expected_revision":4,"current_revision":5},"trace_id":"a"} both codes come from
    // their defaults and detail.reloadRequired is true.
    QString code = QStringLiteral("material_revision_conflict");
    QString traceId;

    bool operator==(const MaterialRevisionConflictResponse &) const = default;
    static constexpr auto fields()
    {
        using R = MaterialRevisionConflictResponse;
        return std::tuple{
            coding::required("detail", &R::detail),
            coding::withDefault("code", &R::code, "material_revision_conflict"),
            coding::required("trace_id", &R::traceId),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIMaterials.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::CurrentAudioMaterial>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::CurrentXmlMaterial>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectCurrentMaterialsResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::AudioUrlResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PortableXmlUrlResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PortableXmlErrorResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MaterialRevisionConflictDetail>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MaterialRevisionConflictResponse>;
