/*
 * Drives a connector workspace through sending timelines to an editor and checks the result both
 * in its state and on disk. A fixture connects the workspace to a temporary exchange folder and
 * binds a project to a source request; a send then has to find that binding by digest before it
 * may answer. The expectations pin an order of steps: the payload is written, the caller is asked
 * again whether the export is still current, the answer is recorded in "outgoing.json", and the
 * request file comes last. Failures are injected between those steps, and the clock and receipts
 * are set by hand to move an answer through its states.
 */
#include "ConnectorJobFixture.h"
#include "ConnectorTestFiles.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace connector_send_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// These five texts are compared verbatim with the workspace's message, so rewording one there
// means changing it here as well.
const QString sentText =
    u"Timeline sent. Keep the Tavlin panel open in your editor to receive it automatically."_s;
const QString readyText = u"Timeline ready. Drag it from the Tavlin panel into Final Cut."_s;
const QString pendingText =
    u"This timeline already has a pending delivery. Check its result in the editor before sending again."_s;
const QString expiredText = u"Delivery expired without import confirmation. Check the editor first; if "
                            u"needed, save the XML and import it manually."_s;
const QString importedText = u"This timeline is already imported. Find it in the original editor project."_s;

TimelineDeliveryTarget targetOf(LocalConnectorHost host)
{
    return deliveryTarget(host);
}

// The name goes into the bytes, so two names give two digests, and the tests rely on that to tell
// a resend from a new answer. With the default "Story" the last replacement puts back what was
// there, while the Final Cut branch turns "Cut" into "Story".
QByteArray timelineFor(LocalConnectorHost host, const QByteArray &name = "Story")
{
    QByteArray bytes = host == LocalConnectorHost::finalCut ? fcpxmlTimeline() : xmemlTimeline();
    if (host == LocalConnectorHost::finalCut)
        return bytes.replace("name=\"Cut\"", "name=\"" + name + "\"");
    if (host == LocalConnectorHost::resolve) {
        // Resolve takes the clips unlinked.
        const qsizetype link = bytes.indexOf("<link ");
        // The 7 is the length of "</link>", so the closing tag goes too: with "<link " at 100 and
        // "</link>" at 130, the 37 bytes from 100 to 136 are removed. Only the first link element
        // is cut.
        bytes.remove(link, bytes.indexOf("</link>") + 7 - link);
    }
    return bytes.replace("<name>Story</name>", "<name>" + name + "</name>");
}

// A workspace over a temporary storage folder, connected to one editor's exchange folder in which
// the project was filled from an incoming job (its binding).
struct Fixture
{
    explicit Fixture(LocalConnectorHost host = LocalConnectorHost::premiere) : folder(host)
    {
        // The workspace reads the clock through the captured fixture, so a test moves time by
        // assigning to `clock`. The capture also ties the workspace to this object's address, so a
        // fixture has to stay where it was built.
        workspace = std::make_unique<LocalConnectorWorkspace>(
            root.filePath(u"Connectors"_s), LocalConnectorWorkspace::FolderChooser{}, std::nullopt,
            [] { return std::optional<QString>(); }, [this] { return clock; }, bookmarks);
        QVERIFY(workspace->connectFolder(folder.path(), host, false).has_value());
        source = folder.request(timelineFor(host, "Source"));
        // The binding gets its own copy of the source request. Changing `source` afterwards alters
        // what send() passes but not what the workspace has bound.
        workspace->setBindings({{projectID, source}});
        operation.projectID = projectID;
    }

    QString storage(const QString &name) const { return root.filePath(u"Connectors/"_s + name); }

    // Sends the timeline with the source digest of the binding; `current` answers isCurrent.
    void send(const QByteArray &bytes, std::function<bool()> current = {})
    {
        // The name given here is deliberately unlike the expected file name: the tests find
        // "payload.xml" or "payload.fcpxml" in the job folder, whatever the payload was called.
        const auto payload =
            FCPXMLDeliveryPayload::make(bytes, u"Anything.name"_s, targetOf(folder.exchange.connection.host));
        QVERIFY(payload.has_value());
        // The wait keeps the event loop running until the task ends, so timers started before the
        // call can still fire during the send. An empty `current` is replaced by a check that
        // answers true.
        QCoro::waitFor(workspace->sendTimelineToEditor(
            *payload, operation, source.payloadSHA256, current ? current : [] { return true; }));
    }

