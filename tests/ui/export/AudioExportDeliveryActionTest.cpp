/*
 * Runs deliverTimeline against a simulated workspace and checks what it leaves behind: panel
 * requests, the file on disk, the message, the receipt and the active delivery identity. A test
 * arranges the editor choice, snapshot, panel answer or connector switch in a fresh DeliveryWorld
 * and then runs the coroutine in one of two ways. deliver() blocks until the end, so a run that
 * reaches the panel needs its answer set beforehand. startDelivery() hands back a suspended task,
 * which lets a test change the world before the panel's reply or the end of a connector refresh
 * resumes it; the test then waits for that task before it checks the result.
 */
#include "AudioExportStageFixture.h"

#include "support/SmallDisk.h"
#include "support/TestRegistry.h"
#include "ui/export/AudioExportDeliveryAction.h"

#include <QFile>

namespace audio_export_delivery_action_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Target = TimelineDeliveryTarget;

// A world whose workspace shows story A exported to Premiere, with A's detail loaded.
struct DeliveryWorld : AudioExportStageWorld
{
    // The chosen editor and the snapshot must name the same target, and the snapshot the same
    // story as the payload, or a delivery stops before it does anything. The mismatch test starts
    // from this matching state and breaks one part of it per row.
    DeliveryWorld()
    {
        chooseEditor(Target::premiere);
        snapshot = exportSnapshot(storyA, Target::premiere);
    }

    // Builds the path without creating the file, so a later QFile::exists tells whether the
    // delivery wrote it.
    QUrl destination(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    // Waits in a nested event loop until the delivery ends. If the run gets to the save panel
    // while panel->answer is unset, nobody is left to reply and the wait does not end.
    void deliver(Target target = Target::premiere, AudioStoryDetail story = storyDetail(storyA))
    {
        QCoro::waitFor(deliverTimeline(context(), timelinePayload(target), std::move(story)));
    }

    // Starts a delivery that waits in the save panel.
    QCoro::Task<void> startDelivery()
    {
        // A QCoro task starts running when it is called, so on return the delivery has already
        // claimed the slot and stopped at its first real wait. With the connector switch on and a
        // refresh in progress, that wait is the refresh and not the panel.
        return deliverTimeline(context(), timelinePayload(Target::premiere), storyDetail(storyA));
    }
};

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. The QFETCH names and
// types must therefore match the columns added there.
class AudioExportDeliveryActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The numbers select the case in the test's switch, and their parity also selects the route,
    // so renumbering a row changes what it covers.
    void nothingHappensWithoutAMatchingExport_data()
    {
        QTest::addColumn<int>("mismatch");
        QTest::newRow("editor chosen for another project") << 0;
        QTest::newRow("no editor chosen") << 1;
        QTest::newRow("another story") << 2;
        QTest::newRow("another audio file") << 3;
        QTest::newRow("payload for another editor") << 4;
        QTest::newRow("workspace describes no export") << 5;
    }
    void nothingHappensWithoutAMatchingExport()
    {
        QFETCH(int, mismatch);
        DeliveryWorld world;
        // The answer is ready in advance so that a delivery which wrongly got past the checks
        // would finish and show up in the requests, where an unanswered panel would hang the test.
        world.panel->answer = world.destination(u"cut.xml"_s);
        AudioStoryDetail story = storyDetail(storyA);
        Target target = Target::premiere;
        switch (mismatch) {
        case 0:
            world.state.setExportDestinationSelectionProjectID(otherProject);
            break;
        case 1:
            world.state.setExportDestinationSelection(
                AudioExportDestinationSelection::requiresExplicitSelection());
            break;
        case 2:
            story.id = storyB;
            break;
        case 3:
            story.fileID = exportXML;
            break;
        case 4:
            // Only the payload changes: the chosen editor and the snapshot both stay at Premiere.
            target = Target::resolve;
            break;
        case 5:
            world.snapshot.exportCapabilityTarget.reset();
            break;
        }
        // Rows 1, 3 and 5 go to the connector and rows 0, 2 and 4 to a file, so both routes meet
        // mismatches without doubling the table.
        world.state.setSendsExportToConnector(mismatch % 2 == 1);
        world.deliver(target, story);

        // A mismatch is dropped silently. The message check matters for the connector rows: no
        // source XML is prepared here, so a send that got past the match would leave the
        // missing-XML message.
        QVERIFY(world.panel->requests.isEmpty());
        QVERIFY(!world.presentation.deliveryMessage());
        QCOMPARE(world.window.connectorPresentations, 0);
    }

