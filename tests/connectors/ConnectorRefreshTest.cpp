/*
 * Runs whole refresh cycles of LocalConnectorWorkspace on real folders and checks what each
 * publishes. Fixture holds the storage, a settable clock and a bookmark client whose failures can
 * be switched on. A test connects folders, writes jobs, receipts or heartbeats the way a panel
 * would, then calls refresh, which returns when the cycle is over. A cycle covers presence, job
 * maintenance, and the scan for incoming jobs and receipts. Some tests also set workspace state by
 * hand as input to the next cycle, or step in from the changed signal while one is running.
 */
#include "ConnectorJobFixture.h"
#include "ConnectorTestFiles.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/LocalConnectorState.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stop_token>

#include <sys/stat.h>

namespace connector_refresh_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// A cycle uses this text both for the failed host and as the workspace message, and takes it away
// once the folders can be read again.
const QString failureText = connectorConnectionFailureText.toString();

// 0 stands for a path that cannot be examined. Comparing two results tells a file that was
// replaced from one that was left alone.
ino_t inode(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The order in which the workspace has to list jobs: by creation time, then by identifier. Without
// the second key, two jobs of the same second would have no fixed place and the comparison could
// fail at random.
QList<LocalConnectorRequest> sortedByTime(QList<LocalConnectorRequest> requests)
{
    std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) {
        return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.jobID < b.jobID;
    });
    return requests;
}

// The lookup finds no application for any host, so the tests do not depend on which editors are
// installed. The three folders are only named under the test root, not created here.
LocalConnectorInstaller noEditors(const QTemporaryDir &root)
{
    return LocalConnectorInstaller(QUrl::fromLocalFile(root.filePath(u"Resources"_s)),
                                   QUrl::fromLocalFile(root.filePath(u"Applications"_s)),
                                   QUrl::fromLocalFile(root.filePath(u"Plugins"_s)),
                                   [](LocalConnectorHost) { return std::optional<QUrl>(); });
}

// A workspace whose storage, managed folders and shared container lie in one temporary folder,
// with a clock the test moves.
struct Fixture
{
    // Members are initialised in the order of declaration, and the workspace's initialiser uses
    // root and bookmarks, so both have to stay above it.
    QTemporaryDir root;
    std::int64_t clock = jobClock;
    bool hasContainer = true;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    // The lambdas read hasContainer and clock at each call, which lets a test take the container
    // away or move time after construction. They hold this, so a Fixture has to stay where it was
    // created.
    LocalConnectorWorkspace workspace{root.filePath(u"Support/Connectors"_s),
                                      {},
                                      noEditors(root),
                                      [this]() -> std::optional<QString> {
                                          if (!hasContainer)
                                              return std::nullopt;
                                          return root.filePath(u"Group"_s);
                                      },
                                      [this] { return clock; },
                                      bookmarks};

    // Runs an event loop until the coroutine has finished, so the next line of a test can look at
    // the results. The default token can never request a stop.
    void refresh(bool quiet = true, std::stop_token stop = {})
    {
        QCoro::waitFor(workspace.refresh(quiet, stop));
    }

    // A folder the user chose, connected as it is.
    void connect(const ExchangeFolder &folder)
    {
        QVERIFY(workspace.connectFolder(folder.path(), folder.exchange.connection.host, false).has_value());
    }

    // Links in the temporary path are resolved, so the URL used to mark a bookmark missing or
    // stale has one spelling however the folder was reached.
    QUrl folderURL(const ExchangeFolder &folder) const
    {
        return QUrl::fromLocalFile(QFileInfo(folder.path()).canonicalFilePath());
    }

    QString managedFolder(LocalConnectorHost host) const { return workspace.exchangeFolder(host).value(); }

    // The panel's answer to the challenge now posted in the folder.
    void writeHeartbeat(const QString &folder, const QString &version, std::int64_t updatedAt)
    {
        // The answer copies its identifiers from challenge.json, so a refresh must have posted a
        // challenge first; otherwise the check below ends the helper before anything is written.
        const auto challenge =
            decodeExchangeRecord<LocalConnectorChallenge>(readBytes(folder + u"/challenge.json"_s));
        QVERIFY(challenge.has_value());
        const LocalConnectorHeartbeat heartbeat{1,
                                                challenge->instanceID,
                                                challenge->host,
                                                challenge->challengeID,
                                                version,
                                                {u"receiveTimeline"_s, u"importNewTimeline"_s},
                                                updatedAt};
        QVERIFY(writeBytes(folder + u"/heartbeat.json"_s, encodeExchangeRecord(heartbeat)));
    }

