/*
 * Checks an audio scrubber in three layers: the control value that clamps its range and position,
 * the coordinator that passes seeks on to the latest control's callback, and the QML slider bound
 * to that coordinator. Each test builds controls through one recorder, hands them to the
 * coordinator with update(), and compares the recorded times. A seek has to get past the enabled
 * state of both the view and the control.
 */
#include "ui/common/AudioScrubberControl.h"

#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

namespace audio_scrubber_control_test {

using namespace tavlin;

namespace {

// NaN fails every ordered comparison, so a plain clamp may let it through. The rows use it as
// input only, never as an expected result.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Records the times that its controls' callbacks receive. The callback captures this, so the
// recorder must stay in place for as long as a seek can still reach it.
struct Seeks
{
    QList<double> received;

    AudioScrubberControl control(double value, double duration, bool enabled = true)
    {
        // The position text is fixed, whatever value and duration are passed.
        return {QStringLiteral("transcript-scrubber"),
                value,
                duration,
                enabled,
                QStringLiteral("Playback position"),
                QStringLiteral("12 of 60 seconds"),
                [this](double time) { received.append(time); }};
    }
};

} // namespace

class AudioScrubberControlTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void placesTheKnobWithinTheRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("shown");
        // The maximum never falls below 0.001, so even empty media leaves the slider a range that
        // is not zero wide.
        QTest::newRow("empty media") << 0.0 << 0.0 << 0.001 << 0.0;
        QTest::newRow("within") << 12.5 << 60.0 << 60.0 << 12.5;
        QTest::newRow("beyond the end") << 90.0 << 60.0 << 60.0 << 60.0;
        QTest::newRow("before the start") << -5.0 << 60.0 << 60.0 << 0.0;
        QTest::newRow("NaN value") << notANumber << 60.0 << 60.0 << 0.0;
        // The NaN duration becomes 0.001 first, and then 30 is clamped to that maximum, giving
        // 0.001 rather than 0.
        QTest::newRow("NaN duration") << 30.0 << notANumber << 0.001 << 0.001;
        // The value 0.0005 already lies between 0 and the substituted 0.001, so it is kept.
        QTest::newRow("negative duration") << 0.0005 << -4.0 << 0.001 << 0.0005;
    }

    void placesTheKnobWithinTheRange()
    {
        QFETCH(double, value);
        QFETCH(double, duration);
        QFETCH(double, maximum);
        QFETCH(double, shown);
        Seeks seeks;
        const AudioScrubberControl control = seeks.control(value, duration);
        QCOMPARE(control.rangeMaximum(), maximum);
        // Doubles are compared with a relative tolerance, which shrinks to nothing at zero: an
        // expected 0.0 must be met exactly.
        QCOMPARE(control.shownValue(), shown);
    }

    void seeksOnlyWhileEnabledOnBothSides()
    {
        Seeks seeks;
        AudioScrubberCoordinator coordinator(seeks.control(0, 60));
        // Of three seeks only 12 arrives: 13 is refused by the flag passed with it, 14 by the
        // disabled control set just before it.
        coordinator.seek(12, true);
        coordinator.seek(13, false);
        coordinator.update(seeks.control(0, 60, false));
        coordinator.seek(14, true);
        QCOMPARE(seeks.received, QList<double>{12});

        // The latest value's callback receives the seeks.
        Seeks replacement;
        coordinator.update(replacement.control(0, 60));
        coordinator.seek(15, true);
        QCOMPARE(seeks.received, QList<double>{12});
        QCOMPARE(replacement.received, QList<double>{15});
    }

    void sliderSeeksAndGivesUpFocusWhenDisabled()
    {
        Seeks seeks;
        // The position 90 lies beyond the duration 60, so the slider has to start at 60. The
        // coordinator is declared before the engine and the slider because the slider keeps a
        // pointer to it.
        AudioScrubberCoordinator coordinator(seeks.control(90, 60));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nAudioScrubberControl { width: 300 }\n", QUrl());
        std::unique_ptr<QQuickItem> slider(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"coordinator", QVariant::fromValue(&coordinator)}})));
        QVERIFY2(slider, qPrintable(component.errorString()));
        QQuickWindow window;
        // The slider needs a window to take active focus later. This sets the visual parent only;
        // the unique_ptr keeps ownership.
        slider->setParentItem(window.contentItem());
        window.resize(300, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(slider->objectName(), QStringLiteral("transcript-scrubber"));
        QCOMPARE(slider->property("from").toDouble(), 0.0);
        QCOMPARE(slider->property("to").toDouble(), 60.0);
        QCOMPARE(slider->property("value").toDouble(), 60.0);
        // A step of 0 means no snapping, so a position such as 21.25 is reported unrounded.
        QCOMPARE(slider->property("stepSize").toDouble(), 0.0);
        QVERIFY(slider->property("live").toBool());

        // A drag reports every position it passes.
        slider->setProperty("value", 21.25);
        // Setting the value from code does not emit moved, which stands for a user's drag, so the
        // test emits it.
        QMetaObject::invokeMethod(slider.get(), "moved");
        QCOMPARE(seeks.received, QList<double>{21.25});

        // An update overrides the dragged 21.25: the range shrinks to 0.001 and -5 is clamped to
        // 0.
        coordinator.update(seeks.control(-5, 0));
        QCOMPARE(slider->property("to").toDouble(), 0.001);
        QCOMPARE(slider->property("value").toDouble(), 0.0);

        slider->forceActiveFocus();
        QVERIFY(slider->hasActiveFocus());
        coordinator.update(seeks.control(30, 60, false));
        QVERIFY(!slider->hasActiveFocus());
        QVERIFY(!slider->isEnabled());
        // The signal is emitted past the disabled state, and the list must still hold only the
        // earlier 21.25.
        QMetaObject::invokeMethod(slider.get(), "moved");
        QCOMPARE(seeks.received, QList<double>{21.25});

        // Enabling again brings back the range of 60 as well, so 30 is shown unclamped.
        coordinator.update(seeks.control(30, 60));
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->property("value").toDouble(), 30.0);
    }
};

TAVLIN_TEST(AudioScrubberControlTest)

} // namespace audio_scrubber_control_test

#include "AudioScrubberControlTest.moc"
