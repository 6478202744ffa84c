/*
 * Drives the panel's controller against an exchange folder on disk and checks status texts,
 * enabled controls and the files that result. The Panel helper joins a fixture exchange to a
 * controller: connect() starts a connection and waits for its first listing, and settle() runs the
 * event loop until the controller is idle. Operations finish asynchronously, so a check placed
 * straight after a call sees the progress state, and one placed after settle() sees the outcome.
 * Tests that need a particular overlap replace one operation with a slower one before connecting.
 */
#include "extension/TavlinFinalCutViewController.h"
#include "FinalCutExchangeFixture.h"
#include "extension/FinalCutDropView.h"
#include "extension/FinalCutPanelTexts.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QMimeData>
#include <QTest>
#include <QThread>

namespace tavlin_final_cut_view_controller_test {

using namespace std::chrono_literals;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

using Texts = FinalCutPanelTexts;

namespace {

QString en(const FinalCutTextPair &pair)
{
    return pair.english.toString();
}

QString ru(const FinalCutTextPair &pair)
{
    return pair.russian.toString();
}

// Without a container the panel can only connect once it is reinstalled, unless the build has no team
// identifier at all: then it says that is what is missing.
const FinalCutTextPair &noContainerText()
{
    return tavlin::BuildInfo::teamIdentifier.empty() ? Texts::noTeamIdentifier : Texts::reinstall;
}

std::int64_t now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The published language record. It names an exchange instance, and the panel follows it when that
// is the instance it is connected to.
QByteArray uiJSON(const QString &instanceID, const QByteArray &locale)
{
    return "{\"protocolVersion\":1,\"instanceID\":\"" + instanceID.toUtf8() + "\",\"locale\":\"" + locale +
           "\"}";
}

// A panel over a freshly set-up exchange, in English.
struct Panel
{
    // The provider captures this, so a Panel has to stay where it was built; a copy's controller
    // would still ask the first one for its container.
    explicit Panel(QStringList languages = {QStringLiteral("en-US")}) : controller(languages)
    {
        controller.setContainerProvider([this] { return container.container(); });
    }

    // Connects and waits for the first listing.
    bool connect()
    {
        controller.connectAutomatically();
        // A failed attempt leaves the controller idle too, so the end of the wait proves nothing
        // by itself; isConnected() tells the two outcomes apart.
        return QTest::qWaitFor([this] { return !controller.isBusy(); }) && controller.isConnected();
    }
    bool settle()
    {
        // Returns true at once when nothing is running, and false if the controller is still busy
        // when qWaitFor's default timeout ends. Waiting this way keeps events flowing, which a
        // plain sleep would not.
        return QTest::qWaitFor([this] { return !controller.isBusy(); });
    }

    // A project sent under the current connection, as the panel itself sends one.
    FinalCutJob sentProject() const
    {
        // Goes through a separately opened exchange, so the controller's status and busy state do
        // not change. The project is dated 600 seconds back to lie before its answers: a timeline
        // returned with age 120 comes 480 seconds after it.
        return *FinalCutExchange::open(container.container())->send(projectXML(), now() - 600);
    }

    // The main application returns a timeline for `source`.
    FinalCutJob returnTimeline(const FinalCutJob &source, const QByteArray &payload,
                               std::int64_t age = 60) const
    {
        // The job's record and the file on disk are made from the same payload. A smaller age
        // means a newer job, which the listing puts first.
        const FinalCutJob job = container.returnedJob(source, payload, now() - age);
        container.writeJob(job, payload);
        return job;
    }

    // Each listing takes a fifth of a second, so that what is asked meanwhile can be seen.
    void slowListing()
    {
        auto operations = FinalCutPanelOperations::live();
        // The init-capture copies the original function before the assignment replaces it. Calling
        // operations.list from inside the lambda instead would not reach a separate original.
        operations.list = [list = operations.list](FinalCutExchange exchange) {
            QThread::msleep(200);
            return list(exchange);
        };
        controller.setOperations(operations);
    }

