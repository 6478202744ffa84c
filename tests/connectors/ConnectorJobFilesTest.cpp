/*
 * Exercises the job files that an editor and the app exchange through a shared folder:
 * connection.json at its top and one subfolder per job under jobs/, holding request.json, the
 * payload, a receipt and an acceptance mark. A typical test builds a fresh ExchangeFolder, changes
 * one thing on disk or in the request, calls a method of its exchange and compares the exact
 * error. Reading starts from a job that is already complete, while the outgoing tests let the
 * exchange write the payload first and the request second. Times are checked against the fixed
 * jobClock, so expiry does not depend on when the tests run.
 */
#include "ConnectorJobFixture.h"
#include "ConnectorTestFiles.h"

#include "connectors/LocalConnectorExchange.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace connector_job_files_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

using FolderChange = std::function<void(ExchangeFolder &)>;
using JobChange = std::function<void(const ExchangeFolder &, LocalConnectorRequest &)>;

namespace {

// Qt Test requires a value streamed into a row to have exactly the column's type, so the plain
// enum values are converted to LocalConnectorJobError once here.
const LocalConnectorJobError invalidFile = LocalConnectorError::invalidFile;
const LocalConnectorJobError invalidRequest = LocalConnectorError::invalidRequest;
const LocalConnectorJobError wrongConnection = LocalConnectorError::wrongConnection;
const LocalConnectorJobError replay = LocalConnectorError::replay;

// Looks only at which alternative the cause holds. Rows can thus expect a default-built
// CodingError without matching the details of the one the reader reports.
bool isCodingError(const LocalConnectorJobError &error)
{
    return std::holds_alternative<coding::CodingError>(error.cause);
}

// Rewrites "request.json" of the job from the changed request.
void rewriteRequest(const ExchangeFolder &folder, const LocalConnectorRequest &request)
{
    writeBytes(folder.jobPath(request.jobID, u"request.json"_s), encodeExchangeRecord(request));
}

// A sparse payload file of the given size whose request names its digest.
void resizePayload(const ExchangeFolder &folder, LocalConnectorRequest &request, qint64 size)
{
    // Opening with ReadWrite keeps the existing bytes, and growing the file appends zeros. A later
    // read therefore sees the original timeline followed by padding, or nothing at all for size 0.
    const QString path = folder.jobPath(request.jobID, request.payloadFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
        qFatal("cannot resize the payload");
    // The file is closed before it is read back, so the digest covers its final contents. With
    // digest and request both renewed, the size is the only thing left for a reader to refuse.
    file.close();
    request.payloadSHA256 = exchangeDigestText(readBytes(path));
    request.sourceDigest = request.payloadSHA256;
    rewriteRequest(folder, request);
}

} // namespace

// In the data tables an expected error of noBinding marks the row that must succeed; the other
// values are real refusals. Keep noBinding out of rows that should fail, because the test bodies
// branch on it.
class ConnectorJobFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // The changes get a mutable folder because some rows alter the record on disk and others alter
    // what the exchange itself expects to find there.
    void verifiedFolderChecksConnectionRecord_data()
    {
        QTest::addColumn<FolderChange>("change");
        QTest::addColumn<LocalConnectorJobError>("expected");

        QTest::newRow("matching") << FolderChange([](ExchangeFolder &) {})
                                  << LocalConnectorJobError(LocalConnectorError::noBinding);
        QTest::newRow("extra key with matching fields") << FolderChange([](ExchangeFolder &f) {
            // Inserting at index 1 puts the key right after the opening brace, giving
            // {"extra":1,"... and so on. The record stays valid JSON with matching fields, so the
            // unknown key alone causes the refusal.
            QByteArray bytes = encodeExchangeRecord(f.exchange.connection);
            bytes.insert(1, "\"extra\":1,");
            writeBytes(f.path(u"connection.json"_s), bytes);
        }) << invalidRequest;
        QTest::newRow("top level array")
            << FolderChange([](ExchangeFolder &f) { writeBytes(f.path(u"connection.json"_s), "[1]"); })
            << invalidRequest;
        // Only the connection held in memory changes; the record on disk keeps the fixture's host,
        // and the two no longer agree.
        QTest::newRow("other host") << FolderChange([](ExchangeFolder &f) {
            f.exchange.connection.host = LocalConnectorHost::resolve;
        }) << wrongConnection;
        QTest::newRow("other instance")
            << FolderChange([](ExchangeFolder &f) { f.exchange.connection.instanceID = newJobID(); })
            << wrongConnection;
        QTest::newRow("missing record")
            << FolderChange([](ExchangeFolder &f) { QFile::remove(f.path(u"connection.json"_s)); })
            << invalidFile;
        // The record is moved out and linked back, so following the link would still yield the
        // right contents. It is refused for being a link.
        QTest::newRow("record is a link") << FolderChange([](ExchangeFolder &f) {
            QFile::rename(f.path(u"connection.json"_s), f.outside(u"connection.json"_s));
            QFile::link(f.outside(u"connection.json"_s), f.path(u"connection.json"_s));
        }) << invalidFile;
        // The real folder stays intact and only the path to it goes through a link, which shows
        // that the folder itself is checked as well as the files in it.
        QTest::newRow("folder is a link") << FolderChange([](ExchangeFolder &f) {
            QFile::link(f.path(), f.outside(u"linked"_s));
            f.exchange.folder = QUrl::fromLocalFile(f.outside(u"linked"_s));
        }) << invalidFile;
        QTest::newRow("not a local folder") << FolderChange([](ExchangeFolder &f) {
            f.exchange.folder = QUrl(u"https://example.com/exchange"_s);
        }) << invalidFile;
    }