    // Every access that was started was stopped again.
    bool accessBalanced() const
    {
        // Each log entry is a word, a space and a URL; taking everything after the first space
        // keeps a URL with spaces whole. "start" adds one and any other word takes one off, so
        // start, start, stop leaves 1 and the result is false. An empty log counts as balanced.
        QMap<QString, int> open;
        for (const QString &entry : bookmarks->accessLog()) {
            const QString url = entry.section(u' ', 1);
            open[url] += entry.startsWith(u"start "_s) ? 1 : -1;
        }
        return std::all_of(open.cbegin(), open.cend(), [](int count) { return count == 0; });
    }
};

// A job the application sent to the panel, with the answer the panel gave so far.
LocalConnectorRequest writeSentJob(const ExchangeFolder &folder, std::int64_t createdAt)
{
    const LocalConnectorRequest sent = folder.request(xmemlTimeline(), u"importNewTimeline"_s, createdAt);
    // Only the folder learns of the job here. A test has to pass the returned record to setSent
    // before the workspace treats it as one of its own.
    folder.writeJob(sent, xmemlTimeline());
    return sent;
}

// The order of the generated identifiers is not known beforehand, so the expected names are sorted
// for comparison with a directory listing.
QStringList sortedJobNames(QStringList names)
{
    names.sort();
    return names;
}

// Ways to make one connected folder unreadable. The first two act on the bookmark client, the
// third on connection.json, the fourth moves the managed folder away, and the last withdraws the
// shared container.
enum class Breakage { missingBookmark, staleBookmark, otherConnection, managedFolderGone, containerGone };

} // namespace

} // namespace connector_refresh_test
// The macro has to stand at global scope, which is why the namespace is closed above and opened
// again below. It lets Breakage travel as a column of test data.
Q_DECLARE_METATYPE(connector_refresh_test::Breakage)

