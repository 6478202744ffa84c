/*
 * Exercises the problem-report sheet through its QML items, with a real settings runtime and
 * presenter behind them and recording lambdas in place of the mail sender, save panel, file writer
 * and link opener. Apart from the byte-count table, a test builds a Stage, calls show() and then
 * compares item texts and visibility with the runtime's state and with what the lambdas recorded.
 * The order matters: the runtime exists from construction, while the presenter and its hand-off
 * are in place after show() has returned true. The chat path is asynchronous, so its tests wait
 * for the panel before answering it.
 */
#include "content/DesktopProblemReport.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/settings/DesktopProblemReportPresenter.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace desktop_problem_report_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Holds the save panel open until the test answers it.
class SavePanel : public QObject
{
    Q_OBJECT
public:
    // Read when the waiting coroutine resumes, so a test sets it before calling close(). Left
    // empty, it stands for a panel closed without a choice.
    std::optional<QUrl> answer;
    int asked = 0;
    // A signal is not remembered: closing before the coroutine waits on it would leave that
    // coroutine suspended. Tests therefore wait for asked to reach 1 first.
    void close() { Q_EMIT closed(); }
Q_SIGNALS:
    void closed();
};

// The runtime and hand-off lambdas capture this, so a Stage has to stay where it was constructed
// for as long as they can be called.
struct Stage
{
    // True or false is what the mail sender answers; an empty optional leaves the sender out
    // altogether, which is a separate state from a sender that refuses.
    explicit Stage(std::optional<bool> senderAnswer = true)
    {
        DesktopSettingsRuntimeOperations operations;
        // Resolves no application, so the result does not depend on the editors installed on the
        // machine running the test.
        operations.detector.resolveApplicationURL = [](const QString &) { return std::optional<QUrl>(); };
        if (senderAnswer)
            operations.reportSender = [this, answer = *senderAnswer](const QByteArray &report) {
                // Recorded before answering, so a refused report counts as handed over too.
                sent.append(report);
                return answer;
            };
        DesktopApplicationBundle bundle;
        bundle.textResource = [](const QString &, const QString &) { return std::optional<QByteArray>(); };
        bundle.infoValue = [](const QString &key) {
            return key == u"CFBundleShortVersionString" ? QVariant(u"1.4.0"_s) : QVariant();
        };
        runtime = std::make_unique<DesktopSettingsRuntime>(bundle, std::move(operations));
        // The report is already presented when a test starts, which lets a later check of
        // isReportPresented() tell a closed report from one that was left open.
        runtime->presentReport();
    }

    // Shows the sheet and puts a recording file hand-off behind it.
    bool show()
    {
        if (!view.show("DesktopProblemReportView",
                       {{u"runtime"_s, QVariant::fromValue(runtime.get())},
                        {u"settings"_s, QVariant::fromValue(&settings)},
                        {u"dismiss"_s, QVariant()}},
                       620))
            return false;
        // The sheet brings its own presenter, so it can be fetched only once the view has loaded.
        // A missing property or one of another type gives null, and show() reports failure.
        presenter = view.root->property("presenter").value<DesktopProblemReportPresenter *>();
        if (!presenter)
            return false;
        QObject::connect(presenter, &DesktopProblemReportPresenter::dismissRequested,
                         [this] { ++dismissed; });
        // Has to be installed before a test saves through the chat channel, so that the recording
        // callables are the ones asked. In order they choose a location, write the bytes, open a
        // link and reveal a file.
        presenter->setTelegramHandoff(new DesktopDiagnosticTelegramHandoff(
            [this]() -> QCoro::Task<std::optional<QUrl>> {
                // Counted before the wait begins, so a test can see that the panel is open while
                // the coroutine is still suspended.
                ++panel.asked;
                co_await qCoro(&panel, &SavePanel::closed);
                co_return panel.answer;
            },
            [this](const QByteArray &bytes, const QUrl &) {
                // Keeps the bytes in memory and reports success; the chosen path is ignored, so no
                // file appears on disk.
                written.append(bytes);
                return true;
            },
            [this](const QUrl &url) {
                opened.append(url);
                return opens;
            },
            [this](const QUrl &url) { revealed.append(url); }));
        return true;
    }

