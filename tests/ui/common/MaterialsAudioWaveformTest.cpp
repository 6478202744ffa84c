/*
 * Checks an audio waveform from its arithmetic up to the live view. Peaks are collapsed into bars,
 * bars and playhead are laid out in points, and positions are turned into fractions; these static
 * functions are tested with plain values and unusable input. The drawing is then sampled pixel by
 * pixel. The remaining tests show the view in a window, where a coordinator passes the current
 * waveform value to the view and seeks come back through that value's callback into a recorded
 * list.
 */
#include "ui/common/MaterialsAudioWaveform.h"
#include "ui/presentation/TavlinWebsiteGlyph.h"

#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>

namespace materials_audio_waveform_test {

using namespace tavlin;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr float floatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float floatInfinity = std::numeric_limits<float>::infinity();

// An absolute tolerance, since QColor stores alpha as an integer and 0.35 does not come back
// exactly. A NaN value compares as not near.
bool near(double value, double expected, double tolerance = 0.001)
{
    return qAbs(value - expected) <= tolerance;
}

// The values rise with the index, so the loudest peak of a group is its last and a result shows
// which peak it came from: 0.024 is peak 24.
QList<float> ramp(int count)
{
    QList<float> peaks;
    for (int i = 0; i < count; ++i)
        peaks.append(float(i) / 1000);
    return peaks;
}

// Builds waveforms whose callback appends to this object's list. The callback holds a bare pointer
// to the object, so it must be alive and unmoved whenever a seek arrives.
struct Seeks
{
    QList<double> received;

    MaterialsAudioWaveform waveform(QList<float> peaks, double progress, bool enabled = true)
    {
        return {std::move(peaks),
                progress,
                enabled,
                QColor(0x20, 0x40, 0x60),
                QColor(Qt::white),
                QStringLiteral("Audio position"),
                [this](double fraction) { received.append(fraction); }};
    }
};

// The waveform view 200 by 60 points, 100 points in from the left of a wider window.
struct WaveformView
{
    // The view receives the coordinator as a plain pointer, so callers declare the coordinator
    // first and it outlives the view. The root is touched only after a successful show.
    explicit WaveformView(MaterialsAudioWaveformCoordinator &coordinator) : view(QSize(400, 80))
    {
        shown =
            view.show("MaterialsAudioWaveform", {{"coordinator", QVariant::fromValue(&coordinator)}}, 200);
        if (shown) {
            view.root->setHeight(60);
            view.root->setX(100);
        }
    }
    // Null when the named item is missing or of another type.
    MaterialsAudioWaveformSeekView *seekView() const
    {
        return qobject_cast<MaterialsAudioWaveformSeekView *>(
            view.item(QStringLiteral("audio-materials-waveform")));
    }
    // Looks through the root's direct children and returns the first of the type, or null; deeper
    // items are not found.
    template<class T> T *child() const
    {
        for (QQuickItem *item : view.root->childItems())
            if (auto *found = qobject_cast<T *>(item))
                return found;
        return nullptr;
    }

    test::QuickViewWindow view;
    // Tests check this before using the view, because the root is not set up when showing fails.
    bool shown = false;
};

} // namespace

class MaterialsAudioWaveformTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void collapsesPeaksIntoBars_data()
    {
        QTest::addColumn<QList<float>>("peaks");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<float>>("bars");

        // A bar takes 5 points, so 200 points hold 40 bars of 1000 / 40 = 25 peaks. Bar i keeps
        // the peak at 25 * i + 24, from 0.024 up to 0.999.
        QList<float> loudestOf25;
        for (int i = 0; i < 40; ++i)
            loudestOf25.append(float(25 * i + 24) / 1000);
        QTest::newRow("no peaks") << QList<float>{} << 200.0 << QList<float>{};
        QTest::newRow("1000 peaks in 200 points") << ramp(1000) << 200.0 << loudestOf25;
        // Fewer peaks than the 40 columns are kept as they are, not repeated to fill the width.
        QTest::newRow("10 peaks in 200 points") << ramp(10) << 200.0 << ramp(10);
        // Less than one column still gives one bar, holding the loudest peak.
        QTest::newRow("3 points wide") << QList<float>{0.2F, 0.9F, 0.4F} << 3.0 << QList<float>{0.9F};
        QTest::newRow("one peak, narrow") << QList<float>{0.3F} << 2.0 << QList<float>{0.3F};
        // A NaN or negative width also counts as one column, so peaks never vanish for lack of a
        // usable width.
        QTest::newRow("width not a number") << QList<float>{0.2F, 0.5F} << notANumber << QList<float>{0.5F};
        QTest::newRow("negative width") << QList<float>{0.5F, 0.2F} << -40.0 << QList<float>{0.5F};
        // Three columns over seven peaks: [0, 2), [2, 4), [4, 7).
        QTest::newRow("uneven split") << QList<float>{0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F, 0.7F} << 15.0
                                      << QList<float>{0.2F, 0.4F, 0.7F};
        // 17 / 5 = 3.4 columns are enough for three peaks, so the fraction must not merge two of
        // them.
        QTest::newRow("3.4 columns for 3 peaks")
            << QList<float>{0.1F, 0.2F, 0.3F} << 17.0 << QList<float>{0.1F, 0.2F, 0.3F};
        // One column over all four: the infinite peak must not win the maximum, which leaves 0.3.
        QTest::newRow("unusable peaks count as 0")
            << QList<float>{floatNaN, -1.0F, floatInfinity, 0.3F} << 5.0 << QList<float>{0.3F};
    }

    void collapsesPeaksIntoBars()
    {
        QFETCH(QList<float>, peaks);
        QFETCH(double, width);
        QFETCH(QList<float>, bars);
        QCOMPARE(MaterialsAudioWaveform::bars(peaks, width), bars);
    }

    // Bars are centred vertically and scaled to the height less 12: level 0.5 in a view 60 high is
    // 24 tall at (60 - 24) / 2 = 18. The flag tells whether the bar counts as played.
    void laysOutTheBars()
    {
        using Bar = MaterialsAudioWaveform::Bar;
        // (200 - 16 - 2 * 2) / 3 = 60 wide; full height 60 - 12; the quietest bar 1 point tall.
        QCOMPARE(MaterialsAudioWaveform::barLayout({1.0F, 0.0F, 0.5F}, QSizeF(200, 60), 0.5),
                 (QList<Bar>{{QRectF(8, 6, 60, 48), true},
                             {QRectF(70, 29.5, 60, 1), true},
                             {QRectF(132, 18, 60, 24), false}}));
        // Out-of-range and unusable levels are clamped; a single bar is played from progress 0.
        QCOMPARE(MaterialsAudioWaveform::barLayout({4.0F}, QSizeF(40, 20), 0),
                 (QList<Bar>{{QRectF(8, 6, 24, 8), true}}));
        // Both levels become 0, giving bars (40 - 16 - 2) / 2 = 11 wide and 1 tall at (20 - 1) / 2
        // = 9.5. A NaN progress plays no bar, unlike progress 0, which plays the first.
        QCOMPARE(MaterialsAudioWaveform::barLayout({floatNaN, -2.0F}, QSizeF(40, 20), notANumber),
                 (QList<Bar>{{QRectF(8, 9.5, 11, 1), false}, {QRectF(21, 9.5, 11, 1), false}}));
        // Too narrow for the gaps: every bar keeps 1 point; too low for the margin: 1 point tall.
        QCOMPARE(MaterialsAudioWaveform::barLayout({1.0F, 1.0F}, QSizeF(10, 8), 1),
                 (QList<Bar>{{QRectF(8, 3.5, 1, 1), true}, {QRectF(11, 3.5, 1, 1), true}}));
        QVERIFY(MaterialsAudioWaveform::barLayout({}, QSizeF(200, 60), 1).isEmpty());
    }

    void keepsThePlayheadInTheFrame_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("frame");
        // The line is 2 wide and stays whole inside the view, so x runs from 0 to 200 - 2 = 198.
        // Its height is the view's less 10.
        QTest::newRow("start") << 0.0 << QSizeF(200, 60) << QRectF(0, 5, 2, 50);
        QTest::newRow("middle") << 0.5 << QSizeF(200, 60) << QRectF(99, 5, 2, 50);
        QTest::newRow("end") << 1.0 << QSizeF(200, 60) << QRectF(198, 5, 2, 50);
        QTest::newRow("beyond the end") << 3.0 << QSizeF(200, 60) << QRectF(198, 5, 2, 50);
        QTest::newRow("before the start") << -1.0 << QSizeF(200, 60) << QRectF(0, 5, 2, 50);
        QTest::newRow("not a number") << notANumber << QSizeF(200, 60) << QRectF(0, 5, 2, 50);
        // 15 - 10 = 5 would be too short, so the height stops at 12 and the line is centred at (15
        // - 12) / 2 = 1.5.
        QTest::newRow("low view") << 0.5 << QSizeF(200, 15) << QRectF(99, 1.5, 2, 12);
        // The line is wider than the view here, so the right limit would be negative; x stays at
        // 0.
        QTest::newRow("narrower than a point") << 1.0 << QSizeF(0.5, 60) << QRectF(0, 5, 2, 50);
    }

    void keepsThePlayheadInTheFrame()
    {
        QFETCH(double, progress);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, frame);
        QCOMPARE(MaterialsAudioWaveform::playheadFrame(progress, size), frame);
    }

    void turnsPointsIntoFractions_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("fraction");
        QTest::newRow("far left") << 0.0 << 200.0 << 0.0;
        QTest::newRow("far right") << 200.0 << 200.0 << 1.0;
        QTest::newRow("quarter") << 50.0 << 200.0 << 0.25;
        QTest::newRow("left of the view") << -10.0 << 200.0 << 0.0;
        QTest::newRow("right of the view") << 300.0 << 200.0 << 1.0;
        // The divisor is at least 1 point: 0.5 / 1 = 0.5, not 0.5 / 0.5 = 1. With no width, 3 / 1
        // is clamped to 1 and nothing divides by zero.
        QTest::newRow("narrower than a point") << 0.5 << 0.5 << 0.5;
        QTest::newRow("no width") << 3.0 << 0.0 << 1.0;
        QTest::newRow("not a number") << notANumber << 200.0 << 0.0;
    }

    void turnsPointsIntoFractions()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, fraction);
        QCOMPARE(MaterialsAudioWaveformSeekView::fraction(x, width), fraction);
    }

    void describesTheValueInWholePercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("description");
        QTest::newRow("fraction cut off") << 0.456 << QStringLiteral("45%");
        // 0.29 * 100 is slightly below 29 in floating point, so plain truncation would say 28%.
        QTest::newRow("no float rounding down") << 0.29 << QStringLiteral("29%");
        QTest::newRow("start") << 0.0 << QStringLiteral("0%");
        QTest::newRow("end") << 1.0 << QStringLiteral("100%");
        // Cut off and not rounded up, so 100% is kept for the real end.
        QTest::newRow("almost the end") << 0.999 << QStringLiteral("99%");
    }

    void describesTheValueInWholePercent()
    {
        QFETCH(double, value);
        QFETCH(QString, description);
        QCOMPARE(MaterialsAudioWaveformSeekView::valueDescription(value), description);
    }

    void drawsBrightBarsUpToThePlayhead()
    {
        Seeks seeks;
        const auto render = [](const MaterialsAudioWaveform &waveform) {
            QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels; without the fill the alpha checks would read
            // garbage.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            waveform.draw(painter, QSizeF(200, 60));
            return image;
        };
        // Bars 60 wide at 8, 70 and 132.
        const QImage three = render(seeks.waveform({1.0F, 1.0F, 1.0F}, 0.5));
        // The samples at 38, 100 and 162 are the bars' centres. Played bars have alpha 0.98 and
        // the rest 0.58, with 1.5 steps of 255 left for rounding.
        QVERIFY(near(qAlpha(three.pixel(38, 30)), 0.98 * 255, 1.5));
        QVERIFY(near(qAlpha(three.pixel(100, 30)), 0.98 * 255, 1.5));
        QVERIFY(near(qAlpha(three.pixel(162, 30)), 0.58 * 255, 1.5));
        QCOMPARE(qAlpha(three.pixel(69, 30)), 0); // the gap
        QCOMPARE(qAlpha(three.pixel(100, 3)), 0); // the margin

        // A silent peak still draws a line; no peaks draw nothing.
        const QImage silent = render(seeks.waveform({0.0F}, 0));
        // The 1-point bar spans 29.5 to 30.5 and straddles two pixel rows, so their sum is tested
        // and either row may carry the colour.
        QVERIFY(qAlpha(silent.pixel(100, 29)) + qAlpha(silent.pixel(100, 30)) > 0);
        QCOMPARE(qAlpha(silent.pixel(100, 20)), 0);
        const QImage empty = render(seeks.waveform({}, 0));
        for (int x = 0; x < 200; x += 10)
            QCOMPARE(qAlpha(empty.pixel(x, 30)), 0);
    }

    void showsTheFileGlyphWithoutPeaks()
    {
        Seeks seeks;
        MaterialsAudioWaveformCoordinator coordinator(seeks.waveform({}, 0.5));
        WaveformView view(coordinator);
        QVERIFY2(view.shown, qPrintable(view.view.error()));

        auto *bars = view.child<MaterialsAudioWaveformBars>();
        QVERIFY(bars);
        // Without peaks the bars are hidden and a dimmed file glyph takes their place.
        QVERIFY(!bars->isVisible());
        auto *glyph = view.child<TavlinWebsiteGlyph>();
        QVERIFY(glyph);
        QVERIFY(glyph->isVisible());
        QCOMPARE(glyph->roleRawValue(), QStringLiteral("fileAudio"));
        QCOMPARE(glyph->glyphSize(), 22.0);
        QVERIFY(near(glyph->color().alphaF(), 0.35));

        // The playhead and the seek surface stay.
        QQuickItem *probe = view.view.item(QStringLiteral("audio-materials-waveform-progress-overlay"));
        QVERIFY(probe);
        QCOMPARE(QRectF(probe->position(), probe->size()), QRectF(99, 5, 2, 50));
        QVERIFY(view.seekView());

        // The update reaches the items already on screen: bars and glyph swap, and the playhead
        // found earlier moves to 198.
        coordinator.update(seeks.waveform({0.5F, 0.25F}, 1));
        QVERIFY(bars->isVisible());
        QVERIFY(!glyph->isVisible());
        QCOMPARE(QRectF(probe->position(), probe->size()), QRectF(198, 5, 2, 50));
    }

    void seeksByMouse()
    {
        Seeks seeks;
        MaterialsAudioWaveformCoordinator coordinator(seeks.waveform({0.5F}, 0.2));
        WaveformView view(coordinator);
        QVERIFY2(view.shown, qPrintable(view.view.error()));
        QCOMPARE(view.seekView()->value(), 0.2);

        // The view spans window points 100 to 300.
        QTest::mousePress(&view.view.window, Qt::LeftButton, {}, QPoint(100, 30));
        QTest::mouseMove(&view.view.window, QPoint(150, 30));
        QTest::mouseMove(&view.view.window, QPoint(390, 30));
        QTest::mouseMove(&view.view.window, QPoint(20, 30));
        QTest::mouseRelease(&view.view.window, Qt::LeftButton, {}, QPoint(20, 30));
        // The press and each move seek at once: (150 - 100) / 200 = 0.25, and points outside the
        // view clamp to 1 and 0. The release adds no fifth seek.
        QCOMPARE(seeks.received, (QList<double>{0, 0.25, 1, 0}));
        // The surface keeps the last sought value by itself, without waiting for the coordinator
        // to send a new progress.
        QCOMPARE(view.seekView()->value(), 0.0);

        // A new progress reaches the surface; the latest value's callback gets the seeks.
        Seeks replacement;
        coordinator.update(replacement.waveform({0.5F}, 0.7));
        QCOMPARE(view.seekView()->value(), 0.7);
        QTest::mouseClick(&view.view.window, Qt::LeftButton, {}, QPoint(250, 30));
        // (250 - 100) / 200 = 0.75 goes to the new callback alone; the old list stays at its four
        // seeks.
        QCOMPARE(replacement.received, QList<double>{0.75});
        QCOMPARE(seeks.received.size(), 4);
    }

    void seeksByAccessibilitySteps()
    {
        Seeks seeks;
        MaterialsAudioWaveformCoordinator coordinator(seeks.waveform({0.5F}, 0.456));
        WaveformView view(coordinator);
        QVERIFY2(view.shown, qPrintable(view.view.error()));
        MaterialsAudioWaveformSeekView *seekView = view.seekView();

        // The interface belongs to QAccessible's cache, so the test does not delete it.
        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(seekView);
        QVERIFY(slider);
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("audio-materials-waveform"));
        QCOMPARE(slider->text(QAccessible::Description), QStringLiteral("Audio position, 45%"));
        QVERIFY(slider->valueInterface());
        // The numeric value is the exact fraction; only the spoken description is cut to whole
        // percent.
        QCOMPARE(slider->valueInterface()->currentValue().toDouble(), 0.456);
        QCOMPARE(slider->valueInterface()->minimumValue().toInt(), 0);
        QCOMPARE(slider->valueInterface()->maximumValue().toInt(), 1);
        // One step is a tenth: 0.456 + 0.1 = 0.556.
        slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(seeks.received.size(), 1);
        QCOMPARE(seeks.received.last(), 0.556);

        // Moves the value close to the end, so that a full step would pass 1 and has to be
        // clamped; 0.05 does the same for 0 below.
        coordinator.update(seeks.waveform({0.5F}, 0.95));
        QVERIFY(seekView->accessibilityIncrement());
        QCOMPARE(seeks.received.last(), 1.0);
        QCOMPARE(seekView->accessibilityValueDescription(), QStringLiteral("100%"));
        coordinator.update(seeks.waveform({0.5F}, 0.05));
        QVERIFY(seekView->accessibilityDecrement());
        QCOMPARE(seeks.received.last(), 0.0);
        QCOMPARE(seeks.received.size(), 3);
    }

    void disabledSurfaceSwallowsEverySeek()
    {
        Seeks seeks;
        MaterialsAudioWaveformCoordinator coordinator(seeks.waveform({0.5F}, 0.5, false));
        WaveformView view(coordinator);
        QVERIFY2(view.shown, qPrintable(view.view.error()));
        MaterialsAudioWaveformSeekView *seekView = view.seekView();

        QTest::mousePress(&view.view.window, Qt::LeftButton, {}, QPoint(120, 30));
        QTest::mouseMove(&view.view.window, QPoint(200, 30));
        QTest::mouseRelease(&view.view.window, Qt::LeftButton, {}, QPoint(200, 30));
        // A refused step returns false, and neither the callback nor the value sees it.
        QVERIFY(!seekView->accessibilityIncrement());
        QVERIFY(!seekView->accessibilityDecrement());
        QVERIFY(seeks.received.isEmpty());
        QCOMPARE(seekView->value(), 0.5);
        // The playhead is dimmed to 0.35 while disabled and returns to 0.9 once enabled.
        QVERIFY(near(coordinator.playheadColor().alphaF(), 0.35));

        coordinator.update(seeks.waveform({0.5F}, 0.5));
        QVERIFY(near(coordinator.playheadColor().alphaF(), 0.9));
        // 0.5 - 0.1 = 0.4 is the first seek received, so the attempts made while disabled were
        // dropped and not queued.
        QVERIFY(seekView->accessibilityDecrement());
        QCOMPARE(seeks.received.size(), 1);
        QCOMPARE(seeks.received.first(), 0.4);
    }
};

TAVLIN_TEST(MaterialsAudioWaveformTest)

} // namespace materials_audio_waveform_test

#include "MaterialsAudioWaveformTest.moc"