namespace connector_refresh_test {

class ConnectorRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void managedPresenceFollowsTheHeartbeat()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::premiere).has_value());
        const QString folder = fixture.managedFolder(LocalConnectorHost::premiere);
        // A folder the user chose gets no presence, whatever it holds.
        ExchangeFolder chosen(LocalConnectorHost::resolve);
        fixture.connect(chosen);
        QVERIFY(writeBytes(chosen.path(u"heartbeat.json"_s), "{}"));

        // The first cycle can only post a challenge; with no heartbeat to answer it, nobody is
        // connected yet.
        fixture.refresh();
        QVERIFY(QFileInfo::exists(folder + u"/challenge.json"_s));
        QVERIFY(workspace.connected().isEmpty());
        QCOMPARE(workspace.challenges().keys(), QList{LocalConnectorHost::premiere});

        // A two-part version is shown but not remembered; another failure text goes away.
        workspace.setConnectionFailures({{LocalConnectorHost::premiere, u"Installation failed."_s}});
        fixture.writeHeartbeat(folder, u"1.4"_s, fixture.clock);
        fixture.refresh();
        QCOMPARE(workspace.connected().keys(), QList{LocalConnectorHost::premiere});
        QCOMPARE(workspace.connected().value(LocalConnectorHost::premiere).adapterVersion, u"1.4"_s);
        QCOMPARE(workspace.lastSeen().value(LocalConnectorHost::premiere), fixture.clock);
        QVERIFY(workspace.connectionFailures().isEmpty());
        QVERIFY(!workspace.registrations().first().lastKnownAdapterVersion);

        // A three-part version is remembered, an older one too, and written once.
        const QString registrationsFile = fixture.root.filePath(u"Support/Connectors/registrations.json"_s);
        for (const QString &version : {u"1.4.0"_s, u"1.3.9"_s}) {
            fixture.writeHeartbeat(folder, version, fixture.clock);
            fixture.refresh();
            QCOMPARE(workspace.registrations().first().lastKnownAdapterVersion, std::optional(version));
            // Loaded again from storage to show that the version was saved and not just held in
            // memory.
            QCOMPARE(
                loadConnectorState(workspace.storage()).state.registrations.first().lastKnownAdapterVersion,
                std::optional(version));
        }
        // The heartbeat repeats version 1.3.9, so this cycle has nothing to save. A replaced
        // registrations file would show another inode.
        const ino_t written = inode(registrationsFile);
        fixture.refresh();
        QCOMPARE(inode(registrationsFile), written);

        // Without a new heartbeat the editor stays connected for 15 s after the last one.
        QVERIFY(QFile::remove(folder + u"/heartbeat.json"_s));
        const std::int64_t last = fixture.clock;
        fixture.clock = last + 15;
        fixture.refresh();
        QVERIFY(workspace.connected().contains(LocalConnectorHost::premiere));
        fixture.clock = last + 16;
        fixture.refresh();
        QVERIFY(workspace.connected().isEmpty());
        // The time of the last heartbeat outlives the connection, and a challenge stays in force
        // so that the panel can answer again.
        QCOMPARE(workspace.lastSeen().value(LocalConnectorHost::premiere), last);
        QCOMPARE(workspace.challenges().keys(), QList{LocalConnectorHost::premiere});
        QVERIFY(!workspace.lastSeen().contains(LocalConnectorHost::resolve));
        QVERIFY(fixture.accessBalanced());
    }

    void incomingJobsAreListedInTimeOrderFromRememberedStamps()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        ExchangeFolder premiere(LocalConnectorHost::premiere);
        ExchangeFolder resolve(LocalConnectorHost::resolve);
        fixture.connect(premiere);
        fixture.connect(resolve);

        QList<LocalConnectorRequest> offered;
        // Jobs are written with ages 30 and 60 in one folder and 45, 45 and 50 in the other. The
        // expected list runs 60, 50, 45, 45, 30, which follows neither the order of writing nor
        // the folders, and the equal pair needs the identifier to decide.
        for (const std::int64_t age : {30, 60}) {
            LocalConnectorRequest request =
                premiere.request(xmemlTimeline(), u"receiveTimeline"_s, jobClock - age);
            premiere.writeJob(request, xmemlTimeline());
            offered.append(request);
        }
        for (int i = 0; i < 2; ++i) {
            LocalConnectorRequest request =
                resolve.request(xmemlTimeline(), u"receiveTimeline"_s, jobClock - 45);
            resolve.writeJob(request, xmemlTimeline());
            offered.append(request);
        }
        // A payload that no longer matches its digest is trusted only through a stamp remembered
        // from an earlier check of the same file.
        const LocalConnectorRequest remembered =
            resolve.request(xmemlTimeline(), u"receiveTimeline"_s, jobClock - 50);
        // "Story" and "Stork" have the same length, so the payload's size stays right and only its
        // content betrays the change.
        resolve.writeJob(remembered, QByteArray(xmemlTimeline()).replace("Story", "Stork"));
        // Puts the stamp in by hand as if an earlier scan had checked the job. It has to be read
        // after writeJob, since it must describe the files that the refresh will find.
        workspace.verifiedIncoming().insert(
            remembered.jobID, resolve.exchange.readIncomingStamp(remembered.jobID, jobClock).value());
        offered.append(remembered);

        fixture.refresh();
        QCOMPARE(workspace.incoming(), sortedByTime(offered));
        // All five jobs have a stamp now: the four checked in this cycle and the one that was
        // remembered.
        QCOMPARE(workspace.verifiedIncoming().size(), offered.size());
        for (const LocalConnectorRequest &request : std::as_const(offered))
            QCOMPARE(workspace.verifiedIncoming().value(request.jobID).request, request);

        // Nothing new: a quiet cycle changes nothing that is published.
        QSignalSpy changes(&workspace, &LocalConnectorWorkspace::changed);
        fixture.refresh();
        QCOMPARE(changes.count(), 0);
    }

    void receiptsOfSentJobsAreFollowed()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        ExchangeFolder folder;
        fixture.connect(folder);
        const LocalConnectorRequest answered = writeSentJob(folder, jobClock - 30);
        const LocalConnectorRequest waiting = writeSentJob(folder, jobClock - 20);
        LocalConnectorRequest upperCase = folder.request(xmemlTimeline(), u"importNewTimeline"_s);
        // In upper case the identifier is not in canonical form. Its receipt says "failed", yet
        // the job never appears among the receipt states.
        upperCase.jobID = upperCase.jobID.toUpper();
        folder.writeJob(upperCase, xmemlTimeline());
        QVERIFY(folder.writeReceipt(answered, u"importing"_s, answered.createdAt + 5));
        QVERIFY(folder.writeReceipt(upperCase, u"failed"_s, upperCase.createdAt + 5));
        workspace.setSent({answered, waiting, upperCase});

        fixture.refresh();
        // The waiting job has no receipt and is left out of the map instead of being listed with
        // an empty state.
        QCOMPARE(workspace.receiptStates(), (LocalConnectorTextMap{{answered.jobID, u"importing"_s}}));

        // The second receipt carries the same time as the first, so a change of state is taken
        // over without needing a later time.
        QVERIFY(folder.writeReceipt(answered, u"imported"_s, answered.createdAt + 5));
        QVERIFY(folder.writeReceipt(waiting, u"needsUserAction"_s, waiting.createdAt + 5));
        fixture.refresh();
        QCOMPARE(workspace.receiptStates(), (LocalConnectorTextMap{{answered.jobID, u"imported"_s},
                                                                   {waiting.jobID, u"needsUserAction"_s}}));
    }

    void maintenanceRunsOncePerMinuteAndSparesBoundAndAnsweredJobs()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        ExchangeFolder folder;
        fixture.connect(folder);
        const QString instance = folder.exchange.connection.instanceID;
        // 90,000 s is 25 hours, old enough for a job to be removed unless something still refers
        // to it.
        const std::int64_t expired = jobClock - 90'000;

        const LocalConnectorRequest bound = folder.request(xmemlTimeline(), u"receiveTimeline"_s, expired);
        folder.writeJob(bound, xmemlTimeline());
        // This job is just as old, but a sent job names it as its source, and that protects it.
        const LocalConnectorRequest answeredSource =
            folder.request(xmemlTimeline(), u"receiveTimeline"_s, expired);
        folder.writeJob(answeredSource, xmemlTimeline());
        LocalConnectorRequest answer = writeSentJob(folder, jobClock - 60);
        // Set only in the copy handed to setSent; the request already written to the folder does
        // not have it. The protection therefore comes from the workspace's own list of sent jobs.
        answer.sourceJobID = answeredSource.jobID;
        const LocalConnectorRequest oldAnswer = writeSentJob(folder, expired);
        // Nothing refers to this job, so its age alone decides.
        const LocalConnectorRequest abandoned =
            folder.request(xmemlTimeline(), u"receiveTimeline"_s, expired);
        folder.writeJob(abandoned, xmemlTimeline());

        workspace.setBindings({{QUuid::createUuid(), bound}});
        workspace.setSent({answer, oldAnswer});
        workspace.setReceiptStates({{oldAnswer.jobID, u"imported"_s}, {answer.jobID, u"importing"_s}});
        // Two copies of one job that differ only in expiry. One that expires at the clock's own
        // second is already over, while one second more keeps it on the list.
        LocalConnectorRequest dismissedLong = bound;
        dismissedLong.expiresAt = jobClock;
        LocalConnectorRequest dismissedStill = bound;
        dismissedStill.expiresAt = jobClock + 1;
        workspace.state().dismissedIncoming = {dismissedLong, dismissedStill};

        fixture.refresh();
        // Five jobs were written and three remain: the bound one, the answered source and the
        // recent answer. The old answer has gone from the folder, and with it its sent record and
        // receipt state.
        QCOMPARE(entries(folder.path(u"jobs"_s)),
                 sortedJobNames({bound.jobID, answeredSource.jobID, answer.jobID}));
        QCOMPARE(workspace.sent(), QList{answer});
        QCOMPARE(workspace.receiptStates(), (LocalConnectorTextMap{{answer.jobID, u"importing"_s}}));
        QCOMPARE(workspace.dismissedIncoming(), QList{dismissedStill});
        QCOMPARE(loadConnectorState(workspace.storage()).state.sent, QList{answer});
        // The time of the last run is kept per connection instance, so each folder has its own
        // minute.
        QCOMPARE(workspace.lastJobMaintenance().value(instance), jobClock);

        // The next run waits a full minute.
        const LocalConnectorRequest later = folder.request(xmemlTimeline(), u"receiveTimeline"_s, expired);
        folder.writeJob(later, xmemlTimeline());
        // 59 s after the first run the expired job is still there; at 60 s the next run is due and
        // removes it.
        fixture.clock = jobClock + 59;
        fixture.refresh();
        QVERIFY(QFileInfo::exists(folder.jobPath(later.jobID)));
        fixture.clock = jobClock + 60;
        fixture.refresh();
        QVERIFY(!QFileInfo::exists(folder.jobPath(later.jobID)));
        QCOMPARE(workspace.lastJobMaintenance().value(instance), jobClock + 60);

        // A run that failed is tried again by the next cycle, not a minute later.
        const LocalConnectorRequest last = folder.request(xmemlTimeline(), u"receiveTimeline"_s, expired);
        folder.writeJob(last, xmemlTimeline());
        fixture.clock = jobClock + 120;
        // A plain file in the place of the jobs folder makes the run fail. The real folder is
        // parked elsewhere with its contents, so the job is still there to be removed once it is
        // moved back.
        QVERIFY(QDir().rename(folder.path(u"jobs"_s), folder.outside(u"jobs"_s)));
        QVERIFY(writeBytes(folder.path(u"jobs"_s), "not a folder"));
        fixture.refresh();
        // The time of the last good run stays at + 60, so the run remains due. The next refresh
        // succeeds without the clock moving on.
        QCOMPARE(workspace.lastJobMaintenance().value(instance), jobClock + 60);
        QCOMPARE(workspace.message(), std::optional(failureText));
        QVERIFY(QFile::remove(folder.path(u"jobs"_s)));
        QVERIFY(QDir().rename(folder.outside(u"jobs"_s), folder.path(u"jobs"_s)));
        fixture.refresh();
        QCOMPARE(workspace.lastJobMaintenance().value(instance), jobClock + 120);
        QVERIFY(!QFileInfo::exists(folder.jobPath(last.jobID)));
        QVERIFY(!workspace.message());
    }

    void aFolderThatCannotBeReadIsReportedUntilItRecovers_data()
    {
        QTest::addColumn<Breakage>("breakage");
        QTest::newRow("bookmark gone") << Breakage::missingBookmark;
        QTest::newRow("bookmark stale") << Breakage::staleBookmark;
        QTest::newRow("another connection in the folder") << Breakage::otherConnection;
        QTest::newRow("managed folder gone") << Breakage::managedFolderGone;
        QTest::newRow("shared container unavailable") << Breakage::containerGone;
    }

    void aFolderThatCannotBeReadIsReportedUntilItRecovers()
    {
        QFETCH(Breakage, breakage);
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        // A second folder that stays readable throughout shows that one failure does not hold up
        // the others.
        ExchangeFolder healthy(LocalConnectorHost::premiere);
        fixture.connect(healthy);
        const LocalConnectorRequest healthyJob = healthy.writeIncomingJob();

        ExchangeFolder chosen(LocalConnectorHost::resolve);
        LocalConnectorHost broken = LocalConnectorHost::resolve;
        QString brokenFolder = chosen.path();
        // These two cases need a folder that the workspace set up itself, while the others break
        // the one the user chose. The container case uses finalCut, the other resolve.
        if (breakage == Breakage::managedFolderGone || breakage == Breakage::containerGone) {
            broken = breakage == Breakage::containerGone ? LocalConnectorHost::finalCut
                                                         : LocalConnectorHost::resolve;
            QVERIFY(workspace.connectManagedFolder(broken).has_value());
            brokenFolder = fixture.managedFolder(broken);
        } else {
            fixture.connect(chosen);
        }
        // A job of the registered connection, written into that folder the way the panel does.
        ExchangeFolder writer(broken);
        // Takes over the registered connection so that its requests carry the instance the
        // workspace expects. The files are then written by hand, because writer's own folder is
        // not the one under test.
        writer.exchange = workspace.registeredExchange(broken).value();
        // The payload's format has to fit the host: one kind of timeline for finalCut, another for
        // the rest.
        const QByteArray payload =
            broken == LocalConnectorHost::finalCut ? fcpxmlTimeline() : xmemlTimeline();
        const LocalConnectorRequest brokenJob = writer.request(payload);
        const QString jobFolder = brokenFolder + u"/jobs/"_s + brokenJob.jobID;
        QVERIFY(QDir().mkpath(jobFolder));
        QVERIFY(writeBytes(jobFolder + u'/' + brokenJob.payloadFile, payload));
        QVERIFY(writeBytes(jobFolder + u"/request.json"_s, encodeExchangeRecord(brokenJob)));

        fixture.refresh();
        QCOMPARE(workspace.incoming(), sortedByTime({healthyJob, brokenJob}));
        QVERIFY(!workspace.message());

        const QUrl url = fixture.folderURL(chosen);
        // Kept so that the otherConnection case can put back the very same bytes when it repairs
        // the folder.
        const QByteArray connection = readBytes(brokenFolder + u"/connection.json"_s);
        switch (breakage) {
        case Breakage::missingBookmark:
            fixture.bookmarks->setMissing(url);
            break;
        case Breakage::staleBookmark:
            fixture.bookmarks->setStale(url);
            break;
        case Breakage::otherConnection:
            QVERIFY(QFile::remove(brokenFolder + u"/connection.json"_s));
            // Same version and host with a new instance, so only the instance tells that the
            // folder now belongs to another connection.
            QVERIFY(writeBytes(brokenFolder + u"/connection.json"_s,
                               encodeExchangeRecord(LocalConnectorConnection{1, newJobID(), broken})));
            break;
        case Breakage::managedFolderGone:
            QVERIFY(QDir().rename(brokenFolder, brokenFolder + u".moved"_s));
            break;
        case Breakage::containerGone:
            fixture.hasContainer = false;
            break;
        }
        // Gives the failing cycle something to clean up: it has to drop this host from the
        // connected ones and replace the unrelated message with its own.
        workspace.setConnected({{broken, LocalConnectorHeartbeat{}}});
        workspace.setMessage(u"Another operation failed."_s);

        // A full minute on, so maintenance is due again and the broken folder is met there as well
        // as in the scan.
        fixture.clock += 60;
        fixture.refresh();
        QCOMPARE(workspace.connectionFailures(), (LocalConnectorHostTexts{{broken, failureText}}));
        QCOMPARE(workspace.message(), std::optional(failureText));
        QVERIFY(workspace.connected().isEmpty());
        // The other folder was read in full; the failed one's stamps stay for a later scan.
        QCOMPARE(workspace.incoming(), QList{healthyJob});
        QVERIFY(workspace.verifiedIncoming().contains(brokenJob.jobID));
        // A failure does not drop the registration, and this is what lets the folder come back
        // without being connected again.
        QCOMPARE(workspace.registrations().size(), 2);
        QVERIFY(fixture.accessBalanced());

        // Undoes exactly what the first switch did, so both have to change together when a
        // Breakage is added.
        switch (breakage) {
        case Breakage::missingBookmark:
            fixture.bookmarks->setMissing(url, false);
            break;
        case Breakage::staleBookmark:
            fixture.bookmarks->setStale(url, false);
            break;
        case Breakage::otherConnection:
            QVERIFY(QFile::remove(brokenFolder + u"/connection.json"_s));
            QVERIFY(writeBytes(brokenFolder + u"/connection.json"_s, connection));
            break;
        case Breakage::managedFolderGone:
            QVERIFY(QDir().rename(brokenFolder + u".moved"_s, brokenFolder));
            break;
        case Breakage::containerGone:
            fixture.hasContainer = true;
            break;
        }
        // The clock has not moved since the failure: recovery needs a readable folder and one more
        // cycle, not a waiting time.
        fixture.refresh();
        QVERIFY(workspace.connectionFailures().isEmpty());
        QVERIFY(!workspace.message());
        QCOMPARE(workspace.incoming(), sortedByTime({healthyJob, brokenJob}));
    }

    void aCycleOnlyRunsAloneAndHoldsBusyUnlessQuiet()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        // With no folder connected the cycle has no failure to report, and it leaves a message
        // alone that is not its own.
        workspace.setMessage(u"Kept."_s);
        fixture.refresh(false);
        QCOMPARE(workspace.message(), std::optional(u"Kept."_s));
        QVERIFY(!workspace.busy());

        ExchangeFolder folder;
        fixture.connect(folder);
        const LocalConnectorRequest job = folder.writeIncomingJob();
        QList<bool> busyDuringCycle;
        // The signal is the test's window into a running cycle: each change published while one is
        // in progress records whether the workspace counts as busy at that moment.
        QObject::connect(&workspace, &LocalConnectorWorkspace::changed, &workspace, [&] {
            if (workspace.refreshInProgress())
                busyDuringCycle.append(workspace.busy());
        });

        // Busy or already refreshing: nothing happens.
        workspace.setBusy(true);
        fixture.refresh(true);
        fixture.refresh(false);
        // The refused cycles must not clear a flag that another operation holds.
        QVERIFY(workspace.busy());
        workspace.setBusy(false);
        // Stands in for a cycle already under way. The job written above stays unlisted, which
        // shows that the second cycle did no work.
        workspace.setRefreshInProgress(true);
        fixture.refresh(false);
        workspace.setRefreshInProgress(false);
        QVERIFY(workspace.incoming().isEmpty());
        QVERIFY(busyDuringCycle.isEmpty());

        fixture.refresh(true);
        QVERIFY(!busyDuringCycle.isEmpty());
        QVERIFY(!busyDuringCycle.contains(true));
        QCOMPARE(workspace.incoming(), QList{job});

        busyDuringCycle.clear();
        // Another job gives this cycle something new to publish, so the signal fires and there are
        // samples to check.
        folder.writeIncomingJob();
        fixture.refresh(false);
        QVERIFY(!busyDuringCycle.isEmpty());
        // A cycle that is not quiet is busy at each change it publishes, and both flags are down
        // again when it ends.
        QVERIFY(!busyDuringCycle.contains(false));
        QVERIFY(!workspace.busy());
        QVERIFY(!workspace.refreshInProgress());
        QCOMPARE(workspace.incoming().size(), 2);
    }

    void aCycleInterruptedByAFolderConnectionOrCancellationPublishesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        // Connecting a folder changes the set of connections that the running cycle started from,
        // so its results no longer fit.
        QTest::newRow("folder connected meanwhile") << false;
        QTest::newRow("cancelled") << true;
    }

    void aCycleInterruptedByAFolderConnectionOrCancellationPublishesNothing()
    {
        QFETCH(bool, cancel);
        Fixture fixture;
        LocalConnectorWorkspace &workspace = fixture.workspace;
        ExchangeFolder folder;
        ExchangeFolder other(LocalConnectorHost::resolve);
        fixture.connect(folder);
        const LocalConnectorRequest job = folder.writeIncomingJob();
        const LocalConnectorRequest sent = writeSentJob(folder, jobClock - 10);
        // The job and this receipt are there to be found, so empty lists after the interrupted
        // cycle mean that its results were dropped.
        QVERIFY(folder.writeReceipt(sent, u"importing"_s, sent.createdAt + 5));
        workspace.setSent({sent});
        // A complete cycle without failures would clear this text.
        workspace.setMessage(failureText);

        // The first change of the cycle comes from the maintenance results, before the scan.
        std::stop_source stop;
        bool interrupted = false;
        QObject::connect(&workspace, &LocalConnectorWorkspace::changed, &workspace, [&] {
            if (interrupted || !workspace.refreshInProgress())
                return;
            // Set before acting, because connectFolder and setMessage change the workspace and can
            // bring this handler up again from within itself.
            interrupted = true;
            if (cancel)
                stop.request_stop();
            else
                QVERIFY(
                    workspace.connectFolder(other.path(), LocalConnectorHost::resolve, false).has_value());
            // Connecting clears the message; put it back to see that the cycle leaves it alone.
            workspace.setMessage(failureText);
        });
        fixture.refresh(true, stop.get_token());
        QVERIFY(interrupted);
        // An interruption is not a folder failure, so no host gets a failure text, and neither the
        // job nor the receipt is published halfway.
        QVERIFY(workspace.connectionFailures().isEmpty());
        QVERIFY(workspace.incoming().isEmpty());
        QVERIFY(workspace.receiptStates().isEmpty());
        QCOMPARE(workspace.message(), std::optional(failureText));
        // Both flags have to be released on the early way out too; while either is set, the next
        // refresh would be refused.
        QVERIFY(!workspace.busy());
        QVERIFY(!workspace.refreshInProgress());
        QVERIFY(fixture.accessBalanced());

        // An ordinary cycle afterwards finds the same job and receipt, so the interruption lost
        // nothing, and it clears the failure text as a complete cycle does.
        fixture.refresh();
        QCOMPARE(workspace.incoming(), QList{job});
        QCOMPARE(workspace.receiptStates(), (LocalConnectorTextMap{{sent.jobID, u"importing"_s}}));
        QVERIFY(!workspace.message());
    }
};

TAVLIN_TEST(ConnectorRefreshTest)

} // namespace connector_refresh_test

#include "ConnectorRefreshTest.moc"
