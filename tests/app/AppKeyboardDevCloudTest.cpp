#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "app/TavlinApp.h"
#include "content/AudioWorkspaceStage.h"
#include "support/HangWatchdog.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/KeyboardFocusController.h"
#include "ui/common/SaveFileDialog.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace app_keyboard_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::DevCloudProcess;

namespace {

// The window's own keyboard controller.
KeyboardFocusController *focusController(TavlinApp &app)
{
    return app.window()->findChild<KeyboardFocusController *>();
}

QObject *command(TavlinApp &app, const QString &name)
{
    return app.window()->findChild<QObject *>(name);
}

void press(TavlinApp &app, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(app.window(), key, modifiers);
}

// Whether the item is drawn whole inside the window.
bool liesInsideTheWindow(QQuickItem *item)
{
    const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF window(QPointF(0, 0), QSizeF(item->window()->size()));
    return item->isVisible() && frame.width() > 0 && window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame);
}

void forgetFileDialogFolders()
{
    QSettings settings;
    settings.remove(u"pro.tavlin.fileDialogs.timelineFolder"_s);
    settings.remove(u"pro.tavlin.fileDialogs.lastFolder"_s);
}

// The open panel the window shows now, waiting for it a while; none when none came.
QFileDialog *shownOpenPanel()
{
    QFileDialog *panel = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                    panel = dialog;
            return panel != nullptr;
        },
        10000);
    return panel;
}

