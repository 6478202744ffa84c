/*
 * Exercises the transcript keyboard shortcuts at three levels: mapping a key event to a shortcut,
 * catching keys in a live window, and carrying a shortcut out against a playback target. The
 * window test loads a small QML scene, sends synthetic key clicks to it, and compares the
 * shortcuts that acted with the keys that still reached the window. The playback tests need no
 * window: callbacks write into a plain recording struct, and a transcript with known times makes
 * each expected seek and selection computable by hand.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/transcript/AudioTranscriptKeyboardShortcutMonitor.h"
#include "ui/transcript/AudioTranscriptKeyboardShortcutTarget.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace audio_transcript_keyboard_shortcut_test {

using namespace tavlin;
using Shortcut = AudioTranscriptKeyboardShortcut;
using Shortcuts = QList<Shortcut>;

namespace {

// Serves as the transcript's id and as the namespace for the version 5 segment ids, so the same
// index gives the same id on every run.
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");

// Records the key events that reach a window past the application's filters; the modifier keys that
// QTest presses around a modified key are left out.
class KeyRecorder : public QObject
{
public:
    // Qt runs filters on the application object before those on the receiver, so a key swallowed
    // there never gets here. The filter goes away when the recorder is destroyed.
    explicit KeyRecorder(QObject *target) { target->installEventFilter(this); }
    QList<std::pair<QEvent::Type, int>> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            keys.append({event->type(), key});
        // Returning false lets the event travel on, so recording doesn't change what the window
        // does with it.
        return false;
    }
};

// A stage with the monitor and a text field, shown in its own window.
struct Stage
{
    Stage()
    {
        // The QML modules are compiled into the resources, so the engine must search there before
        // the component's imports are resolved.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport Tavlin.Ui\n"
            "Item {\n"
            "  width: 300; height: 100\n"
            "  AudioTranscriptKeyboardShortcutMonitor { objectName: \"monitor\"; shortcutsEnabled: true }\n"
            "  TextField { objectName: \"field\"; y: 40; width: 200 }\n"
            "}\n",
            QUrl());
        // A failed load or a root that isn't an item leaves root null. The constructor only prints
        // the error; show() and the test check the pointer.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qWarning("%s", qPrintable(component.errorString()));
        window.resize(300, 100);
    }
    // Must succeed before monitor or field is used, as both are null until then. Returns false if
    // the scene failed to load, a child is missing or the window isn't exposed in time.
    bool show()
    {
        if (!root)
            return false;
        monitor = root->findChild<AudioTranscriptKeyboardShortcutMonitor *>(QStringLiteral("monitor"));
        field = root->findChild<QQuickItem *>(QStringLiteral("field"));
        if (!monitor || !field)
            return false;
        monitor->setAction([this](Shortcut s) { acted.append(s); });
        // Sets the visual parent only. The unique_ptr still owns the item, so it can be taken out
        // of the window and put back without being destroyed.
        root->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QQmlEngine engine;
    QQuickWindow window;
    // Declared after the engine and the window, so it is destroyed before them; QML objects
    // shouldn't outlive their engine.
    std::unique_ptr<QQuickItem> root;
    // Points into root's tree without owning anything, as does field; both dangle once root is
    // reset.
    AudioTranscriptKeyboardShortcutMonitor *monitor = nullptr;
    QQuickItem *field = nullptr;
    Shortcuts acted;
};

// Segments A [0, 4], B [4, 6], none [6, 8], A [8, 10], B [10, 12].
AudioTranscriptStudioModel studio()
{
    AudioTranscript transcript{file, {}, {QStringLiteral("A"), QStringLiteral("B")}, 20.0};
    const QList<std::tuple<double, double, std::optional<QString>>> spans{{0, 4, QStringLiteral("A")},
                                                                          {4, 6, QStringLiteral("B")},
                                                                          {6, 8, std::nullopt},
                                                                          {8, 10, QStringLiteral("A")},
                                                                          {10, 12, QStringLiteral("B")}};
    qint64 index = 0;
    for (const auto &[start, end, speaker] : spans) {
        // The index matches the position in the list above, so an expected selection of 2 means
        // the unlabelled span from 6 to 8.
        transcript.segments.append({QUuid::createUuidV5(file, QString::number(index)), index, start, end,
                                    QStringLiteral("w"), speaker});
        ++index;
    }
    return AudioTranscriptStudioModel::build(transcript, file, {});
}

// Records what a shortcut asked of the stage.
struct Playback
{
    bool available = true;
    double time = 0;
    int toggles = 0;
    QList<double> seeks;
    QList<qint64> selected;
    AudioTranscriptStudioModel model = studio();

    // The callbacks capture this, so the struct must outlive the target and stay in place. They
    // read the fields when called, so later changes to time or available are seen.
    AudioTranscriptKeyboardShortcutTarget target()
    {
        return {[this] { return available; },
                [this] { return time; },
                [this] { ++toggles; },
                [this](double to) { seeks.append(to); },
                [this](const AudioTranscriptSegment &s) { selected.append(s.index); },
                [this] { return &model; }};
    }
};

} // namespace

// The class is declared in a source file, so the moc output has to be included at the end for its
// slots to be found. Each slot ending in _data supplies the rows for the slot of the same name.
class AudioTranscriptKeyboardShortcutTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void shortcutForKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: none

        QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ") << int(Shortcut::togglePlayback);
        QTest::newRow("left") << int(Qt::Key_Left) << QString() << int(Shortcut::seekBackward);
        QTest::newRow("right") << int(Qt::Key_Right) << QString() << int(Shortcut::seekForward);
        QTest::newRow("n") << int(Qt::Key_N) << QStringLiteral("n") << int(Shortcut::nextSpeaker);
        QTest::newRow("N with caps lock")
            << int(Qt::Key_N) << QStringLiteral("N") << int(Shortcut::nextSpeaker);
        // The key code alone isn't enough: N counts when the typed text is that letter too, in
        // either case. On a layout where the key types another letter, it must not act.
        QTest::newRow("N without text") << int(Qt::Key_N) << QString() << -1;
        QTest::newRow("N typing another letter") << int(Qt::Key_N) << QStringLiteral("\u0442") << -1;
        QTest::newRow("Cyrillic te") << 0x0422 << QStringLiteral("\u0442") << -1;
        QTest::newRow("up") << int(Qt::Key_Up) << QString() << -1;
        QTest::newRow("m") << int(Qt::Key_M) << QStringLiteral("m") << -1;
    }

    void shortcutForKey()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Built without modifiers, so these rows cover only key and text; held modifiers are tried
        // in monitor().
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        const auto shortcut = AudioTranscriptKeyboardShortcutMonitor::shortcut(event);
        QCOMPARE(shortcut ? int(*shortcut) : -1, expected);
    }

    void monitor()
    {
        Stage stage;
        QVERIFY(stage.root);
        // Looks the monitor up directly because stage.monitor is still null before show(). Outside
        // a window it must not be monitoring.
        QVERIFY(!stage.root->findChild<AudioTranscriptKeyboardShortcutMonitor *>()->isMonitoring());
        QVERIFY(stage.show());
        QVERIFY(stage.monitor->isMonitoring());
        KeyRecorder reached(&stage.window);

        // Recognised keys act once on press; the release is swallowed too and nothing reaches the window.
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QTest::keyClick(&stage.window, Qt::Key_Left);
        // The keypad flag must not count as a held modifier; macOS sets it on ordinary arrow keys.
        QTest::keyClick(&stage.window, Qt::Key_Right, Qt::KeypadModifier);
        QTest::keyClick(&stage.window, Qt::Key_N);
        QCOMPARE(stage.acted, (Shortcuts{Shortcut::togglePlayback, Shortcut::seekBackward,
                                         Shortcut::seekForward, Shortcut::nextSpeaker}));
        QVERIFY(reached.keys.isEmpty());

        // Held modifiers and other keys pass through untouched.
        QTest::keyClick(&stage.window, Qt::Key_Space, Qt::ShiftModifier);
        QTest::keyClick(&stage.window, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(&stage.window, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(&stage.window, Qt::Key_N, Qt::MetaModifier);
        QTest::keyClick(&stage.window, Qt::Key_Up);
        QCOMPARE(stage.acted.size(), 4);
        // Five clicks give a press and a release each, hence ten; the modifier keys themselves
        // aren't recorded.
        QCOMPARE(reached.keys.size(), 10);

        // Disabled, every key passes.
        reached.keys.clear();
        stage.monitor->setShortcutsEnabled(false);
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QCOMPARE(stage.acted.size(), 4);
        QCOMPARE(reached.keys.size(), 2);
        stage.monitor->setShortcutsEnabled(true);

        // A focused text field keeps its keys: Space types, the arrows move the caret.
        stage.field->forceActiveFocus();
        QVERIFY(stage.field->hasActiveFocus());
        QTest::keyClick(&stage.window, Qt::Key_N);
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QTest::keyClick(&stage.window, Qt::Key_Left);
        QTest::keyClick(&stage.window, Qt::Key_Left);
        QTest::keyClick(&stage.window, Qt::Key_Space);
        // N and Space give "n ", two Lefts put the caret at the start, and the last Space goes in
        // front, giving " n ". The result would differ if the arrows had been taken as seeks.
        QCOMPARE(stage.field->property("text").toString(), QStringLiteral(" n "));
        QCOMPARE(stage.acted.size(), 4);
        // Moves focus off the text field, which would otherwise keep the keys in the steps below.
        stage.field->setFocus(false);
        stage.root->forceActiveFocus();

        // Keys of another window pass.
        QQuickWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        KeyRecorder reachedOther(&other);
        QTest::keyClick(&other, Qt::Key_Space);
        QCOMPARE(stage.acted.size(), 4);
        QCOMPARE(reachedOther.keys.size(), 2);

        // Taken out of the window, the monitor stops; back in, it acts again.
        stage.root->setParentItem(nullptr);
        QVERIFY(!stage.monitor->isMonitoring());
        reached.keys.clear();
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QCOMPARE(stage.acted.size(), 4);
        QCOMPARE(reached.keys.size(), 2);
        stage.root->setParentItem(stage.window.contentItem());
        // The action set in show() is still in place, so returning to the window is enough for the
        // count to go from 4 to 5.
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QCOMPARE(stage.acted.size(), 5);

        // Once the stage is gone, Space reaches the application again.
        stage.root.reset();
        reached.keys.clear();
        QTest::keyClick(&stage.window, Qt::Key_Space);
        QCOMPARE(reached.keys.size(), 2);
    }

    void perform_data()
    {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QList<double>>("seeks");
        QTest::addColumn<QList<qint64>>("selected");

        using Seeks = QList<double>;
        using Selected = QList<qint64>;
        QTest::newRow("toggle") << Shortcut::togglePlayback << 3.0 << 1 << Seeks{} << Selected{};
        // Seeks are 15 seconds either way, so 3 gives -12 and 18. The negative target is passed on
        // as it is, not clamped to zero here.
        QTest::newRow("back") << Shortcut::seekBackward << 3.0 << 0 << Seeks{-12} << Selected{};
        QTest::newRow("forward") << Shortcut::seekForward << 3.0 << 0 << Seeks{18} << Selected{};
        QTest::newRow("next after A is B") << Shortcut::nextSpeaker << 1.0 << 0 << Seeks{4} << Selected{1};
        QTest::newRow("an unlabelled segment differs")
            << Shortcut::nextSpeaker << 5.0 << 0 << Seeks{6} << Selected{2};
        QTest::newRow("from unlabelled") << Shortcut::nextSpeaker << 7.0 << 0 << Seeks{8} << Selected{3};
        // At 3.9995 the start at 4 is only 0.0005 seconds ahead, so it counts as already reached
        // and the next change is the unlabelled span at 6.
        QTest::newRow("a start within a millisecond is skipped")
            << Shortcut::nextSpeaker << 3.9995 << 0 << Seeks{6} << Selected{2};
        // At 11 the last segment, B, is playing and nothing follows, so the search goes round to A
        // at 0.
        QTest::newRow("wraps to the start") << Shortcut::nextSpeaker << 11.0 << 0 << Seeks{0} << Selected{0};
        // 15 lies past the last segment's end at 12, so there is no current speaker to differ
        // from; the search wraps to the first labelled segment.
        QTest::newRow("nothing heard: first labelled after")
            << Shortcut::nextSpeaker << 15.0 << 0 << Seeks{0} << Selected{0};
    }

    void perform()
    {
        QFETCH(Shortcut, shortcut);
        QFETCH(double, time);
        QFETCH(int, toggles);
        QFETCH(QList<double>, seeks);
        QFETCH(QList<qint64>, selected);

        Playback playback;
        playback.time = time;
        // An unavailable target must cause no toggle, seek or selection. As that run leaves the
        // records empty, the same struct serves for the second one.
        playback.available = false;
        performAudioTranscriptKeyboardShortcut(shortcut, playback.target());
        QCOMPARE(playback.toggles + playback.seeks.size() + playback.selected.size(), 0);

        playback.available = true;
        performAudioTranscriptKeyboardShortcut(shortcut, playback.target());
        QCOMPARE(playback.toggles, toggles);
        QCOMPARE(playback.seeks, seeks);
        QCOMPARE(playback.selected, selected);
    }

    void nextSpeakerComparesLabelsAsStored()
    {
        AudioTranscript transcript{file, {}, {}, 10.0};
        const QList<std::optional<QString>> labels{QStringLiteral("A"), QStringLiteral("A "),
                                                   QStringLiteral("A")};
        for (qint64 i = 0; i < labels.size(); ++i)
            transcript.segments.append({QUuid::createUuidV5(file, QString::number(i)), i, 2.0 * i,
                                        2.0 * i + 2, QStringLiteral("w"), labels[i]});
        const auto model = AudioTranscriptStudioModel::build(transcript, file, {});
        // At 0.5 the first segment plays. "A " with a trailing space counts as another speaker, so
        // segment 1 is next; trimming labels would break this.
        QCOMPARE(audioTranscriptNextSpeakerSegment(model, 0.5)->index, 1);

        // Now all three labels are equal, so even after wrapping there is no other speaker and the
        // result is empty.
        transcript.segments[1].speaker = QStringLiteral("A");
        QVERIFY(
            !audioTranscriptNextSpeakerSegment(AudioTranscriptStudioModel::build(transcript, file, {}), 0.5));
    }
};

TAVLIN_TEST(AudioTranscriptKeyboardShortcutTest)

} // namespace audio_transcript_keyboard_shortcut_test

#include "AudioTranscriptKeyboardShortcutTest.moc"
