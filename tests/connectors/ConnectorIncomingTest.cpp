/*
 * Checks how jobs are found in an exchange folder, copied for import and dismissed, by calling the
 * connector functions on temporary files. A scan returns a stamp for each job that passes, and the
 * next scan can take these stamps to skip the full check of unchanged jobs. Accepting copies one
 * payload into the storage, while dismissing writes the request into the stored state, whose list
 * later scans take as exclusions. Time is passed in as a number, so expiry is tested by moving
 * `now` and not by waiting.
 */
#include "ConnectorJobFixture.h"

#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorIncoming.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace connector_incoming_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

using FolderChange = std::function<void(ExchangeFolder &)>;

namespace {

const LocalConnectorJobError invalidFile = LocalConnectorError::invalidFile;
const LocalConnectorJobError invalidRequest = LocalConnectorError::invalidRequest;
const LocalConnectorJobError replay = LocalConnectorError::replay;

// The defaults describe a first scan with nothing dismissed and nothing remembered. A default-made
// stop token belongs to no stop source, so this scan cannot be cancelled.
IncomingScanResult scan(const ExchangeFolder &folder, const QList<LocalConnectorRequest> &dismissed = {},
                        const VerifiedIncomingStamps &previous = {}, std::int64_t now = jobClock)
{
    return scanIncomingTimelines(folder.exchange, now, dismissed, previous, std::stop_token());
}

// A failed scan gives an empty list just as a successful scan without offers does. Where an empty
// list is expected and the difference matters, has_value() has to be checked as well.
QList<LocalConnectorRequest> requestsOf(const IncomingScanResult &result)
{
    QList<LocalConnectorRequest> requests;
    if (result) {
        for (const IncomingStamp &stamp : *result)
            requests.append(stamp.request);
    }
    return requests;
}

template<class T> std::optional<LocalConnectorJobError> failureOf(const LocalConnectorJobResult<T> &result)
{
    return result ? std::nullopt : std::optional(result.error());
}

// The error of a scan is a variant that can also hold Cancelled. Just the job error is returned,
// so a cancelled scan looks the same here as one that succeeded.
std::optional<LocalConnectorJobError> scanFailure(const IncomingScanResult &result)
{
    if (result)
        return std::nullopt;
    if (const auto *error = std::get_if<LocalConnectorJobError>(&result.error()))
        return *error;
    return std::nullopt;
}

// The scan returns jobs by name, which need not be the order in which a test wrote them.
QList<LocalConnectorRequest> sortedByJob(QList<LocalConnectorRequest> requests)
{
    std::sort(requests.begin(), requests.end(),
              [](const auto &a, const auto &b) { return a.jobID < b.jobID; });
    return requests;
}

// The persisted state of a workspace connected to the folder.
LocalConnectorState registeredState(const ExchangeFolder &folder)
{
    LocalConnectorState state;
    state.registrations.append({folder.exchange.connection, {}, true, std::nullopt});
    return state;
}

// Returns paths relative to `path`: a folder `a` holding `b` gives `a` and `a/b`. Hidden and
// system entries are included, so a leftover temporary file would show up. Links to folders are
// listed but not entered, which keeps the walk free of loops.
QStringList entriesBelow(const QString &path)
{
    QStringList found;
    QDir dir(path);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        found.append(info.fileName());
        if (info.isDir() && !info.isSymLink()) {
            for (const QString &inner : entriesBelow(info.filePath()))
                found.append(info.fileName() + u'/' + inner);
        }
    }
    return found;
}

} // namespace

class ConnectorIncomingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Puts three good jobs among entries that each break a rule and expects just the three. A bad
    // job of these kinds is skipped and does not make the scan fail.
    void scanOffersOnlyVerifiedIncomingJobsInNameOrder()
    {
        ExchangeFolder folder;
        QVERIFY(folder.isValid());
        QList<LocalConnectorRequest> offered;
        for (int i = 0; i < 3; ++i)
            offered.append(folder.writeIncomingJob());

        // An answer job travelling the other way.
        const LocalConnectorRequest answer = folder.request(xmemlTimeline(), u"importNewTimeline"_s);
        folder.writeJob(answer, xmemlTimeline());
        // A payload that does not match its digest.
        const LocalConnectorRequest forged = folder.request(xmemlTimeline());
        // Story and Stork have the same length, so the size still agrees and the digest alone
        // tells the payloads apart.
        folder.writeJob(forged, QByteArray(xmemlTimeline()).replace("Story", "Stork"));
        // A payload that is a symbolic link to a good timeline outside the folder.
        const LocalConnectorRequest linked = folder.request(xmemlTimeline());
        folder.writeJob(linked, xmemlTimeline());
        QVERIFY(writeBytes(folder.outside(u"elsewhere.xml"_s), xmemlTimeline()));
        // The link leads to the very bytes the request was made for, so the digest would match and
        // the link itself is the reason to refuse.
        QFile::remove(folder.jobPath(linked.jobID, u"payload.xml"_s));
        QVERIFY(
            QFile::link(folder.outside(u"elsewhere.xml"_s), folder.jobPath(linked.jobID, u"payload.xml"_s)));
        // A request that names another job, and names that are not job identifiers.
        LocalConnectorRequest misnamed = folder.request(xmemlTimeline());
        const QString misnamedFolder = newJobID();
        QDir().mkpath(folder.jobPath(misnamedFolder));
        QVERIFY(writeBytes(folder.jobPath(misnamedFolder, u"payload.xml"_s), xmemlTimeline()));
        QVERIFY(
            writeBytes(folder.jobPath(misnamedFolder, u"request.json"_s), encodeExchangeRecord(misnamed)));
        // On a file system that ignores case this path is the first job's own folder, and mkpath
        // then succeeds without creating anything.
        QDir().mkpath(folder.jobPath(offered.first().jobID.toUpper()));
        QVERIFY(writeBytes(folder.path(u"jobs/.DS_Store"_s), "x"));

        const IncomingScanResult result = scan(folder);
        QVERIFY(result.has_value());
        QCOMPARE(requestsOf(result), sortedByJob(offered));
        // The stamps identify the payload files that were checked.
        for (const IncomingStamp &stamp : *result)
            QCOMPARE(stamp, folder.exchange.readIncomingStamp(stamp.request.jobID, jobClock).value());

        // Past its expiry nothing is offered.
        QCOMPARE(requestsOf(scan(folder, {}, {}, offered.first().expiresAt)), QList<LocalConnectorRequest>());
        // The expiry time itself already counts as expired. The scan still succeeds, which needs
        // its own check because requestsOf would hide a failure.
        QVERIFY(scan(folder, {}, {}, offered.first().expiresAt).has_value());
    }

    void acceptedJobsAreNeitherOfferedNorCopied_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("empty file") << u"file"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("dangling symbolic link") << u"link"_s;
    }

    // What counts is that an entry with the marker's name exists, whatever its kind. The dangling
    // link is the telling case, because a check that follows links would report it as missing.
    void acceptedJobsAreNeitherOfferedNorCopied()
    {
        QFETCH(QString, marker);
        ExchangeFolder folder;
        const LocalConnectorRequest kept = folder.writeIncomingJob();
        const LocalConnectorRequest accepted = folder.writeIncomingJob();
        const QString markerPath = folder.jobPath(accepted.jobID, u"accepted-by-tavlin"_s);
        if (marker == u"file")
            QVERIFY(writeBytes(markerPath, {}));
        else if (marker == u"folder")
            QVERIFY(QDir().mkdir(markerPath));
        else
            QVERIFY(QFile::link(folder.outside(u"missing"_s), markerPath));

        QCOMPARE(requestsOf(scan(folder)), QList<LocalConnectorRequest>{kept});
        const QString storage = folder.outside(u"storage"_s);
        const auto copied = acceptIncomingTimeline(folder.exchange, accepted, storage, jobClock);
        QCOMPARE(failureOf(copied), std::optional(replay));
        // The refusal comes before the storage is written to.
        QVERIFY(!QFileInfo::exists(storage + u"/Received"_s));
    }

    void dismissedRequestsAreNotOffered()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest first = folder.writeIncomingJob();
        const LocalConnectorRequest second = folder.writeIncomingJob();
        // Only an equal request counts: another request of the same job identifier does not.
        LocalConnectorRequest other = second;
        // A difference of one in the expiry makes it another request, although job identifier and
        // payload are the same.
        other.expiresAt -= 1;

        QCOMPARE(requestsOf(scan(folder, {first, other})), QList<LocalConnectorRequest>{second});
        QCOMPARE(requestsOf(scan(folder, {first, second})), QList<LocalConnectorRequest>());
    }

    // Uses a payload that fails the full check to tell whether that check ran: the job is offered
    // if the remembered stamp was taken over, and left out if the payload was read.
    void anUnchangedJobIsNotReadAgain()
    {
        ExchangeFolder folder;
        // The payload does not match its digest, which only the full check notices.
        const LocalConnectorRequest request = folder.request(xmemlTimeline());
        folder.writeJob(request, QByteArray(xmemlTimeline()).replace("Story", "Stork"));
        const auto stamp = folder.exchange.readIncomingStamp(request.jobID, jobClock);
        QVERIFY(stamp.has_value());

        QCOMPARE(requestsOf(scan(folder)), QList<LocalConnectorRequest>());
        // Remembered stamps are keyed by job identifier, and an equal stamp under the right key
        // replaces the digest check. A caller may therefore pass on just the stamps of jobs that
        // passed an earlier scan.
        QCOMPARE(requestsOf(scan(folder, {}, {{request.jobID, *stamp}})),
                 QList<LocalConnectorRequest>{request});
        // A remembered stamp of another job name does not stand in for this one.
        QCOMPARE(requestsOf(scan(folder, {}, {{newJobID(), *stamp}})), QList<LocalConnectorRequest>());
    }

    void aChangedPayloadIsCheckedAgain()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        const IncomingScanResult first = scan(folder);
        QCOMPARE(requestsOf(first), QList<LocalConnectorRequest>{request});
        const VerifiedIncomingStamps previous{{request.jobID, first->first()}};
        const QString payload = folder.jobPath(request.jobID, u"payload.xml"_s);

        // Rewritten in place with other bytes of the same size.
        QVERIFY(writeBytes(payload, QByteArray(xmemlTimeline()).replace("Story", "Stork")));
        // Name and size are as before, and two writes close together could carry equal times, so
        // the time is set to make the stamp differ for certain.
        QVERIFY(setModificationTime(payload, jobClock - 10));
        QCOMPARE(requestsOf(scan(folder, {}, previous)), QList<LocalConnectorRequest>());

        // Replaced by a new file with the original bytes: checked in full and offered again.
        QVERIFY(QFile::remove(payload));
        QVERIFY(writeBytes(payload, xmemlTimeline()));
        const IncomingScanResult again = scan(folder, {}, previous);
        QCOMPARE(requestsOf(again), QList<LocalConnectorRequest>{request});
        // The bytes are the original ones, yet the stamp differs, since it identifies the file on
        // disk and not just its content.
        QVERIFY(again->first() != first->first());
    }

    void theScanFailsOnlyWhenTheFolderCannotBeExamined_data()
    {
        QTest::addColumn<FolderChange>("change");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<LocalConnectorJobError>("error");

        // Names such as entry-0 are no job identifiers, so these folders are not offered, but they
        // do count towards the limit on entries.
        const auto fillJobs = [](int count) {
            return [count](ExchangeFolder &folder) {
                for (int i = 0; i < count; ++i)
                    QDir().mkdir(folder.path(u"jobs/entry-%1"_s.arg(i)));
            };
        };
        // With the one valid job the folder then holds 4,096 or 4,097 entries.
        QTest::newRow("4096 entries") << FolderChange(fillJobs(4095)) << false << invalidFile;
        QTest::newRow("4097 entries") << FolderChange(fillJobs(4096)) << true << invalidFile;
        // Changes the connection in memory while the folder keeps its old record, so the two
        // disagree.
        QTest::newRow("foreign connection") << FolderChange([](ExchangeFolder &folder) {
            folder.exchange.connection.instanceID = newJobID();
        }) << true << LocalConnectorJobError(LocalConnectorError::wrongConnection);
        // The link bears a job's name. A linked payload costs just its own job the offer, whereas
        // a linked job folder makes the whole scan fail.
        QTest::newRow("job folder is a symbolic link") << FolderChange([](ExchangeFolder &folder) {
            QDir().mkpath(folder.outside(u"outside-job"_s));
            QFile::link(folder.outside(u"outside-job"_s), folder.jobPath(newJobID()));
        }) << true << invalidFile;
        // The link leads back to the same good folder, so the failure comes from the link and not
        // from where it points.
        QTest::newRow("exchange folder is a symbolic link") << FolderChange([](ExchangeFolder &folder) {
            QFile::link(folder.path(), folder.outside(u"linked"_s));
            folder.exchange.folder = QUrl::fromLocalFile(folder.outside(u"linked"_s));
        }) << true << invalidFile;
    }

    // The valid job is written before the change and so is part of the entry count. Rows that do
    // not fail ignore the error column and must still offer this job.
    void theScanFailsOnlyWhenTheFolderCannotBeExamined()
    {
        QFETCH(FolderChange, change);
        QFETCH(bool, fails);
        QFETCH(LocalConnectorJobError, error);
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        change(folder);

        const IncomingScanResult result = scan(folder);
        if (fails) {
            QCOMPARE(scanFailure(result), std::optional(error));
        } else {
            QVERIFY(result.has_value());
            QCOMPARE(requestsOf(result), QList<LocalConnectorRequest>{request});
        }
    }

    // The stop is requested before the call, so the outcome does not hang on timing. Cancellation
    // arrives as an error of its own kind, so a caller cannot take it for a folder without jobs.
    void aCancelledScanEnds()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        std::stop_source stopped;
        stopped.request_stop();

        const IncomingScanResult direct =
            scanIncomingTimelines(folder.exchange, jobClock, {}, {}, stopped.get_token());
        // error() may be read only when there is no value, hence the test for failure in front.
        QVERIFY(!direct && std::holds_alternative<Cancelled>(direct.error()));

        const IncomingScanResult background = QCoro::waitFor(
            scanIncomingTimelinesInBackground(folder.exchange, jobClock, {}, {}, stopped.get_token()));
        QVERIFY(!background && std::holds_alternative<Cancelled>(background.error()));

        std::stop_source running;
        const IncomingScanResult done = QCoro::waitFor(
            scanIncomingTimelinesInBackground(folder.exchange, jobClock, {}, {}, running.get_token()));
        QCOMPARE(requestsOf(done), QList<LocalConnectorRequest>{request});
    }

    // Accepting one job twice succeeds and gives two files. Each lies in Received, then in a
    // folder named after the job, then in one with a fresh UUID for a name.
    void eachAcceptMakesItsOwnCopy()
    {
        ExchangeFolder folder(LocalConnectorHost::finalCut);
        const LocalConnectorRequest request = folder.writeIncomingJob();
        const QString storage = folder.outside(u"storage"_s);

        const auto first = acceptIncomingTimeline(folder.exchange, request, storage, jobClock);
        const auto second = acceptIncomingTimeline(folder.exchange, request, storage, jobClock);
        QVERIFY(first.has_value());
        QVERIFY(second.has_value());
        QVERIFY(*first != *second);
        for (const QString &path : {*first, *second}) {
            QCOMPARE(readBytes(path), fcpxmlTimeline());
            const QFileInfo copy(path);
            QCOMPARE(copy.fileName(), u"payload.fcpxml"_s);
            QCOMPARE(copy.dir().dirName().size(), 36);
            QVERIFY(isCanonicalLowercaseUUID(copy.dir().dirName()));
            QCOMPARE(QFileInfo(copy.path()).path(), storage + u"/Received/"_s + request.jobID);
        }
        // In Qt's permission flags 0x0070 covers the group and 0x0007 others. A folder open to its
        // owner alone reads as 0x7700, and 0x7700 & 0x0077 is 0.
        for (const QString &created : {u"/Received"_s, u"/Received/"_s + request.jobID})
            QCOMPARE(QFileInfo(storage + created).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(entriesBelow(QFileInfo(*first).path()), QStringList{u"payload.fcpxml"_s});
        // Copying does not mark the job; importing does.
        QCOMPARE(folder.exchange.isAccepted(request.jobID).value(), false);
    }

    void acceptRefusesAJobThatIsNoLongerTheOfferedOne_data()
    {
        QTest::addColumn<int>("changeIndex");
        QTest::addColumn<LocalConnectorJobError>("error");
        QTest::newRow("request replaced") << 0 << invalidRequest;
        QTest::newRow("upper-case job identifier") << 1 << invalidRequest;
        QTest::newRow("expired") << 2 << invalidRequest;
        QTest::newRow("payload changed") << 3 << invalidFile;
    }

    // Something changes after the offer: the record, the identifier, the time or the payload. The
    // error tells which part failed, invalidRequest for the request and its expiry, invalidFile
    // for the payload. In all rows the checks come first, so the storage folder is not even
    // created.
    void acceptRefusesAJobThatIsNoLongerTheOfferedOne()
    {
        QFETCH(int, changeIndex);
        QFETCH(LocalConnectorJobError, error);
        ExchangeFolder folder;
        LocalConnectorRequest offered = folder.writeIncomingJob();
        std::int64_t now = jobClock;
        switch (changeIndex) {
        case 0: {
            LocalConnectorRequest replacement = offered;
            replacement.hostSequenceID = u"sequence-2"_s;
            QVERIFY(writeBytes(folder.jobPath(offered.jobID, u"request.json"_s),
                               encodeExchangeRecord(replacement)));
            break;
        }
        case 1:
            offered.jobID = offered.jobID.toUpper();
            break;
        case 2:
            // Expiry is exclusive: the last time at which the job can be taken is expiresAt - 1.
            now = offered.expiresAt;
            break;
        default:
            QVERIFY(writeBytes(folder.jobPath(offered.jobID, u"payload.xml"_s), fcpxmlTimeline()));
        }

        const QString storage = folder.outside(u"storage"_s);
        QCOMPARE(failureOf(acceptIncomingTimeline(folder.exchange, offered, storage, now)),
                 std::optional(error));
        QVERIFY(!QFileInfo::exists(storage));
    }

    // Calls the writing step directly, so that the name of the copy can be chosen and made to
    // collide; accepting picks a fresh name each time.
    void theCopyNeverReplacesNorFollowsLinks()
    {
        QTemporaryDir temporary;
        const QString storage = temporary.filePath(u"storage"_s);
        const QString jobID = newJobID();
        const QString copyName = newJobID();

        const auto written = writeReceivedCopy(storage, jobID, copyName, u"payload.xml"_s, "first");
        QVERIFY(written.has_value());
        const auto again = writeReceivedCopy(storage, jobID, copyName, u"payload.xml"_s, "second");
        // std::error_code compares the category as well as the number, so the failure has to be
        // EEXIST in the generic category.
        QCOMPARE(failureOf(again),
                 std::optional(LocalConnectorJobError(std::error_code(EEXIST, std::generic_category()))));
        QCOMPARE(readBytes(*written), QByteArray("first"));
        QCOMPARE(entriesBelow(QFileInfo(*written).path()), QStringList{u"payload.xml"_s});

        // A linked folder on the way is refused and nothing lands where it points.
        QDir().mkpath(temporary.filePath(u"target"_s));
        const QString otherJob = newJobID();
        QVERIFY(QFile::link(temporary.filePath(u"target"_s), storage + u"/Received/"_s + otherJob));
        QVERIFY(!writeReceivedCopy(storage, otherJob, copyName, u"payload.xml"_s, "x").has_value());
        QCOMPARE(entriesBelow(temporary.filePath(u"target"_s)), QStringList());

        // Both names would leave their place in the tree: `..` leads out of Received and `a/b`
        // adds a level. They are refused as an invalid request and not with a file system error.
        QCOMPARE(failureOf(writeReceivedCopy(storage, u".."_s, copyName, u"payload.xml"_s, "x")),
                 std::optional(invalidRequest));
        QCOMPARE(failureOf(writeReceivedCopy(storage, jobID, copyName, u"a/b"_s, "x")),
                 std::optional(invalidRequest));
    }

    void dismissingWritesTheListAndTakesTheRequestOut()
    {
        ExchangeFolder folder;
        const LocalConnectorRequest first = folder.writeIncomingJob();
        const LocalConnectorRequest second = folder.writeIncomingJob();
        // The request is listed twice to show that each equal entry goes: from first, second,
        // first just second remains.
        const QList<LocalConnectorRequest> incoming{first, second, first};
        const QString storage = folder.outside(u"storage/Connectors"_s);
        const std::int64_t now = jobClock;

        LocalConnectorRequest expiredNow = folder.request(xmemlTimeline());
        // Dismissing also drops old entries whose expiresAt <= now. Of the entries at +0, +1 and
        // -100 just the one at +1 stays, and the new dismissal is added behind it. Expired jobs
        // are not offered anyway, so dropping them does not bring a job back.
        expiredNow.expiresAt = now;
        LocalConnectorRequest expiredBefore = folder.request(xmemlTimeline());
        expiredBefore.expiresAt = now - 100;
        LocalConnectorRequest living = folder.request(xmemlTimeline());
        living.expiresAt = now + 1;
        LocalConnectorState state = registeredState(folder);
        state.dismissedIncoming = {expiredNow, living, expiredBefore};

        const IncomingDismissal dismissed = dismissIncomingTimeline(first, incoming, state, now, storage);
        QCOMPARE(dismissed.outcome, IncomingDismissal::Outcome::dismissed);
        QCOMPARE(dismissed.state.dismissedIncoming, (QList<LocalConnectorRequest>{living, first}));
        QCOMPARE(dismissed.state.registrations, state.registrations);
        QCOMPARE(dismissed.incoming, QList<LocalConnectorRequest>{second});
        QVERIFY(dismissed.message.isEmpty());
        QCOMPARE(QFileInfo(storage).permissions() & 0x0077, QFileDevice::Permissions());

        // Dismissing it again (while still offered elsewhere) never lists it twice.
        const IncomingDismissal repeated =
            dismissIncomingTimeline(first, incoming, dismissed.state, now, storage);
        // The old `incoming` is passed again, so the request is still found there and could be
        // added a second time.
        QCOMPARE(repeated.state.dismissedIncoming, dismissed.state.dismissedIncoming);

        // After a restart the list read back from the storage keeps the job out of the offer.
        const ConnectorStateLoad loaded = loadConnectorState(storage);
        QCOMPARE(loaded.state.dismissedIncoming, dismissed.state.dismissedIncoming);
        // Both jobs are still on disk, so the stored list alone holds the first one back.
        QCOMPARE(requestsOf(scan(folder, loaded.state.dismissedIncoming)),
                 QList<LocalConnectorRequest>{second});
    }

    void dismissingWhatCannotBeDismissedChangesNothing_data()
    {
        QTest::addColumn<int>("caseIndex");
        QTest::newRow("not offered") << 0;
        QTest::newRow("no registration of its editor") << 1;
        QTest::newRow("registration of another editor") << 2;
        QTest::newRow("storage cannot be written") << 3;
    }

    // In every case state and offer come back as they went in. The outcome separates a request
    // that does not apply, which is silent, from a write that failed, which carries a message.
    void dismissingWhatCannotBeDismissedChangesNothing()
    {
        QFETCH(int, caseIndex);
        ExchangeFolder folder;
        const LocalConnectorRequest request = folder.writeIncomingJob();
        const LocalConnectorRequest earlier = folder.request(xmemlTimeline());
        QList<LocalConnectorRequest> incoming{request};
        LocalConnectorState state = registeredState(folder);
        state.dismissedIncoming = {earlier};
        QString storage = folder.outside(u"storage"_s);
        switch (caseIndex) {
        case 0:
            incoming = {earlier};
            break;
        case 1:
            // Host and instance both have to match a registration, so this case and the next
            // change one of them each.
            state.registrations.first().connection.instanceID = newJobID();
            break;
        case 2:
            state.registrations.first().connection.host = LocalConnectorHost::resolve;
            break;
        default:
            // A plain file cannot have a subfolder, so creating the storage below it fails.
            QVERIFY(writeBytes(storage, "a file where the folder belongs"));
            storage += u"/Connectors"_s;
        }

        const IncomingDismissal outcome =
            dismissIncomingTimeline(request, incoming, state, jobClock, storage);
        // For the failed write this means that the dismissal is not kept in memory alone, where it
        // would be lost at the next start.
        QCOMPARE(outcome.state, state);
        QCOMPARE(outcome.incoming, incoming);
        if (caseIndex == 3) {
            QCOMPARE(outcome.outcome, IncomingDismissal::Outcome::failed);
            QVERIFY(!outcome.message.isEmpty());
        } else {
            QCOMPARE(outcome.outcome, IncomingDismissal::Outcome::unchanged);
            QVERIFY(outcome.message.isEmpty());
            QVERIFY(!QFileInfo::exists(storage));
        }
    }
};

TAVLIN_TEST(ConnectorIncomingTest)

} // namespace connector_incoming_test

#include "ConnectorIncomingTest.moc"
