/*
 * Tests the way of a timeline out to the main application and back. send() writes a job folder
 * plus a private copy of its request; the main application, played by the fixture or by
 * LocalConnectorExchange, answers with an importNewTimeline job; returnedJobs() lists such
 * answers, and prepareReturn() checks one against the private copy before it writes a receipt.
 * SentProject holds the state that several tests share: a connected container with one job already
 * sent. The data rows break one link of that chain and expect prepareReturn() to stop there with a
 * given error and without a receipt.
 */
#include "FinalCutExchangeFixture.h"
#include "connectors/LocalConnectorExchange.h"
#include "extension/FinalCutExchange.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace final_cut_job_exchange_test {

using namespace tavlin;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

// A connected exchange and one project this panel sent through it.
struct SentProject
{
    // Declared first and so destroyed last: the exchange works on paths inside this temporary
    // folder, which is deleted with the container.
    ExchangeContainer container;
    FinalCutExchange exchange;
    FinalCutJob sent;
    // Can be changed by a test before writeReturnedJob(), which then computes the digest from the
    // changed bytes.
    QByteArray returnedPayload = projectXML("Returned");

    SentProject()
    {
        exchange = *FinalCutExchange::open(container.container());
        // Sent an hour before testClock, so the job itself runs until testClock + 82'800 and is
        // still valid when the tests look at it.
        sent = *exchange.send(projectXML(), testClock - 3'600);
    }

    FinalCutResult<QList<FinalCutJob>> list(std::int64_t now = testClock) const
    {
        return exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.returnedJobs(folder, now); });
    }
    FinalCutResult<FinalCutPreparedReturn> prepare(const QString &jobID, std::int64_t now = testClock) const
    {
        return exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.prepareReturn(jobID, folder, now); });
    }
    // The main application's answer to the sent project, written into "jobs".
    FinalCutJob writeReturnedJob(std::int64_t createdAt = testClock - 60) const
    {
        // Job and file get the same payload, so the digest matches unless a test edits the file
        // afterwards.
        const FinalCutJob job = container.returnedJob(sent, returnedPayload, createdAt);
        container.writeJob(job, returnedPayload);
        return job;
    }

    // The same folder and instance seen through the main application's own class, so a test can
    // hold the two implementations against each other.
    LocalConnectorExchange mainApplicationSide() const
    {
        return {QUrl::fromLocalFile(container.exchangePath()),
                LocalConnectorConnection{1, container.instanceID, LocalConnectorHost::finalCut}};
    }
};

using Damage = std::function<QString(SentProject &)>; // returns the job ID to prepare

} // namespace

class FinalCutJobExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void sendingWritesThePayloadThePrivateCopyAndTheRequest()
    {
        ExchangeContainer container;
        const FinalCutExchange exchange = *FinalCutExchange::open(container.container());
        const QByteArray payload = projectXML();
        const FinalCutResult<FinalCutJob> job = exchange.send(payload, testClock);
        QVERIFY(job);

        QVERIFY(isCanonicalLowercaseUUID(job->jobID));
        QCOMPARE(job->instanceID, container.instanceID);
        QCOMPARE(job->operation, QStringLiteral("receiveTimeline"));
        QCOMPARE(job->createdAt, testClock);
        QCOMPARE(job->expiresAt, testClock + 86'400);
        QCOMPARE(job->payloadSHA256, payloadDigest(payload));
        // A job that starts the exchange is its own source: its source digest is that of its
        // payload, and it names no earlier job.
        QCOMPARE(job->sourceDigest, job->payloadSHA256);
        QVERIFY(!job->sourceJobID && !job->hostProjectID && !job->hostSequenceID);

        QCOMPARE(entriesOf(container.jobPath(job->jobID)), (QStringList{"payload.fcpxml", "request.json"}));
        QCOMPARE(readBytes(container.jobPath(job->jobID, "payload.fcpxml")), payload);
        const QByteArray request = readBytes(container.jobPath(job->jobID, "request.json"));
        // The private copy is byte for byte the request. prepareReturn() later relies on it to
        // recognise an answer, since the jobs folder is shared with the main application.
        QCOMPARE(readBytes(container.privatePath(job->jobID + ".source.json")), request);
        QCOMPARE(*decodeStrictRecord<FinalCutJob>(request, FinalCutJob::recordKeys()), *job);
        // The last second in which the job is valid; at expiresAt itself it counts as expired.
        QVERIFY(job->validate(exchange.connection, job->expiresAt - 1));
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(container.jobPath(job->jobID)).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0700u);

        // The same bytes again: a second job with the same digest.
        const FinalCutResult<FinalCutJob> again = exchange.send(payload, testClock);
        QVERIFY(again);
        QVERIFY(again->jobID != job->jobID);
        QCOMPARE(again->payloadSHA256, job->payloadSHA256);
        QCOMPARE(entriesOf(container.exchangePath("jobs")).size(), 2);
    }

    void refusedSendsWriteNothing()
    {
        ExchangeContainer container;
        const FinalCutExchange exchange = *FinalCutExchange::open(container.container());

        // The second project stands directly in the library, beside the event, so the count has to
        // cover more than the event's own projects.
        const QByteArray twoProjects =
            QByteArray(projectXML()).replace("</library>", "<project><sequence/></project></library>");
        QCOMPARE(caseOf(exchange.send(twoProjects, testClock)), FinalCutExchangeError::invalidXML);
        const QByteArray noSequence = QByteArray(projectXML()).replace("<sequence><spine/></sequence>", "");
        QCOMPARE(caseOf(exchange.send(noSequence, testClock)), FinalCutExchangeError::invalidXML);
        QVERIFY(entriesOf(container.exchangePath("jobs")).isEmpty());

        // send() doesn't recreate a missing jobs folder, and it leaves no private copy for a job
        // that was never sent.
        QVERIFY(QDir(container.exchangePath("jobs")).removeRecursively());
        QCOMPARE(caseOf(exchange.send(projectXML(), testClock)), FinalCutExchangeError::invalidFolder);
        QVERIFY(entriesOf(container.privatePath()).isEmpty());
        QVERIFY(!QFileInfo::exists(container.exchangePath("jobs")));

        // With the folder back in place, the renewed instance is the one reason left for the next
        // refusal.
        QVERIFY(QDir().mkdir(container.exchangePath("jobs")));
        container.renewInstance();
        QCOMPARE(caseOf(exchange.send(projectXML(), testClock)), FinalCutExchangeError::invalidFolder);
        QVERIFY(entriesOf(container.exchangePath("jobs")).isEmpty());
        QVERIFY(entriesOf(container.privatePath()).isEmpty());
    }

    void theMainApplicationTakesASentJob()
    {
        ExchangeContainer container;
        const FinalCutExchange exchange = *FinalCutExchange::open(container.container());
        const FinalCutJob job = *exchange.send(projectXML(), testClock);

        const LocalConnectorExchange mainSide{
            QUrl::fromLocalFile(container.exchangePath()),
            LocalConnectorConnection{1, container.instanceID, LocalConnectorHost::finalCut}};
        const LocalConnectorJobResult<LocalConnectorExchange::IncomingJob> taken =
            mainSide.readIncomingJob(job.jobID, testClock + 10, QStringLiteral("receiveTimeline"));
        QVERIFY(taken);
        QCOMPARE(taken->payload, projectXML());
        QCOMPARE(taken->request.payloadSHA256, job.payloadSHA256);
    }

    void listingKeepsOnlyValidReturnedJobsNewestFirst()
    {
        SentProject project;
        // Written oldest first, so a listing in order of writing would fail the comparison at the
        // end.
        const FinalCutJob older = project.writeReturnedJob(testClock - 200);
        const FinalCutJob newer = project.writeReturnedJob(testClock - 100);

        // Left out: the panel's own job (already there), foreign names, a mismatched or expired
        // job, one of another instance and a damaged record.
        ExchangeContainer &container = project.container;
        // These names don't have the form of a job ID: upper case, a plain word and a hidden file.
        QVERIFY(QDir().mkdir(container.jobPath(newLowercaseUUID().toUpper())));
        QVERIFY(QDir().mkdir(container.jobPath("notes")));
        QVERIFY(writeBytes(container.jobPath(".hidden"), "x"));
        FinalCutJob misplaced = container.returnedJob(project.sent, project.returnedPayload);
        container.writeJob(misplaced, project.returnedPayload);
        QVERIFY(QFile::rename(container.jobPath(misplaced.jobID), container.jobPath(newLowercaseUUID())));
        // Created 90'000 s before the clock and valid for 86'400 s, so it expired 3'600 s ago.
        container.writeJob(container.returnedJob(project.sent, project.returnedPayload, testClock - 90'000),
                           project.returnedPayload);
        FinalCutJob foreign = container.returnedJob(project.sent, project.returnedPayload);
        foreign.instanceID = newLowercaseUUID();
        container.writeJob(foreign, project.returnedPayload);
        const FinalCutJob damaged = container.returnedJob(project.sent, project.returnedPayload);
        container.writeJob(damaged, project.returnedPayload);
        // Cut off in the middle of the object, so decoding fails. The entry is skipped and doesn't
        // make the listing fail.
        QVERIFY(writeBytes(container.jobPath(damaged.jobID, "request.json"), "{\"jobID\":"));

        const FinalCutResult<QList<FinalCutJob>> jobs = project.list();
        QVERIFY(jobs);
        QCOMPARE(*jobs, (QList<FinalCutJob>{newer, older}));
    }

    void listingRefusesAnOverfullJobsFolder()
    {
        SentProject project;
        const QString jobs = project.container.exchangePath("jobs");
        // The sent job's folder and 4095 more: 4096 entries besides "." and "..". Any kind of
        // entry counts; names of one file are the cheapest to make.
        QVERIFY(writeBytes(project.container.exchangePath("filler"), "x"));
        // The file lies outside the jobs folder and so doesn't count itself; its 4095 links in
        // there do.
        const QByteArray filler = QFile::encodeName(project.container.exchangePath("filler"));
        for (int index = 1; index < 4096; ++index)
            QCOMPARE(::link(filler.constData(),
                            QFile::encodeName(jobs + u'/' + QString::number(index)).constData()),
                     0);
        const FinalCutResult<QList<FinalCutJob>> full = project.list();
        QVERIFY(full);
        // Being at the limit is no error. Nothing is listed, because the sent job isn't a returned
        // one and the links aren't jobs.
        QVERIFY(full->isEmpty());

        // Entry number 4097 turns the whole listing into an error; no partial list is given.
        QVERIFY(writeBytes(jobs + "/one-more", "x"));
        QCOMPARE(caseOf(project.list()), FinalCutExchangeError::invalidFolder);
    }

    void preparingVerifiesTheTimelineAndWritesTheReceipt()
    {
        SentProject project;
        const FinalCutJob job = project.writeReturnedJob();

        const FinalCutResult<FinalCutPreparedReturn> prepared = project.prepare(job.jobID);
        QVERIFY(prepared);
        QCOMPARE(prepared->job, job);
        QCOMPARE(prepared->data, project.returnedPayload);
        const FinalCutReceipt expected{1,
                                       project.container.instanceID,
                                       job.jobID,
                                       "finalCut",
                                       job.payloadSHA256,
                                       "needsUserAction",
                                       {},
                                       testClock,
                                       "capabilityUnavailable"};
        const QString receiptPath = project.container.jobPath(job.jobID, "receipt.json");
        QCOMPARE(*decodeStrictRecord<FinalCutReceipt>(readBytes(receiptPath)), expected);

        // Preparing again rewrites the receipt with the later time; the job stays listed.
        QVERIFY(project.prepare(job.jobID, testClock + 5));
        QCOMPARE(decodeStrictRecord<FinalCutReceipt>(readBytes(receiptPath))->updatedAt, testClock + 5);
        QCOMPARE(*project.list(testClock + 5), QList<FinalCutJob>{job});
        QVERIFY(!entriesOf(project.container.jobPath(job.jobID)).join(u' ').contains(".part"));
    }

    void preparingRefusesWhatThePanelDidNotSend_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<std::optional<FinalCutExchangeError>>("expected"); // none: a pass-through error

        const auto row = [](const char *name, Damage damage, std::optional<FinalCutExchangeError> expected) {
            QTest::newRow(name) << damage << expected;
        };
        // Changes the private copy alone; the request in the jobs folder keeps its original
        // values. The copy is encoded from the changed job, so it still decodes and is refused for
        // its values.
        const auto rewriteCopy = [](SentProject &p, const std::function<void(FinalCutJob &)> &change) {
            FinalCutJob copy = p.sent;
            change(copy);
            writeBytes(p.container.privatePath(p.sent.jobID + ".source.json"), encodeRecord(copy));
        };
        row(
            "private copy deleted",
            [](SentProject &p) {
                QFile::remove(p.container.privatePath(p.sent.jobID + ".source.json"));
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::invalidFile);
        row(
            "copy with another digest",
            [rewriteCopy](SentProject &p) {
                // Both digests change together, so the copy stays consistent in itself and
                // disagrees just with the sourceDigest of the returned job.
                rewriteCopy(
                    p, [](FinalCutJob &copy) { copy.payloadSHA256 = copy.sourceDigest = QString(64, u'0'); });
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::unknownSource);
        row(
            "copy of an earlier instance",
            [rewriteCopy](SentProject &p) {
                rewriteCopy(p, [](FinalCutJob &copy) { copy.instanceID = newLowercaseUUID(); });
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::unknownSource);
        row(
            "copy of a returned job",
            [rewriteCopy](SentProject &p) {
                // A job that came from the main application can't serve as a source; the copy has
                // to be one of a sent job.
                rewriteCopy(p,
                            [](FinalCutJob &copy) { copy.operation = QStringLiteral("importNewTimeline"); });
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::unknownSource);
        row(
            "copy with a foreign key",
            [](SentProject &p) {
                QByteArray copy = encodeRecord(p.sent);
                // A copy with a surplus key is invalidJob, while one that can't be parsed, in the
                // next row, passes its coding error through.
                copy.replace("{", "{\"locale\":\"ru\",");
                writeBytes(p.container.privatePath(p.sent.jobID + ".source.json"), copy);
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::invalidJob);
        row(
            "copy not JSON",
            [](SentProject &p) {
                writeBytes(p.container.privatePath(p.sent.jobID + ".source.json"), "{\"jobID\"");
                return p.writeReturnedJob().jobID;
            },
            std::nullopt);
        row(
            "answer to an unknown job",
            [](SentProject &p) {
                FinalCutJob job = p.container.returnedJob(p.sent, p.returnedPayload);
                // The source job ID leads to the file name of the private copy. No such file
                // exists, so the error is the same as for a deleted copy.
                job.sourceJobID = newLowercaseUUID();
                p.container.writeJob(job, p.returnedPayload);
                return job.jobID;
            },
            FinalCutExchangeError::invalidFile);
        row(
            "payload edited after the job was written",
            [](SentProject &p) {
                const FinalCutJob job = p.writeReturnedJob();
                // The new payload is still one valid project; it's refused because its digest is
                // no longer the one in the request.
                writeBytes(p.container.jobPath(job.jobID, "payload.fcpxml"),
                           QByteArray(p.returnedPayload).replace("Returned", "Edited"));
                return job.jobID;
            },
            FinalCutExchangeError::invalidFile);
        row(
            "payload that is not one project",
            [](SentProject &p) {
                // Changed before the job is written, so the digest fits and the refusal comes from
                // the XML itself.
                p.returnedPayload.replace("</library>", "<project><sequence/></project></library>");
                return p.writeReturnedJob().jobID;
            },
            FinalCutExchangeError::invalidXML);
        row(
            "request naming another job",
            [](SentProject &p) {
                const FinalCutJob job = p.writeReturnedJob();
                const QString folder = newLowercaseUUID();
                // Folder name and requested ID agree and are well formed, but the request inside
                // has the old ID.
                QFile::rename(p.container.jobPath(job.jobID), p.container.jobPath(folder));
                return folder;
            },
            FinalCutExchangeError::invalidJob);
        // A sent job lies in the same folder as the answers, and its operation receiveTimeline
        // keeps it from being prepared.
        row(
            "the panel's own job", [](SentProject &p) { return p.sent.jobID; },
            FinalCutExchangeError::invalidJob);
        // The folder exists in lower case, and a file system that ignores case would find it, so
        // the form of the ID has to be checked.
        row(
            "upper-case job ID", [](SentProject &p) { return p.writeReturnedJob().jobID.toUpper(); },
            FinalCutExchangeError::invalidJob);
        row(
            "missing job", [](SentProject &) { return newLowercaseUUID(); },
            FinalCutExchangeError::invalidFolder);
        // expiresAt is testClock - 86'400 + 86'400, exactly the current time, and that is already
        // too late.
        row(
            "expired job", [](SentProject &p) { return p.writeReturnedJob(testClock - 86'400).jobID; },
            FinalCutExchangeError::invalidJob);
    }

    void preparingRefusesWhatThePanelDidNotSend()
    {
        QFETCH(Damage, damage);
        QFETCH(std::optional<FinalCutExchangeError>, expected);
        SentProject project;
        const QString jobID = damage(project);

        const FinalCutResult<FinalCutPreparedReturn> prepared = project.prepare(jobID);
        QVERIFY(!prepared);
        if (expected)
            QCOMPARE(caseOf(prepared), expected);
        else
            QVERIFY(isPassThroughCodingError(prepared));
        // toLower() leads the upper-case row to the real job folder, where a receipt would have
        // been written; the other IDs are lower case already.
        QVERIFY(!QFileInfo::exists(project.container.jobPath(jobID.toLower(), "receipt.json")));
    }

    void aTimelineTheMainApplicationReturnsIsPreparedAndItsReceiptAccepted()
    {
        SentProject project;
        const LocalConnectorExchange mainSide = project.mainApplicationSide();
        // Filled in by hand with the same links as ExchangeContainer::returnedJob() sets, but in
        // the main application's type and written through its own class.
        LocalConnectorRequest request;
        request.instanceID = project.container.instanceID;
        request.jobID = newLowercaseUUID();
        request.host = LocalConnectorHost::finalCut;
        request.operation = QStringLiteral("importNewTimeline");
        request.createdAt = testClock - 10;
        request.expiresAt = request.createdAt + 86'400;
        request.sourceDigest = project.sent.payloadSHA256;
        request.payloadFile = QStringLiteral("payload.fcpxml");
        request.payloadSHA256 = payloadDigest(project.returnedPayload);
        request.sourceJobID = project.sent.jobID;
        // The job goes out in two steps, job first and request after it, and the panel lists it
        // once both are done.
        QVERIFY(mainSide.writeOutgoingJob(request, project.returnedPayload, testClock - 10));
        QVERIFY(mainSide.writeOutgoingRequest(request, testClock - 10));

        const FinalCutResult<QList<FinalCutJob>> listed = project.list();
        QVERIFY(listed);
        QCOMPARE(listed->size(), 1);
        QCOMPARE(listed->front().jobID, request.jobID);
        const FinalCutResult<FinalCutPreparedReturn> prepared = project.prepare(request.jobID);
        QVERIFY(prepared);
        QCOMPARE(prepared->data, project.returnedPayload);

        // Closes the circle: the receipt written by the panel must pass the main application's own
        // reading against the original request.
        const LocalConnectorJobResult<LocalConnectorReceipt> receipt =
            mainSide.readReceipt(request.jobID, request);
        QVERIFY(receipt);
        QCOMPARE(receipt->state, QStringLiteral("needsUserAction"));
    }
};

TAVLIN_TEST(FinalCutJobExchangeTest)

} // namespace final_cut_job_exchange_test

#include "FinalCutJobExchangeTest.moc"
