/*
 * Defines the records that the panel and the main application exchange as JSON, and the constants
 * both the folder layout and the checks rely on. Each record lists its JSON keys once, in
 * fields(), and the generic coding reads and writes through that list, while exchangeRecordKeys
 * supplies the keys that strict decoding allows. The structs hold plain values and check nothing
 * themselves; rules about their contents belong to the code that uses them.
 */
#pragma once

#include "api/RecordCoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <tuple>

// The records of the editor exchange as the extension reads and writes them, and the fixed
// names and limits of its folders. Every record is a flat JSON object whose keys are exactly its
// fields.
namespace tavlin::fcp {

// Names and texts here are part of what is stored on disk and compared by exact equality, so
// changing one breaks the exchange with a process that still uses the old value.
struct FinalCutExchangeLayout
{
    static constexpr QStringView exchangeFolder = u"FinalCutExchange";
    static constexpr QStringView privateFolder = u"FinalCutSources";
    static constexpr QStringView applicationGroupSuffix = u".pro.tavlin.Connectors";

    static constexpr QStringView connectionFile = u"connection.json";
    static constexpr QStringView challengeFile = u"challenge.json";
    static constexpr QStringView heartbeatFile = u"heartbeat.json";
    static constexpr QStringView jobsFolder = u"jobs";
    // Written last when a job is sent, since its presence is what makes a folder count as a job.
    static constexpr QStringView requestFile = u"request.json";
    static constexpr QStringView receiptFile = u"receipt.json";
    static constexpr QStringView payloadFile = u"payload.fcpxml";
    static constexpr QStringView sourceCopySuffix = u".source.json";

    // Compared for equality and not as a minimum, so raising it makes records with the old number
    // invalid.
    static constexpr std::int64_t protocolVersion = 1;
    static constexpr QStringView host = u"finalCut";
    // The operation that send gives its jobs; such a job names no source job.
    static constexpr QStringView receiveTimeline = u"receiveTimeline";
    // The operation of an answer, which must carry the ID of the job it answers in sourceJobID.
    static constexpr QStringView importNewTimeline = u"importNewTimeline";

    static constexpr QStringView adapterVersion = u"0.2.0";
    static constexpr QStringView needsUserAction = u"needsUserAction";
    static constexpr QStringView capabilityUnavailable = u"capabilityUnavailable";

    // 64 KiB, as 64 × 1024 bytes.
    static constexpr std::int64_t recordLimit = 65'536;
    // 64 MiB, as 64 × 1024 × 1024 bytes.
    static constexpr std::int64_t payloadLimit = 67'108'864;
    // One day, as 24 × 3600 seconds. It is both the lifetime send gives a job and the longest one
    // validate accepts.
    static constexpr std::int64_t jobLifetimeSeconds = 86'400;
    // Five minutes of tolerance for a job whose createdAt lies ahead of the local clock.
    static constexpr std::int64_t creationSkewSeconds = 300;
    static constexpr std::int64_t challengeHorizonSeconds = 300;
    // "." and ".." included.
    static constexpr qsizetype jobsFolderEntryLimit = 4098;

    // Octal: the owner alone may list, enter and change the folder.
    static constexpr unsigned folderMode = 0700;
    static constexpr unsigned fileMode = 0600;

    // The private copy of a sent job: its ID followed by ".source.json".
    static QString sourceCopyName(QStringView jobID) { return jobID.toString().append(sourceCopySuffix); }
};

// "connection.json", written by the main application when it sets the exchange up.
struct FinalCutConnection
{
    // The default 0 is not the supported version, so a connection that was never filled in fails
    // job validation.
    qint64 protocolVersion = 0;
    // Ties the other records to this connection: a job with a different instanceID is refused.
    QString instanceID;
    QString host;

    static constexpr auto fields()
    {
        using R = FinalCutConnection;
        // Every key is required, so a record that lacks one is refused by the decoder and not
        // filled with the default. A new required field therefore makes older records unreadable.
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID), coding::required("host", &R::host)};
    }

    bool operator==(const FinalCutConnection &) const = default;
};

// "challenge.json", written by the main application and answered by the heartbeat.
struct FinalCutChallenge
{
    qint64 protocolVersion = 0;
    QString instanceID;
    QString host;
    QString challengeID;
    qint64 expiresAt = 0;

    static constexpr auto fields()
    {
        using R = FinalCutChallenge;
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID), coding::required("host", &R::host),
                          coding::required("challengeID", &R::challengeID),
                          coding::required("expiresAt", &R::expiresAt)};
    }

    bool operator==(const FinalCutChallenge &) const = default;
};

// "heartbeat.json", the panel's answer to the current challenge.
struct FinalCutHeartbeat
{
    qint64 protocolVersion = 0;
    QString instanceID;
    QString host;
    QString challengeID;
    QString adapterVersion;
    // A required list, so the key has to be present even when there is nothing to name.
    QList<QString> capabilities;
    qint64 updatedAt = 0;

    static constexpr auto fields()
    {
        using R = FinalCutHeartbeat;
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID),
                          coding::required("host", &R::host),
                          coding::required("challengeID", &R::challengeID),
                          coding::required("adapterVersion", &R::adapterVersion),
                          coding::required("capabilities", &R::capabilities),
                          coding::required("updatedAt", &R::updatedAt)};
    }

    // Includes updatedAt, so two heartbeats that differ only in their time are not equal.
    bool operator==(const FinalCutHeartbeat &) const = default;
};

// "receipt.json" of a prepared returned job: the timeline now waits for the user in the editor.
struct FinalCutReceipt
{
    qint64 protocolVersion = 0;
    QString instanceID;
    QString jobID;
    QString host;
    QString payloadSHA256;
    QString state;
    QList<QString> createdHostObjectIDs;
    qint64 updatedAt = 0;
    // A plain text and not an optional one, so its key is written even when the text is empty.
    QString reason;

    static constexpr auto fields()
    {
        using R = FinalCutReceipt;
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID),
                          coding::required("jobID", &R::jobID),
                          coding::required("host", &R::host),
                          coding::required("payloadSHA256", &R::payloadSHA256),
                          coding::required("state", &R::state),
                          coding::required("createdHostObjectIDs", &R::createdHostObjectIDs),
                          coding::required("updatedAt", &R::updatedAt),
                          coding::required("reason", &R::reason)};
    }

    bool operator==(const FinalCutReceipt &) const = default;
};

} // namespace tavlin::fcp
