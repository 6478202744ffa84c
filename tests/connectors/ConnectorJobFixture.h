/*
 * Puts a complete connector exchange on disk for tests: a folder with its connection record, and
 * jobs made of a payload, a request and a receipt. Records go through the same encoding and digest
 * functions the connectors provide, so a test begins with valid input and then spoils one thing.
 * The constructor lays out the folder, request() fills a record in memory, writeJob() stores it
 * with its payload, and writeReceipt() answers it with identifiers copied from that request.
 * Record times are seconds measured against jobClock and not against the real clock.
 */
#pragma once

#include "connectors/ExchangeDigest.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/LocalConnectorExchange.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>

// Real exchange folders in a temporary folder, and the jobs an editor's panel would write.
namespace tavlin::test {

// The fixed "current time" of the exchange tests.
inline constexpr std::int64_t jobClock = 1'700'000'000;

inline QString newJobID()
{
    // The spelling matters: the maintenance test expects a folder with an upper-case name to be
    // left alone, so IDs made here stay in lower case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

inline QByteArray xmemlTimeline()
{
    // A linked video and audio clip: a timeline every editor of the interchange format takes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Story</name><media><video><track><clipitem id=\"v1\"><name>Take"
           "</name><masterclipid>m1</masterclipid><link linkclipref=\"a1\"><mediatype>audio</mediatype>"
           "<trackindex>1</trackindex><clipindex>1</clipindex><groupindex>1</groupindex></link></clipitem>"
           "</track></video><audio><track><clipitem id=\"a1\"><name>Take</name><masterclipid>m1"
           "</masterclipid><sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"
           "</clipitem></track></audio></media></sequence>\n</xmeml>\n";
}

inline QByteArray fcpxmlTimeline()
{
    // One project with an empty spine, used as the payload when the connection's host is finalCut.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources/>\n<library><event><project name=\"Cut\"><sequence><spine/></sequence></project>"
           "</event></library>\n</fcpxml>\n";
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Truncation lets a test overwrite a record it wrote before. An empty array gives an empty
    // file and true. The bytes are flushed when the file object goes out of scope, so the caller
    // can read them back at once.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    // A file that cannot be opened reads as an empty array, the same as a file without content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool setModificationTime(const QString &path, std::int64_t seconds)
{
    // Access and modification time both get the value, and a link is changed itself, not its
    // target. Call this after filling a folder, because adding an entry moves the folder's time
    // back to now.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// One exchange folder ("exchange" in a temporary folder) with its "connection.json" and "jobs".
class ExchangeFolder
{
public:
    explicit ExchangeFolder(LocalConnectorHost host = LocalConnectorHost::premiere)
    {
        QDir(m_temporary.path()).mkpath(QStringLiteral("exchange/jobs"));
        exchange.folder = QUrl::fromLocalFile(path());
        // The record kept here and the one written to disk have to agree: an exchange whose
        // instanceID differs from the file is refused with wrongConnection.
        exchange.connection = {1, newJobID(), host};
        writeBytes(path(QStringLiteral("connection.json")), encodeExchangeRecord(exchange.connection));
    }

    bool isValid() const { return m_temporary.isValid(); }
    // The temporary folder that holds the exchange folder.
    QString outside(const QString &relative = {}) const
    {
        return relative.isEmpty() ? m_temporary.path() : m_temporary.filePath(relative);
    }
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? outside(QStringLiteral("exchange"))
                                  : outside(QStringLiteral("exchange/") + relative);
    }
    QString jobPath(const QString &jobID, const QString &entry = {}) const
    {
        // jobPath("ab", "request.json") ends in "exchange/jobs/ab/request.json". Without an entry
        // there is no trailing slash, so the result can also be given to rename and link calls.
        return path(QStringLiteral("jobs/") + jobID +
                    (entry.isEmpty() ? QString() : QStringLiteral("/") + entry));
    }

    // A valid request of this connection for the payload, made at `createdAt`, living a day.
    LocalConnectorRequest request(const QByteArray &payload,
                                  const QString &operation = QStringLiteral("receiveTimeline"),
                                  std::int64_t createdAt = jobClock - 60) const
    {
        LocalConnectorRequest made;
        made.instanceID = exchange.connection.instanceID;
        made.jobID = newJobID();
        made.host = exchange.connection.host;
        made.operation = operation;
        made.createdAt = createdAt;
        // The default createdAt gives jobClock + 86'340, still ahead of the clock; jobClock -
        // 90'000 gives jobClock - 3'600, which has passed.
        made.expiresAt = createdAt + 86'400;
        if (made.host != LocalConnectorHost::finalCut) {
            made.hostProjectID = QStringLiteral("project-1");
            made.hostSequenceID = QStringLiteral("sequence-1");
        }
        // The digest covers these exact bytes, so writeJob() must be given the same payload for
        // the job to be valid.
        made.payloadSHA256 = exchangeDigestText(payload);
        made.sourceDigest = made.payloadSHA256;
        made.payloadFile = made.host == LocalConnectorHost::finalCut ? QStringLiteral("payload.fcpxml")
                                                                     : QStringLiteral("payload.xml");
        // Here the source is a different job from the payload, so the two digests must differ. The
        // ID belongs to no folder on disk, and 64 letters "a" have the length and alphabet of a
        // SHA-256 digest in hex.
        if (operation == QStringLiteral("importNewTimeline")) {
            made.sourceJobID = newJobID();
            made.sourceDigest = QString(64, u'a');
        }
        return made;
    }

    // A job as a panel writes it: the folder, the payload, then "request.json".
    void writeJob(const LocalConnectorRequest &request, const QByteArray &payload) const
    {
        // With the request written last, whoever finds request.json finds the payload already
        // beside it.
        QDir().mkpath(jobPath(request.jobID));
        writeBytes(jobPath(request.jobID, request.payloadFile), payload);
        writeBytes(jobPath(request.jobID, QStringLiteral("request.json")), encodeExchangeRecord(request));
    }

    // The panel's answer to a job: a receipt in the given state ("imported" names one created object).
    bool writeReceipt(const LocalConnectorRequest &request, const QString &state,
                      std::int64_t updatedAt) const
    {
        // The job folder must exist already, since writeBytes() creates no folders and would
        // return false.
        LocalConnectorReceipt receipt;
        receipt.instanceID = request.instanceID;
        receipt.jobID = request.jobID;
        receipt.host = request.host;
        receipt.payloadSHA256 = request.payloadSHA256;
        receipt.hostProjectID = request.hostProjectID;
        receipt.state = state;
        if (state == QStringLiteral("imported"))
            receipt.createdHostObjectIDs = {QStringLiteral("sequence-1")};
        receipt.updatedAt = updatedAt;
        return writeBytes(jobPath(request.jobID, QStringLiteral("receipt.json")),
                          encodeExchangeRecord(receipt));
    }

    // A new incoming job of a valid xmeml timeline.
    LocalConnectorRequest writeIncomingJob() const
    {
        const QByteArray payload =
            exchange.connection.host == LocalConnectorHost::finalCut ? fcpxmlTimeline() : xmemlTimeline();
        // The payload kind follows the host, as the file name chosen in request() does. The
        // returned record carries the random jobID by which the caller finds the folder.
        const LocalConnectorRequest made = request(payload);
        writeJob(made, payload);
        return made;
    }

    LocalConnectorExchange exchange;

private:
    // Its destructor removes the whole tree, including what a test placed beside the exchange
    // folder.
    QTemporaryDir m_temporary;
};

} // namespace tavlin::test