QString describe(QQuickItem *item)
{
    if (!item)
        return u"nothing"_s;
    const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return u"%1 (%2) at %3,%4 %5x%6"_s
        .arg(item->objectName(), QString::fromLatin1(item->metaObject()->className()))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// Whether a control that Tab stops at does something for Return and Space: a push button (Return presses
// it as Space does), a drawn control of our own that presents itself as a button (and takes both keys
// itself), a field (which types them), or a control that keys step (a slider, a picker).
bool answersReturnAndSpace(QQuickItem *item)
{
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    const bool drawnButton = accessible && accessible->role() == QAccessible::Button;
    return isPushButton(item) || drawnButton || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox") ||
           item->inherits("QQuickSlider") || item->inherits("QQuickSpinBox") ||
           item->inherits("QQuickRangeSlider");
}

// What is wrong with the stop Tab reached, empty when nothing is: it must be a control, shown whole inside
// the window (scrolled into view) and inside the open sheet, wearing the ring, and answer Return and Space.
QString stopProblem(TavlinApp &app, KeyboardFocusController *controller, QQuickItem *focused,
                    QQuickItem *within)
{
    if (!focused || focused == app.window()->contentItem())
        return u"Tab left nothing focused"_s;
    if (within && !within->isAncestorOf(focused))
        return u"Tab left the sheet for "_s + describe(focused);
    if (!isKeyboardFocusControl(focused))
        return u"Tab stopped at what is no control: "_s + describe(focused);
    const QRectF frame = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    const QRectF shown = visibleFrameInWindow(focused);
    if (shown.isEmpty())
        return u"Tab stopped at a hidden item: "_s + describe(focused);
    // Whole, unless the control is taller than any view could show.
    if (shown.height() < std::min<qreal>(frame.height(), 60) - 1 || shown.width() < frame.width() - 1)
        return u"not scrolled into view (%1,%2 %3x%4 shown): "_s.arg(shown.x())
                   .arg(shown.y())
                   .arg(shown.width())
                   .arg(shown.height()) +
               describe(focused);
    const bool ringed =
        (controller->ringVisible() && controller->target() == focused) ||
        (focused->property("drawsFocusRing").toBool() && focused->property("keyboardFocused").toBool());
    if (!ringed)
        return u"no ring on "_s + describe(focused);
    if (!answersReturnAndSpace(focused))
        return u"answers neither Return nor Space: "_s + describe(focused);
    return {};
}

// Tab pressed from where the focus is until a stop comes round again; the problems of the stops it met,
// each named with where.
QStringList walkTab(TavlinApp &app, const QString &where, QQuickItem *within = nullptr, int limit = 150)
{
    KeyboardFocusController *controller = focusController(app);
    QStringList problems;
    QSet<QQuickItem *> seen;
    int stops = 0;
    for (int step = 0; step < limit; ++step) {
        press(app, Qt::Key_Tab);
        QQuickItem *focused = nullptr;
        QString problem;
        // The ring and the scrolling follow within a turn or two.
        (void)QTest::qWaitFor(
            [&] {
                focused = app.window()->activeFocusItem();
                problem = stopProblem(app, controller, focused, within);
                return problem.isEmpty();
            },
            300);
        if (focused && seen.contains(focused))
            break;
        seen.insert(focused);
        ++stops;
        if (!problem.isEmpty())
            problems.append(where + u": "_s + problem);
    }
    if (stops < 2)
        problems.append(where + u": Tab reached next to nothing"_s);
    qInfo().noquote() << where << stops << "stops";
    return problems;
}
// The first shown item whose name starts with prefix, top to bottom; none when none is shown.
QQuickItem *firstShownStartingWith(QQuickItem *root, const QString &prefix)
{
    QQuickItem *found = nullptr;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (item->objectName().startsWith(prefix) && item->width() > 0 &&
            (!found || item->mapToScene(QPointF(0, 0)).y() < found->mapToScene(QPointF(0, 0)).y()))
            found = item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// Turns the mouse wheel one notch down (towards the end) over the middle of the item, as a user does.
void wheelDownOver(QQuickItem *item)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent wheel(middle, item->window()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A flick takes its speed from the time between notches.
    wheel.setTimestamp(ulong(clock.elapsed()) + 1);
    QCoreApplication::sendEvent(item->window(), &wheel);
}

// The popup frame that holds the item: a sheet's own.
QQuickItem *popupHolding(QQuickItem *item)
{
    while (item && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

// Opens the shown story's beat editor and moves its first beat down: an edit under way.
void moveTheFirstBeatDown(TavlinApp &app)
{
    QVERIFY(test::clickWhenReady(app, u"audio-story-edit"_s).isEmpty());
    QTRY_VERIFY(test::isShown(app, u"audio-story-beat-editor"_s));
    QQuickItem *down = nullptr;
    QTRY_VERIFY((down = firstShownStartingWith(test::windowItem(app, u"audio-story-beat-editor"_s),
                                               u"audio-story-beat-down-"_s)));
    QVERIFY(test::clickOn(app, down->objectName()));
    QTRY_VERIFY(test::canClick(app, u"audio-story-edit-save"_s));
}

} // namespace

// The window at the keyboard, as a desktop application's user expects it: the menus with their shortcuts
// and an Edit menu, Return and Space on the focused button, a ring on what Tab reached, Tab kept inside a
// dialog, and typed text never thrown away by Escape without asking.
class AppKeyboardDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QString projectID_;
    // A project whose audio is transcribed, with one generated story.
    QString storyProjectID_;
    QString storyID_;
    // Another, with a story of many beats.
    QString longStoryProjectID_;
    QString longStoryID_;
    test::ProjectFolders folders_;

    // Launched, shown and signed in, on the home screen.
    std::unique_ptr<TavlinApp> signedIn()
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        if (!app->showWindow(&error)) {
            qWarning() << error;
            return nullptr;
        }
        if (!QTest::qWaitForWindowExposed(app->window()))
            return nullptr;
        app->window()->requestActivate();
        // Activation is only asked for; the keys below reach the window's focus item either way.
        (void)QTest::qWaitForWindowActive(app->window());
        QElapsedTimer started;
        started.start();
        while (!app->model().didStart() && started.elapsed() < test::scaledMs(20000))
            QTest::qWait(20);
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        while (!test::isShown(*app, u"website-home"_s) && started.elapsed() < test::scaledMs(30000))
            QTest::qWait(20);
        return app;
    }

    // The story project (or another) open on the stage, shown and settled; the scripts and export stages
    // with its story chosen.
    bool showStage(TavlinApp &app, AudioWorkspaceStage stage, QString projectID = {}, QString storyID = {})
    {
        if (projectID.isEmpty()) {
            projectID = storyProjectID_;
            storyID = storyID_;
        }
        ContentView &root = app.rootView();
        if (root.websiteRoute()->route() != TavlinWebsiteRoute::project(QUuid::fromString(projectID))) {
            root.openWebsiteProject(QUuid::fromString(projectID));
            if (!QTest::qWaitFor([&] { return root.isRouteProjectResolved(); }, 15000) ||
                !QTest::qWaitFor([&] { return root.audioWorkspaceSnapshot().audioFileID.has_value(); },
                                 15000))
                return false;
        }
        root.workspaceRoute()->selectExplicitly(stage);
        const auto shown = [&](const QString &name) {
            return QTest::qWaitFor([&] { return test::isShown(app, name); }, 15000);
        };
        switch (stage) {
        case AudioWorkspaceStage::files:
            return shown(u"audio-materials-stage"_s);
        case AudioWorkspaceStage::transcript:
            return shown(u"audio-transcript-list"_s);
        case AudioWorkspaceStage::compose:
            return shown(u"audio-studio-loaded"_s);
        case AudioWorkspaceStage::scripts:
            if (!shown(u"audio-versions-loaded"_s))
                return false;
            if (!test::isShown(app, u"audio-versions-beats"_s) &&
                !test::clickWhenReady(app, u"audio-versions-story-"_s + storyID).isEmpty())
                return false;
            return shown(u"audio-versions-beats"_s);
        case AudioWorkspaceStage::export_:
            return shown(u"audio-export-loaded"_s);
        }
        return false;
    }

    // Tab round the page shown now, from its start.
    QStringList walkPage(TavlinApp &app, const QString &where)
    {
        QTest::qWait(150); // what the page loads settles
        app.window()->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
        test::saveShot(app, where);
        return walkTab(app, where);
    }

private Q_SLOTS:
    // Every stage, the settings and the help, at the window's usual size in the light theme and at its
    // smallest in the dark one: every stop of Tab is a control that is shown whole inside the window
    // (scrolled into view), wears the ring and answers Return and Space; no stop is a hidden item.
    void everyStopOfTabOnEveryPageIsShownAndRingedKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        ContentView &root = app->rootView();
        QQuickWindow *window = app->window();
        QStringList problems;
        QElapsedTimer timer;
        timer.start();
        const std::pair<QSize, QString> looks[] = {{QSize(1100, 720), u"light"_s},
                                                   {window->minimumSize(), u"dark"_s}};
        for (const auto &[size, theme] : looks) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            {
                root.presentationSettings()->assignThemeRawValue(theme);
                const QString at = u"%1x%2 %3 "_s.arg(size.width()).arg(size.height()).arg(theme);
                for (const AudioWorkspaceStage stage : allAudioWorkspaceStages) {
                    const QString where = at + QString(rawValue(stage));
                    QVERIFY2(showStage(*app, stage), qPrintable(where));
                    problems += walkPage(*app, where);
                }
                root.websiteRoute()->navigate(u"settings"_s);
                QTRY_VERIFY(test::isShown(*app, u"website-settings-page"_s));
                problems += walkPage(*app, at + u"settings"_s);
                root.websiteRoute()->navigate(u"help"_s);
                QTRY_VERIFY(test::isShown(*app, u"website-help-page"_s));
                problems += walkPage(*app, at + u"help"_s);
            }
        }
        qInfo() << "walked in" << timer.elapsed() << "ms";
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        app->window()->close();
    }

    // The Short sheet, Find alternative and the beat editor in the window: Tab goes round each sheet's own
    // controls, ringed; with nothing typed or changed Escape closes at once; with a direction, a hint or a
    // moved beat it asks, Escape on the question keeps what was typed, and Discard closes.
    void escapeAsksBeforeTheSheetsLoseWhatWasTypedKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        QStringList problems;
        const auto asksThenDiscards = [&](const QString &shownName) {
            press(*app, Qt::Key_Escape);
            QTRY_VERIFY(test::isShown(*app, u"discard-changes-keep-editing"_s));
            QVERIFY(test::isShown(*app, shownName));
            press(*app, Qt::Key_Escape); // the question goes, the sheet stays
            QTRY_VERIFY(!test::isShown(*app, u"discard-changes-keep-editing"_s));
            QTest::qWait(50);
            QVERIFY(test::isShown(*app, shownName));
            press(*app, Qt::Key_Escape);
            QTRY_VERIFY(test::isShown(*app, u"discard-changes-discard"_s));
            QVERIFY(test::clickOn(*app, u"discard-changes-discard"_s));
            QTRY_VERIFY(!test::isShown(*app, shownName));
        };

        // The Short sheet over the compose stage's hook clips.
        QVERIFY(showStage(*app, AudioWorkspaceStage::compose));
        if (!test::isShown(*app, u"audio-studio-advanced-shorts"_s))
            QVERIFY(test::clickWhenReady(*app, u"audio-studio-fine-tuning-toggle"_s).isEmpty());
        QVERIFY(test::clickWhenReady(*app, u"audio-studio-advanced-shorts"_s).isEmpty());
        const auto moment = [&] {
            return firstShownStartingWith(app->window()->contentItem(), u"audio-short-candidate-"_s);
        };
        QTRY_VERIFY_WITH_TIMEOUT(moment() || test::canClick(*app, u"audio-studio-generate-shorts"_s), 15000);
        if (!moment())
            QVERIFY(test::clickOn(*app, u"audio-studio-generate-shorts"_s));
        QTRY_VERIFY_WITH_TIMEOUT(moment() && test::canClick(*app, moment()->objectName()), 30000);
        const QString candidate = moment()->objectName();
        const auto openShort = [&] {
            QVERIFY(test::clickOn(*app, candidate));
            QTRY_VERIFY(test::isShown(*app, u"audio-short-direction"_s));
        };
        openShort();
        problems +=
            walkTab(*app, u"Short sheet"_s, popupHolding(test::windowItem(*app, u"audio-short-sheet"_s)));
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"audio-short-sheet"_s));
        QVERIFY(!test::isShown(*app, u"discard-changes-discard"_s));
        openShort();
        QVERIFY(test::typeInto(*app, u"audio-short-direction"_s, u"calm"_s));
        asksThenDiscards(u"audio-short-sheet"_s);

        // Find alternative for the version's first beat.
        QVERIFY(showStage(*app, AudioWorkspaceStage::scripts));
        const auto openAlternative = [&] {
            QVERIFY(test::clickWhenReady(*app, u"audio-story-quote-replace-0"_s).isEmpty());
            QTRY_VERIFY(test::isShown(*app, u"audio-story-alternative-hint"_s));
        };
        openAlternative();
        problems += walkTab(*app, u"Find alternative"_s,
                            popupHolding(test::windowItem(*app, u"audio-story-alternative-hint"_s)));
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"audio-story-alternative-hint"_s));
        openAlternative();
        QVERIFY(test::typeInto(*app, u"audio-story-alternative-hint"_s, u"warmer"_s));
        asksThenDiscards(u"audio-story-alternative-hint"_s);

        // The beat editor with a beat moved down.
        QVERIFY(test::clickWhenReady(*app, u"audio-story-edit"_s).isEmpty());
        QTRY_VERIFY(test::isShown(*app, u"audio-story-beat-editor"_s));
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"audio-story-beat-editor"_s));
        moveTheFirstBeatDown(*app);
        if (QTest::currentTestFailed())
            return;
        asksThenDiscards(u"audio-story-beat-editor"_s);

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        app->window()->close();
    }

    // A long story's beat editor, at the window's usual size and at its smallest: the wheel over its list
    // reaches the last beat, the window stays live with its memory bounded, and the last beat is moved and
    // the edit saved from the toolbar under the list. A guard ends the test if the window locks up.
    void theBeatEditorOfALongStoryScrollsToItsEndNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        QQuickWindow *window = app->window();
        for (const QSize size : {QSize(1100, 720), window->minimumSize()}) {
            const QString at = u"%1x%2"_s.arg(size.width()).arg(size.height());
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            QVERIFY2(showStage(*app, AudioWorkspaceStage::scripts, longStoryProjectID_, longStoryID_),
                     qPrintable(at));
            test::HangWatchdog watchdog(("the long story's beat editor at " + at).toStdString(),
                                        std::chrono::seconds(90));
            QVERIFY(test::clickWhenReady(*app, u"audio-story-edit"_s).isEmpty());
            QTRY_VERIFY(test::isShown(*app, u"audio-story-beat-editor"_s));
            QQuickItem *firstUp = nullptr;
            QTRY_VERIFY(
                (firstUp = firstShownStartingWith(test::windowItem(*app, u"audio-story-beat-editor"_s),
                                                  u"audio-story-beat-up-"_s)));
            QQuickItem *list = firstUp;
            while (list && !list->inherits("QQuickListView"))
                list = list->parentItem();
            QVERIFY(list);
            const int beats = list->property("count").toInt();
            QVERIFY2(beats >= 11, qPrintable(u"the long story has %1 beats"_s.arg(beats)));
            // Every card the list makes, counted as it is added to the list.
            QQuickItem *cards = list->property("contentItem").value<QQuickItem *>();
            QList<QQuickItem *> seen = cards->childItems();
            int made = 0;
            QObject counting;
            QObject::connect(cards, &QQuickItem::childrenChanged, &counting, [&] {
                for (QQuickItem *child : cards->childItems())
                    if (!seen.contains(child)) {
                        seen.append(child);
                        ++made;
                    }
            });
            test::scrollIntoView(list);
            for (int notch = 0; notch < 4 * beats && !list->property("atYEnd").toBool(); ++notch) {
                wheelDownOver(list);
                QTest::qWait(30);
            }
            // Still live: frames come, and the list comes to rest past the bounce of the last notches.
            const auto rests = [&] {
                const qreal before = list->property("contentY").toReal();
                return test::framesDrawnOver(window, std::chrono::milliseconds(100)) >= 0 &&
                       list->property("contentY").toReal() == before;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(rests(), qPrintable(at), 10000);
            QVERIFY2(list->property("atYEnd").toBool(), qPrintable(at));
            // Each card was made about once on the way down, not made and dropped over and over.
            QVERIFY2(made <= beats + 6,
                     qPrintable(u"%1: %2 cards made for %3 beats"_s.arg(at).arg(made).arg(beats)));
            // The list's last card is made and shown, its buttons inside the list's view.
            QQuickItem *lastUp = nullptr;
            const auto findLastUp = [&] {
                lastUp = nullptr;
                for (QQuickItem *card : cards->childItems())
                    if (card->isVisible() && card->property("index").toInt() == beats - 1)
                        lastUp = firstShownStartingWith(card, u"audio-story-beat-up-"_s);
                return lastUp != nullptr;
            };
            QTRY_VERIFY2(findLastUp(), qPrintable(at + u": the last beat's card was never made"_s));
            const QRectF shown = lastUp->mapRectToItem(list, QRectF(0, 0, lastUp->width(), lastUp->height()));
            QVERIFY2(shown.top() >= 0 && shown.bottom() <= list->height() + 0.5,
                     qPrintable(u"%1: the last beat's buttons at %2..%3 of %4"_s.arg(at)
                                    .arg(shown.top())
                                    .arg(shown.bottom())
                                    .arg(list->height())));
            test::saveShot(*app, u"long-story-editor-end-"_s + at);
            const QString lastUpName = lastUp->objectName();
            // The list's end can lie under the next-step bar until the page scrolls it up, as a user
            // scrolls it: the button is pressed, at the keyboard, once page and list have come to
            // rest around it.
            QRectF resting;
            QTRY_VERIFY2_WITH_TIMEOUT(
                [&] {
                    if (!findLastUp() || lastUp->objectName() != lastUpName)
                        return false;
                    test::scrollIntoView(lastUp);
                    const QRectF now =
                        lastUp->mapRectToScene(QRectF(0, 0, lastUp->width(), lastUp->height()));
                    const bool still = now == resting;
                    resting = now;
                    return still && test::framesDrawnOver(window, std::chrono::milliseconds(100)) >= 0 &&
                           lastUp->mapRectToScene(QRectF(0, 0, lastUp->width(), lastUp->height())) == resting;
                }(),
                qPrintable(at + u": the last beat's buttons never came to rest"_s), 15000);
            const auto press = [&] {
                QQuickItem *button = test::windowItem(*app, lastUpName);
                if (!button)
                    return false;
                button->forceActiveFocus(Qt::TabFocusReason);
                if (!button->hasActiveFocus())
                    return false;
                QTest::keyClick(window, Qt::Key_Space);
                return true;
            };
            QVERIFY(press());
            // A press a busy machine lost is given once more to the same beat (moved once or twice,
            // the story has changed); a button that does nothing fails both.
            if (!QTest::qWaitFor([&] { return test::canClick(*app, u"audio-story-edit-save"_s); }, 5000))
                QVERIFY2(press(), qPrintable(at + u": the last beat's card went away"_s));
            QTRY_VERIFY2_WITH_TIMEOUT(test::canClick(*app, u"audio-story-edit-save"_s), qPrintable(at),
                                      10000);
            QVERIFY(test::clickOn(*app, u"audio-story-edit-save"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!test::isShown(*app, u"audio-story-beat-editor"_s), 15000);
        }
        app->window()->close();
    }

    // The language changed to Russian and back on every page, at the usual size and the smallest:
    // each page is laid out again in the other language and no layout gives up on it (the guard
    // fails on the warning).
    void everyPageTakesAChangeOfLanguageNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        ContentView &root = app->rootView();
        QQuickWindow *window = app->window();
        const auto changeTwice = [&](const QString &where) {
            for (const char *language : {"ru", "en"}) {
                if (!test::clickWhenReady(*app, u"tavlin-locale-toggle"_s).isEmpty())
                    return false;
                if (!QTest::qWaitFor(
                        [&] { return rawValue(app->settings().locale()) == QLatin1StringView(language); }))
                    return false;
                QTest::qWait(200);
            }
            return !where.isEmpty();
        };
        for (const QSize size : {QSize(1100, 720), window->minimumSize()}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            const QString at = u"%1x%2 "_s.arg(size.width()).arg(size.height());
            for (const AudioWorkspaceStage stage : allAudioWorkspaceStages) {
                QVERIFY2(showStage(*app, stage), qPrintable(at + rawValue(stage)));
                QVERIFY2(changeTwice(at + rawValue(stage)), qPrintable(at + rawValue(stage)));
            }
            for (const QString &page : {u"settings"_s, u"help"_s, u"home"_s}) {
                root.websiteRoute()->navigate(page);
                QTRY_VERIFY(
                    test::isShown(*app, u"website-%1"_s.arg(page == u"home"_s ? page : page + u"-page"_s)));
                QVERIFY2(changeTwice(at + page), qPrintable(at + page));
            }
        }
        app->window()->close();
    }

    // The language changed and changed back while the long story's beat editor is open: the page is
    // laid out again each time, no layout gives up on it (the guard fails on the warning), and the
    // editor keeps its place below the story's title.
    void theBeatEditorTakesAChangeOfLanguageNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        QVERIFY(showStage(*app, AudioWorkspaceStage::scripts, longStoryProjectID_, longStoryID_));
        moveTheFirstBeatDown(*app);
        if (QTest::currentTestFailed())
            return;
        for (int change = 0; change < 2; ++change) {
            QVERIFY(test::clickWhenReady(*app, u"tavlin-locale-toggle"_s).isEmpty());
            QTest::qWait(500);
            test::saveShot(*app, u"beat-editor-language-%1"_s.arg(change));
            QVERIFY2(test::isShown(*app, u"audio-story-beat-editor"_s), "the editor closed");
            QVERIFY2(test::canClick(*app, u"audio-story-edit-save"_s), "the edit was lost");
        }
        app->window()->close();
    }

    // The transcript's line editor at the keyboard and through the Edit menu: Ctrl+A selects the whole line
    // and the window stays live; Copy and Cut carry the selection to the clipboard, typing replaces it, and
    // the menu's Select All selects again. A guard ends the test if the window locks up.
    void selectAllInTheTranscriptLineEditorKeepsTheWindowLiveKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        QVERIFY(showStage(*app, AudioWorkspaceStage::transcript));
        QQuickItem *pencil = nullptr;
        const QRegularExpression pencilName(u"^audio-transcript-edit-\\d+$"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
                    if (!item->isVisible())
                        return nullptr;
                    if (pencilName.match(item->objectName()).hasMatch())
                        return item;
                    for (QQuickItem *child : item->childItems())
                        if (QQuickItem *found = find(child))
                            return found;
                    return nullptr;
                };
                return (pencil = find(app->window()->contentItem())) != nullptr;
            }(),
            15000);
        QVERIFY(test::clickOn(*app, pencil->objectName()));
        QTRY_VERIFY(test::isShown(*app, u"audio-transcript-edit-text"_s));
        QQuickItem *editor = test::windowItem(*app, u"audio-transcript-edit-text"_s);
        QTRY_VERIFY(editor->hasActiveFocus());
        const QString line = editor->property("text").toString();
        QVERIFY(!line.isEmpty());
        const auto trigger = [&](const QString &name) {
            QObject *action = command(*app, name);
            QVERIFY2(action && action->property("enabled").toBool(), qPrintable(name));
            QMetaObject::invokeMethod(action, "trigger");
        };

        test::HangWatchdog watchdog("Ctrl+A in the transcript's line editor", std::chrono::seconds(30));
        press(*app, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(editor->property("selectedText").toString(), line);
        QTRY_VERIFY(command(*app, u"copy-command"_s)->property("enabled").toBool());
        QVERIFY(test::framesDrawnOver(app->window(), std::chrono::milliseconds(100)) >= 0);
        trigger(u"copy-command"_s);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), line);
        // Typing replaces the selection; the menu selects again and cuts.
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_A, Qt::Key_L, Qt::Key_M})
            QTest::keyClick(app->window(), key);
        QTRY_COMPARE(editor->property("text").toString(), u"calm"_s);
        QTRY_VERIFY(!command(*app, u"copy-command"_s)->property("enabled").toBool());
        trigger(u"select-all-command"_s);
        QTRY_COMPARE(editor->property("selectedText").toString(), u"calm"_s);
        trigger(u"cut-command"_s);
        QTRY_COMPARE(editor->property("text").toString(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"calm"_s);
        // Ctrl+A again over the pasted line, then Ctrl+C.
        trigger(u"paste-command"_s);
        QTRY_COMPARE(editor->property("text").toString(), u"calm"_s);
        press(*app, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(editor->property("selectedText").toString(), u"calm"_s);
        QGuiApplication::clipboard()->clear();
        press(*app, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"calm"_s);
        QVERIFY(test::clickOn(*app, u"audio-transcript-edit-cancel"_s));
        QTRY_VERIFY(!test::isShown(*app, u"audio-transcript-edit-text"_s));
        app->window()->close();
    }

    // A project created from its dialog at the keyboard: the dialog goes with its field, and the field's
    // ring goes with it; Tab then carries on in the workspace.
    void theCreatedProjectsDialogTakesItsRingAlongKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        KeyboardFocusController *controller = focusController(*app);
        press(*app, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(test::isShown(*app, u"project-create-dialog"_s));
        QVERIFY(test::typeInto(*app, u"project-create-title"_s, u"Ring check"_s));
        press(*app, Qt::Key_Backtab, Qt::ShiftModifier);
        press(*app, Qt::Key_Space);
        QTRY_VERIFY(!app->rootView().selectedProjectTypeRawValue().isEmpty());
        press(*app, Qt::Key_Tab);
        QTRY_COMPARE(app->window()->activeFocusItem()->objectName(), u"project-create-title"_s);
        QTRY_VERIFY(controller->ringVisible());
        press(*app, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), 15000);
        QTRY_VERIFY(!app->rootView().isProjectCreationPresented());
        QTRY_VERIFY2(!controller->ringVisible() ||
                         (controller->target() && controller->target()->window() == app->window()),
                     "the ring stayed where the dialog's field was");
        press(*app, Qt::Key_Tab);
        QTRY_VERIFY(controller->ringVisible() && controller->target() &&
                    liesInsideTheWindow(controller->target()));
        app->window()->close();
    }

    // The sidebar's icons name themselves: each row's button carries its title as its tool tip and its
    // accessible description, the sign-out icon too ("Sign Out" signs out at once, as it always did).
    void theSidebarIconsNameThemselvesNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        for (const QString &row :
             {u"tavlin-sidebar-home"_s, u"tavlin-sidebar-settings"_s, u"tavlin-sidebar-help"_s,
              u"tavlin-theme-toggle"_s, u"tavlin-locale-toggle"_s, u"tavlin-sidebar-report-problem"_s,
              u"tavlin-sidebar-sign-out"_s}) {
            QQuickItem *button = test::windowItem(*app, row);
            QVERIFY2(button, qPrintable(row));
            const QString title = button->property("title").toString();
            QVERIFY2(!title.isEmpty(), qPrintable(row));
            QQmlExpression tip(qmlContext(button), button, u"ToolTip.text"_s);
            QCOMPARE(tip.evaluate().toString(), title);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Description), title);
        }
        QCOMPARE(test::windowItem(*app, u"tavlin-sidebar-sign-out"_s)->property("title").toString(),
                 u"Sign Out"_s);
        app->window()->close();
    }

    // The open panel starts in the home folder, never in the process's working folder; once a timeline is
    // chosen in it, a delivery's save panel for the project opens beside that timeline.
    void fileDialogsOpenBesideTheTimelineNewUser()
    {
        forgetFileDialogFolders();
        QTemporaryDir cuts;
        QVERIFY(cuts.isValid());
        const QString timeline = QDir(cuts.path()).filePath(u"Day one.fcpxml"_s);
        QFile file(timeline);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.11\"/>\n");
        file.close();

        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        app->rootView().openWebsiteProject(QUuid::fromString(projectID_));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"timeline-import-empty-choose"_s), 15000);
        QVERIFY(test::clickOn(*app, u"timeline-import-empty-choose"_s));
        QFileDialog *panel = shownOpenPanel();
        // A click a busy machine gave to the button as the stage settled is given once more.
        if (!panel && test::canClick(*app, u"timeline-import-empty-choose"_s)) {
            QVERIFY(test::clickOn(*app, u"timeline-import-empty-choose"_s));
            panel = shownOpenPanel();
        }
        QVERIFY(panel);
        QVERIFY(QDir::homePath() != QDir::currentPath());
        QCOMPARE(panel->directory().absolutePath(), QDir(QDir::homePath()).absolutePath());
        QVERIFY(test::chooseInOpenPanel(timeline));

        QString opensIn;
        SaveFileDialogOptions options{
            u"Story"_s, u"fcpxml"_s, true, FileDialogPurpose::saving, QUuid::fromString(projectID_), {}};
        auto saving = chooseSaveFile(options, [&](QFileDialog *dialog) {
            opensIn = dialog->directory().absolutePath();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        QCOMPARE(QCoro::waitFor(std::move(saving)), std::nullopt);
        QCOMPARE(opensIn, QDir(cuts.path()).absolutePath());
        forgetFileDialogFolders();
        app->window()->close();
    }

    void initTestCase()
    {
        QVERIFY(keepStoresInOwnFolder());
        QVERIFY2(startService(), qPrintable(cloud_->errorString()));
        projectID_ = cloud_->createProject(cloud_->accessToken(), u"Anna and Tom"_s);
        QVERIFY(!projectID_.isEmpty());
        storyProjectID_ = test::createTranscribedProject(*cloud_, u"Harbour interview"_s);
        QVERIFY(!storyProjectID_.isEmpty());
        folders_.add(storyProjectID_);
        storyID_ = test::generateVersionOf(*cloud_, storyProjectID_).toLower();
        QVERIFY(!storyID_.isEmpty());
        // A transcript of thirty lines for the long story's project alone.
        QJsonArray lines;
        for (int line = 0; line < 30; ++line)
            lines.append(QJsonObject{
                {u"start_time"_s, 15.0 * line},
                {u"end_time"_s, 15.0 * line + 14},
                {u"text"_s, (u"The harbour in the year %1, as the boats came back. "_s.arg(1960 + line))
                                .repeated(1 + line % 4)
                                .trimmed()},
                {u"speaker"_s, line % 2 ? u"Tom"_s : u"Anna"_s}});
        QVERIFY(cloud_->writeStateFile(u"fixtures/transcript.json"_s, QJsonDocument(lines).toJson()));
        longStoryProjectID_ = test::createTranscribedProject(*cloud_, u"Harbour, the long cut"_s);
        QFile::remove(cloud_->stateDir() + u"/fixtures/transcript.json"_s);
        QVERIFY(!longStoryProjectID_.isEmpty());
        folders_.add(longStoryProjectID_);
        longStoryID_ = test::generateVersionOf(*cloud_, longStoryProjectID_,
                                               {{u"film_length"_s, u"long"_s}, {u"target_seconds"_s, 600}})
                           .toLower();
        QVERIFY(!longStoryID_.isEmpty());
    }

    void cleanupTestCase()
    {
        folders_.removeAll();
        stopService();
    }

    // Every command of the menus shows its shortcut, the Edit menu is there, and Ctrl+Q ends the
    // application as Quit does.
    void theMenusShowTheirShortcutsAndCtrlQQuitsNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        const struct
        {
            const char16_t *command;
            QKeySequence sequence;
        } shortcuts[] = {
            {u"settings-command", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
            {u"quit-command", QKeySequence(Qt::CTRL | Qt::Key_Q)},
            {u"new-project-command", QKeySequence(QKeySequence::New)},
            {u"choose-timeline-command", QKeySequence(QKeySequence::Open)},
            {u"undo-command", QKeySequence(QKeySequence::Undo)},
            {u"redo-command", QKeySequence(QKeySequence::Redo)},
            {u"cut-command", QKeySequence(QKeySequence::Cut)},
            {u"copy-command", QKeySequence(QKeySequence::Copy)},
            {u"paste-command", QKeySequence(QKeySequence::Paste)},
            {u"select-all-command", QKeySequence(QKeySequence::SelectAll)},
        };
        for (const auto &[name, sequence] : shortcuts) {
            const QString itemName = QString::fromUtf16(name) + u"-item"_s;
            QObject *item = command(*app, itemName);
            QVERIFY2(item, qPrintable(itemName));
            QCOMPARE(item->property("shortcutText").toString(), sequence.toString(QKeySequence::NativeText));
        }
        QObject *edit = command(*app, u"edit-menu"_s);
        QVERIFY(edit);
        QCOMPARE(edit->property("title").toString(), u"Edit"_s);
        // It opens and stays open, all its items disabled with no field to act on.
        QMetaObject::invokeMethod(edit, "open");
        QTRY_VERIFY(edit->property("opened").toBool());
        QTest::qWait(200);
        QVERIFY(edit->property("visible").toBool());
        QVERIFY(!command(*app, u"copy-command"_s)->property("enabled").toBool());
        QMetaObject::invokeMethod(edit, "close");
        QTRY_VERIFY(!edit->property("visible").toBool());

        QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
        press(*app, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 15000);
    }

    // The Edit menu's commands act on the field that holds focus: the name selected, copied and pasted into
    // the key people, then undone there.
    void theEditMenuWorksOnTheFocusedFieldNewUser()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        press(*app, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(test::isShown(*app, u"project-create-dialog"_s));
        QVERIFY(test::typeInto(*app, u"project-create-title"_s, u"Harbour"_s));
        const auto trigger = [&](const QString &name) {
            QObject *action = command(*app, name);
            QVERIFY2(action, qPrintable(name));
            QVERIFY2(action->property("enabled").toBool(), qPrintable(name));
            QMetaObject::invokeMethod(action, "trigger");
        };
        trigger(u"select-all-command"_s);
        trigger(u"copy-command"_s);
        QQuickItem *people = test::windowItem(*app, u"project-create-key-people"_s);
        QVERIFY(people);
        people->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(command(*app, u"paste-command"_s)->property("enabled").toBool());
        trigger(u"paste-command"_s);
        QTRY_COMPARE(app->rootView().projectKeyPeopleDraft(), u"Harbour"_s);
        QTRY_VERIFY(command(*app, u"undo-command"_s)->property("enabled").toBool());
        trigger(u"undo-command"_s);
        QTRY_COMPARE(app->rootView().projectKeyPeopleDraft(), QString());
        QCOMPARE(app->rootView().projectTitleDraft(), u"Harbour"_s);
        app->window()->close();
    }

    // Shift+Tab from the name, twice, and Space: the dialog stays with what was typed (the backdrop is
    // not a stop of Tab). Escape asks before throwing the text away; an empty dialog goes at once.
    void theNewProjectDialogKeepsWhatWasTypedKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        ContentView &root = app->rootView();
        root.presentProjectCreation();
        QTRY_VERIFY(test::isShown(*app, u"project-create-dialog"_s));
        QVERIFY(test::typeInto(*app, u"project-create-title"_s, u"Harbour"_s));
        QVERIFY(test::typeInto(*app, u"project-create-key-people"_s, u"Anna, Tom"_s));
        test::windowItem(*app, u"project-create-title"_s)->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *dialog = test::windowItem(*app, u"project-create-dialog"_s);
        for (int step = 0; step < 12; ++step) {
            press(*app, Qt::Key_Backtab, Qt::ShiftModifier);
            QQuickItem *focused = app->window()->activeFocusItem();
            QVERIFY2(focused && dialog->isAncestorOf(focused), qPrintable(describe(focused)));
            QVERIFY2(focused->objectName() != u"project-create-backdrop", "Tab reached the backdrop");
            if (step == 1) {
                const QString row = focused->objectName();
                QVERIFY2(row.startsWith(u"project-type-"_s), qPrintable(describe(focused)));
                press(*app, Qt::Key_Space);
                QTest::qWait(50);
                QVERIFY(root.isProjectCreationPresented());
                QTRY_COMPARE(root.selectedProjectTypeRawValue(), row.mid(13));
                // The chosen row keeps the focus: the rows are made again for the choice.
                QTRY_COMPARE(app->window()->activeFocusItem()->objectName(), row);
            }
        }
        QCOMPARE(root.projectTitleDraft(), u"Harbour"_s);
        QCOMPARE(root.projectKeyPeopleDraft(), u"Anna, Tom"_s);

        // Escape asks; keeping on leaves everything as it was.
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(test::isShown(*app, u"discard-changes-keep-editing"_s));
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"discard-changes-keep-editing"_s));
        QVERIFY(root.isProjectCreationPresented());
        QCOMPARE(root.projectTitleDraft(), u"Harbour"_s);
        // Return on the question keeps editing too: the focus is on "Keep Editing".
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(test::isShown(*app, u"discard-changes-keep-editing"_s));
        press(*app, Qt::Key_Return);
        QTRY_VERIFY(!test::isShown(*app, u"discard-changes-keep-editing"_s));
        QVERIFY(root.isProjectCreationPresented());
        // Discarding closes the dialog.
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(test::isShown(*app, u"discard-changes-discard"_s));
        QVERIFY(test::clickOn(*app, u"discard-changes-discard"_s));
        QTRY_VERIFY(!root.isProjectCreationPresented());

        // Nothing typed: Escape closes at once.
        root.presentProjectCreation();
        QTRY_VERIFY(test::isShown(*app, u"project-create-dialog"_s));
        press(*app, Qt::Key_Escape);
        QTRY_VERIFY(!root.isProjectCreationPresented());
        QVERIFY(!test::isShown(*app, u"discard-changes-keep-editing"_s));
        app->window()->close();
    }

    // On the home screen every control Tab reaches is shown, inside the window and ringed, in both themes;
    // with the archive showing no project, no project is reachable and Return and Space open nothing.
    // Return presses the focused button as Space does.
    void everyStopOfTabOnHomeIsShownAndRingedKeyboard()
    {
        auto app = signedIn();
        QVERIFY(app && test::isShown(*app, u"website-home"_s));
        ContentView &root = app->rootView();
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(test::windowItem(*app, u"website-home"_s), u"Anna and Tom"_s), 10000);
        KeyboardFocusController *controller = focusController(*app);
        QVERIFY(controller);
        // A project's card reached by Tab, then the archive chosen with the pointer: the card goes from view,
        // and Space must not open its project.
        QQuickItem *card = nullptr;
        for (int step = 0; step < 60 && !card; ++step) {
            press(*app, Qt::Key_Tab);
            QQuickItem *focused = app->window()->activeFocusItem();
            if (focused && focused->objectName() == u"home-project-"_s + projectID_.toLower())
                card = focused;
        }
        QVERIFY2(card, "Tab never reached the project's card");
        QVERIFY(test::clickOn(*app, u"home-folder-archive"_s));
        QTRY_VERIFY(test::isShown(*app, u"home-projects-empty"_s));
        QTRY_VERIFY(!test::showsText(test::windowItem(*app, u"home-projects"_s), u"Anna and Tom"_s));
        press(*app, Qt::Key_Space);
        press(*app, Qt::Key_Return);
        QTest::qWait(200);
        QCOMPARE(root.websiteRoute()->route(), TavlinWebsiteRoute::home());

        for (const QString &theme : {u"light"_s, u"dark"_s}) {
            root.presentationSettings()->assignThemeRawValue(theme);
            QSet<QQuickItem *> reached;
            for (int step = 0; step < 80; ++step) {
                press(*app, Qt::Key_Tab);
                QQuickItem *focused = app->window()->activeFocusItem();
                QVERIFY2(focused, "Tab left the window without focus");
                if (reached.contains(focused))
                    break;
                reached.insert(focused);
                QVERIFY2(!focused->objectName().startsWith(u"home-project-"_s) ||
                             focused->objectName().startsWith(u"home-project-filter"_s),
                         qPrintable(u"a hidden project took focus: "_s + describe(focused)));
                QTRY_VERIFY2(liesInsideTheWindow(focused), qPrintable(describe(focused)));
                // The sidebar's buttons draw their own ring.
                QTRY_VERIFY2((controller->ringVisible() && controller->target() == focused) ||
                                 (focused->property("drawsFocusRing").toBool() &&
                                  focused->property("keyboardFocused").toBool()),
                             qPrintable(u"no ring on "_s + describe(focused)));
            }
            QVERIFY2(reached.size() > 5, "Tab reached next to nothing on the home screen");
        }
        // Space and Return on whatever holds focus never open a project that is not shown.
        press(*app, Qt::Key_Space);
        press(*app, Qt::Key_Return);
        QTest::qWait(100);
        QCOMPARE(root.websiteRoute()->route(), TavlinWebsiteRoute::home());
        if (root.isProjectCreationPresented())
            root.cancelProjectCreation();

        // Return on a focused button presses it.
        QQuickItem *newProject = test::windowItem(*app, u"home-new-project"_s);
        QVERIFY(newProject);
        newProject->forceActiveFocus(Qt::TabFocusReason);
        press(*app, Qt::Key_Return);
        QTRY_VERIFY(root.isProjectCreationPresented());
        app->window()->close();
    }
};

TAVLIN_TEST(AppKeyboardDevCloudTest)

} // namespace app_keyboard_dev_cloud_test

#include "AppKeyboardDevCloudTest.moc"
