/*
 * Exercises taking an offered editor timeline into the open project, from the job folder on disk
 * to the stored binding. Fixture connects a workspace to a temporary exchange folder and puts one
 * job on offer without running a scan. An import is then driven to its end with callbacks that
 * play the open project and the application's own import. The tests look at the workspace's
 * message, busy flag, offer and bindings, and at the files on disk. The order of the answers about
 * the open project decides at which stage an import stops.
 */
#include "ConnectorJobFixture.h"
#include "ConnectorTestFiles.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineSanitizer.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace connector_import_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// Must match the workspace's text word for word: one test compares it for equality, another checks
// that a different failure does not produce it.
const QString notAcceptedText =
    u"XML was not accepted by the selected project. Send it again from the editor to retry."_s;

// A workspace connected to one editor's exchange folder that offers one incoming job; the open
// project and the application's import are played by the test.
struct Fixture
{
    explicit Fixture(LocalConnectorHost host = LocalConnectorHost::premiere) : folder(host)
    {
        // The clock gives jobClock at each call, so the workspace's time does not move with the
        // machine's clock.
        workspace = std::make_unique<LocalConnectorWorkspace>(
            root.filePath(u"Connectors"_s), LocalConnectorWorkspace::FolderChooser{}, std::nullopt,
            [] { return std::optional<QString>(); }, [] { return jobClock; }, bookmarks);
        QVERIFY(workspace->connectFolder(folder.path(), host, false).has_value());
        // The job is written to disk and then offered by hand. The import reads the folder, while
        // the offer is what the workspace empties afterwards.
        request = folder.writeIncomingJob();
        workspace->setIncoming({request});
    }

    // Accepts the request into `projectID`; `openProjects` answers currentProject, one call after
    // the other (the last answer repeats), and `answer` is what the import gives.
    void accept(const LocalConnectorRequest &accepted, QList<std::optional<QUuid>> openProjects = {},
                bool answer = true)
    {
        if (openProjects.isEmpty())
            openProjects = {projectID};
        // The counter sits behind a shared pointer so that copies of the callback go on counting
        // together, and so that a lambda that is not mutable can advance it.
        auto calls = std::make_shared<int>(0);
        QCoro::waitFor(workspace->importIncomingTimeline(
            accepted, projectID,
            [openProjects, calls] {
                // The index stops at the last element: with the two answers A and B, successive
                // calls give A, B, B.
                return openProjects.value(std::min<qsizetype>((*calls)++, openProjects.size() - 1));
            },
            [this, answer](QUrl url) -> QCoro::Task<bool> {
                imported.append(url);
                co_return answer;
            }));
    }

    bool accepted(const LocalConnectorRequest &job) const
    {
        return QFileInfo::exists(folder.jobPath(job.jobID, u"accepted-by-tavlin"_s));
    }

    // Each copy has a folder of its own below the job's folder, so the size of this list is the
    // number of copies made.
    QStringList receivedCopies(const LocalConnectorRequest &job) const
    {
        return entries(root.filePath(u"Connectors/Received/"_s + job.jobID));
    }

    // Compares the totals in the bookmark client's log. A path that returned without giving its
    // access back would leave more starts than stops.
    bool accessBalanced() const
    {
        const QStringList log = bookmarks->accessLog();
        const auto count = [&log](QStringView prefix) {
            return std::count_if(log.cbegin(), log.cend(),
                                 [prefix](const QString &line) { return line.startsWith(prefix); });
        };
        return count(u"start ") == count(u"stop ");
    }

    // Members are destroyed in reverse order, so the workspace goes before the exchange folder,
    // the bookmark client and the temporary directory it works in.
    QTemporaryDir root;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    ExchangeFolder folder;
    std::unique_ptr<LocalConnectorWorkspace> workspace;
    QUuid projectID = QUuid::createUuid();
    LocalConnectorRequest request;
    QList<QUrl> imported;
};

} // namespace

