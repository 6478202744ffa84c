#include "ui/files/MaterialsTimelineDrawingView.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace materials_timeline_drawing_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Model = MaterialsTimelineOverviewModel;

TimelinePreviewClip clip(QString name, QString type, qint64 start, qint64 end, qint64 track = 1)
{
    TimelinePreviewClip made;
    made.name = std::move(name);
    made.trackType = std::move(type);
    made.trackIndex = track;
    made.startFrames = start;
    made.endFrames = end;
    return made;
}

// At 1 frame per second: video 0-10 "wide", audio 0-40 "long" overlapped by 5-8 "short", audio 60-90.
Model sample()
{
    TimelinePreviewResponse response;
    response.timebase = 1;
    response.clips = {clip("wide", "video", 0, 10), clip("long", "audio", 0, 40),
                      clip("short", "audio", 5, 8), clip("end", "audio", 60, 90)};
    return *Model::make(response);
}

// A view 1100 wide (plot width 1034) without a scroll view, so the size stays as set.
struct View
{
    MaterialsTimelineDrawingView view;
    QSignalSpy selections{&view, &MaterialsTimelineDrawingView::select};
    QSignalSpy reveals{&view, &MaterialsTimelineDrawingView::revealRequested};

    explicit View(std::optional<Model> model = sample())
    {
        view.setModelValue({std::move(model)});
        view.setSize(QSizeF(1100, 200));
    }
    // x of a time in seconds, y in the middle of a row.
    QPointF at(double seconds, int row) const { return {54 + seconds * 1034.0 / 90.0, 30 + 38.0 * row + 19}; }
    qint64 lastSelection() const { return selections.last().first().toLongLong(); }
};

} // namespace

class MaterialsTimelineDrawingViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometry()
    {
        namespace G = MaterialsTimelineGeometry;
        QCOMPARE(G::tickStep(90, 1034), 10.0);
        QCOMPARE(G::tickStep(1, 1034), 0.2);
        QCOMPARE(G::tickStep(3600, 50), 5000.0); // under one tick's room the whole duration is the target
        QCOMPARE(G::documentSize(500, 8, sample()), QSizeF(4000, 30 + 2 * 38));
        QCOMPARE(G::documentSize(150, 1, sample()), QSizeF(200, 106));
        QCOMPARE(G::documentSize(800, 2, std::nullopt), QSizeF(1600, 68));
        TimelinePreviewResponse empty;
        empty.timebase = 25;
        empty.durationFrames = 50;
        QCOMPARE(G::documentSize(800, 1, Model::make(empty)), QSizeF(800, 68));

        const Model::Clip tiny{.id = 0, .name = {}, .start = 1, .end = 1.001};
        QCOMPARE(G::clipRect(tiny, 1, 10), QRectF(64, 71, 2, 31));
        QCOMPARE(G::revealOffset({900, 30, 80, 38}, {0, 0}, {500, 100}, {2000, 106}), QPointF(480, 0));
        QCOMPARE(G::revealOffset({100, 30, 80, 38}, {480, 0}, {500, 100}, {2000, 106}), QPointF(100, 0));
        QCOMPARE(G::revealOffset({100, 90, 80, 38}, {0, 0}, {500, 100}, {2000, 200}), QPointF(0, 28));

        // With a scroll view's width the view sizes itself, and follows zoom and model.
        View view;
        view.view.setVisibleWidth(500);
        QCOMPARE(view.view.size(), QSizeF(500, 106));
        view.view.setZoom(8);
        QCOMPARE(view.view.size(), QSizeF(4000, 106));
        view.view.setModelValue({});
        QCOMPARE(view.view.size(), QSizeF(4000, 68));
    }

    void mouseSelection()
    {
        View view;
        // Ruler band and label gutter change nothing, not even a cleared selection.
        QVERIFY(!view.view.clickTarget({500, 29}));
        QVERIFY(!view.view.clickTarget({53, 100}));
        QVERIFY(!View(std::nullopt).view.clickTarget({500, 100}));

        view.view.applySelection(*view.view.clickTarget(view.at(6, 1)));
        QCOMPARE(view.lastSelection(), 2); // the later of two overlapping clips
        QCOMPARE(view.view.selectedID(), 2);
        QCOMPARE(view.view.accessibilityValue(), QStringLiteral("short, 0:05 \u2013 0:08"));

        view.view.applySelection(*view.view.clickTarget(view.at(20, 1)));
        QCOMPARE(view.lastSelection(), 1);

        // A gap and the space below the last row clear the selection.
        for (const QPointF point : {view.at(50, 1), view.at(5, 2), view.at(5, 7)}) {
            const auto target = view.view.clickTarget(point);
            QVERIFY(target && !*target);
        }
        view.view.applySelection(std::nullopt);
        QCOMPARE(view.lastSelection(), -1);
        QVERIFY(!view.view.selectedID());
        QCOMPARE(view.view.accessibilityValue(), QStringLiteral("Empty track region"));
        view.view.setRu(true);
        view.view.applySelection(std::nullopt);
        QCOMPARE(view.view.accessibilityValue(), QStringLiteral("Пустой участок дорожки"));
        QCOMPARE(view.view.accessibilityLabel(),
                 QStringLiteral("Дорожки локального XML; выберите клип или используйте стрелки"));
    }

    // The selection is told in the sequence's own times.
    void selectionValueCountsFromTheSequenceStart()
    {
        TimelinePreviewResponse response;
        response.timebase = 1;
        response.sequenceTimecodeFrame = 3600;
        response.clips = {clip("guest", "audio", 18, 24)};
        View view(Model::make(response));
        view.view.applySelection(view.view.model()->tracks[0].clips[0]);
        QCOMPARE(view.view.accessibilityValue(), QStringLiteral("guest, 1:00:18 \u2013 1:00:24"));
    }

    void keySelection()
    {
        View view;
        // Track order is video then audio; audio clips by start: long, short, end.
        QVERIFY(view.view.moveSelection(false));
        QCOMPARE(view.lastSelection(), 0);
        QCOMPARE(view.reveals.last().first().toRectF(), QRectF(54, 30, 80, 38));
        QVERIFY(view.view.moveSelection(false)); // held at the first clip
        QCOMPARE(view.lastSelection(), 0);
        QVERIFY(view.view.moveSelection(true)); // last clip of one track to the first of the next
        QCOMPARE(view.lastSelection(), 1);
        QCOMPARE(view.reveals.last().first().toRectF(), QRectF(54, 68, 80, 38));
        view.view.moveSelection(true);
        view.view.moveSelection(true);
        QCOMPARE(view.lastSelection(), 3);
        const qsizetype told = view.selections.size();
        QVERIFY(view.view.moveSelection(true)); // held at the last clip, applied and reported again
        QCOMPARE(view.lastSelection(), 3);
        QCOMPARE(view.selections.size(), told + 1);
        QCOMPARE(view.reveals.last().first().toRectF(), QRectF(54 + 60.0 / 90 * 1034, 68, 80, 38));

        // A selection that is not in the model starts again at the first clip.
        view.view.setSelectedIDValue(42);
        view.view.moveSelection(true);
        QCOMPARE(view.lastSelection(), 0);

        // Without tracks the keys are consumed and change nothing; without a model they are passed on.
        TimelinePreviewResponse empty;
        empty.timebase = 25;
        empty.durationFrames = 50;
        View noTracks(Model::make(empty));
        QVERIFY(noTracks.view.moveSelection(true));
        QCOMPARE(noTracks.selections.size(), 0);
        View noModel(std::nullopt);
        QVERIFY(!noModel.view.moveSelection(true));

        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        right.ignore();
        QCoreApplication::sendEvent(&noModel.view, &right);
        QVERIFY(!right.isAccepted());
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        other.ignore();
        QCoreApplication::sendEvent(&view.view, &other);
        QVERIFY(!other.isAccepted());
    }

    void drawing_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<double>("opacity");
        QTest::newRow("light") << "light" << 0.22;
        QTest::newRow("dark") << "dark" << 0.55;
    }

    void drawing()
    {
        QFETCH(QString, theme);
        QFETCH(double, opacity);
        View view;
        view.view.setThemeRawValue(theme);
        QImage image(1100, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            view.view.draw(painter, QRectF(0, 0, 1100, 200));
        }
        const TavlinThemePalette &palette = TavlinThemePalette::palette(*themeFromRawValue(theme));
        const QColor canvas = colorFromHex(palette.canvas);
        QCOMPARE(image.pixelColor(1099, 199), canvas);
        // Grid line of the 0:00 tick.
        QCOMPARE(image.pixelColor(54, 27), colorFromHex(palette.border));

        // Inside the "end" clip, away from its outline and name: the audio colour over the canvas.
        const QColor track =
            MaterialsTimelineDrawingView::trackColor(QStringLiteral("audio"), *themeFromRawValue(theme));
        const QColor fill = image.pixelColor(int(54 + 85 * 1034.0 / 90), 68 + 5);
        auto blend = [&](int over, int under) { return over * opacity + under * (1 - opacity); };
        QVERIFY(qAbs(fill.red() - blend(track.red(), canvas.red())) <= 2);
        QVERIFY(qAbs(fill.blue() - blend(track.blue(), canvas.blue())) <= 2);

        // Without a model nothing is drawn.
        QImage blank(100, 100, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        {
            QPainter painter(&blank);
            View(std::nullopt).view.draw(painter, QRectF(0, 0, 100, 100));
        }
        QCOMPARE(blank.pixelColor(50, 50).alpha(), 0);
    }

    // The ruler's last tick may fall too near the right edge for its label, which is then pulled in:
    // it never runs into the label of the tick before. Every run of ink along the ruler's text is
    // one label, no wider than the widest label drawn.
    void rulerLabelsStandApart_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("sequenceStart");
        QTest::addColumn<double>("width");
        QTest::newRow("last tick at the very end") << qint64(90) << qint64(0) << 1100.0;
        QTest::newRow("last tick a little before the end") << qint64(93) << qint64(0) << 1100.0;
        QTest::newRow("from ten o'clock, 24 s") << qint64(24) << qint64(36000) << 1492.0;
        QTest::newRow("last tick far from the end") << qint64(97) << qint64(0) << 1100.0;
    }

    void rulerLabelsStandApart()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, sequenceStart);
        QFETCH(double, width);
        TimelinePreviewResponse response;
        response.timebase = 1;
        response.sequenceTimecodeFrame = sequenceStart;
        response.clips = {clip("answer", "audio", 0, seconds)};
        const auto model = Model::make(response);
        QVERIFY(model);
        View view(*model);
        view.view.setSize(QSizeF(width, 200));
        QImage image(int(width), 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            view.view.draw(painter, QRectF(0, 0, width, 200));
        }
        const QColor canvas = colorFromHex(TavlinThemePalette::palette(TavlinTheme::light).canvas);
        const auto inked = [&](int x) {
            for (int y = 5; y < 22; ++y)
                if (image.pixelColor(x, y) != canvas)
                    return true;
            return false;
        };
        QFont font;
        font.setPixelSize(11);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (qint64 t = 0; t <= seconds; ++t)
            widest = std::max(widest, metrics.horizontalAdvance(overviewRulerLabel(*model, double(t))));
        QList<std::pair<int, int>> runs; // first and last inked column of each label
        for (int x = 0, blank = 1000; x < int(width); ++x) {
            if (!inked(x)) {
                ++blank;
                continue;
            }
            if (blank >= 6)
                runs.append({x, x});
            runs.last().second = x;
            blank = 0;
        }
        QVERIFY2(runs.size() >= 2, qPrintable(QString::number(runs.size())));
        for (const auto &[first, last] : runs)
            QVERIFY2(last - first + 1 <= widest + 2,
                     qPrintable(
                         u"a label from x %1 to %2, the widest %3 wide"_s.arg(first).arg(last).arg(widest)));
    }
};

TAVLIN_TEST(MaterialsTimelineDrawingViewTest)

} // namespace materials_timeline_drawing_view_test

#include "MaterialsTimelineDrawingViewTest.moc"