    // The panel's receipt for an answer.
    void writeReceipt(const LocalConnectorRequest &answer, const QString &state) const
    {
        // Receipts carry the fixed jobClock, not the fixture's movable clock, so advancing `clock`
        // leaves their time unchanged.
        folder.writeReceipt(answer, state, jobClock);
    }

    // Holds the answers only. The fixture's own source request does not show up here, which is why
    // a refused send is expected to leave the list empty.
    QStringList jobs() const { return entries(folder.path(u"jobs"_s)); }

    // Every start of folder access was stopped again.
    bool accessBalanced() const
    {
        // Compares totals, not pairs or their order: three starts and three stops pass however
        // they are interleaved, and so does an empty log.
        const QStringList log = bookmarks->accessLog();
        const auto count = [&log](QStringView prefix) {
            return std::count_if(log.cbegin(), log.cend(),
                                 [prefix](const QString &line) { return line.startsWith(prefix); });
        };
        return count(u"start ") == count(u"stop ");
    }

    QTemporaryDir root;
    std::int64_t clock = jobClock;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    ExchangeFolder folder;
    // Declared after the root folder, the clock, the bookmarks and the exchange folder, so it is
    // destroyed before the things it works on.
    std::unique_ptr<LocalConnectorWorkspace> workspace;
    QUuid projectID = QUuid::createUuid();
    LocalConnectorRequest source;
    AudioWorkspaceExportOperationIdentity operation;
};

} // namespace