    void savesOpensAndRecordsTheDelivery_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << true << u"en"_s << u"Saved and opened in Adobe Premiere Pro."_s;
        QTest::newRow("opened, Russian")
            << true << u"ru"_s << u"Таймлайн сохранён и открыт в Adobe Premiere Pro."_s;
        QTest::newRow("editor did not open")
            << false << u"en"_s
            << u"Saved Adobe Premiere Pro timeline. Open it from the selected location."_s;
    }
    void savesOpensAndRecordsTheDelivery()
    {
        QFETCH(bool, opens);
        QFETCH(QString, locale);
        QFETCH(QString, message);
        DeliveryWorld world;
        world.settings.setLocale(locale == u"ru" ? TavlinPresentationLocale::ru
                                                 : TavlinPresentationLocale::en);
        // The opener's result decides between the two outcomes below; the file has to be written
        // in either case.
        world.opener->opens = opens;
        const QUrl file = world.destination(u"cut.xml"_s);
        world.panel->answer = file;
        world.deliver();

        QCOMPARE(world.panel->requests.size(), 1);
        QCOMPARE(world.panel->requests.first().second, Target::premiere);
        // The panel starts in the open project's own folders.
        QCOMPARE(world.panel->projects, QList<std::optional<QUuid>>{exportProject});
        QFile written(file.toLocalFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The payload must reach the disk byte for byte.
        QCOMPARE(written.readAll(), xmemlTimelineDocument());
        // The opener is asked once even in the row where it reports failure.
        QCOMPARE(world.opener->opened.size(), 1);
        QCOMPARE(world.presentation.deliveryMessage(), std::optional(message));
        // An editor that does not open still yields a receipt, with the outcome saved, because the
        // file exists. The locale changes the message but not the receipt.
        const AudioWorkspaceDeliveryReceipt receipt{exportProject, exportAudio, storyA, Target::premiere,
                                                    opens ? TimelineDeliveryOutcome::savedAndOpened
                                                          : TimelineDeliveryOutcome::saved,
                                                    std::nullopt};
        QCOMPARE(world.presentation.deliveryReceipt(), std::optional(receipt));
        QVERIFY(!world.presentation.activeDeliveryIdentity());
    }

    void aFailedWriteReplacesTheEarlierReceipt()
    {
        DeliveryWorld world;
        world.panel->answer = world.destination(u"first.xml"_s);
        world.deliver();
        // Proves there is a receipt to lose; without this check the last line of the test could
        // pass for the wrong reason.
        QVERIFY(world.presentation.deliveryReceipt());

        // Not the target's extension: the write refuses it.
        world.panel->answer = world.destination(u"second.fcpxml"_s);
        world.deliver();
        QCOMPARE(world.presentation.deliveryMessage(),
                 std::optional(u"Couldn’t save the Adobe Premiere Pro timeline."_s));
        QVERIFY(!world.presentation.deliveryReceipt());
    }

    // A save that fails for want of space says so, in both languages.
    void aFullDiskNamesItself_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("en")
            << u"en"_s
            << u"Couldn’t save the Adobe Premiere Pro timeline: the disk is full. Free up some "
               "space and try again."_s;
        QTest::newRow("ru") << u"ru"_s
                            << u"Не удалось сохранить таймлайн для Adobe Premiere Pro: на диске нет места. "
                               "Освободите место и повторите попытку."_s;
    }
    void aFullDiskNamesItself()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        // The disk has to be full before the delivery starts, so that the write itself runs out of
        // space.
        QVERIFY(disk.fill());
        DeliveryWorld world;
        world.settings.setLocale(locale == u"ru" ? TavlinPresentationLocale::ru
                                                 : TavlinPresentationLocale::en);
        world.panel->answer = QUrl::fromLocalFile(disk.filePath(u"cut.xml"_s));
        world.deliver();
        QCOMPARE(world.presentation.deliveryMessage(), std::optional(message));
        QVERIFY(!world.presentation.deliveryReceipt());
        // The failed save must not leave an empty or partial file under the chosen name.
        QVERIFY(!QFile::exists(disk.filePath(u"cut.xml"_s)));
    }

    void aCancelledPanelFreesTheSlotAndKeepsTheLastResult()
    {
        DeliveryWorld world;
        // Seeds a message so that the test can tell "left alone" from "cleared".
        world.presentation.recordDelivery(u"Earlier"_s, std::nullopt);
        // An empty URL inside a set answer means the user cancelled. An answer that is not set at
        // all would leave the delivery waiting, as startDelivery() relies on.
        world.panel->answer = std::optional<QUrl>();
        world.deliver();
        QVERIFY(!world.presentation.activeDeliveryIdentity());
        QCOMPARE(world.presentation.deliveryMessage(), std::optional(u"Earlier"_s));
    }

    void oneFileDeliveryAtATime()
    {
        DeliveryWorld world;
        auto first = world.startDelivery();
        QVERIFY(world.presentation.activeDeliveryIdentity());
        // The second delivery finds the slot taken and returns without asking the panel, which is
        // why this wait ends although no answer is set. The request count stays at 1.
        world.deliver();
        QCOMPARE(world.panel->requests.size(), 1);

        const QUrl file = world.destination(u"cut.xml"_s);
        world.panel->reply(file);
        // The first delivery must still complete normally: the one turned away may not release or
        // overwrite its slot.
        QCoro::waitFor(std::move(first));
        QVERIFY(QFile::exists(file.toLocalFile()));
    }

    void aChoiceChangedWhileThePanelIsOpenWritesNothing()
    {
        DeliveryWorld world;
        auto delivery = world.startDelivery();
        // Story, editor and snapshot are untouched here, so checking those again would let the
        // write through. The cleared status is what has to stop it.
        world.presentation.selectExportBuffer(1.0); // clears the delivery status
        const QUrl file = world.destination(u"cut.xml"_s);
        world.panel->reply(file);
        QCoro::waitFor(std::move(delivery));
        QVERIFY(!QFile::exists(file.toLocalFile()));
        QVERIFY(!world.presentation.deliveryMessage());
    }

    // A delivery dropped because the workspace moved on must not keep the delivery slot, or every
    // later save stays disabled.
    void aStaleDeliveryGivesTheSlotBack()
    {
        DeliveryWorld world;
        auto delivery = world.startDelivery();
        // Changed after the delivery took its first look, so the stop depends on the snapshot
        // being read again once the panel has answered.
        world.snapshot.selectedStoryID = storyB;
        const QUrl file = world.destination(u"cut.xml"_s);
        world.panel->reply(file);
        QCoro::waitFor(std::move(delivery));
        QVERIFY(!QFile::exists(file.toLocalFile()));
        QVERIFY(!world.presentation.activeDeliveryIdentity());
        QVERIFY(!world.presentation.deliveryMessage());
    }

    void theConnectorNeedsThePreparedSourceXML()
    {
        DeliveryWorld world;
        world.settings.setLocale(TavlinPresentationLocale::ru);
        world.state.setSendsExportToConnector(true);
        world.deliver();
        // The argument true goes with the Russian locale set above. No prepared hash is set, and
        // the send reports that instead of falling back to the save panel.
        QCOMPARE(world.presentation.deliveryMessage(), std::optional(connectorSourceXMLMissingText(true)));
        QVERIFY(!world.presentation.deliveryReceipt());
        QCOMPARE(world.window.connectorPresentations, 0);
        QVERIFY(world.panel->requests.isEmpty());
    }

    void aConnectorSendOpensTheSheetWhileStillCurrent_data()
    {
        QTest::addColumn<bool>("storyChanges");
        QTest::newRow("current") << false;
        QTest::newRow("story changed meanwhile") << true;
    }
    void aConnectorSendOpensTheSheetWhileStillCurrent()
    {
        QFETCH(bool, storyChanges);
        DeliveryWorld world;
        world.state.setSendsExportToConnector(true);
        // A value here is what lets the send past the missing-XML check.
        world.model.preparedSHA256 = u"abc"_s;
        // The send first waits for the refresh to end.
        world.connectors.setRefreshInProgress(true);
        auto delivery = world.startDelivery();
        // Changes the story while the send is held by the refresh, so the send has to look at the
        // snapshot again before it opens the sheet.
        if (storyChanges)
            world.snapshot.selectedStoryID = storyB;
        world.connectors.setRefreshInProgress(false);
        QCoro::waitFor(std::move(delivery));

        QCOMPARE(world.window.connectorPresentations, storyChanges ? 0 : 1);
        // No editor job filled this project, so a current send ends with the workspace's refusal.
        QCOMPARE(world.connectors.message().has_value(), !storyChanges);
        // Both rows must end with the connectors idle and the slot free, whether the send was
        // refused or dropped.
        QVERIFY(!world.connectors.busy());
        QVERIFY(!world.presentation.deliveryMessage());
        QVERIFY(!world.presentation.activeDeliveryIdentity());
    }

    // A send that outlives the window asks nothing more of it: no snapshot, no sheet.
    void aConnectorSendOutlivingTheWindowLeavesItAlone()
    {
        DeliveryWorld world;
        world.state.setSendsExportToConnector(true);
        world.model.preparedSHA256 = u"abc"_s;
        auto windowLifetime = std::make_unique<QObject>();
        AudioExportStageContext context = world.context();
        context.windowLifetime = windowLifetime.get();
        world.connectors.setRefreshInProgress(true);
        auto delivery = deliverTimeline(context, timelinePayload(Target::premiere), storyDetail(storyA));
        // Ends the window while the send is suspended. The story still matches, so the ended
        // lifetime is the one reason left for the send to stop.
        windowLifetime.reset();
        world.connectors.setRefreshInProgress(false);
        QCoro::waitFor(std::move(delivery));

        QCOMPARE(world.window.connectorPresentations, 0);
        QVERIFY(!world.connectors.message().has_value());
        QVERIFY(!world.connectors.busy());
    }
};

TAVLIN_TEST(AudioExportDeliveryActionTest)

} // namespace audio_export_delivery_action_test

#include "AudioExportDeliveryActionTest.moc"