    QStringList jobFolders() const { return entriesOf(container.exchangePath(QStringLiteral("jobs"))); }

    // Declared before the controller, so it is built first and destroyed last: the controller's
    // provider reads it.
    ExchangeContainer container;
    TavlinFinalCutViewController controller;
};

} // namespace

class TavlinFinalCutViewControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsDisconnectedInTheUsersLanguage_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("russian");
        QTest::newRow("Russian") << QStringList{QStringLiteral("ru-RU"), QStringLiteral("en-US")} << true;
        QTest::newRow("Russian of another region") << QStringList{QStringLiteral("ru-UA")} << true;
        // The first language decides: Russian in second place does not count, and an empty list
        // falls back to English.
        QTest::newRow("English first")
            << QStringList{QStringLiteral("en-US"), QStringLiteral("ru-RU")} << false;
        QTest::newRow("none") << QStringList{} << false;
    }

    void startsDisconnectedInTheUsersLanguage()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, russian);
        // Built without a container provider and with no connection attempted, so these are the
        // controller's initial values.
        TavlinFinalCutViewController panel(languages);
        const auto text = [&](const FinalCutTextPair &pair) { return russian ? ru(pair) : en(pair); };
        QCOMPARE(panel.isRussian(), russian);
        QCOMPARE(panel.intro(), text(Texts::intro));
        QCOMPARE(panel.reconnectTitle(), text(Texts::reconnect));
        QCOMPARE(panel.dropCaption(), text(Texts::dropCaption));
        QCOMPARE(panel.returnCaption(), text(Texts::returnPlaceholder));
        QCOMPARE(panel.title(), QStringLiteral("Tavlin · Final Cut Pro"));
        QCOMPARE(panel.status(), QString());
        QVERIFY(panel.reconnectEnabled());
        QVERIFY(!panel.refreshEnabled());
        QVERIFY(!panel.jobsMenuEnabled());
        QVERIFY(!panel.prepareEnabled());
        QVERIFY(!panel.acceptsDrop());
    }

    void failedConnectionsSayWhatToDo_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("status");
        QTest::newRow("no container") << "none" << en(noContainerText());
        QTest::newRow("no exchange folder") << "no folder" << en(Texts::reconnectHint);
        // {id} becomes the real instance identifier, so in this row the host is the one thing that
        // differs from a valid record. The rows also separate two outcomes: a wrong host or broken
        // JSON asks for a reconnect, while an additional key or an empty record is reported as
        // unverified.
        QTest::newRow("another host")
            << R"({"protocolVersion":1,"instanceID":"{id}","host":"premiere"})" << en(Texts::reconnectHint);
        QTest::newRow("not JSON") << "{" << en(Texts::reconnectHint);
        QTest::newRow("extra key") << R"({"protocolVersion":1,"instanceID":"{id}","host":"finalCut","x":1})"
                                   << en(Texts::unverified);
        QTest::newRow("empty record") << "" << en(Texts::unverified);
    }

    void failedConnectionsSayWhatToDo()
    {
        QFETCH(QString, setup);
        QFETCH(QString, status);
        Panel panel;
        // Two values of setup are commands; anything else is the literal content of
        // connection.json. The empty string therefore takes the last branch and writes an empty
        // record.
        if (setup == QLatin1StringView("none"))
            panel.controller.setContainerProvider([] { return std::nullopt; });
        else if (setup == QLatin1StringView("no folder"))
            QVERIFY(QDir(panel.container.exchangePath()).removeRecursively());
        else
            QVERIFY(writeBytes(
                panel.container.exchangePath(QStringLiteral("connection.json")),
                QString(setup).replace(QStringLiteral("{id}"), panel.container.instanceID).toUtf8()));

        panel.controller.connectAutomatically();
        // Read without waiting: these failures are reported before connectAutomatically() returns,
        // and they leave reconnecting possible.
        QCOMPARE(panel.controller.status(), status);
        QVERIFY(!panel.controller.isConnected());
        QVERIFY(!panel.controller.isBusy());
        QVERIFY(panel.controller.reconnectEnabled());
        QVERIFY(!panel.controller.refreshEnabled());
        QVERIFY(!panel.controller.acceptsDrop());
    }

    void connectsAnswersTheChallengeAndLists()
    {
        Panel panel;
        // The challenge lies in the exchange before the panel connects and expires 30 seconds
        // ahead, well after the listing should end. The heartbeat file checked at the end is the
        // panel's answer on disk.
        panel.container.writeChallenge(newLowercaseUUID(), now() + 30);
        panel.controller.connectAutomatically();
        // No events have run since the call, so this is the state during the first listing: busy,
        // with both reconnecting and drops turned off.
        QCOMPARE(panel.controller.status(), en(Texts::checkingResults));
        QVERIFY(panel.controller.isBusy());
        QVERIFY(!panel.controller.reconnectEnabled());
        QVERIFY(!panel.controller.acceptsDrop());

        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::listed));
        // With no jobs the titles still hold one entry, a placeholder. Code that counts titles to
        // learn whether there are jobs would be wrong, and the menu is disabled for the same
        // reason.
        QCOMPARE(panel.controller.jobTitles(), QStringList{en(Texts::noResults)});
        QVERIFY(!panel.controller.prepareEnabled());
        QVERIFY(!panel.controller.jobsMenuEnabled());
        QVERIFY(panel.controller.refreshEnabled());
        QVERIFY(panel.controller.acceptsDrop());
        QVERIFY(QFileInfo::exists(panel.container.exchangePath(QStringLiteral("heartbeat.json"))));
    }

    void aDroppedProjectBecomesAJobOnDisk()
    {
        Panel panel;
        FinalCutDropView target;
        panel.controller.connectDropTarget(target);
        QVERIFY(panel.connect());
        // The view has its own flag, copied here by hand because no QML is loaded to connect the
        // two.
        target.setAcceptsDrop(panel.controller.acceptsDrop());
        const QByteArray project = projectXML();
        QMimeData drag;
        // The drag offers two flavours with different bytes: the versioned one has the project,
        // the plain one a stub. The payload compared below equals the project, which shows that
        // the versioned flavour wins.
        drag.setData(QStringLiteral("com.apple.finalcutpro.xml.v1-10"), project);
        drag.setData(QStringLiteral("com.apple.finalcutpro.xml"), "<fcpxml/>");
        QVERIFY(target.performDrop(drag));
        QCOMPARE(panel.controller.status(), en(Texts::saving));
        QVERIFY(!panel.controller.acceptsDrop());
        QVERIFY(!panel.controller.receiveDroppedProject(project)); // one operation at a time

        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::sent));
        QVERIFY(panel.controller.isConnected());
        const QStringList jobs = panel.jobFolders();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(readBytes(panel.container.jobPath(jobs.first(), QStringLiteral("payload.fcpxml"))), project);
        // The request in the shared job folder and the panel's private source record have to be
        // the same bytes.
        QCOMPARE(readBytes(panel.container.jobPath(jobs.first(), QStringLiteral("request.json"))),
                 readBytes(panel.container.privatePath(jobs.first() + QStringLiteral(".source.json"))));
    }

    void aDropThatIsNotOneProjectIsRefused()
    {
        Panel panel;
        QVERIFY(panel.connect());
        // True here means the drop was taken, not that it is valid. The content is judged by the
        // operation that follows, so the refusal appears as a status after settling, with no job
        // folder written and the connection kept.
        QVERIFY(panel.controller.receiveDroppedProject("<fcpxml version=\"1.11\"><resources/></fcpxml>"));
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::oneProject));
        QVERIFY(panel.controller.isConnected());
        QVERIFY(panel.jobFolders().isEmpty());
    }

    void preparesAReturnedTimelineForDragging()
    {
        Panel panel;
        QVERIFY(panel.connect());
        const FinalCutJob sent = panel.sentProject();
        const QByteArray returned = projectXML("Story");
        const FinalCutJob first = panel.returnTimeline(sent, returned, 120);
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        // The returned timeline is listed, while the project sent from here is not, although both
        // were written to the exchange.
        QCOMPARE(panel.controller.jobs(), QList<FinalCutJob>{first});
        QCOMPARE(panel.controller.jobTitles().size(), 1);
        QVERIFY(panel.controller.jobTitles().first() != en(Texts::noResults));
        QVERIFY(panel.controller.prepareEnabled());

        // Preparing works on the job the refresh left selected; selectJob() has not been called.
        // Besides loading the payload it leaves a receipt in the job's folder.
        panel.controller.prepareReturn();
        QCOMPARE(panel.controller.status(), en(Texts::checkingResult));
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::ready));
        QCOMPARE(panel.controller.returnPayload(), returned);
        QCOMPARE(panel.controller.returnCaption(), en(Texts::dragCaption));
        QVERIFY(QFileInfo::exists(panel.container.jobPath(first.jobID, QStringLiteral("receipt.json"))));

        // The same listing leaves the prepared timeline; a newer job keeps the choice on its job.
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.returnPayload(), returned);
        const FinalCutJob second = panel.returnTimeline(sent, projectXML("Newer"), 30);
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.jobs(), (QList<FinalCutJob>{second, first}));
        // The newer job (30 seconds old against 120) takes index 0 and pushes the chosen one from
        // 0 to 1. The choice follows the job and not its position, which is why the prepared
        // payload survives.
        QCOMPARE(panel.controller.selectedIndex(), 1);
        QCOMPARE(panel.controller.returnPayload(), returned);

        // Another choice has to be prepared again.
        panel.controller.selectJob(0);
        QVERIFY(panel.controller.returnPayload().isEmpty());

        // The chosen job vanished: the menu is rebuilt and nothing stays prepared.
        panel.controller.prepareReturn();
        QVERIFY(panel.settle());
        QVERIFY(!panel.controller.returnPayload().isEmpty());
        QVERIFY(QDir(panel.container.jobPath(second.jobID)).removeRecursively());
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.jobs(), QList<FinalCutJob>{first});
        // The first job is still listed and was prepared earlier, yet its payload does not come
        // back: it has to be prepared again.
        QVERIFY(panel.controller.returnPayload().isEmpty());
    }

    void aTimelineForAnUnknownProjectIsRefused()
    {
        Panel panel;
        QVERIFY(panel.connect());
        // Answers a project this panel sent, but not with the bytes it sent.
        FinalCutJob foreign = panel.sentProject();
        // The job identifier still matches a project that was sent, but the digest belongs to
        // other bytes. Listing lets the job through; the mismatch comes to light when it is
        // prepared, and that refusal does not end the connection.
        foreign.payloadSHA256 = payloadDigest("another project");
        panel.returnTimeline(foreign, projectXML("Story"));
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        panel.controller.prepareReturn();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::sourceMissing));
        QVERIFY(panel.controller.returnPayload().isEmpty());
        QVERIFY(panel.controller.isConnected());
    }

    void aRenewedExchangeEndsTheConnection()
    {
        Panel panel;
        QVERIFY(panel.connect());
        panel.returnTimeline(panel.sentProject(), projectXML("Story"));
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        const QStringList titles = panel.controller.jobTitles();
        QCOMPARE(titles.size(), 1);

        // The exchange now has another instance identifier than the one the panel connected to.
        // The next refresh notices this and ends the connection rather than listing under the new
        // instance.
        panel.container.renewInstance();
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::reconnectHint));
        QVERIFY(!panel.controller.isConnected());
        QCOMPARE(panel.controller.jobTitles(), titles); // kept, disabled
        QVERIFY(!panel.controller.jobsMenuEnabled());
        QVERIFY(!panel.controller.prepareEnabled());
        QVERIFY(!panel.controller.acceptsDrop());

        // The job belongs to the earlier exchange; the new one has none.
        QVERIFY(panel.connect());
        QCOMPARE(panel.controller.status(), en(Texts::listed));
        QCOMPARE(panel.controller.jobTitles(), QStringList{en(Texts::noResults)});
    }

    void followsThePublishedLanguage()
    {
        Panel panel;
        QVERIFY(panel.connect());
        const QString uiPath = panel.container.exchangePath(QStringLiteral("ui.json"));
        QVERIFY(writeBytes(uiPath, uiJSON(panel.container.instanceID, "ru")));
        // Reads the record and translates what is already on display, including the status of the
        // finished listing and the placeholder title. No new listing is needed, so the checks
        // follow without a wait.
        panel.controller.applyPresentationLocale();
        QVERIFY(panel.controller.isRussian());
        QCOMPARE(panel.controller.status(), ru(Texts::listed));
        QCOMPARE(panel.controller.reconnectTitle(), ru(Texts::reconnect));
        QCOMPARE(panel.controller.refreshTitle(), ru(Texts::refresh));
        QCOMPARE(panel.controller.prepareTitle(), ru(Texts::prepare));
        QCOMPARE(panel.controller.dropCaption(), ru(Texts::dropCaption));
        QCOMPARE(panel.controller.jobTitles(), QStringList{ru(Texts::noResults)});
        QCOMPARE(panel.controller.title(), QStringLiteral("Tavlin · Final Cut Pro"));

        // A refresh reads the language first, so its progress text is already Russian.
        panel.controller.refreshNow();
        QCOMPARE(panel.controller.status(), ru(Texts::checkingResults));
        QVERIFY(panel.settle());

        QVERIFY(writeBytes(uiPath, uiJSON(panel.container.instanceID, "en")));
        panel.controller.applyPresentationLocale();
        QVERIFY(!panel.controller.isRussian());
        QCOMPARE(panel.controller.status(), en(Texts::listed));
        QCOMPARE(panel.controller.reconnectTitle(), en(Texts::reconnect));
        QCOMPARE(panel.controller.jobTitles(), QStringList{en(Texts::noResults)});

        // A record of an earlier connection changes nothing.
        QVERIFY(writeBytes(uiPath, uiJSON(newLowercaseUUID(), "ru")));
        panel.controller.applyPresentationLocale();
        QVERIFY(!panel.controller.isRussian());
    }

    void aResultAfterHidingIsDropped()
    {
        Panel panel;
        auto operations = FinalCutPanelOperations::live();
        // The delay leaves time to hide the panel while the send is still under way. As in
        // slowListing(), the original function is captured by copy.
        operations.send = [send = operations.send](FinalCutExchange exchange, QByteArray payload) {
            QThread::msleep(300);
            return send(exchange, payload);
        };
        panel.controller.setOperations(operations);
        QVERIFY(panel.connect());
        QVERIFY(panel.controller.receiveDroppedProject(projectXML()));
        // Hiding makes the panel idle and disconnected at once, without waiting for the send,
        // which still runs to its end and writes the job folder.
        panel.controller.viewDidDisappear();
        QVERIFY(!panel.controller.isBusy());
        QVERIFY(!panel.controller.isConnected());
        QVERIFY(QTest::qWaitFor([&] { return panel.jobFolders().size() == 1; }));
        // The folder appears before the result could be delivered, so 100 ms more of event
        // processing gives a late result its chance. The status staying at "saving" shows that it
        // was dropped.
        QTest::qWait(100);
        QCOMPARE(panel.controller.status(), en(Texts::saving));
        QVERIFY(!panel.controller.isBusy());
    }

    void refreshWaitsForASilentListing()
    {
        Panel panel;
        panel.slowListing();
        QVERIFY(panel.connect());
        // The argument makes the listing silent: the controller is busy, but status and controls
        // stay as they were. isBusy() is therefore not the same as what the user sees.
        panel.controller.refresh(true);
        QVERIFY(panel.controller.isBusy());
        // Asked for during the silent listing, this neither shows the checking text nor disables
        // refreshing.
        panel.controller.refreshNow();
        QCOMPARE(panel.controller.status(), en(Texts::listed));
        QVERIFY(panel.controller.refreshEnabled()); // the silent listing leaves the controls
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::listed));
    }

    // The polling lists unseen every few seconds; a project dropped or a result asked for in that
    // moment is taken, shown as under way, and started once the listing ends, never refused while
    // the panel looks ready.
    void whatTheUserAsksDuringASilentListingWaitsForIt()
    {
        Panel panel;
        panel.slowListing();
        QVERIFY(panel.connect());
        const FinalCutJob sent = panel.sentProject();
        const QByteArray returned = projectXML("Story");
        panel.returnTimeline(sent, returned);
        panel.controller.refreshNow();
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.jobs().size(), 1);
        // Folders already exist for the job sent above, so later checks compare with this count
        // instead of a fixed number.
        const qsizetype folders = panel.jobFolders().size();

        panel.controller.refresh(true);
        QVERIFY(panel.controller.acceptsDrop()); // the silent listing leaves the controls
        QVERIFY(panel.controller.receiveDroppedProject(projectXML("Dropped")));
        QCOMPARE(panel.controller.status(), en(Texts::saving));
        QVERIFY(!panel.controller.acceptsDrop());
        // A second drop while the first waits is refused, as during any sending.
        QVERIFY(!panel.controller.receiveDroppedProject(projectXML("Again")));
        // This wait has to span the rest of the listing and the send queued behind it. If the
        // controller became idle between the two, settle() could return early with the status
        // still at "saving".
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::sent));
        QCOMPARE(panel.jobFolders().size(), folders + 1);

        panel.controller.refresh(true);
        // Queued in the same way: the progress text appears at once, and the payload is there
        // after both steps have ended.
        panel.controller.prepareReturn();
        QCOMPARE(panel.controller.status(), en(Texts::checkingResult));
        QVERIFY(panel.settle());
        QCOMPARE(panel.controller.status(), en(Texts::ready));
        QCOMPARE(panel.controller.returnPayload(), returned);

        // Hidden before the listing ends, the panel still sends the project it took.
        panel.controller.refresh(true);
        QVERIFY(panel.controller.receiveDroppedProject(projectXML("Hidden")));
        panel.controller.viewDidDisappear();
        QVERIFY(!panel.controller.isBusy());
        // Two more than at the start: "Dropped" and "Hidden". "Again" was refused and left no
        // folder. The wait watches the disk because the hidden panel already reports itself idle.
        QVERIFY(QTest::qWaitFor([&] { return panel.jobFolders().size() == folders + 2; }));
    }

    void pollingConnectsOnceTheExchangeAppears()
    {
        Panel panel;
        bool available = false;
        // The provider reads the flag at each call, so setting it later makes the same panel find
        // the container at its next attempt.
        panel.controller.setContainerProvider([&]() -> std::optional<QUrl> {
            return available ? std::optional(panel.container.container()) : std::nullopt;
        });
        // Set before the view appears, so that polling starts with the short interval and the test
        // does not wait seconds for an attempt.
        panel.controller.setPollingInterval(20ms);
        panel.controller.viewDidAppear();
        QVERIFY(panel.controller.isPolling());
        // Appearing tries to connect immediately, before the first polling tick, so the failure
        // text is already there.
        QCOMPARE(panel.controller.status(), en(noContainerText()));
        available = true;
        QTRY_COMPARE(panel.controller.status(), en(Texts::listed));
        QVERIFY(panel.controller.isConnected());

        panel.controller.viewDidDisappear();
        QVERIFY(!panel.controller.isPolling());
        QVERIFY(!panel.controller.isConnected());
        // Three intervals of 20 ms: a timer still running would have had time to reconnect, since
        // the container is available by now.
        QTest::qWait(60);
        QVERIFY(!panel.controller.isConnected());
    }
};

TAVLIN_TEST(TavlinFinalCutViewControllerTest)

} // namespace tavlin_final_cut_view_controller_test

#include "TavlinFinalCutViewControllerTest.moc"
