/*
 * Checks the two ways a problem report leaves the app: as a mail link, and as a saved file
 * followed by a support chat. The tests swap the outside world for stubs: PanelStub holds a save
 * panel open until answered, and Recorder logs writes and opened addresses and decides whether
 * they succeed. A save test follows a fixed order: start prepare, answer the panel, wait for the
 * task, then inspect the handoff's state. Files on disk are read back through small helpers, so
 * their content and permission bits are checked directly. The moc include at the end is needed
 * because classes with Q_OBJECT are defined in this source file.
 */
#include "content/DesktopProblemReport.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "ui/settings/DesktopDiagnosticTelegramHandoff.h"
#include "ui/settings/DesktopProblemReportMail.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/stat.h>

namespace problem_report_delivery_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Handoff = DesktopDiagnosticTelegramHandoff;

// A save panel that stays open until the test answers it.
class PanelStub : public QObject
{
    Q_OBJECT

public:
    // Counts how often a panel was asked for, which shows whether a second request reused or
    // duplicated the first.
    int opened = 0;
    std::optional<QUrl> answer;

    // The returned lambda is not a coroutine itself; it hands over the task of a static coroutine,
    // whose pointer parameter is kept in the coroutine frame. The panel must outlive both the
    // operation and any task still waiting.
    Handoff::ChooseDestination operation()
    {
        return [this] { return waitForAnswer(this); };
    }

    // Call this only after the operation has started waiting, since a signal emitted earlier is
    // lost and the task would stay suspended. The answer is stored before the signal because the
    // resumed coroutine reads it from the panel. A null answer stands for a cancelled panel.
    void respond(std::optional<QUrl> chosen)
    {
        answer = std::move(chosen);
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();

private:
    static QCoro::Task<std::optional<QUrl>> waitForAnswer(PanelStub *panel)
    {
        ++panel->opened;
        co_await qCoro(panel, &PanelStub::answered);
        co_return panel->answer;
    }
};

namespace {

// Takes no varying input, so two calls can be compared: one manifest goes into the handoff, and
// the encoding of another must equal the bytes found on disk.
DesktopProblemReportManifest sampleManifest()
{
    return makeProblemReportManifest(
        u"1.4.0"_s, u"Export froze"_s,
        {{TimelineDeliveryTarget::resolve, DesktopEditorConnectorStatus::unknown()}},
        {DesktopProblemDiagnosticEvent::settingsOpened}, {}, std::nullopt, std::nullopt, false);
}

// The lambdas capture this object, so a recorder is declared before the handoff that uses it and
// is destroyed after it. The two flags are read at call time, so a test can flip them between
// steps without building a new handoff.
struct Recorder
{
    QList<std::pair<QByteArray, QUrl>> writes;
    QList<QUrl> opened;
    bool writeSucceeds = true;
    bool openSucceeds = true;

    Handoff::Write write()
    {
        return [this](const QByteArray &bytes, const QUrl &url) {
            // Recorded before the result is returned, so a failing write still counts as an
            // attempt.
            writes.append({bytes, url});
            return writeSucceeds;
        };
    }
    Handoff::OpenURL open()
    {
        return [this](const QUrl &url) {
            opened.append(url);
            return openSucceeds;
        };
    }
};

std::uint32_t permissionBits(const QString &path)
{
    struct stat info
    {
    };
    // lstat describes a symbolic link itself instead of following it. A missing path gives 0,
    // which cannot match the expected 0600.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type and keeps the permission bits along with set-user-ID,
    // set-group-ID and sticky, so a stray special bit also fails the comparison.
    return info.st_mode & 07777;
}

// An unreadable file looks the same as an empty one, so callers compare against content that is
// not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ProblemReportDeliveryTest : public QObject
{
    Q_OBJECT

private slots:
    // The limit is inclusive: exactly largestProblemReportBytes is sent and one byte more is
    // refused. The accepted row is a run of letters, so sending does not depend on the report
    // being JSON.
    void mailRefusesOversizedAndInvalidReports_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("sent");
        QTest::newRow("at the cap") << QByteArray(largestProblemReportBytes, 'a') << true;
        QTest::newRow("one over") << QByteArray(largestProblemReportBytes + 1, 'a') << false;
        // The byte 0xff cannot occur anywhere in UTF-8.
        QTest::newRow("invalid byte") << QByteArray("{\"a\":\"\xff\"}") << false;
        // E2 82 begins a three-byte sequence whose last byte is absent, so the text ends in the
        // middle of a character.
        QTest::newRow("cut sequence") << QByteArray("{\"a\":\"\xe2\x82") << false;
        // These bytes would decode to U+D800, a surrogate, which UTF-8 does not allow even though
        // the byte pattern looks well formed.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    }

    void mailRefusesOversizedAndInvalidReports()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, sent);
        Recorder recorder;
        QCOMPARE(sendReportByMail(report, u"1.4.0"_s, recorder.open()), sent);
        // A refusal must happen before the opener is called, so refused rows leave the list empty.
        QCOMPARE(recorder.opened.size(), sent ? 1 : 0);
    }