    void verifiedFolderChecksConnectionRecord()
    {
        QFETCH(FolderChange, change);
        QFETCH(LocalConnectorJobError, expected);
        ExchangeFolder folder;
        change(folder);

        // Records whether the callback was entered, since the error alone would not show that a
        // refused folder kept it from running.
        bool ran = false;
        const LocalConnectorJobResult<int> result =
            folder.exchange.withVerifiedFolder([&](int) -> std::expected<int, LocalConnectorError> {
                ran = true;
                // Returning an error even on success means the result holds an error in each row,
                // so error() can be read below without first testing for a value.
                return std::unexpected(LocalConnectorError::noBinding);
            });
        QCOMPARE(result.error(), expected);
        // The callback must have run in the matching row and in no other: a refusal has to come
        // before any work in the folder.
        QCOMPARE(ran, expected == LocalConnectorJobError(LocalConnectorError::noBinding));
    }

    void unreadableConnectionRecordPassesReaderError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("syntax error") << QByteArray("{\"protocolVersion\":1,");
        QTest::newRow("missing host") << QByteArray("{\"protocolVersion\":1,\"instanceID\":\"x\"}");
        // The accepted spelling is "premiere", so this row pins down that host names are compared
        // with their case.
        QTest::newRow("host in other case")
            << QByteArray("{\"protocolVersion\":1,\"instanceID\":\"x\",\"host\":\"Premiere\"}");
    }

    void unreadableConnectionRecordPassesReaderError()
    {
        QFETCH(QByteArray, bytes);
        ExchangeFolder folder;
        writeBytes(folder.path(u"connection.json"_s), bytes);
        // No job with this new ID exists, which by itself would give invalidFile. Getting a coding
        // error instead shows that the connection record is read before the job is looked up.
        const auto listed = folder.exchange.isAccepted(newJobID());
        QVERIFY(!listed);
        QVERIFY(isCodingError(listed.error()));
    }

    void listJobNamesKeepsCanonicalNamesInOrder()
    {
        ExchangeFolder folder;
        const QString first = u"00000000-0000-4000-8000-000000000001"_s;
        const QString second = u"ffffffff-0000-4000-8000-000000000001"_s;
        // The two valid names are created in reverse order, so the sorted result cannot come from
        // creation order. The others are an ID in upper case, one in braces and one that is no ID.
        for (const QString &name : {second, first, u"AAAAAAAA-0000-4000-8000-000000000001"_s,
                                    u"{00000000-0000-4000-8000-000000000002}"_s, u"not-a-job"_s})
            QVERIFY(QDir().mkpath(folder.jobPath(name)));
        // A stray file next to the job folders must be skipped and must not make the listing fail.
        QVERIFY(writeBytes(folder.path(u"jobs/.DS_Store"_s), "x"));

        const auto names = folder.exchange.listJobNames();
        QVERIFY(names);
        QCOMPARE(*names, (QList<QString>{first, second}));
    }

    void listJobNamesRefusesCrowdedOrMissingJobsFolder()
    {
        ExchangeFolder folder;
        // Every entry counts, whatever it is: 4,096 pass, 4,097 do not.
        for (int index = 0; index < 4096; ++index)
            QVERIFY(writeBytes(folder.path(u"jobs/entry-%1"_s.arg(index)), "x"));
        const auto full = folder.exchange.listJobNames();
        QVERIFY(full);
        // None of the 4,096 entries is named like a job, so the list is empty although the folder
        // is at its limit. The limit counts entries before names are filtered.
        QVERIFY(full->isEmpty());
        // The index starts at 0, so the loop ended with entry-4095 and this is entry number 4,097.
        QVERIFY(writeBytes(folder.path(u"jobs/entry-4096"_s), "x"));
        QCOMPARE(folder.exchange.listJobNames().error(), invalidFile);

        ExchangeFolder bare;
        QVERIFY(QDir(bare.path(u"jobs"_s)).removeRecursively());
        const auto missing = bare.exchange.listJobNames();
        QVERIFY(!missing);
        // A missing jobs folder passes on the system's own error, which lets a caller tell it
        // apart from a crowded one that gives invalidFile.
        QCOMPARE(missing.error(),
                 LocalConnectorJobError(std::make_error_code(std::errc::no_such_file_or_directory)));
    }

    void incomingStampIdentifiesPayload()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();

        const auto stamp = folder.exchange.readIncomingStamp(request.jobID, jobClock);
        QVERIFY(stamp);
        QCOMPARE(stamp->request, request);
        struct stat status
        {
        };
        // lstat describes the entry itself and would not follow a link, so the stamp is compared
        // with the payload file proper.
        QCOMPARE(
            ::lstat(QFile::encodeName(folder.jobPath(request.jobID, u"payload.xml"_s)).constData(), &status),
            0);
        QCOMPARE(stamp->inode, std::uint64_t(status.st_ino));
        QCOMPARE(stamp->size, std::int64_t(xmemlTimeline().size()));
        QCOMPARE(stamp->modifiedNanoseconds, std::int64_t(status.st_mtim.tv_nsec));
        QCOMPARE(stamp->changedSeconds, std::int64_t(status.st_ctim.tv_sec));

        // A payload rewritten in place gets new times, so its job is read again.
        QThread::msleep(20);
        // The same bytes are written again, so size and digest stay equal and only the times can
        // differ. The pause before gives file systems with coarse timestamps room to record a
        // later one.
        QVERIFY(writeBytes(folder.jobPath(request.jobID, u"payload.xml"_s), xmemlTimeline()));
        const auto renewed = folder.exchange.readIncomingStamp(request.jobID, jobClock);
        QVERIFY(renewed);
        QVERIFY(*renewed != *stamp);
        // An unchanged inode proves that the file was rewritten in place. The stamps above
        // therefore differ through their times and not through a new file.
        QCOMPARE(renewed->inode, stamp->inode);
    }

    // Each change receives the request that was already written to disk. A row that edits it has
    // to write it out again for the reader to see the edit.
    void incomingReadsRefuseBadJobs_data()
    {
        QTest::addColumn<JobChange>("change");
        QTest::addColumn<LocalConnectorJobError>("expected");

        QTest::newRow("verified") << JobChange([](const ExchangeFolder &, LocalConnectorRequest &) {})
                                  << LocalConnectorJobError(LocalConnectorError::noBinding);
        QTest::newRow("still being written: no request")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   QFile::remove(f.jobPath(r.jobID, u"request.json"_s));
               })
            << invalidFile;
        QTest::newRow("still being written: payload in its temporary")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   // The bytes are complete but still under a temporary name, so the file named in
                   // the request does not exist yet.
                   QFile::rename(f.jobPath(r.jobID, r.payloadFile), f.jobPath(r.jobID, u".0123.tmp"_s));
               })
            << invalidFile;
        QTest::newRow("request key of its own")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   QByteArray bytes = encodeExchangeRecord(r);
                   bytes.insert(1, "\"priority\":1,");
                   writeBytes(f.jobPath(r.jobID, u"request.json"_s), bytes);
               })
            << invalidRequest;
        QTest::newRow("request names another job")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   // The copy gets the new ID while r keeps the old one, so the file lands in the
                   // original folder and the test still reads that job. Folder name and request
                   // must agree.
                   LocalConnectorRequest other = r;
                   other.jobID = newJobID();
                   writeBytes(f.jobPath(r.jobID, u"request.json"_s), encodeExchangeRecord(other));
               })
            << invalidRequest;
        QTest::newRow("expired") << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
            // An expiry equal to the clock already counts as expired; the last valid moment lies
            // before expiresAt.
            r.expiresAt = jobClock;
            rewriteRequest(f, r);
        }) << invalidRequest;
        // The connection record still matches here and only the request names another instance.
        // That is why the error is invalidRequest and not wrongConnection.
        QTest::newRow("other connection") << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
            r.instanceID = newJobID();
            rewriteRequest(f, r);
        }) << invalidRequest;
        // A hard link leaves the payload a regular file with the right digest, and only its link
        // count of 2 gives it away. Through the second name its contents could change from outside
        // the job folder.
        QTest::newRow("payload with a second link")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   ::link(QFile::encodeName(f.jobPath(r.jobID, r.payloadFile)).constData(),
                          QFile::encodeName(f.outside(u"second-link"_s)).constData());
               })
            << invalidFile;
        QTest::newRow("payload is a link")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   QFile::rename(f.jobPath(r.jobID, r.payloadFile), f.outside(u"payload.xml"_s));
                   QFile::link(f.outside(u"payload.xml"_s), f.jobPath(r.jobID, r.payloadFile));
               })
            << invalidFile;
        QTest::newRow("payload is a folder")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   // The file has to go first, because a folder cannot be made under a name that
                   // is taken.
                   QFile::remove(f.jobPath(r.jobID, r.payloadFile));
                   QDir().mkpath(f.jobPath(r.jobID, r.payloadFile));
               })
            << invalidFile;
        // The request carries the correct digest of zero bytes, so the refusal is due to the size
        // and not to a mismatch.
        QTest::newRow("empty payload")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) { resizePayload(f, r, 0); })
            << invalidFile;
        // 64 MiB is 64 × 1,024 × 1,024 = 67,108,864 bytes, and one more is 67,108,865. The largest
        // accepted size has its own test below.
        QTest::newRow("payload one byte over 64 MiB")
            << JobChange(
                   [](const ExchangeFolder &f, LocalConnectorRequest &r) { resizePayload(f, r, 67'108'865); })
            << invalidFile;
        QTest::newRow("job folder is a link")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &r) {
                   // The whole job moves out and is linked back, so each file in it would still be
                   // found by following the link.
                   QDir().rename(f.jobPath(r.jobID), f.outside(u"job"_s));
                   QFile::link(f.outside(u"job"_s), f.jobPath(r.jobID));
               })
            << invalidFile;
    }

    // The stamp and the full read share the request and file checks.
    void incomingReadsRefuseBadJobs()
    {
        QFETCH(JobChange, change);
        QFETCH(LocalConnectorJobError, expected);
        ExchangeFolder folder;
        LocalConnectorRequest request = folder.writeIncomingJob();
        change(folder, request);

        // Both reads run on the same damaged job and must give the same error, so a job refused by
        // the full read is not stamped as good first.
        const auto stamp = folder.exchange.readIncomingStamp(request.jobID, jobClock);
        const auto job = folder.exchange.readIncomingJob(request.jobID, jobClock, u"receiveTimeline"_s);
        if (expected == LocalConnectorJobError(LocalConnectorError::noBinding)) {
            QVERIFY(stamp);
            QVERIFY(job);
            QCOMPARE(job->request, request);
            QCOMPARE(job->payload, xmemlTimeline());
            return;
        }
        QCOMPARE(stamp.error(), expected);
        QCOMPARE(job.error(), expected);
    }

    void payloadOfExactly64MiBIsStamped()
    {
        ExchangeFolder folder;
        LocalConnectorRequest request = folder.writeIncomingJob();
        resizePayload(folder, request, 67'108'864);
        // Only the stamp is read. The payload is a timeline padded with zeros and no longer proper
        // XML, so this also shows that stamping does not parse the content.
        const auto stamp = folder.exchange.readIncomingStamp(request.jobID, jobClock);
        QVERIFY(stamp);
        QCOMPARE(stamp->size, std::int64_t(67'108'864));
    }

    // The request is built from "payload" and so carries its digest, while "onDisk" is what the
    // job folder really holds. Rows where the two differ test the digest, and rows where they
    // agree get past it to the content checks.
    void fullReadChecksDigestAndContent_data()
    {
        QTest::addColumn<LocalConnectorHost>("host");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expectedOperation");
        QTest::addColumn<LocalConnectorJobError>("expected");

        const QByteArray timeline = xmemlTimeline();
        QByteArray tampered = timeline;
        // Both words have five letters, so the file keeps its size and only the digest can reveal
        // the change.
        tampered.replace("Story", "Stork");
        const QString receive = u"receiveTimeline"_s;
        const QString import = u"importNewTimeline"_s;
        const LocalConnectorJobError accepted = LocalConnectorError::noBinding;
        const auto premiere = LocalConnectorHost::premiere;

        QTest::newRow("verified") << premiere << timeline << timeline << receive << receive << accepted;
        QTest::newRow("Final Cut job without optional keys")
            << LocalConnectorHost::finalCut << fcpxmlTimeline() << fcpxmlTimeline() << receive << receive
            << accepted;
        QTest::newRow("tampered payload")
            << premiere << timeline << tampered << receive << receive << invalidFile;
        // The digest is compared before the content is parsed.
        QTest::newRow("wrong digest of broken XML")
            << premiere << timeline << QByteArray("<xmeml") << receive << receive << invalidFile;
        // The digest matches the broken bytes here, so the read gets as far as the parser and
        // reports its error.
        QTest::newRow("broken XML") << premiere << QByteArray("<xmeml") << QByteArray("<xmeml") << receive
                                    << receive << LocalConnectorJobError(PayloadXMLParseError{});
        // The XML is well formed and the digest is right, but its root belongs to the other
        // editor's format.
        QTest::newRow("Final Cut job with xmeml root")
            << LocalConnectorHost::finalCut << timeline << timeline << receive << receive << invalidFile;
        QTest::newRow("other operation than expected")
            << premiere << timeline << timeline << import << receive << invalidRequest;
        // An empty expected operation is passed on as no expectation, and then the operation named
        // in the request is accepted as it is.
        QTest::newRow("returned timeline, no operation expected")
            << premiere << timeline << timeline << import << QString() << accepted;
        // This payload parses and has the root Premiere uses, so it passes the checks of the rows
        // above and fails only because it holds no timeline to deliver.
        QTest::newRow("returned timeline the editor cannot take")
            << premiere << QByteArray("<xmeml/>") << QByteArray("<xmeml/>") << import << QString()
            << LocalConnectorJobError(FCPXMLDeliveryError::invalidPayload);
    }

    void fullReadChecksDigestAndContent()
    {
        QFETCH(LocalConnectorHost, host);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, operation);
        QFETCH(QString, expectedOperation);
        QFETCH(LocalConnectorJobError, expected);
        ExchangeFolder folder(host);
        const LocalConnectorRequest request = folder.request(payload, operation);
        folder.writeJob(request, onDisk);

        const auto job = folder.exchange.readIncomingJob(
            request.jobID, jobClock,
            expectedOperation.isEmpty() ? std::nullopt : std::optional<QString>(expectedOperation));
        if (expected == LocalConnectorJobError(LocalConnectorError::noBinding)) {
            QVERIFY(job);
            QCOMPARE(*job, (LocalConnectorExchange::IncomingJob{request, payload}));
            return;
        }
        QVERIFY(!job);
        // The parse error of the row is default-built and has none of the details of a real one,
        // so only its type is compared.
        if (std::holds_alternative<PayloadXMLParseError>(expected.cause))
            QVERIFY(std::holds_alternative<PayloadXMLParseError>(job.error().cause));
        else
            QCOMPARE(job.error(), expected);
    }

    void fullReadRefusesMalformedJobName()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        // The folder exists under the lower-case name, and some file systems would find it under
        // the upper-case one too. Getting invalidRequest and not invalidFile shows that the name
        // itself is refused.
        QCOMPARE(folder.exchange.readIncomingJob(request.jobID.toUpper(), jobClock, std::nullopt).error(),
                 invalidRequest);
    }

    void receiptMustAnswerRequest_data()
    {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<LocalConnectorJobError>("expected");

        // Placeholders: %I instance, %J job, %D digest.
        const QByteArray importing =
            R"({"protocolVersion":1,"instanceID":"%I","jobID":"%J","host":"premiere",)"
            R"("payloadSHA256":"%D","hostProjectID":"project-1","state":"importing",)"
            R"("createdHostObjectIDs":[],"updatedAt":1700000000)";
        // The template leaves out its closing brace so that each row can either close it or add
        // another key first.
        QTest::newRow("importing") << importing + "}"
                                   << LocalConnectorJobError(LocalConnectorError::noBinding);
        QTest::newRow("key of its own") << importing + R"(,"note":"x"})" << invalidRequest;
        // %O is filled in with a new ID later, so the receipt is well formed but answers a job
        // other than the one in whose folder it lies.
        QTest::newRow("another job") << QByteArray(importing + "}").replace("%J", "%O") << invalidRequest;
        // Only the state changes, and createdHostObjectIDs stays empty. A finished import has to
        // name at least one object, while one in progress may name none.
        QTest::newRow("imported without objects")
            << QByteArray(importing + "}").replace("importing", "imported") << invalidRequest;
        QTest::newRow("not JSON") << QByteArray("{") << LocalConnectorJobError(coding::CodingError{});
        // Empty bytes mean that no receipt file is written at all, not that an empty one is.
        QTest::newRow("missing") << QByteArray() << invalidFile;
    }

    void receiptMustAnswerRequest()
    {
        QFETCH(QByteArray, receipt);
        QFETCH(LocalConnectorJobError, expected);
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        if (!receipt.isEmpty()) {
            // Replacing a placeholder that a row does not contain changes nothing, so all rows can
            // go through the same chain.
            receipt.replace("%I", request.instanceID.toUtf8())
                .replace("%J", request.jobID.toUtf8())
                .replace("%O", newJobID().toUtf8())
                .replace("%D", request.payloadSHA256.toUtf8());
            QVERIFY(writeBytes(folder.jobPath(request.jobID, u"receipt.json"_s), receipt));
        }

        const auto read = folder.exchange.readReceipt(request.jobID, request);
        if (expected == LocalConnectorJobError(LocalConnectorError::noBinding)) {
            QVERIFY(read);
            QCOMPARE(read->state, u"importing"_s);
            QCOMPARE(read->hostProjectID, std::optional<QString>(u"project-1"_s));
        } else if (isCodingError(expected)) {
            QVERIFY(isCodingError(read.error()));
        } else {
            QCOMPARE(read.error(), expected);
        }
    }

    void outgoingJobAppearsInTwoSteps()
    {
        ExchangeFolder folder;
        // Without the jobs folder the writer has to create it, which lets the test check the mode
        // it is given.
        QVERIFY(QDir(folder.path(u"jobs"_s)).removeRecursively());
        const QByteArray payload = xmemlTimeline();
        const LocalConnectorRequest request = folder.request(payload, u"importNewTimeline"_s);

        QVERIFY(folder.exchange.writeOutgoingJob(request, payload, jobClock));
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(folder.path(u"jobs"_s)).constData(), &status), 0);
        // The mask drops the file type bits and leaves the permissions. Folders are open to their
        // owner only, with 0700, and the payload below gets 0600.
        QCOMPARE(status.st_mode & 0777, 0700u);
        QCOMPARE(::stat(QFile::encodeName(folder.jobPath(request.jobID)).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0700u);
        QCOMPARE(
            ::stat(QFile::encodeName(folder.jobPath(request.jobID, u"payload.xml"_s)).constData(), &status),
            0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        // Until its request is written the job is incomplete for every reader.
        QCOMPARE(entries(folder.jobPath(request.jobID)), QStringList{u"payload.xml"_s});
        QCOMPARE(folder.exchange.readIncomingJob(request.jobID, jobClock, std::nullopt).error(), invalidFile);

        // Writing the request is the step that publishes the job. It must come after the payload,
        // or a reader could find a request whose payload is not there yet.
        QVERIFY(folder.exchange.writeOutgoingRequest(request, jobClock));
        QCOMPARE(entries(folder.jobPath(request.jobID)), (QStringList{u"payload.xml"_s, u"request.json"_s}));
        const auto job = folder.exchange.readIncomingJob(request.jobID, jobClock, std::nullopt);
        QVERIFY(job);
        QCOMPARE(job->request, request);
        QCOMPARE(job->payload, payload);
    }

    void outgoingJobIsNeverReplaced()
    {
        ExchangeFolder folder;
        const QByteArray payload = xmemlTimeline();
        const LocalConnectorRequest request = folder.request(payload, u"importNewTimeline"_s);
        QVERIFY(folder.exchange.writeOutgoingJob(request, payload, jobClock));
        QVERIFY(folder.exchange.writeOutgoingRequest(request, jobClock));
        const QByteArray written = readBytes(folder.jobPath(request.jobID, u"request.json"_s));

        QByteArray other = payload;
        other.replace("Story", "Other");
        LocalConnectorRequest second = folder.request(other, u"importNewTimeline"_s);
        // The second job is valid in itself, with its own payload and matching digest. Sharing the
        // ID is the only reason to refuse it.
        second.jobID = request.jobID;
        QCOMPARE(folder.exchange.writeOutgoingJob(second, other, jobClock).error(), replay);
        QCOMPARE(folder.exchange.writeOutgoingRequest(second, jobClock).error(), replay);
        // The error alone would not prove that nothing was touched, so both files are compared
        // byte by byte with the first job.
        QCOMPARE(readBytes(folder.jobPath(request.jobID, u"payload.xml"_s)), payload);
        QCOMPARE(readBytes(folder.jobPath(request.jobID, u"request.json"_s)), written);
    }

    void outgoingJobIsCheckedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<JobChange>("change");
        QTest::addColumn<LocalConnectorJobError>("expected");

        QTest::newRow("expired") << JobChange([](const ExchangeFolder &, LocalConnectorRequest &r) {
            r.expiresAt = jobClock;
        }) << invalidRequest;
        QTest::newRow("created too far ahead")
            << JobChange([](const ExchangeFolder &, LocalConnectorRequest &r) {
                   // The expiry moves along with the creation time, so the request has not expired
                   // and its lifetime is in order. Being created 301 ahead of the clock is all
                   // that is left to refuse.
                   r.createdAt = jobClock + 301;
                   r.expiresAt = r.createdAt + 60;
               })
            << invalidRequest;
        QTest::newRow("wrong digest") << JobChange([](const ExchangeFolder &, LocalConnectorRequest &r) {
            // The text keeps the 64 characters of a SHA-256 digest in hexadecimal, so it fails by
            // not matching the payload and not by its length.
            r.payloadSHA256 = QString(64, u'0');
        }) << invalidFile;
        QTest::newRow("folder of another connection")
            << JobChange([](const ExchangeFolder &f, LocalConnectorRequest &) {
                   // The record on disk is replaced while the exchange keeps its own connection,
                   // as if the folder had since been taken over by another instance.
                   LocalConnectorConnection other = f.exchange.connection;
                   other.instanceID = newJobID();
                   writeBytes(f.path(u"connection.json"_s), encodeExchangeRecord(other));
               })
            << wrongConnection;
    }

    void outgoingJobIsCheckedBeforeAnythingIsWritten()
    {
        QFETCH(JobChange, change);
        QFETCH(LocalConnectorJobError, expected);
        ExchangeFolder folder;
        const QByteArray payload = xmemlTimeline();
        LocalConnectorRequest request = folder.request(payload, u"importNewTimeline"_s);
        change(folder, request);

        QCOMPARE(folder.exchange.writeOutgoingJob(request, payload, jobClock).error(), expected);
        // A refused job must not even leave an empty folder behind, because that would occupy its
        // ID and count as an entry when jobs are listed.
        QVERIFY(entries(folder.path(u"jobs"_s)).isEmpty());
    }

    void outgoingPayloadMustSuitTheEditor()
    {
        ExchangeFolder folder;
        // Premiere takes only timelines whose clips are linked.
        QByteArray unlinked = xmemlTimeline();
        const qsizetype link = unlinked.indexOf("<link");
        // Removes the first link element whole. The 7 is the length of "</link>": with the element
        // starting at 100 and its end tag at 150, 150 + 7 - 100 = 57 bytes go.
        unlinked.remove(link, unlinked.indexOf("</link>") + 7 - link);
        // The request is made from the edited bytes, so its digest matches and the refusal comes
        // from the content.
        const LocalConnectorRequest request = folder.request(unlinked, u"importNewTimeline"_s);
        QCOMPARE(folder.exchange.writeOutgoingJob(request, unlinked, jobClock).error(),
                 LocalConnectorJobError(FCPXMLDeliveryError::invalidPayload));
        QVERIFY(entries(folder.path(u"jobs"_s)).isEmpty());
    }

    void acceptanceMarkIsMadeOnce()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        QCOMPARE(folder.exchange.isAccepted(request.jobID), LocalConnectorJobResult<bool>(false));

        QVERIFY(folder.exchange.markAccepted(request.jobID));
        QCOMPARE(folder.exchange.isAccepted(request.jobID), LocalConnectorJobResult<bool>(true));
        // Marking a job twice gives replay, so of several attempts to take the same job only the
        // first succeeds.
        QCOMPARE(folder.exchange.markAccepted(request.jobID).error(), replay);
        struct stat marker
        {
        };
        QCOMPARE(
            ::lstat(QFile::encodeName(folder.jobPath(request.jobID, u"accepted-by-tavlin"_s)).constData(),
                    &marker),
            0);
        QVERIFY(S_ISREG(marker.st_mode));
        // The mark holds no data; that the entry exists is all it says.
        QCOMPARE(marker.st_size, off_t(0));
        QCOMPARE(marker.st_mode & 0777, 0600u);

        // Any entry of that name counts, a dangling link included; it is never followed.
        const LocalConnectorRequest linked = folder.writeIncomingJob();
        // The link points to a file that does not exist, so a check that followed it would wrongly
        // report the job as not accepted.
        QVERIFY(
            QFile::link(folder.outside(u"nowhere"_s), folder.jobPath(linked.jobID, u"accepted-by-tavlin"_s)));
        QCOMPARE(folder.exchange.isAccepted(linked.jobID), LocalConnectorJobResult<bool>(true));
        QCOMPARE(folder.exchange.markAccepted(linked.jobID).error(), replay);
        // Creating the mark through the link would have made its target, so the missing file shows
        // that nothing was written outside the job folder.
        QVERIFY(!QFileInfo::exists(folder.outside(u"nowhere"_s)));

        // An unknown job is an error and not simply "not accepted", so a caller cannot mistake a
        // missing folder for a job still waiting.
        QCOMPARE(folder.exchange.isAccepted(newJobID()).error(), invalidFile);
    }
};

TAVLIN_TEST(ConnectorJobFilesTest)

} // namespace connector_job_files_test

#include "ConnectorJobFilesTest.moc"