// Each private slot is a test of its own, except the one ending in "_data", which supplies the
// rows for the slot it is named after. Every test builds its own fixtures, so no folder or
// workspace state passes from one to the next.
class ConnectorSendTest : public QObject
{
    Q_OBJECT

private slots:
    void answersTheSourceJobOnDisk_data()
    {
        QTest::addColumn<LocalConnectorHost>("host");
        QTest::addColumn<QString>("payloadFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("premiere") << LocalConnectorHost::premiere << u"payload.xml"_s << sentText;
        QTest::newRow("resolve") << LocalConnectorHost::resolve << u"payload.xml"_s << sentText;
        QTest::newRow("finalCut") << LocalConnectorHost::finalCut << u"payload.fcpxml"_s << readyText;
    }

    void answersTheSourceJobOnDisk()
    {
        QFETCH(LocalConnectorHost, host);
        QFETCH(QString, payloadFile);
        QFETCH(QString, message);
        Fixture fixture(host);
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        // Seeds a message so that the comparison after the send proves it was replaced, not merely
        // set for the first time.
        workspace.setMessage(u"An earlier failure."_s);
        const QByteArray bytes = timelineFor(host);

        fixture.send(bytes);

        QCOMPARE(workspace.message(), std::optional<QString>(message));
        QVERIFY(!workspace.busy());
        QCOMPARE(workspace.sent().size(), 1);
        const LocalConnectorRequest answer = workspace.sent().first();
        QVERIFY(isCanonicalLowercaseUUID(answer.jobID));
        QVERIFY(answer.jobID != fixture.source.jobID);
        // Starts from the source request and overrides only what an answer changes. The comparison
        // therefore also checks that the remaining fields, such as instanceID, are carried over
        // untouched.
        LocalConnectorRequest expected = fixture.source;
        expected.jobID = answer.jobID;
        expected.operation = u"importNewTimeline"_s;
        expected.createdAt = jobClock;
        expected.expiresAt = jobClock + 86'400;
        expected.payloadFile = payloadFile;
        expected.payloadSHA256 = exchangeDigestText(bytes);
        expected.sourceJobID = fixture.source.jobID;
        QCOMPARE(answer, expected);

        // The payload under the fixed name, the published request, and the remembered answer.
        QCOMPARE(entries(fixture.folder.jobPath(answer.jobID)),
                 QStringList({payloadFile, u"request.json"_s}));
        QCOMPARE(readBytes(fixture.folder.jobPath(answer.jobID, payloadFile)), bytes);
        QCOMPARE(decodeExchangeRecord<LocalConnectorRequest>(
                     readBytes(fixture.folder.jobPath(answer.jobID, u"request.json"_s)))
                     .value(),
                 answer);
        // A missing or malformed file parses to an empty array, so it shows up as a size of 0 in
        // the next check.
        const QJsonArray outgoing =
            QJsonDocument::fromJson(readBytes(fixture.storage(u"outgoing.json"_s))).array();
        QCOMPARE(outgoing.size(), 1);
        QCOMPARE(outgoing.first().toObject().value(u"jobID"_s).toString(), answer.jobID);
        QVERIFY(fixture.accessBalanced());
    }

    void refusesWithoutAMatchingBinding()
    {
        const QString noBinding = description(LocalConnectorError::noBinding);
        {
            // The project's binding is for Premiere; the export goes to Resolve.
            Fixture fixture;
            ExchangeFolder resolve(LocalConnectorHost::resolve);
            // Resolve is connected as well, so the refusal can only come from the missing binding
            // and not from a missing connection, which has its own message in the last block. The
            // payload is built by hand because send() would target the fixture's own host.
            QVERIFY(fixture.workspace->connectFolder(resolve.path(), LocalConnectorHost::resolve, false)
                        .has_value());
            const auto payload = FCPXMLDeliveryPayload::make(timelineFor(LocalConnectorHost::resolve),
                                                             u"Story.xml"_s, TimelineDeliveryTarget::resolve);
            QVERIFY(payload.has_value());
            QCoro::waitFor(fixture.workspace->sendTimelineToEditor(
                *payload, fixture.operation, fixture.source.payloadSHA256, [] { return true; }));
            QCOMPARE(fixture.workspace->message(), std::optional<QString>(noBinding));
            QVERIFY(fixture.workspace->sent().isEmpty());
            QVERIFY(entries(resolve.path(u"jobs"_s)).isEmpty());
        }
        {
            // The project's source timeline changed since it was received.
            Fixture fixture;
            // Has the length of a SHA-256 in hex but differs from the bound digest. The binding
            // keeps the original value, so the lookup finds nothing.
            fixture.source.payloadSHA256 = QString(64, u'b');
            fixture.send(timelineFor(LocalConnectorHost::premiere));
            QCOMPARE(fixture.workspace->message(), std::optional<QString>(noBinding));
            QVERIFY(fixture.jobs().size() == 0);
        }
        {
            // The binding came from an earlier connection of the editor.
            Fixture fixture;
            LocalConnectorRequest earlier = fixture.source;
            // Only the instance differs; project, host and digest still match. That shows these
            // three are not enough to accept a binding.
            earlier.instanceID = newJobID();
            fixture.workspace->setBindings({{fixture.projectID, earlier}});
            fixture.send(timelineFor(LocalConnectorHost::premiere));
            QCOMPARE(fixture.workspace->message(), std::optional<QString>(noBinding));
            QVERIFY(fixture.jobs().isEmpty());
            QVERIFY(fixture.accessBalanced());
        }
        {
            // The editor is no longer connected.
            Fixture fixture;
            // The binding stays in place and would match, yet the error names the connection.
            fixture.workspace->setRegistrations({});
            fixture.send(timelineFor(LocalConnectorHost::premiere));
            QCOMPARE(fixture.workspace->message(),
                     std::optional<QString>(description(LocalConnectorError::wrongConnection)));
            QVERIFY(!fixture.workspace->busy());
            QVERIFY(fixture.jobs().isEmpty());
        }
    }

    // The first entry is skipped because its digest belongs to other bytes. The second and third
    // share the requested digest and differ in jobID, so the expected sourceJobID shows that the
    // earlier of the two wins.
    void usesTheFirstBindingWithTheSourceDigest()
    {
        Fixture fixture;
        LocalConnectorRequest older =
            fixture.folder.request(timelineFor(LocalConnectorHost::premiere, "Older"));
        LocalConnectorRequest first = fixture.source;
        first.jobID = newJobID();
        fixture.workspace->setBindings(
            {{fixture.projectID, older}, {fixture.projectID, first}, {fixture.projectID, fixture.source}});
        fixture.send(timelineFor(LocalConnectorHost::premiere));
        QCOMPARE(fixture.workspace->sent().size(), 1);
        QCOMPARE(fixture.workspace->sent().first().sourceJobID, std::optional<QString>(first.jobID));
    }

    void doesNothingWhenBusyOrNoLongerCurrent()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        workspace.setMessage(u"Kept."_s);
        // Sent while the workspace is still idle, so only the false answer can stop it. Setting
        // busy beforehand would hide which of the two conditions was responsible.
        fixture.send(timelineFor(LocalConnectorHost::premiere), [] { return false; });
        workspace.setBusy(true);
        fixture.send(timelineFor(LocalConnectorHost::premiere));
        // A refused send must leave the flag alone, since it belongs to whatever set it. The
        // message must survive too, neither cleared nor replaced.
        QVERIFY(workspace.busy());
        QCOMPARE(workspace.message(), std::optional<QString>(u"Kept."_s));
        QVERIFY(workspace.sent().isEmpty());
        QVERIFY(fixture.jobs().isEmpty());
    }