    void mailLinkCarriesSubjectAndBodyAsText()
    {
        Recorder recorder;
        const QString versionLine = u"1.4.0 (512) \u00b7 2026-12-01 \u00b7 a1b2c3"_s;
        // Holds the characters that carry meaning inside a query, a Cyrillic letter, a JSON escape
        // and a final newline. Any of them left raw or encoded twice would change the decoded body
        // compared below.
        const QString body = u"{\"a\":\"x&y=z+1 #2%3?\",\"\u044f\":\"\\/\"}\n"_s;
        QVERIFY(sendReportByMail(body.toUtf8(), versionLine, recorder.open()));
        QCOMPARE(recorder.opened.size(), 1);
        const QUrl link = recorder.opened.front();

        QCOMPARE(link.scheme(), u"mailto"_s);
        QCOMPARE(link.path(), QString(supportEmailAddress));
        const QUrlQuery query(link);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, u"subject"_s);
        QCOMPARE(items[0].second, u"Tavlin Desktop diagnostics "_s + versionLine);
        QCOMPARE(items[1].first, u"body"_s);
        QCOMPARE(items[1].second, body);

        // Only the separator between the two items is a raw "&"; nothing a mail client could read
        // as a space or a fragment is left unencoded.
        const QByteArray encodedQuery = link.toEncoded(QUrl::RemoveScheme | QUrl::RemovePath);
        QCOMPARE(encodedQuery.count('&'), 1);
        QVERIFY(!encodedQuery.contains('+'));
        QVERIFY(!encodedQuery.contains(' '));
        QVERIFY(!encodedQuery.contains('#'));
        QVERIFY(!link.hasFragment());