// Qt Test runs each private slot as a test and first calls the slot with the same name and _data,
// if there is one, to fill its rows. No fixture is shared between slots or rows.
class ConnectorImportTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows one job through a successful import, then sends it again, which must be reported as
    // a replay.
    void takesTheTimelineAndBindsTheProject()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        workspace.setMessage(u"An earlier failure."_s);

        fixture.accept(fixture.request);

        QVERIFY(!workspace.message().has_value());
        QVERIFY(!workspace.busy());
        QVERIFY(workspace.incoming().isEmpty());
        QVERIFY(fixture.accepted(fixture.request));
        // The import got the private copy of the payload, not the exchange's file.
        QCOMPARE(fixture.imported.size(), 1);
        const QString copy = fixture.imported.first().toLocalFile();
        QVERIFY(
            copy.startsWith(fixture.root.filePath(u"Connectors/Received/"_s + fixture.request.jobID + u'/')));
        QCOMPARE(readBytes(copy), xmemlTimeline());
        QCOMPARE(workspace.bindings(), QList<LocalConnectorBinding>({{fixture.projectID, fixture.request}}));
        const QJsonArray stored =
            QJsonDocument::fromJson(readBytes(fixture.root.filePath(u"Connectors/bindings.json"_s))).array();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().toObject().value(u"request"_s).toObject().value(u"jobID"_s).toString(),
                 fixture.request.jobID);
        QVERIFY(fixture.accessBalanced());

        // The same job again: it was taken, and nothing else changes.
        fixture.accept(fixture.request);
        // The offer is already empty at this point, so the replay answer does not depend on the
        // job still being offered.
        QCOMPARE(workspace.message(), std::optional<QString>(description(LocalConnectorError::replay)));
        QCOMPARE(fixture.imported.size(), 1);
        QCOMPARE(fixture.receivedCopies(fixture.request).size(), 1);
        QCOMPARE(workspace.bindings().size(), 1);
        QVERIFY(!workspace.busy());
    }

    // An editor's own timeline handed over by its panel reaches the project as the same edit as
    // the file: the copy cleans to the same timeline with the same media, and its overview keeps
    // the sequence's name as the editor wrote it.
    void takesAnEditorsTimelineAsItsFileGivesIt_data()
    {
        QTest::addColumn<LocalConnectorHost>("host");
        QTest::addColumn<QString>("payloadFile");
        QTest::addColumn<QString>("timeline");
        QTest::newRow("Premiere, XMEML at 29.97 crossing the hour")
            << LocalConnectorHost::premiere << u"payload.xml"_s
            << u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s;
        QTest::newRow("Premiere, XMEML with camera tracks and recorder isos")
            << LocalConnectorHost::premiere << u"payload.xml"_s
            << u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s;
        QTest::newRow("Resolve, XMEML 4 with late streams")
            << LocalConnectorHost::resolve << u"payload.xml"_s
            << u"freshmediatime-xmeml4-documentary-late-streams-vbr-cues-25.xml"_s;
        QTest::newRow("Resolve, FCPXML 1.12")
            << LocalConnectorHost::resolve << u"payload.fcpxml"_s
            << u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s;
        QTest::newRow("Final Cut, FCPXML 1.11 documentary at 25p")
            << LocalConnectorHost::finalCut << u"payload.fcpxml"_s
            << u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s;
    }

    // Takes the same bytes along two ways, once through the exchange and the import callback and
    // once straight from the file to the sanitizer, and requires equal results.
    void takesAnEditorsTimelineAsItsFileGivesIt()
    {
        QFETCH(LocalConnectorHost, host);
        QFETCH(QString, payloadFile);
        QFETCH(QString, timeline);
        const test::EditorPlays *plays = test::editorPlaysOf(timeline);
        QVERIFY(plays);
        const QString path = test::editorPlaysPath(*plays);
        const QByteArray bytes = readBytes(path);
        QVERIFY(!bytes.isEmpty());

        Fixture fixture(host);
        // The payload name is set before the job is written, so that the record on disk and the
        // offered request are equal; an offer that differs from its record is refused.
        LocalConnectorRequest offered = fixture.folder.request(bytes);
        offered.payloadFile = payloadFile;
        fixture.folder.writeJob(offered, bytes);
        fixture.workspace->setIncoming({offered});

        // One project's cleaning for both, as its asset identities are the project's.
        const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
        auto cleaned = std::make_shared<std::optional<SanitizedTimeline>>();
        auto copy = std::make_shared<QString>();
        QCoro::waitFor(fixture.workspace->importIncomingTimeline(
            offered, fixture.projectID, [&] { return std::optional<QUuid>(fixture.projectID); },
            [sanitizer, cleaned, copy](QUrl url) -> QCoro::Task<bool> {
                *copy = url.toLocalFile();
                // Cleaning runs inside the import callback and its success becomes the import's
                // answer, so a failure here also shows up as the workspace's message.
                if (auto result = sanitizer.sanitize(*copy))
                    *cleaned = std::move(*result);
                co_return cleaned->has_value();
            }));
        QCOMPARE(fixture.workspace->message(), std::nullopt);
        QVERIFY(fixture.accepted(offered));
        QCOMPARE(readBytes(*copy), bytes);
        QVERIFY(cleaned->has_value());

        const auto byHand = sanitizer.sanitize(path);
        QVERIFY(byHand.has_value());
        const SanitizedTimeline &received = **cleaned;
        QCOMPARE(received.xml, byHand->xml);
        QCOMPARE(received.locatorByAssetID, byHand->locatorByAssetID);
        // Two empty maps would be equal as well, so the received one must hold at least one
        // locator.
        QVERIFY(!received.locatorByAssetID.isEmpty());
        // The digest of what the sanitizer read is the one the request promised, so the bytes
        // stayed the same from the exchange to the cleaning.
        QCOMPARE(received.rawInputSHA256, std::optional<QString>(offered.payloadSHA256));
        // The cloud knows the timeline by the exchange's name for it, in its dialect.
        QCOMPARE(received.cloudFilename, std::optional<QString>(payloadFile));

        const auto overview = MaterialsLocalXMLOverviewParser::parse(readBytes(*copy));
        const auto fromFile = MaterialsLocalXMLOverviewParser::parse(bytes);
        QVERIFY(overview.has_value() && fromFile.has_value());
        QCOMPARE(overview->dialect, fromFile->dialect);
        // The name is checked against the one known for this timeline and not against the other
        // parse, since a parser that altered names would alter both alike.
        QCOMPARE(overview->sequenceName, std::optional<QString>(plays->sequenceName));
        QCOMPARE(overview->clips, fromFile->clips);
        QCOMPARE(overview->sourceFiles, fromFile->sourceFiles);
    }

    void leavesEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("another project open") << u"another project"_s;
        QTest::newRow("no project open") << u"no project"_s;
        QTest::newRow("dismissed earlier") << u"dismissed"_s;
        QTest::newRow("busy") << u"busy"_s;
        QTest::newRow("project changed during the copy") << u"changed after copy"_s;
    }

    // All five situations end before the job is marked or imported. The import stays silent here:
    // the earlier message is neither cleared nor replaced, and the job remains on offer.
    void leavesEverythingAsItWas()
    {
        QFETCH(QString, situation);
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        workspace.setMessage(u"Kept."_s);
        QList<std::optional<QUuid>> open{fixture.projectID};
        if (situation == u"another project")
            open = {QUuid::createUuid()};
        else if (situation == u"no project")
            open = {std::nullopt};
        else if (situation == u"dismissed")
            workspace.state().dismissedIncoming.append(fixture.request);
        else if (situation == u"busy")
            workspace.setBusy(true);
        else
            open = {fixture.projectID, QUuid::createUuid()};

        fixture.accept(fixture.request, open);

        QCOMPARE(workspace.message(), std::optional<QString>(u"Kept."_s));
        // An import turned away because of other work must not reset the flag which that work has
        // set.
        QCOMPARE(workspace.busy(), situation == u"busy");
        QCOMPARE(workspace.incoming(), QList<LocalConnectorRequest>{fixture.request});
        QVERIFY(!fixture.accepted(fixture.request));
        QVERIFY(fixture.imported.isEmpty());
        QVERIFY(workspace.bindings().isEmpty());
    }

    void aTimelineTheProjectDidNotTakeStaysAccepted_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("projectStaysOpen");
        QTest::newRow("import gives false") << false << true;
        QTest::newRow("another project opened during the import") << true << false;
    }

    // When the project refuses, the job is already marked as accepted and off the offer, which is
    // why the message asks for it to be sent again. No binding is made, as the project did not
    // take the timeline.
    void aTimelineTheProjectDidNotTakeStaysAccepted()
    {
        QFETCH(bool, answer);
        QFETCH(bool, projectStaysOpen);
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        const QUuid other = QUuid::createUuid();
        // The open project is asked for before the copy, after it and after the import. In the
        // second row the third answer is another project, so a true from the import is not enough.
        fixture.accept(fixture.request,
                       {fixture.projectID, fixture.projectID, projectStaysOpen ? fixture.projectID : other},
                       answer);
        QCOMPARE(workspace.message(), std::optional<QString>(notAcceptedText));
        QVERIFY(!workspace.busy());
        QVERIFY(fixture.accepted(fixture.request));
        QVERIFY(workspace.incoming().isEmpty());
        QCOMPARE(fixture.imported.size(), 1);
        QVERIFY(workspace.bindings().isEmpty());
    }

    // A new binding replaces the one that has both the same project and the same editor; sharing
    // just one of the two is not enough.
    void replacesOnlyTheSameEditorsBinding()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        ExchangeFolder finalCut(LocalConnectorHost::finalCut);
        const LocalConnectorBinding finalCutBinding{fixture.projectID, finalCut.request(fcpxmlTimeline())};
        const LocalConnectorBinding olderPremiere{
            fixture.projectID,
            fixture.folder.request(xmemlTimeline(), u"receiveTimeline"_s, jobClock - 3600)};
        const LocalConnectorBinding otherProject{QUuid::createUuid(),
                                                 fixture.folder.request(xmemlTimeline())};
        workspace.setBindings({olderPremiere, finalCutBinding, otherProject});

        fixture.accept(fixture.request);

        // Bindings that stay keep their order and the new one goes to the end: older Premiere,
        // Final Cut, other project becomes Final Cut, other project, new Premiere.
        QCOMPARE(workspace.bindings(),
                 QList<LocalConnectorBinding>(
                     {finalCutBinding, otherProject, {fixture.projectID, fixture.request}}));
    }

    void showsWhyTheJobCouldNotBeTaken()
    {
        {
            // The editor is no longer connected.
            Fixture fixture;
            fixture.workspace->setRegistrations({});
            fixture.accept(fixture.request);
            QCOMPARE(fixture.workspace->message(),
                     std::optional<QString>(description(LocalConnectorError::wrongConnection)));
            QVERIFY(!fixture.workspace->busy());
            QVERIFY(!fixture.accepted(fixture.request));
        }
        {
            // The job on disk is no longer the one that was offered.
            Fixture fixture;
            LocalConnectorRequest offered = fixture.request;
            // The changed request is put on offer too, so that the comparison with the job's
            // record fails and not the lookup in the offer.
            offered.hostSequenceID = u"sequence-2"_s;
            fixture.workspace->setIncoming({offered});
            fixture.accept(offered);
            QCOMPARE(fixture.workspace->message(),
                     std::optional<QString>(description(LocalConnectorError::invalidRequest)));
            QVERIFY(!fixture.accepted(fixture.request));
            QCOMPARE(fixture.workspace->incoming(), QList<LocalConnectorRequest>{offered});
            QVERIFY(fixture.imported.isEmpty());
            QVERIFY(fixture.accessBalanced());
        }
        {
            // The binding cannot be written: it stays in memory and the failure is shown.
            Fixture fixture;
            const QString bindings = fixture.root.filePath(u"Connectors/bindings.json"_s);
            QVERIFY(QFile::remove(bindings));
            // A folder that is not empty now stands where the file belongs, so the list can
            // neither be written in place nor renamed over it.
            QVERIFY(QDir().mkpath(bindings + u"/blocked"_s));
            fixture.accept(fixture.request);
            QVERIFY(fixture.workspace->message().has_value());
            // The import itself succeeded, so the text must not be the one for a timeline the
            // project refused.
            QVERIFY(fixture.workspace->message() != std::optional<QString>(notAcceptedText));
            QCOMPARE(fixture.workspace->bindings().size(), 1);
            QVERIFY(!fixture.workspace->busy());
        }
    }
};

TAVLIN_TEST(ConnectorImportTest)

} // namespace connector_import_test

#include "ConnectorImportTest.moc"
