#pragma once

#include "core/Expected.h"
#include "media/PortableXMLArtifact.h"
#include "media/PortableXMLArtifactFailure.h"
#include "media/PortableXMLFailureClassification.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

struct PortableXMLDownloadSessionState
{
    enum class Kind { idle, available, checking, verifying, downloading, ready, failed };
    Kind kind = Kind::idle;
    PortableXMLIdentity identity;       // every case but idle and ready
    PortableXMLArtifactRecord record;   // ready only
    PortableXMLArtifactFailure failure; // failed only

    static PortableXMLDownloadSessionState idle() { return {}; }
    static PortableXMLDownloadSessionState of(Kind kind, PortableXMLIdentity identity)
    {
        return {kind, identity, {}, {}};
    }
    static PortableXMLDownloadSessionState ready(PortableXMLArtifactRecord record)
    {
        return {Kind::ready, {}, record, {}};
    }
    static PortableXMLDownloadSessionState failed(PortableXMLIdentity identity,
                                                  PortableXMLArtifactFailure failure)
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

// The one owner of the open project's portable XML artifact: restores a stored artifact when the
// identity is set, checks with the service whether one can be had, downloads, verifies and
// stores it, and serves verified reads of its bytes. Main thread only.
class PortableXMLDownloadSession
{
public:
    virtual ~PortableXMLDownloadSession() = default;

    virtual PortableXMLDownloadSessionState state() const = 0;
    virtual std::optional<PortableXMLIdentity> currentIdentity() const = 0;
    // Drops all running work and starts over for identity (idle without one).
    virtual void setIdentity(std::optional<PortableXMLIdentity> identity) = 0;
    // Starts the capability check with the signed-in user's token; false when not taken.
    virtual bool provideCapabilityToken(QString token) = 0;
    // Starts the download the user asked for; false when the state allows none.
    virtual bool startDownload(QString capabilityToken) = 0;
    // The model found no usable token; false without an identity.
    virtual bool handleAuthenticationRequired() = 0;
    // After a new sign-in, leaves the authentication failure of the current identity.
    virtual void resumeAfterAuthentication() = 0;
    // The verified bytes of the ready artifact; nothing when record is not the ready one or the
    // state moved on meanwhile.
    virtual QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
    readVerifiedArtifact(PortableXMLIdentity identity, PortableXMLArtifactRecord record,
                         std::stop_token stop) = 0;
    // Called synchronously on the main thread with every new state.
    virtual void setOnStateChange(std::function<void(const PortableXMLDownloadSessionState &)> callback) = 0;
};

} // namespace tavlin