        // With a valid report, a refused opening is the one thing left that can turn the result
        // false.
        recorder.openSucceeds = false;
        QVERIFY(!sendReportByMail(body.toUtf8(), versionLine, recorder.open()));
    }

    void preparesTheFileWhereTheUserChose()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"tavlin-diagnostics.json"_s);
        PanelStub panel;
        Recorder recorder;
        // No write operation is passed here, and the report still reaches the disk, where it is
        // read back below.
        Handoff handoff(panel.operation(), {}, recorder.open());
        QSignalSpy changes(&handoff, &Handoff::changed);

        // The first task runs until it waits for the panel. The second call finds a preparation
        // under way and finishes at once, so one panel opens and not two.
        auto first = handoff.prepare(sampleManifest());
        auto second = handoff.prepare(sampleManifest());
        QVERIFY(second.isReady());
        QCOMPARE(panel.opened, 1);
        QVERIFY(handoff.isPreparing());
        QVERIFY(!changes.isEmpty());

        panel.respond(QUrl::fromLocalFile(path));
        QCoro::waitFor(first);
        QVERIFY(!handoff.isPreparing());
        QCOMPARE(handoff.failure(), std::nullopt);
        QCOMPARE(handoff.preparedFile(), std::optional(QUrl::fromLocalFile(path)));
        QCOMPARE(readAll(path), encodeProblemReport(sampleManifest()));
        QCOMPARE(permissionBits(path), 0600u);

        // Then the support chat opens; a failed opening keeps the file, a later one clears the failure.
        recorder.openSucceeds = false;
        handoff.openSupportChat();
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::opening));
        QCOMPARE(handoff.failureKind(), u"opening"_s);
        QVERIFY(handoff.hasPreparedFile());
        recorder.openSucceeds = true;
        handoff.openSupportChat();
        QCOMPARE(handoff.failure(), std::nullopt);
        QCOMPARE(recorder.opened, (QList<QUrl>{supportChatURL(), supportChatURL()}));
        QCOMPARE(supportChatURL().scheme(), u"https"_s);
    }

    void failedPreparationKeepsThePreviousFile()
    {
        PanelStub panel;
        Recorder recorder;
        Handoff handoff(panel.operation(), recorder.write(), recorder.open());
        const QUrl saved = QUrl::fromLocalFile(u"/tmp/first.json"_s);

        auto first = handoff.prepare(sampleManifest());
        panel.respond(saved);
        QCoro::waitFor(first);
        QCOMPARE(handoff.preparedFile(), std::optional(saved));

        // The second attempt gets as far as the write, which fails. The file from the first
        // attempt stays the prepared one, so the user can still go on with it.
        recorder.writeSucceeds = false;
        auto failing = handoff.prepare(sampleManifest());
        panel.respond(QUrl::fromLocalFile(u"/tmp/second.json"_s));
        QCoro::waitFor(failing);
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::preparation));
        QCOMPARE(handoff.preparedFile(), std::optional(saved));

        auto remote = handoff.prepare(sampleManifest());
        panel.respond(QUrl(u"https://example.com/report.json"_s));
        QCoro::waitFor(remote);
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::preparation));
        // Writes still fail at this point, so the failure alone would not show where the web
        // address was turned down. The count does: first.json and second.json make two, and the
        // remote address adds none.
        QCOMPARE(recorder.writes.size(), 2);
        QVERIFY(!handoff.isPreparing());
    }

    void reportAtTheCapIsSaved()
    {
        const auto manifest = [](const QString &description) {
            return makeProblemReportManifest(u"1.4.0"_s, description, {}, {}, {}, std::nullopt, std::nullopt,
                                             false);
        };
        // The gap between a one-letter report and the cap is filled exactly. U+0301 takes two
        // bytes in UTF-8, so a gap of 7 becomes three marks, 6 bytes, plus one b. The marks
        // combine with the leading letter, so many bytes add few visible characters.
        const qsizetype missing = largestProblemReportBytes - encodeProblemReport(manifest(u"a"_s)).size();
        QString description = u'a' + QString(u'\u0301').repeated(missing / 2);
        if (missing % 2)
            description.append(u'b');

        PanelStub panel;
        Recorder recorder;
        Handoff handoff(panel.operation(), recorder.write(), recorder.open());
        auto preparing = handoff.prepare(manifest(description));
        panel.respond(QUrl::fromLocalFile(u"/tmp/cap.json"_s));
        QCoro::waitFor(preparing);
        QCOMPARE(recorder.writes.size(), 1);
        QCOMPARE(recorder.writes.front().first.size(), largestProblemReportBytes);
        QCOMPARE(handoff.failure(), std::nullopt);
    }

    void cancelResetAndStopDropThePanelsAnswer()
    {
        PanelStub panel;
        Recorder recorder;
        Handoff handoff(panel.operation(), recorder.write(), recorder.open());

        // Cancelling the panel is a choice and not an error, so no failure is set.
        auto cancelled = handoff.prepare(sampleManifest());
        panel.respond(std::nullopt);
        QCoro::waitFor(cancelled);
        QCOMPARE(handoff.failure(), std::nullopt);
        QVERIFY(!handoff.isPreparing());

        auto abandoned = handoff.prepare(sampleManifest());
        // Resetting while the panel is open ends the preparation with a failure. The late answer
        // must then change nothing: no file appears and the failure stays.
        handoff.reset();
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::preparation));
        QVERIFY(!handoff.isPreparing());
        panel.respond(QUrl::fromLocalFile(u"/tmp/late.json"_s));
        QCoro::waitFor(abandoned);
        QCOMPARE(handoff.preparedFile(), std::nullopt);
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::preparation));

        std::stop_source stop;
        auto stopped = handoff.prepare(sampleManifest(), stop.get_token());
        // Starting a new preparation clears the failure left by the reset.
        QCOMPARE(handoff.failure(), std::nullopt);
        // The stop is requested before the panel answers, so the chosen address is dropped and
        // nothing is written.
        stop.request_stop();
        panel.respond(QUrl::fromLocalFile(u"/tmp/stopped.json"_s));
        QCoro::waitFor(stopped);
        QVERIFY(!handoff.isPreparing());
        QCOMPARE(handoff.preparedFile(), std::nullopt);
        QVERIFY(recorder.writes.isEmpty());

        // Resetting when idle clears the failure and the file.
        handoff.reset();
        QCOMPARE(handoff.failure(), std::nullopt);
    }

    void linksOpenOnlyWhenTheyShould()
    {
        PanelStub panel;
        Recorder recorder;
        Handoff handoff(panel.operation(), recorder.write(), recorder.open());

        recorder.openSucceeds = false;
        handoff.openTelegramSupportSettings();
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::opening));
        // The expected address comes from the same helper the app offers, and the fragment is
        // checked apart to pin the section of the page.
        const std::optional<QUrl> settingsPage = url(TavlinWebsiteHandoff::telegramSupport);
        QVERIFY(settingsPage.has_value());
        QCOMPARE(settingsPage->fragment(), u"telegram-support"_s);
        QCOMPARE(recorder.opened, QList<QUrl>{*settingsPage});

        // Without a prepared file the chat is not opened and nothing changes.
        handoff.openSupportChat();
        QCOMPARE(recorder.opened.size(), 1);
        QCOMPARE(handoff.failure(), std::optional(Handoff::Failure::opening));

        recorder.openSucceeds = true;
        handoff.openTelegramSupportSettings();
        QCOMPARE(handoff.failure(), std::nullopt);
    }

    void reportFileIsOwnerOnlyAndNeverWrittenThroughALink()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"tavlin-diagnostics.json"_s);
        QVERIFY(Handoff::writeReportFile("first", QUrl::fromLocalFile(path)));
        QCOMPARE(readAll(path), QByteArray("first"));
        QCOMPARE(permissionBits(path), 0600u);
        // Saving over an existing regular file is allowed and replaces its content; only the link
        // below is refused.
        QVERIFY(Handoff::writeReportFile("second", QUrl::fromLocalFile(path)));
        QCOMPARE(readAll(path), QByteArray("second"));

        const QString victim = folder.filePath(u"victim.txt"_s);
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly));
        victimFile.write("keep");
        // Closing flushes the text, so the later read sees it.
        victimFile.close();
        const QString link = folder.filePath(u"linked.json"_s);
        QVERIFY(QFile::link(victim, link));
        // Following the link would overwrite victim.txt. The write must fail and leave both the
        // target and the link as they were.
        QVERIFY(!Handoff::writeReportFile("report", QUrl::fromLocalFile(link)));
        QCOMPARE(readAll(victim), QByteArray("keep"));
        QVERIFY(QFileInfo(link).isSymLink());

        // A directory, a path whose parent does not exist and an address that is not a local file
        // are each refused.
        QVERIFY(!Handoff::writeReportFile("report", QUrl::fromLocalFile(folder.path())));
        QVERIFY(
            !Handoff::writeReportFile("report", QUrl::fromLocalFile(folder.filePath(u"missing/x.json"_s))));
        QVERIFY(!Handoff::writeReportFile("report", QUrl(u"https://example.com/x.json"_s)));
        // No temporary is left behind.
        const QStringList names =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The three names are tavlin-diagnostics.json, victim.txt and linked.json.
        QCOMPARE(names.size(), 3);
    }
};

TAVLIN_TEST(ProblemReportDeliveryTest)

} // namespace problem_report_delivery_test

#include "ProblemReportDeliveryTest.moc"
