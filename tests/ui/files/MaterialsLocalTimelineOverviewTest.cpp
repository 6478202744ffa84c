/*
 * Follows a timeline from its preview or XML bytes to the block on screen, in three layers. The
 * store runs a load: it shows a response with clips at once; otherwise it parses bytes, given or
 * from the loader, and ends with a response or as unavailable. The presenter starts loads only
 * between appear and disappear, and the QML block draws what the presenter says. A gate holds the
 * fake parser back, so a test can look at the loading state before it lets the result through.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QCoro/QCoroSignal>

namespace materials_local_timeline_overview_test {

using namespace tavlin;

namespace {

using Store = MaterialsLocalTimelineOverviewStore;
using ParseError = MaterialsLocalXMLOverviewParser::ParseError;

// A signal is enough to hold a coroutine: parses waiting on opened() resume together when it is
// emitted. An emission with nobody waiting is lost, so a test opens the gate after the load has
// started.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Equal arguments give equal responses, so tests compare the store's response with a freshly made
// one. Clip k, counted from 0, spans frames 25k to 25k + 20: with two clips, 0 to 20 and 25 to 45.
// The length stays 250 frames, which holds ten such clips.
TimelinePreviewResponse preview(int clipCount, QString name = QStringLiteral("Cut"))
{
    TimelinePreviewResponse made;
    made.dialect = QStringLiteral("xmeml");
    made.sequenceName = std::move(name);
    made.timebase = 25;
    made.durationFrames = 250;
    // For 0 this leaves a response with no clips, which the store treats differently from no
    // response at all.
    for (int i = 0; i < clipCount; ++i) {
        TimelinePreviewClip clip;
        clip.trackType = QStringLiteral("video");
        clip.trackIndex = 1;
        clip.startFrames = 25 * i;
        clip.endFrames = 25 * i + 20;
        made.clips.append(clip);
    }
    return made;
}

// A parser that waits for the gate and then answers with `result`; a loader that answers at once.
struct Fakes
{
    // Shared between the test, the parser and the loader: the functions handed to a store hold the
    // same state, so a test can change the next result or read the counters at any time.
    struct State
    {
        Gate gate;
        int parses = 0;
        int loads = 0;
        QByteArray parsedBytes;
        Store::ParseResult result = preview(2, QStringLiteral("Parsed"));
        std::optional<QByteArray> loaded = QByteArray("<xmeml/>");
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    Store::Parse parse() const
    {
        // The coroutine reaches state through the lambda object, not through a copy in its own
        // frame, so the stored function has to live until a suspended parse has resumed.
        return [state = state](QByteArray bytes, std::stop_token stop) -> QCoro::Task<Store::ParseResult> {
            ++state->parses;
            state->parsedBytes = bytes;
            co_await qCoro(&state->gate, &Gate::opened);
            // A stop is noticed only after the gate opens; until then a stopped parse stays
            // suspended. Tests therefore open the gate even after a cancellation.
            if (stop.stop_requested())
                co_return std::unexpected(ParseError(cancelled));
            // The result is read on resuming, so a value set while the parse waits is the one
            // returned.
            co_return state->result;
        };
    }
    Store::Loader loader() const
    {
        return [state = state](std::stop_token) -> QCoro::Task<std::optional<QByteArray>> {
            ++state->loads;
            co_return state->loaded;
        };
    }
    void finishParse() const { Q_EMIT state->gate.opened(); }
};

// Starts one load on construction, with a stop source of its own. The load has run to its first
// wait when the constructor returns, which lets tests check the store on the next line.
struct Run
{
    std::stop_source stop;
    TaskHandle task;
    Run(Store &store, std::optional<TimelinePreviewResponse> response, std::optional<QByteArray> bytes,
        QString identity, Store::Loader loader)
    {
        // The response, bytes and loader are copied into the task, but the store is held by
        // reference, so it must outlive the task.
        task = launchTask(
            "test load",
            [&store, response, bytes, identity, loader](std::stop_token token) {
                return store.load(response, bytes, identity, loader, std::move(token));
            },
            stop);
    }
};

enum class Shown { nothing, overview, loading, unavailable };

// The order matters where two states hold: an empty response marked unavailable still counts as
// overview, as presenterRestarts checks.
Shown shown(const MaterialsLocalTimelineOverviewPresenter &presenter)
{
    if (presenter.showsOverview())
        return Shown::overview;
    if (presenter.showsLoading())
        return Shown::loading;
    return presenter.showsUnavailable() ? Shown::unavailable : Shown::nothing;
}

} // namespace

class MaterialsLocalTimelineOverviewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void storeStates()
    {
        Fakes fakes;
        Store store(fakes.parse());

        // A response with clips is shown at once, without reading the bytes.
        Run withClips(store, preview(3), QByteArray("<xmeml/>"), "a", fakes.loader());
        QCOMPARE(store.response(), preview(3));
        QCOMPARE(store.identity(), QStringLiteral("a"));
        QVERIFY(!store.isLoading() && !store.isUnavailable());
        QCOMPARE(fakes.state->parses + fakes.state->loads, 0);

        // A response without clips and nothing to read: that response, marked unavailable.
        Run empty(store, preview(0), std::nullopt, "b", nullptr);
        QCOMPARE(store.response(), preview(0));
        QVERIFY(store.isUnavailable());
        Run nothing(store, std::nullopt, std::nullopt, "c", nullptr);
        QVERIFY(!store.response() && store.isUnavailable());

        // Bytes are parsed; the store shows loading until the value arrives.
        Run bytes(store, preview(0), QByteArray("<fcpxml/>"), "d", fakes.loader());
        // The response without clips is held back while the bytes are read, because they may still
        // give one with clips.
        QVERIFY(store.isLoading() && !store.response() && !store.isUnavailable());
        QCOMPARE(fakes.state->parsedBytes, QByteArray("<fcpxml/>"));
        QCOMPARE(fakes.state->loads, 0);
        fakes.finishParse();
        QTRY_VERIFY(bytes.task.isFinished());
        QCOMPARE(store.response()->sequenceName, QStringLiteral("Parsed"));
        QVERIFY(!store.isLoading() && !store.isUnavailable());

        // The loader's bytes when none are given; a parser failure ends unavailable.
        fakes.state->result =
            std::unexpected(ParseError(MaterialsLocalXMLOverviewParser::Failure::malformed));
        Run loaded(store, std::nullopt, std::nullopt, "e", fakes.loader());
        // The first use of the loader in this test, though earlier loads were given it too: bytes
        // passed in come first.
        QCOMPARE(fakes.state->loads, 1);
        QCOMPARE(fakes.state->parsedBytes, QByteArray("<xmeml/>"));
        fakes.finishParse();
        QTRY_VERIFY(loaded.task.isFinished());
        QVERIFY(!store.response() && !store.isLoading() && store.isUnavailable());

        // A loader with nothing to give ends unavailable without parsing.
        fakes.state->loaded.reset();
        const int parses = fakes.state->parses;
        Run noBytes(store, std::nullopt, std::nullopt, "f", fakes.loader());
        QTRY_VERIFY(noBytes.task.isFinished());
        QVERIFY(store.isUnavailable());
        QCOMPARE(fakes.state->parses, parses);
    }

    // A service's preview that does not say where the sequence starts takes the timeline's own
    // first timecode once it is read; a start of its own, or a timeline of another rate, is kept.
    void aPreviewWithoutItsStartTakesTheTimelinesOwn_data()
    {
        QTest::addColumn<std::optional<qint64>>("previewStart");
        QTest::addColumn<QByteArray>("timebase");
        QTest::addColumn<std::optional<qint64>>("shownStart");
        // At 25 frames per second, 90000 frames are 3600 seconds, a start of one hour. preview()
        // uses the same timebase, so the number can be taken over as it is; at 30 it would mean 50
        // minutes.
        QTest::newRow("none in the preview")
            << std::optional<qint64>() << QByteArray("25") << std::optional<qint64>(90000);
        QTest::newRow("the preview's own")
            << std::optional<qint64>(250) << QByteArray("25") << std::optional<qint64>(250);
        QTest::newRow("a timeline at another rate")
            << std::optional<qint64>() << QByteArray("30") << std::optional<qint64>();
    }
    void aPreviewWithoutItsStartTakesTheTimelinesOwn()
    {
        QFETCH(std::optional<qint64>, previewStart);
        QFETCH(QByteArray, timebase);
        QFETCH(std::optional<qint64>, shownStart);
        Fakes fakes;
        Store store(fakes.parse());
        TimelinePreviewResponse response = preview(3);
        response.sequenceTimecodeFrame = previewStart;
        // This XML carries a timebase and a timecode but no clips, so if its reading replaced the
        // preview the clip comparison would fail.
        const QByteArray xml =
            "<?xml version=\"1.0\"?><xmeml version=\"4\"><sequence><name>Cut</name><rate><timebase>" +
            timebase +
            "</timebase></rate><timecode><frame>90000</frame><displayformat>NDF</displayformat>"
            "</timecode></sequence></xmeml>";
        Run run(store, response, xml, "a", fakes.loader());
        QCOMPARE(store.response()->clips, response.clips);
        // An expected change can be waited for. Where nothing should change there is no event to
        // wait for, so the test gives the reading 50 ms in which a wrong overwrite would show.
        if (shownStart != previewStart)
            QVERIFY(QTest::qWaitFor([&] { return store.response()->sequenceTimecodeFrame == shownStart; }));
        else
            QTest::qWait(50);
        QCOMPARE(store.response()->sequenceTimecodeFrame, shownStart);
        QCOMPARE(store.response()->clips, response.clips);
        QVERIFY(!store.isLoading() && !store.isUnavailable());
        // The start is read without the store's parse function, so the fake's counters stay at 0.
        QCOMPARE(fakes.state->parses + fakes.state->loads, 0);
    }

    // A timeline past the bound of elements this computer's own reading takes: with the service's
    // preview of it, that preview is drawn and stays; without one, the one message says that it
    // cannot be previewed here, in either language.
    void aTimelinePastTheOverviewsBound()
    {
        QByteArray xml = "<?xml version=\"1.0\"?><xmeml version=\"4\"><sequence><name>Cut</name><rate>"
                         "<timebase>25</timebase></rate><media><video><track>";
        // The loop alone adds maximumElements items, and the eight elements around them (xmeml,
        // sequence, name, rate, timebase, media, video and track) carry the total past the bound.
        for (qint64 k = 0; k < MaterialsLocalXMLOverviewParser::maximumElements; ++k)
            xml += "<clipitem/>";
        xml += "</track></video></media></sequence></xmeml>";
        QCOMPARE(MaterialsLocalXMLOverviewParser::parse(xml).error().failure(),
                 std::optional(MaterialsLocalXMLOverviewParser::Failure::limitExceeded));

        MaterialsLocalTimelineOverviewPresenter previewed(Store::defaultParse());
        previewed.setTimeline({"a", preview(3), xml}, nullptr);
        previewed.appear();
        QCOMPARE(shown(previewed), Shown::overview);
        QCOMPARE(previewed.store().response(), preview(3));
        QVERIFY(!previewed.store().isUnavailable());
        // The timeline's own reading, laid over the preview once it is done, leaves it as it is.
        QCOMPARE(MaterialsLocalXMLOverviewParser::overviewOverPreview(preview(3), xml), preview(3));

        for (const auto &[locale, text] : std::initializer_list<std::pair<TavlinPresentationLocale, QString>>{
                 {TavlinPresentationLocale::en,
                  QStringLiteral(
                      "This XML cannot be previewed. You can connect the original XML in the card above.")},
                 {TavlinPresentationLocale::ru,
                  QStringLiteral("Предпросмотр этого XML недоступен. Можно подключить исходный XML в "
                                 "карточке выше.")}}) {
            MaterialsLocalTimelineOverviewPresenter alone(Store::defaultParse());
            alone.setLocale(locale);
            alone.setTimeline({"b", std::nullopt, xml}, nullptr);
            alone.appear();
            QTRY_COMPARE(shown(alone), Shown::unavailable);
            QCOMPARE(alone.unavailableText(), text);
        }
    }

    void lateResults()
    {
        Fakes fakes;
        Store store(fakes.parse());

        // After cancel, a read that completes later changes nothing.
        Run first(store, std::nullopt, QByteArray("x"), "a", nullptr);
        // Cancelling clears the identity and the loading state at once, while the parse is still
        // held at the gate; its later answer finds no load to belong to.
        store.cancel();
        QVERIFY(!store.identity() && !store.isLoading());
        fakes.finishParse();
        QTRY_VERIFY(first.task.isFinished());
        QVERIFY(!store.identity() && !store.response() && !store.isUnavailable());

        // A newer load supersedes an older one: the older's value is dropped.
        Run older(store, std::nullopt, QByteArray("x"), "a", nullptr);
        Run newer(store, preview(0), QByteArray("y"), "b", nullptr);
        // Set while both parses are waiting. Either could answer with this same value, so the
        // identity "b" is what shows that the newer load was kept.
        fakes.state->result = preview(1, QStringLiteral("Late"));
        fakes.finishParse(); // both parses answer
        QTRY_VERIFY(older.task.isFinished() && newer.task.isFinished());
        QCOMPARE(store.identity(), QStringLiteral("b"));
        QCOMPARE(store.response()->sequenceName, QStringLiteral("Late"));

        // A load whose own task is cancelled publishes no value; its read ends as a failure.
        Run cancelledLoad(store, std::nullopt, QByteArray("z"), "c", nullptr);
        // Stops the task from outside and not through the store. The load is still the store's
        // current one and ends as unavailable, whereas cancel() above left no such mark.
        cancelledLoad.stop.request_stop();
        fakes.finishParse();
        QTRY_VERIFY(cancelledLoad.task.isFinished());
        QVERIFY(!store.response() && store.isUnavailable());
    }

    void presenterRestarts()
    {
        Fakes fakes;
        MaterialsLocalTimelineOverviewPresenter presenter(fakes.parse());
        presenter.setTimeline({"a", std::nullopt, QByteArray("x")}, fakes.loader());
        QCOMPARE(shown(presenter), Shown::nothing); // not on screen yet
        QCOMPARE(fakes.state->parses, 0);
        presenter.appear();
        QCOMPARE(shown(presenter), Shown::loading);
        QCOMPARE(fakes.state->parses, 1);

        // Only a new identity, response or byte string restarts the load.
        presenter.setTimeline({"a", std::nullopt, QByteArray("x")}, fakes.loader());
        // The loader is passed anew in this call and has no say in the comparison: same identity,
        // response and bytes start nothing.
        QCOMPARE(fakes.state->parses, 1);
        presenter.setTimeline({"a", std::nullopt, QByteArray("x2")}, fakes.loader());
        QCOMPARE(fakes.state->parses, 2);
        presenter.setTimeline({"b", std::nullopt, QByteArray("x2")}, fakes.loader());
        QCOMPARE(fakes.state->parses, 3);
        // One emission resumes the three parses begun above; the overview belongs to "b", the last
        // timeline set.
        fakes.finishParse();
        QTRY_COMPARE(shown(presenter), Shown::overview);
        QCOMPARE(presenter.store().identity(), QStringLiteral("b"));

        presenter.setTimeline({"c", preview(0), std::nullopt}, nullptr);
        QCOMPARE(shown(presenter), Shown::overview); // the empty response is still drawn
        QVERIFY(presenter.store().isUnavailable());
        presenter.setTimeline({"d", std::nullopt, std::nullopt}, nullptr);
        QCOMPARE(shown(presenter), Shown::unavailable);

        // Leaving the screen clears the store. A timeline set while away is kept and loaded by the
        // next appear.
        presenter.disappear();
        QCOMPARE(shown(presenter), Shown::nothing);
        QVERIFY(!presenter.store().identity());
        presenter.setTimeline({"e", preview(1), std::nullopt}, nullptr);
        QCOMPARE(shown(presenter), Shown::nothing); // off screen: no load
        presenter.appear();
        QCOMPARE(shown(presenter), Shown::overview);
    }

    void view()
    {
        Fakes fakes;
        // Declared before the engine and the block, so it is destroyed after them; the view holds
        // a pointer to it.
        MaterialsLocalTimelineOverviewPresenter presenter(fakes.parse());
        presenter.setTimeline({"a", std::nullopt, QByteArray("x")}, nullptr);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nMaterialsLocalTimelineOverview { width: 640 }\n", QUrl());
        std::unique_ptr<QQuickItem> block(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}})));
        QVERIFY2(block, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(640, 700);
        // Gives the block a place in the window but no new owner; the unique_ptr still deletes it.
        block->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Looks the item up anew on each call and gives null when there is none. The loading and
        // unavailable parts are present throughout and change visibility; the overview card is
        // created and removed, so for it the lookup itself is the test.
        auto item = [&](const char *name) { return block->findChild<QQuickItem *>(QLatin1String(name)); };

        // On screen: the load started and shows its progress line.
        QVERIFY(item("materials-timeline-loading")->isVisible());
        QCOMPARE(item("materials-timeline-loading-text")->property("text").toString(),
                 QStringLiteral("Reading the XML structure\u2026"));
        QVERIFY(!item("materials-timeline-preview-unavailable")->isVisible());

        // Switched while the load is still held, so the message that follows has to use the new
        // language.
        presenter.setLocale(TavlinPresentationLocale::ru);
        fakes.state->result =
            std::unexpected(ParseError(MaterialsLocalXMLOverviewParser::Failure::unsafeXML));
        fakes.finishParse();
        QTRY_VERIFY(item("materials-timeline-preview-unavailable")->isVisible());
        QCOMPARE(item("materials-timeline-preview-unavailable-text")->property("text").toString(),
                 QStringLiteral(
                     "Предпросмотр этого XML недоступен. Можно подключить исходный XML в карточке выше."));
        QVERIFY(!item("materials-timeline-loading")->isVisible());
        QVERIFY(!item("materials-timeline-overview"));

        presenter.setLocale(TavlinPresentationLocale::en);
        presenter.setTheme(TavlinTheme::dark);
        presenter.setTimeline({"b", preview(2), std::nullopt}, nullptr);
        QTRY_VERIFY(item("materials-timeline-overview"));
        QQuickItem *card = item("materials-timeline-overview");
        QCOMPARE(card->property("theme").toString(), QStringLiteral("dark"));
        QCOMPARE(card->findChild<QQuickItem *>("materials-timeline-title")->property("text").toString(),
                 QStringLiteral("XML timeline"));
        QVERIFY(!item("materials-timeline-preview-unavailable")->isVisible());
        presenter.setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(card->property("locale").toString(), QStringLiteral("ru"));

        // Another identity builds a fresh card.
        const QPointer<QQuickItem> before(card);
        presenter.setTimeline({"c", preview(3), std::nullopt}, nullptr);
        // The guarded pointer turns null once the old card is deleted, so this proves a
        // replacement and not an update in place.
        QTRY_VERIFY(!before);
        QVERIFY(item("materials-timeline-overview"));
    }
};

TAVLIN_TEST(MaterialsLocalTimelineOverviewTest)

} // namespace materials_local_timeline_overview_test

#include "MaterialsLocalTimelineOverviewTest.moc"
