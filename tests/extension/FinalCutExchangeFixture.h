/*
 * Builds the on-disk side of a Final Cut exchange for the tests: a temporary container with a
 * connection record, a jobs folder and, on request, challenges and returned jobs. Tests create an
 * ExchangeContainer, open a FinalCutExchange on its URL and then change files behind that exchange
 * to see how it reacts. The container's instance ID goes into the records it writes by default, so
 * an exchange opened earlier falls out of step once renewInstance() replaces it. Free helper
 * functions read a result as an error case or look at folders directly.
 */
#pragma once

#include "connectors/ConnectorJobFixture.h"
#include "connectors/ConnectorTestFiles.h"
#include "core/UniqueFd.h"
#include "extension/FinalCutExchange.h"
#include "extension/FinalCutExchangeError.h"
#include "extension/FinalCutJob.h"
#include "extension/FinalCutRecordCoding.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace tavlin::fcp::test {

// Fixed time in seconds that the tests pass as the current time, so limits can be hit to the
// second.
inline constexpr std::int64_t testClock = 1'700'000'000;

// One project with one timeline, as the editor hands it over.
inline QByteArray projectXML(const QByteArray &projectName = "Cut")
{
    // The name goes into the attribute unescaped, so it must not contain quotes, "<" or "&".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources/>\n<library><event><project name=\"" +
           projectName + "\"><sequence><spine/></sequence></project></event></library>\n</fcpxml>\n";
}

using tavlin::test::readBytes;
using tavlin::test::setModificationTime;
using tavlin::test::writeBytes;

// Every name in the folder, hidden ones included, sorted.
inline QStringList entriesOf(const QString &folder)
{
    return tavlin::test::entries(folder);
}

inline UniqueFd openFolder(const QString &path)
{
    // O_DIRECTORY makes the open fail on anything but a folder, so a file at this path gives no
    // descriptor.
    return UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The failure's case, or nothing for a success or a pass-through error.
template<class T> std::optional<FinalCutExchangeError> caseOf(const FinalCutResult<T> &result)
{
    return result ? std::nullopt : result.error().exchangeError();
}

template<class T> bool isPassThroughCodingError(const FinalCutResult<T> &result)
{
    // caseOf() gives nothing for such an error, just as it does for a success, so tests use this
    // to tell the two apart.
    return !result && std::holds_alternative<coding::CodingError>(result.error().cause);
}

inline QByteArray connectionJSON(const QString &instanceID)
{
    return "{\"protocolVersion\":1,\"instanceID\":\"" + instanceID.toUtf8() + "\",\"host\":\"finalCut\"}";
}

// A shared container laid out as the main application sets up its Final Cut exchange:
// "FinalCutExchange" with "connection.json" and "jobs" (0700).
class ExchangeContainer
{
public:
    ExchangeContainer() : instanceID(newLowercaseUUID())
    {
        // The exchange folder has to exist before the jobs folder and the record can go into it.
        // The private folder isn't made here; FinalCutExchange::open() creates it.
        QDir().mkpath(exchangePath());
        ::mkdir(QFile::encodeName(exchangePath(QStringLiteral("jobs"))).constData(), 0700);
        writeBytes(exchangePath(QStringLiteral("connection.json")), connectionJSON(instanceID));
    }

    bool isValid() const { return m_temporary.isValid(); }
    QUrl container() const { return QUrl::fromLocalFile(m_temporary.path()); }
    QString exchangePath(const QString &relative = {}) const
    {
        const QString folder = m_temporary.filePath(QStringLiteral("FinalCutExchange"));
        return relative.isEmpty() ? folder : folder + u'/' + relative;
    }
    // Lies beside the exchange folder, not inside it.
    QString privatePath(const QString &relative = {}) const
    {
        const QString folder = m_temporary.filePath(QStringLiteral("FinalCutSources"));
        return relative.isEmpty() ? folder : folder + u'/' + relative;
    }
    QString jobPath(const QString &jobID, const QString &entry = {}) const
    {
        return exchangePath(QStringLiteral("jobs/") + jobID + (entry.isEmpty() ? QString() : u'/' + entry));
    }

    FinalCutConnection connection() const { return {1, instanceID, QStringLiteral("finalCut")}; }

    // The main application set the exchange up anew.
    void renewInstance()
    {
        instanceID = newLowercaseUUID();
        writeBytes(exchangePath(QStringLiteral("connection.json")), connectionJSON(instanceID));
    }

    void writeChallenge(const QString &challengeID, std::int64_t expiresAt,
                        const QString &forInstance = {}) const
    {
        // Without an explicit instance the challenge belongs to the current one; passing another
        // makes a challenge that the connected exchange must refuse.
        const QString instance = forInstance.isEmpty() ? instanceID : forInstance;
        writeBytes(exchangePath(QStringLiteral("challenge.json")),
                   "{\"protocolVersion\":1,\"instanceID\":\"" + instance.toUtf8() +
                       "\",\"host\":\"finalCut\",\"challengeID\":\"" + challengeID.toUtf8() +
                       "\",\"expiresAt\":" + QByteArray::number(expiresAt) + "}");
    }

    // An importNewTimeline job answering `source`, as the main application returns a timeline.
    FinalCutJob returnedJob(const FinalCutJob &source, const QByteArray &payload,
                            std::int64_t createdAt = testClock - 60) const
    {
        FinalCutJob job;
        job.protocolVersion = 1;
        job.instanceID = instanceID;
        job.jobID = newLowercaseUUID();
        job.host = QStringLiteral("finalCut");
        job.operation = QStringLiteral("importNewTimeline");
        job.createdAt = createdAt;
        // Valid for one day: with the default creation time, expiresAt is testClock - 60 + 86'400,
        // which is testClock + 86'340.
        job.expiresAt = createdAt + 86'400;
        // Source digest and source job ID tie the answer to the job that was sent, while
        // payloadSHA256 covers the returned payload.
        job.sourceDigest = source.payloadSHA256;
        job.payloadFile = QStringLiteral("payload.fcpxml");
        job.payloadSHA256 = payloadDigest(payload);
        job.sourceJobID = source.jobID;
        return job;
    }

    // A job folder with its payload and "request.json".
    void writeJob(const FinalCutJob &job, const QByteArray &payload) const
    {
        ::mkdir(QFile::encodeName(jobPath(job.jobID)).constData(), 0700);
        // Job and payload are stored as given and not compared, so a test can write a pair that
        // doesn't match.
        writeBytes(jobPath(job.jobID, QStringLiteral("payload.fcpxml")), payload);
        writeBytes(jobPath(job.jobID, QStringLiteral("request.json")), encodeRecord(job));
    }

    QString instanceID;

private:
    QTemporaryDir m_temporary;
};

} // namespace tavlin::fcp::test
