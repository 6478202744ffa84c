#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// The portable XML of a project's timeline at one XML material revision.
struct PortableXMLIdentity
{
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;
    qint64 materialRevision = 0;

    bool operator==(const PortableXMLIdentity &) const = default;
};

struct PortableXMLArtifactRecord
{
    PortableXMLIdentity identity;
    QString filename;
    QString sha256;
    qint64 sizeBytes = 0;
    QString dialect;
    QString locatorPolicy;

    bool operator==(const PortableXMLArtifactRecord &) const = default;
};

struct PortableXMLArtifactFailure
{
    enum class Kind {
        materialNotCurrent,
        materialRevisionChanged,
        authenticationRequired,
        notFound,
        conflict,
        sourceUnavailable,
        sourcePermanentlyUnavailable,
        portableArtifactInvalid,
        downloadUnavailable,
        privacyViolation,
        locatorViolation,
        malformedXML,
        invalidResponse,
        metadataUnavailable,
        integrityFailure,
        connectionUnavailable,
        storageUnavailable,
    };
    Kind kind = Kind::invalidResponse;
    std::optional<qint64> currentRevision; // materialNotCurrent and materialRevisionChanged

    bool operator==(const PortableXMLArtifactFailure &) const = default;
};

struct PortableXMLDownloadSessionState
{
    enum class Kind { idle, available, checking, verifying, downloading, ready, failed };
    Kind kind = Kind::idle;
    PortableXMLIdentity identity;      // every case but idle and ready
    PortableXMLArtifactRecord record;  // ready only
    PortableXMLArtifactFailure failure; // failed only

    static PortableXMLDownloadSessionState idle() { return {}; }
    static PortableXMLDownloadSessionState of(Kind kind, PortableXMLIdentity identity)
    {
        return {kind, identity, {}, {}};
    }
    static PortableXMLDownloadSessionState ready(PortableXMLArtifactRecord record) { return {Kind::ready, {}, record, {}}; }
    static PortableXMLDownloadSessionState failed(PortableXMLIdentity identity, PortableXMLArtifactFailure failure)
    {
        return {Kind::failed, identity, {}, failure};
    }

    friend bool operator==(const PortableXMLDownloadSessionState &a, const PortableXMLDownloadSessionState &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::idle:
            return true;
        case Kind::ready:
            return a.record == b.record;
        case Kind::failed:
            return a.identity == b.identity && a.failure == b.failure;
        default:
            return a.identity == b.identity;
        }
    }
};

// What the model asks of the download session of the service's portable XML.
class PortableXMLDownloadSession
{
public:
    virtual ~PortableXMLDownloadSession() = default;

    virtual PortableXMLDownloadSessionState state() const = 0;
    virtual std::optional<PortableXMLIdentity> currentIdentity() const = 0;
    // Forgets the running work and starts over for identity (idle without one).
    virtual void setIdentity(std::optional<PortableXMLIdentity> identity) = 0;
    // A download that failed for want of authentication becomes available again.
    virtual void resumeAfterSignIn() = 0;
    virtual bool provideCapabilityToken(QString token) = 0;
    virtual bool handleAuthenticationRequired() = 0;
    // The verified bytes of a stored artifact of the current identity.
    virtual QCoro::Task<std::expected<QByteArray, PortableXMLArtifactFailure>>
    artifactData(PortableXMLArtifactRecord record) = 0;
    // Called on the main thread with every new state.
    virtual void setOnStateChange(std::function<void(const PortableXMLDownloadSessionState &)> callback) = 0;
};

} // namespace tavlin