    void waitsForARunningRefresh()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        workspace.setRefreshInProgress(true);
        bool askedDuringRefresh = false;
        // Has to be started before the send, which does not return until the task is done. The
        // timer then ends the refresh from within that wait.
        QTimer::singleShot(40, &workspace, [&workspace] { workspace.setRefreshInProgress(false); });
        fixture.send(timelineFor(LocalConnectorHost::premiere), [&] {
            // The flag is latched because the check can be asked more than once; a later call
            // after the refresh must not wipe out an earlier one made during it.
            askedDuringRefresh = askedDuringRefresh || workspace.refreshInProgress();
            return true;
        });
        QVERIFY(!askedDuringRefresh);
        QCOMPARE(workspace.sent().size(), 1);
    }

    // The steps build on each other: the list of sent answers grows from the first answer to the
    // second cut to the retry, and each step depends on the receipts and clock left by the one
    // before.
    void followsTheEarlierAnswer()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        const QByteArray bytes = timelineFor(LocalConnectorHost::premiere);
        fixture.send(bytes);
        const LocalConnectorRequest first = workspace.sent().first();

        // The same bytes again while the first answer has no receipt: nothing new is written.
        fixture.send(bytes);
        QCOMPARE(workspace.message(), std::optional<QString>(pendingText));
        QCOMPARE(fixture.jobs(), QStringList{first.jobID});

        // Other bytes for the same project are a new answer, pending or not.
        fixture.send(timelineFor(LocalConnectorHost::premiere, "Second cut"));
        QCOMPARE(workspace.message(), std::optional<QString>(sentText));
        QCOMPARE(workspace.sent().size(), 2);

        // An open answer counts as expired from its expiresAt on.
        fixture.clock = first.expiresAt;
        fixture.writeReceipt(first, u"importing"_s);
        fixture.send(bytes);
        QCOMPARE(workspace.message(), std::optional<QString>(expiredText));
        QCOMPARE(workspace.receiptStates().value(first.jobID), u"importing"_s);
        QCOMPARE(workspace.sent().size(), 2);

        // After a failed import the same bytes go out again, answering the same source job.
        fixture.clock = jobClock + 10;
        QVERIFY(QFile::remove(fixture.folder.jobPath(first.jobID, u"receipt.json"_s)));
        fixture.writeReceipt(first, u"failed"_s);
        fixture.send(bytes);
        QCOMPARE(workspace.message(), std::optional<QString>(sentText));
        QCOMPARE(workspace.sent().size(), 3);
        const LocalConnectorRequest retry = workspace.sent().last();
        QCOMPARE(retry.sourceJobID, std::optional<QString>(fixture.source.jobID));
        QCOMPARE(retry.payloadSHA256, first.payloadSHA256);
        QCOMPARE(workspace.receiptStates().value(first.jobID), u"failed"_s);

        // The newest answer was imported: the editor has the timeline.
        fixture.writeReceipt(retry, u"imported"_s);
        fixture.send(bytes);
        QCOMPARE(workspace.message(), std::optional<QString>(importedText));
        QCOMPARE(workspace.receiptStates().value(retry.jobID), u"imported"_s);
        QCOMPARE(workspace.sent().size(), 3);
        QVERIFY(!workspace.busy());
        QVERIFY(fixture.accessBalanced());
    }

    void finalCutAnswerStillOpenReadsAsReady()
    {
        Fixture fixture(LocalConnectorHost::finalCut);
        const QByteArray bytes = timelineFor(LocalConnectorHost::finalCut);
        fixture.send(bytes);
        // Cleared so that the ready text must come from the second send. For Final Cut an open
        // answer repeats the instruction to drag the timeline, where Premiere reports a pending
        // delivery.
        fixture.workspace->setMessage(std::nullopt);
        fixture.send(bytes);
        QCOMPARE(fixture.workspace->message(), std::optional<QString>(readyText));
        QCOMPARE(fixture.jobs().size(), 1);
    }

    void recordsNothingForAnExportThatMovedOn()
    {
        Fixture fixture;
        int asked = 0;
        // Answers true the first time and false the second. The count of 2 and the lone payload
        // file place the second question after the payload is written and before the answer is
        // recorded.
        fixture.send(timelineFor(LocalConnectorHost::premiere), [&asked] { return ++asked == 1; });
        QCOMPARE(asked, 2);
        QVERIFY(fixture.workspace->sent().isEmpty());
        QVERIFY(!fixture.workspace->message().has_value());
        QVERIFY(!fixture.workspace->busy());
        // The written job is never published.
        QCOMPARE(fixture.jobs().size(), 1);
        QCOMPARE(entries(fixture.folder.jobPath(fixture.jobs().first())), QStringList{u"payload.xml"_s});
    }

    void failuresAfterTheJobWasWritten()
    {
        {
            // "outgoing.json" cannot be replaced: the answer is forgotten and never published.
            Fixture fixture;
            // The fixture's setup has already created this file, and it must go before a directory
            // can take its name. With a subfolder inside, the directory cannot simply be
            // overwritten by a file.
            QVERIFY(QFile::remove(fixture.storage(u"outgoing.json"_s)));
            QVERIFY(QDir().mkpath(fixture.storage(u"outgoing.json/blocked"_s)));
            fixture.send(timelineFor(LocalConnectorHost::premiere));
            QVERIFY(fixture.workspace->sent().isEmpty());
            // Only the presence of a message is checked here, not its wording.
            QVERIFY(fixture.workspace->message().has_value());
            QVERIFY(!fixture.workspace->busy());
            QCOMPARE(entries(fixture.folder.jobPath(fixture.jobs().first())), QStringList{u"payload.xml"_s});
        }
        {
            // The job's request appeared meanwhile: the answer stays remembered, its state unknown.
            Fixture fixture;
            int asked = 0;
            fixture.send(timelineFor(LocalConnectorHost::premiere), [&] {
                // The second question falls between writing the payload and publishing the
                // request, so the job folder already exists and a request file can be slipped in.
                // Since the answer is recorded before publishing, it is in "outgoing.json" by the
                // time publishing fails, unlike in the block above, where recording itself fails.
                if (++asked == 2)
                    writeBytes(fixture.folder.jobPath(fixture.jobs().first(), u"request.json"_s), "{}");
                return true;
            });
            QCOMPARE(fixture.workspace->sent().size(), 1);
            const QString jobID = fixture.workspace->sent().first().jobID;
            QCOMPARE(fixture.workspace->receiptStates().value(jobID), u"unknown"_s);
            QCOMPARE(fixture.workspace->message(),
                     std::optional<QString>(description(LocalConnectorError::replay)));
            QVERIFY(readBytes(fixture.storage(u"outgoing.json"_s)).contains(jobID.toUtf8()));
        }
    }
};

TAVLIN_TEST(ConnectorSendTest)

} // namespace connector_send_test

#include "ConnectorSendTest.moc"
