/*
 * Converts artifact bindings and processing identities to and from JSON objects. Both use the same
 * keys and UUID text form, so an object written for a binding can also be decoded as an identity,
 * which ignores the extra entries. Decoding reads each field through a helper that separates
 * absent from malformed, then accepts the record only if every field passed. It checks types and
 * UUID syntax only; whether a binding's size and digest are usable is a separate question for
 * isValid.
 */
#include "media/ProjectAudioArtifactBinding.h"

#include "core/SHA256Digest.h"
#include "media/AudioProcessingIdentity.h"
#include "media/ProjectAudioArtifactBindingKeys.h"

#include <QJsonValue>

#include <limits>

// The binding and the processing identity share their keys and coding rules.
namespace tavlin {

namespace {

using BindingStoreError = AudioProcessingIdentityStoreError;

// These are references, so both record types read and write with the very same key strings;
// changing one changes the stored form of both.
const QString &projectKey = bindingkeys::project;
const QString &fileKey = bindingkeys::file;
const QString &artifactKey = bindingkeys::artifact;
const QString &ownerKey = bindingkeys::owner;
const QString &sizeKey = bindingkeys::size;
const QString &digestKey = bindingkeys::digest;
const QString &revisionKey = bindingkeys::revision;

std::expected<QUuid, BindingStoreError> requiredUUID(const QJsonObject &object, const QString &key)
{
    // A missing key gives an undefined value, which is not a string, so absent, null and wrongly
    // typed entries all fail here.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::unexpected(BindingStoreError::invalidData());
    const auto id = artifactRecordUUID(value.toString());
    if (!id)
        return std::unexpected(BindingStoreError::invalidData());
    return *id;
}

// Absent or null: none; present with the wrong type: invalidData.
std::expected<std::optional<QUuid>, BindingStoreError> optionalUUID(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const auto id = value.isString() ? artifactRecordUUID(value.toString()) : std::nullopt;
    if (!id)
        return std::unexpected(BindingStoreError::invalidData());
    return id;
}

std::expected<std::optional<qint64>, BindingStoreError> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        return std::unexpected(BindingStoreError::invalidData());
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 integer = value.toInteger(sentinel);
    if (integer == sentinel && value.toDouble() != static_cast<double>(sentinel))
        return std::unexpected(BindingStoreError::invalidData());
    return integer;
}

std::expected<std::optional<QString>, BindingStoreError> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        return std::unexpected(BindingStoreError::invalidData());
    // Any string is accepted, even an empty one; the digest's form is examined only in isValid.
    return value.toString();
}

} // namespace

QString artifactRecordUUIDText(QUuid id)
{
    // Records use upper case, unlike the lower-case project folder names, so the two texts should
    // not be compared directly.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> artifactRecordUUID(const QString &text)
{
    // 36 characters is the form without braces, 32 hex digits and 4 hyphens; the braced form has
    // 38 and is refused, although QUuid could parse it.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString reports a parse error by returning the null UUID, so the text is compared to tell
    // an error from a null UUID that was really written.
    if (id.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

// Needs both size and digest, with a size above zero. Decoding does not call this, so a record
// with size 0 decodes well and is still not valid.
bool ProjectAudioArtifactBinding::isValid() const
{
    return artifactSizeBytes && *artifactSizeBytes > 0 && artifactSHA256 && isLowerHexDigest(*artifactSHA256);
}

QJsonObject ProjectAudioArtifactBinding::toJSONObject() const
{
    QJsonObject object{{projectKey, artifactRecordUUIDText(projectID)},
                       {fileKey, artifactRecordUUIDText(fileID)},
                       {artifactKey, artifactRecordUUIDText(localArtifactID)}};
    // Fields without a value are left out rather than written as null; the optional readers treat
    // both the same way.
    if (artifactOwnerProjectID)
        object.insert(ownerKey, artifactRecordUUIDText(*artifactOwnerProjectID));
    if (artifactSizeBytes)
        object.insert(sizeKey, *artifactSizeBytes);
    if (artifactSHA256)
        object.insert(digestKey, *artifactSHA256);
    if (materialRevision)
        object.insert(revisionKey, *materialRevision);
    return object;
}

auto ProjectAudioArtifactBinding::fromJSONObject(const QJsonObject &object)
    -> std::expected<ProjectAudioArtifactBinding, BindingStoreError>
{
    const auto project = requiredUUID(object, projectKey);
    const auto file = requiredUUID(object, fileKey);
    const auto artifact = requiredUUID(object, artifactKey);
    const auto owner = optionalUUID(object, ownerKey);
    const auto size = optionalInteger(object, sizeKey);
    const auto digest = optionalText(object, digestKey);
    const auto revision = optionalInteger(object, revisionKey);
    if (!project || !file || !artifact || !owner || !size || !digest || !revision)
        return std::unexpected(BindingStoreError::invalidData());
    // The values are matched to members by position. Size and revision have the same type, so
    // swapping them, or reordering the members, would compile and mix them up.
    return ProjectAudioArtifactBinding{*project, *file, *artifact, *owner, *size, *digest, *revision};
}

QJsonObject AudioProcessingIdentity::toJSONObject() const
{
    QJsonObject object{{projectKey, artifactRecordUUIDText(projectID)},
                       {fileKey, artifactRecordUUIDText(fileID)}};
    if (localArtifactID)
        object.insert(artifactKey, artifactRecordUUIDText(*localArtifactID));
    return object;
}

auto AudioProcessingIdentity::fromJSONObject(const QJsonObject &object)
    -> std::expected<AudioProcessingIdentity, BindingStoreError>
{
    const auto project = requiredUUID(object, projectKey);
    const auto file = requiredUUID(object, fileKey);
    // Here the artifact may be absent, whereas a binding requires it. An identity saved without
    // one therefore cannot be decoded as a binding.
    const auto artifact = optionalUUID(object, artifactKey);
    if (!project || !file || !artifact)
        return std::unexpected(BindingStoreError::invalidData());
    return AudioProcessingIdentity{*project, *file, *artifact};
}

} // namespace tavlin