    QQuickItem *item(const QString &name) const { return view.item(name); }
    // A missing item and a hidden one both give false. A negative check therefore passes for a
    // misspelt name as well, while a positive one needs the item to exist.
    bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // A missing item reads as an empty string, so a comparison with real text fails with a message
    // instead of dereferencing null.
    QString text(const QString &name) const
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    // Emits the clicked signal without a mouse event, which would work on a hidden or disabled
    // button too; hence the explicit check beforehand. A failed QVERIFY2 returns from this helper
    // alone: the failure is recorded, but the calling test runs on.
    void click(const QString &name) const
    {
        QQuickItem *button = item(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        QMetaObject::invokeMethod(button, "clicked");
    }

    // Declared before settings, whose initializer takes it; swapping the two would hand over an
    // object not yet constructed.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    QList<QByteArray> sent;
    QList<QByteArray> written;
    QList<QUrl> opened;
    QList<QUrl> revealed;
    bool opens = true;
    SavePanel panel;
    int dismissed = 0;
    // Members are destroyed in reverse order, so the view below goes first, then the runtime, then
    // the panel and lists that the lambdas write to.
    std::unique_ptr<DesktopSettingsRuntime> runtime;
    test::QuickViewWindow view{{660, 760}};
    DesktopProblemReportPresenter *presenter = nullptr;
};

} // namespace

class DesktopProblemReportViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void freshSheetShowsEmailAndPlaceholder()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QVERIFY(stage.item(u"settings-report-channel-email"_s)->property("selected").toBool());
        QVERIFY(!stage.shows(u"settings-report-telegram-row"_s));
        QVERIFY(stage.shows(u"settings-report-description-placeholder"_s));
        QVERIFY(!stage.shows(u"settings-report-includes-audio-loop"_s));
        QVERIFY(!stage.shows(u"settings-report-include-timeline"_s));
        QVERIFY(!stage.shows(u"settings-report-send-unavailable"_s));
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Send"_s);
        QVERIFY(stage.item(u"settings-report-send"_s)->isEnabled());
        // The expected text is built from the runtime's own count, so the check holds when the
        // size of a report changes.
        QCOMPARE(stage.text(u"settings-report-byte-count"_s),
                 u"Prepared diagnostic size: "_s +
                     formatReportByteCount(stage.runtime->reportByteCount(), TavlinPresentationLocale::en));

        // Writes to the item and reads the runtime, which proves that typed text travels from the
        // sheet to the report.
        stage.item(u"settings-report-description"_s)->setProperty("text", u"x"_s);
        QCOMPARE(stage.runtime->reportDescription(), u"x"_s);
        QVERIFY(!stage.shows(u"settings-report-description-placeholder"_s));
    }

    void includedLinesFollowTheContext_data()
    {
        QTest::addColumn<bool>("hasOpenProject");
        QTest::addColumn<bool>("audioFailed");
        QTest::newRow("nothing open") << false << false;
        QTest::newRow("project open") << true << false;
        QTest::newRow("upload failed") << false << true;
        QTest::newRow("both") << true << true;
    }
    void includedLinesFollowTheContext()
    {
        QFETCH(bool, hasOpenProject);
        QFETCH(bool, audioFailed);
        Stage stage;
        // Set before the sheet is created, so the lines have to be right on first display.
        stage.runtime->updateReportContext(
            hasOpenProject,
            audioFailed ? problemAudioState(AudioUploadFailureReason::connectionUnavailable) : std::nullopt);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QCOMPARE(stage.shows(u"settings-report-includes-audio-loop"_s), audioFailed);
        QCOMPARE(stage.shows(u"settings-report-include-timeline"_s), hasOpenProject);
        if (hasOpenProject) {
            // The starting value is read, not assumed. After the click both the runtime and the
            // checkbox must have flipped, so neither can drift from the other.
            const bool before = stage.runtime->includesTimeline();
            QQuickItem *toggle = stage.item(u"settings-report-include-timeline"_s);
            QCOMPARE(toggle->property("checked").toBool(), before);
            QMetaObject::invokeMethod(toggle, "clicked");
            QCOMPARE(stage.runtime->includesTimeline(), !before);
            QCOMPARE(toggle->property("checked").toBool(), !before);
        }
    }

    void byteCounts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("one") << qint64(1) << u"1 byte"_s << u"1 байт"_s;
        QTest::newRow("below a kilobyte") << qint64(999) << u"999 bytes"_s << u"999 байт"_s;
        QTest::newRow("1536") << qint64(1536) << u"2 KB"_s << u"2 КБ"_s;
        // Uses the limit constant itself: changing the limit so that it no longer rounds to 33
        // fails this row.
        QTest::newRow("the largest report") << qint64(largestProblemReportBytes) << u"33 KB"_s << u"33 КБ"_s;
        // 999600 / 1000 is 999.6, which would round to 1000 KB, so the next unit is expected:
        // 0.9996 MB shown as 1.0, with a decimal comma in Russian.
        QTest::newRow("rounds up to a megabyte") << qint64(999600) << u"1.0 MB"_s << u"1,0 МБ"_s;
    }
    void byteCounts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(formatReportByteCount(bytes, TavlinPresentationLocale::en), english);
        QCOMPARE(formatReportByteCount(bytes, TavlinPresentationLocale::ru), russian);
    }

    void sendingByMail_data()
    {
        QTest::addColumn<std::optional<bool>>("senderAnswer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the draft opens") << std::optional<bool>(true) << true;
        QTest::newRow("the draft does not open") << std::optional<bool>(false) << false;
        QTest::newRow("no sender") << std::optional<bool>() << false;
    }
    void sendingByMail()
    {
        QFETCH(std::optional<bool>, senderAnswer);
        QFETCH(bool, closes);
        Stage stage(senderAnswer);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        // The text must not be empty, or the later check could not tell a cleared description from
        // a kept one.
        stage.runtime->setReportDescription(u"Export stalls"_s);
        // Without a sender the button is off and the sheet says so from the start.
        QCOMPARE(stage.item(u"settings-report-send"_s)->isEnabled(), senderAnswer.has_value());
        QCOMPARE(stage.shows(u"settings-report-send-unavailable"_s), !senderAnswer.has_value());
        // Calls the presenter directly because click() would fail on the disabled button in the
        // row without a sender.
        stage.presenter->send();
        QCOMPARE(stage.sent.size(), senderAnswer ? 1 : 0);
        QCOMPARE(stage.dismissed, closes ? 1 : 0);
        QCOMPARE(stage.runtime->isReportPresented(), !closes);
        QCOMPARE(stage.runtime->reportDescription().isEmpty(), closes);
        // When the sender refuses, the message was hidden until this attempt; without a sender it
        // was there before and stays.
        QCOMPARE(stage.shows(u"settings-report-send-unavailable"_s), !closes);
        if (!closes)
            QVERIFY(stage.text(u"settings-report-send-unavailable"_s)
                        .endsWith(QString(supportEmailAddress) + u'.'));
    }

    void anOversizedDescriptionStaysWithinTheLimit()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        // Far beyond the limit, so the runtime has to shorten what it encodes. The displayed count
        // and the bytes really handed over are checked separately.
        stage.runtime->setReportDescription(QString(100000, u'a'));
        QVERIFY(stage.runtime->reportByteCount() <= largestProblemReportBytes);
        QCOMPARE(stage.text(u"settings-report-byte-count"_s),
                 u"Prepared diagnostic size: "_s +
                     formatReportByteCount(stage.runtime->reportByteCount(), TavlinPresentationLocale::en));
        stage.click(u"settings-report-send"_s);
        QCOMPARE(stage.sent.size(), 1);
        QVERIFY(stage.sent.first().size() <= largestProblemReportBytes);
    }

    void savingForTheSupportChatThenOpeningIt()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(u"settings-report-channel-telegram"_s);
        QVERIFY(stage.shows(u"settings-report-telegram-row"_s));
        QVERIFY(!stage.shows(u"settings-report-show-file"_s));
        QVERIFY(stage.text(u"settings-report-explanation"_s).contains(supportBotHandle()));
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Save report\u2026"_s);

        stage.click(u"settings-report-send"_s);
        QTRY_COMPARE(stage.panel.asked, 1);
        // Sending is off while the panel is open, so a second panel cannot be started from the
        // button; cancelling stays possible.
        QVERIFY(!stage.item(u"settings-report-send"_s)->isEnabled());
        QVERIFY(stage.item(u"settings-report-cancel"_s)->isEnabled());
        const QUrl savedFile = QUrl::fromLocalFile(u"/tmp/tavlin-diagnostics.json"_s);
        stage.panel.answer = savedFile;
        stage.panel.close();
        // The new label shows that the coroutine has run to its end, so the written bytes are
        // checked after it.
        QTRY_COMPARE(stage.text(u"settings-report-send"_s), u"Open bot"_s);
        QCOMPARE(stage.written.size(), 1);
        QVERIFY(stage.shows(u"settings-report-show-file"_s));

        stage.click(u"settings-report-show-file"_s);
        QCOMPARE(stage.revealed, QList<QUrl>{savedFile});
        stage.click(u"settings-report-send"_s);
        QCOMPARE(stage.opened, QList<QUrl>{supportChatURL()});
        // Unlike a mail draft that opens, opening the chat leaves the sheet in place, with the
        // saved file still at hand.
        QCOMPARE(stage.runtime->isReportPresented(), true);

        // Switching the channel keeps the saved file; a new description forgets it.
        stage.click(u"settings-report-channel-email"_s);
        stage.click(u"settings-report-channel-telegram"_s);
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Open bot"_s);
        stage.item(u"settings-report-description"_s)->setProperty("text", u"more"_s);
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Save report\u2026"_s);
        QVERIFY(!stage.shows(u"settings-report-show-file"_s));
    }

    void chatFailures_data()
    {
        QTest::addColumn<bool>("changeWhileSaving");
        QTest::addColumn<QString>("failure");
        QTest::newRow("content changed while saving")
            << true << u"Could not save the report. Choose another location."_s;
        QTest::newRow("the chat does not open")
            << false
            << u"Could not open the link. Open @TavlinSupportBot in Telegram; your saved file is still available."_s;
    }
    void chatFailures()
    {
        QFETCH(bool, changeWhileSaving);
        QFETCH(QString, failure);
        Stage stage;
        stage.opens = false;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.presenter->setUsesTelegram(true);
        stage.click(u"settings-report-send"_s);
        QTRY_COMPARE(stage.panel.asked, 1);
        const QUrl savedFile = QUrl::fromLocalFile(u"/tmp/tavlin-diagnostics.json"_s);
        stage.panel.answer = savedFile;
        if (changeWhileSaving) {
            // The report changes after the panel opened, so the chosen location must not receive
            // it: nothing is written and the failure text appears.
            stage.runtime->setReportDescription(u"changed"_s);
            stage.panel.close();
            // Lets pending events run first, as an empty list checked too early would prove
            // nothing.
            QCoreApplication::processEvents();
            QVERIFY(stage.written.isEmpty());
        } else {
            stage.panel.close();
            QTRY_COMPARE(stage.text(u"settings-report-send"_s), u"Open bot"_s);
            stage.click(u"settings-report-send"_s);
        }
        QVERIFY(stage.shows(u"settings-report-telegram-failure"_s));
        QCOMPARE(stage.text(u"settings-report-telegram-failure"_s), failure);
    }

    void escapeCancelsAndClears()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.runtime->setReportDescription(u"draft"_s);
        // Activation is requested first so that the window can hold the keyboard focus when Escape
        // arrives.
        stage.view.window.requestActivate();
        QTest::keyClick(&stage.view.window, Qt::Key_Escape);
        QCOMPARE(stage.dismissed, 1);
        QVERIFY(!stage.runtime->isReportPresented());
        QVERIFY(stage.runtime->reportDescription().isEmpty());
    }

    // Every text of the sheet follows the language but the channel segments, which are "Email" and
    // "Telegram" in both.
    void russianTextsKeepTheSegmentNames()
    {
        Stage stage;
        // Set before show(), so this covers a sheet created in Russian and not a switch while it
        // is open.
        stage.settings.setLocale(TavlinPresentationLocale::ru);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Отправить"_s);
        QCOMPARE(stage.text(u"settings-report-channel-email"_s), u"Email"_s);
        QCOMPARE(stage.text(u"settings-report-channel-telegram"_s), u"Telegram"_s);
        QVERIFY(
            stage.text(u"settings-report-byte-count"_s).startsWith(u"Размер подготовленной диагностики: "_s));
        stage.presenter->setUsesTelegram(true);
        QCOMPARE(stage.text(u"settings-report-send"_s), u"Сохранить отчёт\u2026"_s);
        QCOMPARE(stage.text(u"settings-report-link-telegram"_s), u"Подключить аккаунт к боту"_s);
    }
};

TAVLIN_TEST(DesktopProblemReportViewTest)

} // namespace desktop_problem_report_view_test

#include "DesktopProblemReportViewTest.moc"
