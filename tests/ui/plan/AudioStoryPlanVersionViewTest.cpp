/*
 * Tests the plan version presenter over a real store, along with the pure functions for coverage,
 * item actions, labels and chip layout, and finally the QML view. Stage wires the presenter to
 * Fake functions that record their arguments and reply at once, on demand or on cancellation.
 * Tests call the presenter, wait for the expected number of recorded calls, answer them by index
 * and then compare texts, rows and the plans reported to the stage. Later calls depend on earlier
 * ones, so the call counts within a test are running totals.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/plan/AudioStoryExclusionReasonLayout.h"
#include "ui/plan/AudioStoryPlanVersionViewPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroSignal>

#include <limits>
#include <memory>
#include <optional>

namespace audio_story_plan_version_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Presenter = AudioStoryPlanVersionViewPresenter;
using Failure = AudioStoryPlanVersionStore::Failure;
using Plan = GeneratedAPI::StoryPlanResponse;
using Item = GeneratedAPI::StoryPlanItemResponse;
using Drops = GeneratedAPI::PreLlmDropsResponse;
using Record = GeneratedAPI::PreLlmDropRecordResponse;
using PlanResult = std::expected<Plan, Failure>;
using DropsResult = std::expected<Drops, Failure>;
using WriteResult = std::expected<void, AudioStoryMutationFailure>;
using Times = std::pair<std::optional<double>, std::optional<double>>;

// Non-finite times for the coverage rows, where ordinary comparisons and subtraction would give
// misleading results.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Fixed ids let tests compare recorded arguments exactly. Plan items carry segment1 and journal
// records segment2, so a write's arguments show which of the two started it.
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid storyA = QUuid::fromString(u"cccccccc-0000-4000-8000-00000000000a");
const QUuid storyB = QUuid::fromString(u"cccccccc-0000-4000-8000-00000000000b");
const QUuid segment1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1");
const QUuid segment2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a2");

// Lets a suspended Fake call wait for an answer. It is a class of its own because moc does not
// accept Q_OBJECT inside the Fake template.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// A function of the stage: answers at once with `reply` when it is set, otherwise waits until the
// test answers the call or the caller's task is cancelled.
template<class R> class Fake
{
public:
    // The record of one call, shared by the test, the suspended coroutine and a pending
    // cancellation. It stays in `calls` after the answer, so arguments can be checked at any later
    // time.
    struct Call
    {
        QVariantList arguments;
        Gate gate;
        std::optional<R> answer;
    };

    // Takes the result to give when the caller's task is cancelled, since plan reads, journal
    // reads and writes express that with different types.
    explicit Fake(R cancelledAnswer) : m_cancelled(std::move(cancelledAnswer)) {}

    QCoro::Task<R> call(QVariantList arguments, std::stop_token stop)
    {
        auto made = std::make_shared<Call>();
        made->arguments = std::move(arguments);
        // Recorded before either way of answering, so calls with an immediate reply count too and
        // indexes follow the order of calling.
        calls.append(made);
        if (reply) {
            R immediate = *reply; // co_return of a member's value would move from it
            co_return immediate;
        }
        // If stop was already requested, this callback runs inside the constructor, before the
        // wait below exists. The zero timer puts the emission off to the event loop, so the signal
        // is not lost.
        std::stop_callback onStop(stop, [made, cancelled = m_cancelled] {
            QTimer::singleShot(0, &made->gate, [made, cancelled] {
                // The test may have answered between the stop request and the timer. The first
                // answer stands, and the gate is not opened twice.
                if (!made->answer) {
                    made->answer = cancelled;
                    Q_EMIT made->gate.opened();
                }
            });
        });
        // onStop is a local of the coroutine, so it stays registered for as long as the call is
        // suspended here.
        co_await qCoro(&made->gate, &Gate::opened);
        R answered = *made->answer;
        co_return answered;
    }
    // The index must belong to a recorded call, so tests first wait for calls.size() to reach it.
    // A second answer to the same call fails the test.
    void answer(qsizetype index, R result)
    {
        std::shared_ptr<Call> waiting = calls.at(index);
        QVERIFY(!waiting->answer);
        // Set before the signal, because the resumed coroutine reads the answer without checking
        // it.
        waiting->answer = std::move(result);
        Q_EMIT waiting->gate.opened();
    }
    QVariantList arguments(qsizetype index) const { return calls.at(index)->arguments; }

    // While set, new calls are answered at once with a copy. Setting or resetting it does not
    // touch calls that are already waiting.
    std::optional<R> reply;
    QList<std::shared_ptr<Call>> calls;

private:
    R m_cancelled;
};

// A beat whose id is new each time, so two stories built from equal times still differ. story()
// fills in the position.
AudioStoryBeat beat(double start, double end)
{
    AudioStoryBeat made;
    made.id = QUuid::createUuid();
    made.role = u"turn"_s;
    made.text = u"Beat"_s;
    made.startTime = start;
    made.endTime = end;
    return made;
}

// Numbers the beats from 0 in list order, whatever their times are.
AudioStoryDetail story(QUuid id, QList<AudioStoryBeat> beats = {})
{
    AudioStoryDetail detail;
    detail.id = id;
    detail.fileID = file;
    detail.title = u"Vows"_s;
    detail.beats = std::move(beats);
    for (qsizetype i = 0; i < detail.beats.size(); ++i)
        detail.beats[i].position = i;
    return detail;
}

// Reachable and tied to segment1 by default. Without times, coverage falls back to the `covered`
// flag; with both times set, the beats decide.
Item item(const QString &id, Times times = {}, bool covered = false)
{
    Item made;
    made.id = id;
    made.role = u"body"_s;
    made.quote = u"Quote "_s + id;
    made.speaker = u"Anna"_s;
    made.covered = covered;
    made.reachable = true;
    made.segmentId = segment1;
    made.startTime = times.first;
    made.endTime = times.second;
    return made;
}

// A missing item list and an empty one are different cases: itemsTotal matters for the first,
// while the second means that the version has no plan.
Plan plan(std::optional<QList<Item>> items, qint64 itemsTotal = 0)
{
    Plan made;
    made.storyVersionId = storyA;
    made.schemaVersion = 1;
    made.itemsTotal = itemsTotal;
    made.items = std::move(items);
    return made;
}

// By default the record has a segment and permission to override, so it gets a control unless its
// reason rules that out. The reason key decides its group.
Record record(const QString &reasonKey, const QString &text, const QString &labelEn = u"Label"_s)
{
    Record made;
    made.stage = u"filter"_s;
    made.rule = u"rule"_s;
    made.reasonKey = reasonKey;
    made.category = u"content"_s;
    made.labelEn = labelEn;
    made.segmentId = segment2;
    made.textPreview = text;
    made.canOverride = true;
    return made;
}

Drops drops(QList<Record> records, qint64 totalDropped)
{
    Drops made;
    made.storyVersionId = storyA;
    made.generatedAt = u"2026-03-01T10:00:00Z"_s;
    made.totalDropped = totalDropped;
    made.records = std::move(records);
    return made;
}

// The records are appended as off topic, noise, filler, which is not the parameter order. Groups
// sorted by size therefore cannot be mistaken for groups in order of first appearance.
Drops journalOf(int noise, int offTopic, int filler)
{
    QList<Record> records;
    for (int i = 0; i < offTopic; ++i)
        records.append(record(u"off_topic"_s, u"Off topic %1"_s.arg(i)));
    for (int i = 0; i < noise; ++i)
        records.append(record(u"noise"_s, u"Noise %1"_s.arg(i)));
    for (int i = 0; i < filler; ++i)
        records.append(record(u"filler_only"_s, u"Filler %1"_s.arg(i)));
    return drops(records, records.size());
}

// The scripts stage: the model's plan actions and the story mutation as fakes, bound to the shown
// version the way the stage binds them, and a presenter over the real store.
struct Stage
{
    // The functions capture `this`, so a Stage has to stay where it was built. The presenter comes
    // last because it takes functions that use the fakes.
    explicit Stage(AudioStoryDetail shown = story(storyA), bool writesEnabled = true)
    {
        AudioStoryPlanActions actions;
        actions.load = [this](QUuid fileID, QUuid storyID, std::stop_token stop) {
            return plans.call({fileID, storyID}, stop);
        };
        actions.drops = [this](QUuid fileID, QUuid storyID, std::stop_token stop) {
            return journals.call({fileID, storyID}, stop);
        };
        actions.include = [this](QUuid fileID, QUuid segmentID, std::optional<QString> reasonKey,
                                 bool included, std::stop_token stop) {
            // A missing reason is recorded as an invalid QVariant, which keeps it distinct from an
            // empty string in the argument checks.
            return includes.call({fileID, segmentID, reasonKey ? QVariant(*reasonKey) : QVariant(), included},
                                 stop);
        };
        // The story mutation is passed separately from the plan actions; its arguments go to a
        // Fake of its own, so inserts and overrides are counted apart.
        auto insert = [this](QUuid segmentID, qint64 position, bool moment, std::stop_token stop) {
            return inserts.call({segmentID, position, moment}, stop);
        };
        presenter = std::make_unique<Presenter>(
            shown, TavlinPresentationLocale::en, QList<AudioTranscriptSegment>{}, writesEnabled,
            AudioStoryPlanVersionFunctions::bound(actions, shown.fileID, shown.id, insert),
            [this](const std::optional<Plan> &plan) { reported.append(plan); });
    }
    // Appears with the plan answered at once.
    void appearWith(const Plan &shown)
    {
        // Set before appear(), as that starts the read. The reply stays in place, so later plan
        // reads get the same plan until a test changes it.
        plans.reply = shown;
        presenter->appear();
        QTRY_COMPARE(presenter->store()->plan(), shown);
    }

    Fake<PlanResult> plans{PlanResult(std::unexpected(Failure(APICallError(cancelled))))};
    Fake<DropsResult> journals{DropsResult(std::unexpected(Failure(APICallError(cancelled))))};
    Fake<WriteResult> includes{WriteResult(std::unexpected(AudioStoryMutationFailure::cancelled))};
    Fake<WriteResult> inserts{WriteResult(std::unexpected(AudioStoryMutationFailure::cancelled))};
    // What the presenter told the stage, in order; nullopt stands for "no plan". Tests check its
    // size as well, so an extra report is noticed.
    QList<std::optional<Plan>> reported;
    // Declared last so that it is destroyed first, while the fakes and `reported`, which its
    // functions refer to, still exist.
    std::unique_ptr<Presenter> presenter;
};

// Returns a copy, so a row must be fetched again after the presenter changes. An unknown id gives
// an empty map, whose values read as false or as empty strings.
QVariantMap rowOf(Presenter &presenter, const QString &itemID)
{
    for (const QVariantMap &row : presenter.rows()->rows()) {
        if (row.value(u"key"_s) == itemID)
            return row;
    }
    return {};
}

// Turns a role into strings over all rows, so order and content are compared in one step. Booleans
// come out as "true" and "false".
QStringList column(const AudioStoryPlanVersionRowListModel &model, const QString &role)
{
    QStringList values;
    for (const QVariantMap &row : model.rows())
        values.append(row.value(role).toString());
    return values;
}

} // namespace

// The tests run from pure functions through the presenter to the loaded QML view, each with its
// own Stage where one is needed.
class AudioStoryPlanVersionViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The service's flag counts only when the item lacks a start or an end. Otherwise one single
    // finite beat must overlap at least half of the item.
    void coverage_data()
    {
        QTest::addColumn<Times>("item");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QList<Times>>("beats");
        QTest::addColumn<bool>("covered");
        const auto span = [](double start, double end) { return Times(start, end); };
        // With no times there is nothing to measure, so the flag stands even though the story has
        // no beats.
        QTest::newRow("no times: the service's flag") << Times() << true << QList<Times>() << true;
        QTest::newRow("no end: the service's flag")
            << Times(3.0, std::nullopt) << false << QList{span(0, 10)} << false;
        // An item of length 0 has no half to overlap, so it is covered when its moment lies in a
        // beat: 10 is in 10 to 12, but not in 10.5 to 12.
        QTest::newRow("zero length inside a beat") << span(10, 10) << false << QList{span(10, 12)} << true;
        QTest::newRow("zero length before a beat") << span(10, 10) << false << QList{span(10.5, 12)} << false;
        // The overlap runs from 5 to 10, which is 5 of 10 seconds and just enough. Starting the
        // beat at 5.1 leaves 4.9, which is too little.
        QTest::newRow("half the span") << span(0, 10) << false << QList{span(5, 20)} << true;
        QTest::newRow("just under half") << span(0, 10) << false << QList{span(5.1, 20)} << false;
        // Each beat overlaps 4.9 seconds. Their sum of 9.8 would pass, but the beats are judged
        // one by one.
        QTest::newRow("two beats do not add up")
            << span(0, 10) << false << QList{span(0, 4.9), span(5.1, 10)} << false;
        QTest::newRow("no beats, whatever the flag") << span(0, 10) << true << QList<Times>() << false;
        QTest::newRow("item time not finite") << span(notANumber, 10) << true << QList{span(0, 10)} << false;
        // The first beat is left out because its start is infinite; the second covers 6 of 10
        // seconds and decides the result.
        QTest::newRow("a beat not finite is skipped")
            << span(0, 10) << false << QList{span(-infinity, 10), span(0, 6)} << true;
        QTest::newRow("only a beat not finite")
            << span(0, 10) << false << QList{span(0, notANumber)} << false;
    }
    void coverage()
    {
        QFETCH(Times, item);
        QFETCH(bool, flag);
        QFETCH(QList<Times>, beats);
        QFETCH(bool, covered);
        QList<AudioStoryBeat> storyBeats;
        // Beats are dereferenced without a check, so rows must give both a start and an end for
        // each beat.
        for (const Times &times : beats)
            storyBeats.append(beat(*times.first, *times.second));
        // The namespace is spelled out because the fetched column named `item` hides the helper
        // function of the same name.
        QCOMPARE(isStoryPlanItemCovered(audio_story_plan_version_view_test::item(u"i"_s, item, flag), storyBeats), covered);
    }

    // The header shows covered items over the total. When the item list is missing, it shows 0
    // over itemsTotal.
    void headerCount()
    {
        const QList<AudioStoryBeat> beats{beat(0, 10)};
        // Items without times count by their own flags.
        QCOMPARE(storyPlanVersionCoverage(
                     plan(QList{item(u"a"_s, {}, true), item(u"b"_s), item(u"c"_s, {}, true)}), beats),
                 (AudioStoryPlanVersionCoverage{2, 3}));
        QCOMPARE(storyPlanVersionCoverage(plan(std::nullopt, 7), beats),
                 (AudioStoryPlanVersionCoverage{0, 7}));

        Stage stage(story(storyA, beats));
        // Empty before any plan is shown, which differs from a plan with nothing covered.
        QCOMPARE(stage.presenter->coverageText(), QString());
        stage.appearWith(plan(std::nullopt, 7));
        QCOMPARE(stage.presenter->coverageText(), u"0 / 7"_s);
        QCOMPARE(stage.presenter->rows()->count(), 0);
        QCOMPARE(stage.presenter->noPlanText(), QString());
        // An empty list gives "0 / 0" and the no-plan text, whereas the missing list above gave "0
        // / 7" and no such text.
        stage.plans.reply = plan(QList<Item>{});
        stage.presenter->refreshPlan();
        QTRY_COMPARE(stage.presenter->coverageText(), u"0 / 0"_s);
        QCOMPARE(stage.presenter->noPlanText(), u"This version has no story plan."_s);
    }

    // Shows the order of the rules: no segment means no action at all, then a reachable item may
    // be added or completed, and the override actions come after that.
    void itemActions_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<int>("missing");
        QTest::addColumn<bool>("overrideActive");
        QTest::addColumn<bool>("canOverride");
        QTest::addColumn<bool>("hasSegment");
        QTest::addColumn<AudioStoryPlanItemAction>("action");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum AudioStoryPlanItemAction;
        QTest::newRow("uncovered") << true << false << 0 << false << false << true << addToStory << "To story"
                                   << "В сценарий";
        // Missing segments win over the override here: the item is covered and may be overridden,
        // yet adding the 2 missing ones is offered.
        QTest::newRow("partly covered")
            << true << true << 2 << false << true << true << addMissing << "Add (2)"
            << "Добавить (2)";
        QTest::newRow("fully covered, can override")
            << true << true << 0 << false << true << true << includeOverride << "Include next"
            << "В следующую";
        // The 3 missing segments do not help an unreachable item; without permission or an active
        // override, nothing is offered.
        QTest::newRow("unreachable, nothing allowed")
            << false << false << 3 << false << false << true << none << ""
            << "";
        // Removing an active override does not need canOverride, so an override can be taken back
        // after the permission is gone.
        QTest::newRow("unreachable, active without permission")
            << false << false << 0 << true << false << true << removeOverride << "Remove"
            << "Убрать";
        QTest::newRow("no segment") << true << false << 0 << false << true << false << none << ""
                                    << "";
        // Even an active override cannot be removed here, because a write needs a segment to refer
        // to.
        QTest::newRow("no segment, unreachable") << false << false << 0 << true << true << false << none << ""
                                                 << "";
    }
    // Checks the chosen action and then its text in both languages. The missing count is passed to
    // the text every time, though only the "Add" rows show it.
    void itemActions()
    {
        QFETCH(bool, reachable);
        QFETCH(bool, covered);
        QFETCH(int, missing);
        QFETCH(bool, overrideActive);
        QFETCH(bool, canOverride);
        QFETCH(bool, hasSegment);
        QFETCH(AudioStoryPlanItemAction, action);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Item shown = item(u"i"_s);
        shown.reachable = reachable;
        shown.windowMissingSegments = missing;
        shown.overrideActive = overrideActive;
        shown.canOverride = canOverride;
        if (!hasSegment)
            shown.segmentId.reset();
        QCOMPARE(storyPlanItemAction(shown, covered), action);
        QCOMPARE(
            AudioStoryPlanVersionCatalog::catalog(TavlinPresentationLocale::en).actionText(action, missing),
            english);
        QCOMPARE(
            AudioStoryPlanVersionCatalog::catalog(TavlinPresentationLocale::ru).actionText(action, missing),
            russian);
    }

    void rows()
    {
        // A window of one segment shows the role; one of two lists its quotes, one open at a time.
        Item single = item(u"single"_s);
        single.role = u"destination"_s;
        // The last number is the quote count shown in the row. All three segments below overlap 0
        // to 10, but a count of 1 still means no quote list.
        single.window = GeneratedAPI::StoryPlanWindow{0, 10, 1};
        Item windowed = item(u"windowed"_s);
        windowed.title = u"The vows"_s;
        windowed.window = GeneratedAPI::StoryPlanWindow{2, 6, 2};
        Item other = item(u"other"_s);
        other.window = GeneratedAPI::StoryPlanWindow{0, 3, 4};
        // Given out of order. For the window from 2 to 6, the segment ending at 2 only touches and
        // is left out, while 1 to 3 and 5 to 7 overlap and stay.
        const QList<AudioTranscriptSegment> segments{
            {QUuid::createUuid(), 0, 0, 2, u"Touches the start only"_s, std::nullopt},
            {QUuid::createUuid(), 2, 5, 7, u"Later inside"_s, std::nullopt},
            {QUuid::createUuid(), 1, 1, 3, u"Earlier inside"_s, std::nullopt},
        };
        Stage stage;
        stage.presenter->setSegments(segments);
        stage.appearWith(plan(QList{single, windowed, other}));

        QVariantMap row = rowOf(*stage.presenter, u"single"_s);
        // With no title of its own, the row falls back to the quote; the windowed item below uses
        // its title.
        QCOMPARE(row.value(u"title"_s), u"Quote single"_s);
        QCOMPARE(row.value(u"roleTitle"_s), u"Ending"_s);
        QVERIFY(!row.value(u"hasQuotes"_s).toBool());
        // Toggling an item without a quote list is ignored, so it cannot end up marked as open.
        stage.presenter->toggleMoment(u"single"_s);
        QVERIFY(!rowOf(*stage.presenter, u"single"_s).value(u"windowOpen"_s).toBool());

        row = rowOf(*stage.presenter, u"windowed"_s);
        QCOMPARE(row.value(u"title"_s), u"The vows"_s);
        QCOMPARE(row.value(u"quotesText"_s), u"2 quotes"_s);
        stage.presenter->toggleMoment(u"windowed"_s);
        row = rowOf(*stage.presenter, u"windowed"_s);
        QVERIFY(row.value(u"windowOpen"_s).toBool());
        QStringList quotes;
        for (const QVariant &quote : row.value(u"windowRows"_s).toList())
            quotes.append(quote.toMap().value(u"text"_s).toString());
        // Sorted into transcript order, although the later segment was supplied first.
        QCOMPARE(quotes, (QStringList{u"Earlier inside"_s, u"Later inside"_s}));

        // Opening one window closes the other, and toggling the open one again leaves none open.
        stage.presenter->toggleMoment(u"other"_s);
        QVERIFY(!rowOf(*stage.presenter, u"windowed"_s).value(u"windowOpen"_s).toBool());
        QVERIFY(rowOf(*stage.presenter, u"other"_s).value(u"windowOpen"_s).toBool());
        stage.presenter->toggleMoment(u"other"_s);
        QVERIFY(!rowOf(*stage.presenter, u"other"_s).value(u"windowOpen"_s).toBool());

        // Changing the language rebuilds the row texts from the plan already held, with no new
        // read.
        stage.presenter->setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(rowOf(*stage.presenter, u"single"_s).value(u"roleTitle"_s), u"Финал"_s);
        QCOMPARE(rowOf(*stage.presenter, u"windowed"_s).value(u"quotesText"_s), u"2 реплик"_s);
        QCOMPARE(stage.presenter->titleText(), u"План истории"_s);
    }

    // Appearing tells the stage there is no plan yet, then every plan shown; an edited story is
    // read again; another version disowns the running read; going away says "no plan" again.
    void planLifecycle()
    {
        Stage stage(story(storyA, {beat(0, 4)}));
        stage.presenter->appear();
        QTRY_COMPARE(stage.plans.calls.size(), 1);
        QCOMPARE(stage.plans.arguments(0), (QVariantList{file, storyA}));
        // The "no plan" report comes on appearing, before the first reply, so the stage cannot
        // keep a plan from earlier.
        QCOMPARE(stage.reported, (QList<std::optional<Plan>>{std::nullopt}));
        QVERIFY(stage.presenter->store()->isLoading());
        // The item spans 0 to 4 and the only beat covers all of it, hence "1 / 1".
        const Plan first = plan(QList{item(u"a"_s, {0, 4})});
        stage.plans.answer(0, first);
        QTRY_COMPARE(stage.reported.size(), 2);
        QCOMPARE(stage.reported.last(), first);
        QCOMPARE(stage.presenter->coverageText(), u"1 / 1"_s);

        // Coverage follows the story's beats at once; the plan is read again.
        stage.presenter->setStory(story(storyA, {beat(3, 4)}));
        QCOMPARE(stage.presenter->coverageText(), u"0 / 1"_s);
        QTRY_COMPARE(stage.plans.calls.size(), 2);

        // Another version while that read runs: its reply lands nowhere.
        stage.presenter->setStory(story(storyB));
        QTRY_COMPARE(stage.plans.calls.size(), 3);
        QCOMPARE(stage.reported.last(), std::nullopt);
        QVERIFY(!stage.presenter->store()->plan());
        // Call 1 belongs to the read started for the edited story. Its late reply must not appear
        // under the other version.
        stage.plans.answer(1, plan(QList{item(u"stale"_s)}));
        // That nothing happens cannot be waited for, so the event loop gets a short time in which
        // a wrong update would show up.
        QTest::qWait(20);
        QVERIFY(!stage.presenter->store()->plan());
        const Plan second = plan(QList{item(u"b"_s)});
        stage.plans.answer(2, second);
        QTRY_COMPARE(stage.reported.last(), second);

        const qsizetype before = stage.reported.size();
        stage.presenter->disappear();
        QCOMPARE(stage.reported.size(), before + 1);
        QCOMPARE(stage.reported.last(), std::nullopt);
        // After disappear() a story change must not start a read, so the count of calls stays at
        // 3.
        stage.presenter->setStory(story(storyB, {beat(0, 1)}));
        QTest::qWait(20);
        QCOMPARE(stage.plans.calls.size(), 3);
    }

    // Follows a moment being added to the story: one insert, writes blocked while it runs, then a
    // new plan read.
    void insertion()
    {
        Item partly = item(u"partly"_s, {0, 10});
        partly.windowMissingSegments = 2;
        // The first beat covers 6 of the item's 10 seconds, so the item counts as covered and its
        // 2 missing segments make the action "Add (2)".
        Stage stage(story(storyA, {beat(0, 6), beat(20, 30)}));
        stage.appearWith(plan(QList{partly}));
        QCOMPARE(rowOf(*stage.presenter, u"partly"_s).value(u"actionText"_s), u"Add (2)"_s);

        // From here plan reads wait, so the read that follows the write stays open while the state
        // is checked.
        stage.plans.reply.reset();
        stage.presenter->performItemAction(u"partly"_s);
        QTRY_COMPARE(stage.inserts.calls.size(), 1);
        // The position is 2, the number of beats: the moment goes to the end, even though the
        // second beat lies later in time than the item.
        QCOMPARE(stage.inserts.arguments(0), (QVariantList{segment1, qint64(2), true}));
        QVERIFY(!stage.presenter->canWrite());
        QCOMPARE(stage.presenter->savingText(), u"Saving\u2026"_s);
        QVERIFY(stage.presenter->store()->isWriting());
        stage.presenter->performItemAction(u"partly"_s); // disabled while the write runs
        QTest::qWait(20);
        QCOMPARE(stage.inserts.calls.size(), 1);

        stage.inserts.answer(0, WriteResult());
        QTRY_COMPARE(stage.plans.calls.size(), 2);
        // Writes are allowed again as soon as the insert is done; the plan read that is still
        // waiting does not block them.
        QVERIFY(stage.presenter->canWrite());
        // The sheet is closed and no journal is held, so there is nothing to bring up to date.
        QVERIFY(stage.journals.calls.isEmpty());
    }

    // The override write against the real store: the journal is read again only where it is
    // seen or held; a conflict blocks writes until the plan has been read again.
    void overrideToggle()
    {
        Item covered = item(u"covered"_s, {0, 10});
        // The item is covered and has no missing segments, so this permission makes its action the
        // include override.
        covered.canOverride = true;
        Stage stage(story(storyA, {beat(0, 10)}));
        stage.appearWith(plan(QList{covered}));
        stage.includes.reply = WriteResult();

        stage.presenter->performItemAction(u"covered"_s);
        QTRY_COMPARE(stage.plans.calls.size(), 2);
        // An override from the plan carries no reason, which is recorded as an invalid QVariant.
        // One from the journal passes its reason key.
        QCOMPARE(stage.includes.arguments(0), (QVariantList{file, segment1, QVariant(), true}));
        QTest::qWait(20);
        QVERIFY(stage.journals.calls.isEmpty());

        stage.journals.reply = journalOf(1, 0, 0);
        stage.presenter->setExclusionsPresented(true);
        QTRY_COMPARE(stage.journals.calls.size(), 1);
        QTRY_VERIFY(stage.presenter->store()->drops());
        QVariantMap shown = stage.presenter->records()->rows().first();
        QVERIFY(shown.value(u"hasControl"_s).toBool());
        QCOMPARE(shown.value(u"controlText"_s), u"Include in next generation"_s);
        stage.presenter->toggleRecordOverride(shown.value(u"segmentID"_s).toString(),
                                              shown.value(u"reasonKey"_s).toString(),
                                              shown.value(u"overrideActive"_s).toBool());
        // Each successful write brings a plan read, here the third, and then a journal read that
        // is forced because a journal is already held.
        QTRY_COMPARE(stage.journals.calls.size(), 2); // forced, after the plan
        QCOMPARE(stage.plans.calls.size(), 3);
        QCOMPARE(stage.includes.arguments(1), (QVariantList{file, segment2, u"noise"_s, true}));

        // With the sheet closed a held journal is read again as well; an active override is removed.
        stage.presenter->setExclusionsPresented(false);
        // The last argument says that the override is active now, so the write sends the opposite,
        // included = false.
        stage.presenter->toggleIncludeOverride(segment2, u"noise"_s, true);
        QTRY_COMPARE(stage.journals.calls.size(), 3);
        QCOMPARE(stage.includes.arguments(2).last(), QVariant(false));

        stage.includes.reply = WriteResult(std::unexpected(AudioStoryMutationFailure::conflict));
        stage.presenter->performItemAction(u"covered"_s);
        QTRY_VERIFY(stage.presenter->store()->conflict());
        QCOMPARE(stage.presenter->statusText(),
                 u"The material changed. Refresh the version before editing again."_s);
        QVERIFY(!stage.presenter->canWrite());
        // One read on appearing and one after each of the three successful writes.
        QCOMPARE(stage.plans.calls.size(), 4); // nothing read after a failed write
        // Neither the plan's action nor the journal's may write during a conflict, so the count
        // below stays at the 4 writes already made.
        stage.presenter->performItemAction(u"covered"_s);
        stage.presenter->toggleRecordOverride(segment2.toString(), u"noise"_s, false);
        QTest::qWait(20);
        QCOMPARE(stage.includes.calls.size(), 4);

        // Writes coming back read the plan, which clears the conflict.
        stage.presenter->setWritesEnabled(false);
        stage.presenter->setWritesEnabled(true);
        QTRY_VERIFY(!stage.presenter->store()->conflict());
        QCOMPARE(stage.plans.calls.size(), 5);
        QVERIFY(stage.presenter->canWrite());

        // A failure that is not a conflict shows a message but leaves writing allowed, so the user
        // can try again without a refresh.
        stage.includes.reply = WriteResult(std::unexpected(AudioStoryMutationFailure::connectionUnavailable));
        stage.presenter->performItemAction(u"covered"_s);
        QTRY_VERIFY(stage.presenter->store()->writeFailed());
        QCOMPARE(stage.presenter->statusText(), u"The action could not be completed. Please try again."_s);
        QVERIFY(stage.presenter->canWrite());
        stage.presenter->setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(stage.presenter->statusText(), u"Не удалось завершить действие. Попробуйте ещё раз."_s);
    }

    // The four journal reads are answered by index: 0 is disowned, 1 succeeds, 2 fails with a 500
    // and 3 gives a 404.
    void sheetReads()
    {
        Stage stage;
        stage.appearWith(plan(QList<Item>{}));
        QCOMPARE(stage.presenter->exclusionsButtonText(), u"Excluded quotes"_s);

        // Closing the sheet during its first read disowns it; reopening reads again.
        stage.presenter->setExclusionsPresented(true);
        QTRY_COMPARE(stage.journals.calls.size(), 1);
        stage.presenter->setExclusionsPresented(false);
        // The loading flag must clear when the sheet closes, otherwise reopening would take the
        // first read as still running and start none.
        QTRY_VERIFY(!stage.presenter->store()->dropsLoading());
        stage.presenter->setExclusionsPresented(true);
        QTRY_COMPARE(stage.journals.calls.size(), 2);
        stage.journals.answer(1, journalOf(0, 0, 0));
        QTRY_VERIFY(stage.presenter->store()->drops());
        // An empty journal that is held shows a count of 0, while no journal, as above and after
        // the 404, shows the bare title.
        QCOMPARE(stage.presenter->exclusionsButtonText(), u"Excluded quotes \u00b7 0"_s);
        QCOMPARE(stage.presenter->journalCountText(), u"0"_s);
        QCOMPARE(stage.presenter->emptyJournalText(), u"No exclusions are recorded in this journal."_s);

        // Held: reopening reads nothing; Retry forces a read.
        stage.presenter->setExclusionsPresented(false);
        stage.presenter->setExclusionsPresented(true);
        QTest::qWait(20);
        QCOMPARE(stage.journals.calls.size(), 2);
        // A journal is held, so only a forced read can reach the service again.
        stage.presenter->retryDrops();
        QTRY_COMPARE(stage.journals.calls.size(), 3);
        stage.journals.answer(2, std::unexpected(Failure(APICallError(APIError::httpStatus(500)))));
        QTRY_COMPARE(stage.presenter->dropsFailureText(),
                     u"The action could not be completed. Please try again."_s);
        QVERIFY(stage.presenter->store()->drops()); // the earlier journal stays

        stage.presenter->retryDrops();
        QTRY_COMPARE(stage.journals.calls.size(), 4);
        stage.journals.answer(3, std::unexpected(Failure(APICallError(APIError::httpStatus(404)))));
        QTRY_COMPARE(stage.presenter->dropsUnavailableText(),
                     u"No exclusions journal is available for this version."_s);
        // The 404 removes the journal, so every text taken from it has to go as well: the count,
        // the scope note and the chips.
        QCOMPARE(stage.presenter->exclusionsButtonText(), u"Excluded quotes"_s);
        QCOMPARE(stage.presenter->journalCountText(), QString());
        QCOMPARE(stage.presenter->scopeNoteText(), QString());
        QCOMPARE(stage.presenter->chips()->count(), 0);
    }

    void grouping()
    {
        Stage stage;
        stage.journals.reply = journalOf(5, 2, 2);
        stage.appearWith(plan(QList<Item>{}));
        stage.presenter->setExclusionsPresented(true);
        QTRY_VERIFY(stage.presenter->store()->drops());
        // Noise leads with 5 records. The other two tie at 2, and filler_only comes first although
        // off_topic stands first in the journal.
        QCOMPARE(column(*stage.presenter->chips(), u"key"_s),
                 (QStringList{u"noise"_s, u"filler_only"_s, u"off_topic"_s}));
        QCOMPARE(column(*stage.presenter->chips(), u"identifier"_s).first(),
                 u"audio-story-drop-group-noise"_s);
        // With nothing chosen yet, the first and largest group is the selected one.
        QCOMPARE(column(*stage.presenter->chips(), u"selected"_s),
                 (QStringList{u"true"_s, u"false"_s, u"false"_s}));
        QCOMPARE(column(*stage.presenter->records(), u"text"_s),
                 (QStringList{u"Noise 0"_s, u"Noise 1"_s, u"Noise 2"_s, u"Noise 3"_s, u"Noise 4"_s}));

        // A chosen reason missing from a reload shows the first group, and comes back with it.
        stage.presenter->selectDropReason(u"off_topic"_s);
        QCOMPARE(column(*stage.presenter->records(), u"text"_s),
                 (QStringList{u"Off topic 0"_s, u"Off topic 1"_s}));
        stage.journals.reply = journalOf(1, 0, 3);
        stage.presenter->retryDrops();
        // The reload has no off_topic records, so the group shown is filler_only with 3. The
        // chosen reason is kept apart from the group shown, so it can come back later.
        QTRY_COMPARE(stage.presenter->selectedDropKey(), u"filler_only"_s);
        QCOMPARE(stage.presenter->selectedDropReason(), u"off_topic"_s);
        stage.journals.reply = journalOf(1, 1, 0);
        stage.presenter->retryDrops();
        QTRY_COMPARE(stage.presenter->selectedDropKey(), u"off_topic"_s);

        // Labels: the first record's English label, trimmed; the Russian table by key.
        QList<Record> labelled{record(u"too_short_for_beat"_s, u"a"_s, u" Too short for a beat \n"_s),
                               record(u"too_short_for_beat"_s, u"b"_s, u"Second label"_s),
                               record(u"too_short_for_beat"_s, u"c"_s),
                               record(u"mystery"_s, u"d"_s, u"   "_s)};
        // Two groups of 3 and 1. The first takes the label of its first record, while the blank
        // label of "mystery" falls back to the general text.
        stage.journals.reply = drops(labelled, 4);
        stage.presenter->retryDrops();
        QTRY_COMPARE(column(*stage.presenter->chips(), u"title"_s),
                     (QStringList{u"Too short for a beat \u00b7 3"_s, u"Other reason \u00b7 1"_s}));
        stage.presenter->setLocale(TavlinPresentationLocale::ru);
        // In Russian the records' own labels are not used: the key is looked up, and "mystery" is
        // not in the table.
        QCOMPARE(column(*stage.presenter->chips(), u"title"_s),
                 (QStringList{u"Короток для бита \u00b7 3"_s, u"Другая причина \u00b7 1"_s}));
        QCOMPARE(stage.presenter->exclusionsButtonText(), u"Почему не вошли \u00b7 4"_s);
    }

    // Russian looks only at the key and English only at the label, so "Whatever" is ignored in the
    // first row and the key in the last three.
    void reasonLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("labelEn");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("label");
        QTest::newRow("ru by key") << u"noise"_s << std::optional(u"Whatever"_s) << true
                                   << u"Шум или брак записи"_s;
        QTest::newRow("ru unknown key")
            << u"new_rule"_s << std::optional(u"New rule"_s) << true << u"Другая причина"_s;
        QTest::newRow("en trimmed") << u"noise"_s << std::optional(u"\t Noise\n"_s) << false << u"Noise"_s;
        QTest::newRow("en blank") << u"noise"_s << std::optional(u"  "_s) << false << u"Other reason"_s;
        QTest::newRow("en absent") << u"noise"_s << std::optional<QString>() << false << u"Other reason"_s;
    }
    void reasonLabels()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, labelEn);
        QFETCH(bool, russian);
        QFETCH(QString, label);
        QCOMPARE(exclusionReasonLabel(key, labelEn, russian), label);
        // Pins the size of the Russian table, so adding or removing a reason has to be matched
        // here.
        QCOMPARE(exclusionReasonRussianLabels().size(), 24);
    }

    void journalTexts()
    {
        // The scope decides the wording. With user_exclusions_only the texts speak of the user's
        // settings; "full" and a missing scope share the general text.
        const std::optional<QString> userOnly = u"user_exclusions_only"_s;
        QCOMPARE(emptyJournalText(userOnly, false), u"No exclusions from your settings."_s);
        QCOMPARE(emptyJournalText(userOnly, true), u"Исключений по вашим настройкам нет."_s);
        QCOMPARE(emptyJournalText(std::nullopt, false), u"No exclusions are recorded in this journal."_s);
        QCOMPARE(emptyJournalText(u"full"_s, true), u"В журнале нет записей об исключениях."_s);
        QVERIFY(exclusionScopeNote(userOnly, false).startsWith(u"Only exclusions from your settings"_s));
        QVERIFY(exclusionScopeNote(std::nullopt, true).startsWith(u"Журнал содержит"_s));

        // One record is kept and 4 are reported as cut off, so the truncation text shows while the
        // empty-journal text stays blank.
        Drops truncated = drops({record(u"noise"_s, u"a"_s)}, 1);
        truncated.truncated = 4;
        truncated.ledgerScope = userOnly;
        Stage stage;
        stage.journals.reply = truncated;
        stage.appearWith(plan(QList<Item>{}));
        stage.presenter->setExclusionsPresented(true);
        QTRY_COMPARE(stage.presenter->truncatedText(),
                     u"Another 4 records were not retained in the journal."_s);
        QCOMPARE(stage.presenter->emptyJournalText(), QString());
        QCOMPARE(stage.presenter->scopeNoteText(), exclusionScopeNote(userOnly, false));
        stage.presenter->setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(stage.presenter->truncatedText(), u"Ещё 4 записей не сохранено в журнале."_s);
        QCOMPARE(stage.presenter->journalTitleText(), u"Почему реплики не вошли"_s);
    }

    // A control needs a segment and either permission or an active override. Two reasons that stem
    // from the user's own choices never get one, even with an active override.
    void recordControls_data()
    {
        QTest::addColumn<QString>("reasonKey");
        QTest::addColumn<bool>("hasSegment");
        QTest::addColumn<bool>("overrideActive");
        QTest::addColumn<bool>("canOverride");
        QTest::addColumn<bool>("control");
        QTest::newRow("allowed") << u"noise"_s << true << false << true << true;
        QTest::newRow("active without permission") << u"noise"_s << true << true << false << true;
        QTest::newRow("neither") << u"noise"_s << true << false << false << false;
        QTest::newRow("no segment") << u"noise"_s << false << true << true << false;
        QTest::newRow("deselected speaker") << u"speaker_not_selected"_s << true << true << true << false;
        QTest::newRow("excluded moment") << u"moment_excluded_by_user"_s << true << false << true << false;
    }
    void recordControls()
    {
        QFETCH(QString, reasonKey);
        QFETCH(bool, hasSegment);
        QFETCH(bool, overrideActive);
        QFETCH(bool, canOverride);
        QFETCH(bool, control);
        Record shown = record(reasonKey, u"a"_s);
        if (!hasSegment)
            shown.segmentId.reset();
        shown.overrideActive = overrideActive;
        shown.canOverride = canOverride;
        QCOMPARE(hasExclusionOverrideControl(shown), control);
    }

    // Chips are placed left to right with a gap of 6, both between neighbours and between rows.
    void rowFrames_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::newRow("one row") << QList<QSizeF>{{100, 30}, {50, 40}} << 200.0
                                 << QList<QRectF>{{0, 0, 100, 30}, {106, 0, 50, 40}};
        // 97 + 6 + 97 is exactly 200, so the second chip still fits on the first row.
        QTest::newRow("exactly full")
            << QList<QSizeF>{{97, 30}, {97, 30}} << 200.0 << QList<QRectF>{{0, 0, 97, 30}, {103, 0, 97, 30}};
        // The third chip would end at 100 + 6 + 60 + 6 + 50 = 222, so it wraps. The row's tallest
        // chip is 44 high, which puts the next row at 44 + 6 = 50.
        QTest::newRow("wraps below the tallest")
            << QList<QSizeF>{{100, 30}, {60, 44}, {50, 30}} << 200.0
            << QList<QRectF>{{0, 0, 100, 30}, {106, 0, 60, 44}, {0, 50, 50, 30}};
        // The chip of 300 is cut to the width of 200 but keeps its height of 60. It starts at 30 +
        // 6 = 36, and the next row at 36 + 60 + 6 = 102.
        QTest::newRow("too wide: own row, narrowed")
            << QList<QSizeF>{{50, 30}, {300, 60}, {40, 30}} << 200.0
            << QList<QRectF>{{0, 0, 50, 30}, {0, 36, 200, 60}, {0, 102, 40, 30}};
        // No empty row is left above a chip that is too wide when it is the first one.
        QTest::newRow("too wide first stays on top")
            << QList<QSizeF>{{300, 60}} << 200.0 << QList<QRectF>{{0, 0, 200, 60}};
    }
    void rowFrames()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(double, width);
        QFETCH(QList<QRectF>, frames);
        QCOMPARE(AudioStoryExclusionReasonLayout::rowFrames(sizes, width), frames);
        // Without a proposed width a limit of 640 applies, so a chip of 700 is narrowed. With no
        // chips, the proposed width is kept and the height is 0.
        QCOMPARE(AudioStoryExclusionReasonLayout::sizeThatFits({{700, 30}}, std::nullopt), QSizeF(640, 30));
        QCOMPARE(AudioStoryExclusionReasonLayout::sizeThatFits({}, 300.0), QSizeF(300, 0));
    }

    // Drives the loaded QML through object names and checks that clicks reach the presenter and
    // that its state comes back to the items.
    void view()
    {
        Item partly = item(u"partly"_s, {0, 10});
        partly.windowMissingSegments = 1;
        partly.window = GeneratedAPI::StoryPlanWindow{0, 10, 3};
        Stage stage(story(storyA, {beat(0, 10)}));
        stage.plans.reply = plan(QList{partly, item(u"second"_s)});
        // Off topic has 9 records, noise 2 and filler 1, so the chips appear in that order and off
        // topic is shown first.
        stage.journals.reply = journalOf(2, 9, 1);
        stage.inserts.reply = WriteResult();

        // Declared after the stage, so the window and its items are destroyed before the presenter
        // they use.
        test::QuickViewWindow view({900, 900});
        QVERIFY2(view.show("AudioStoryPlanVersionView",
                           {{u"presenter"_s, QVariant::fromValue(stage.presenter.get())}}, 700),
                 qPrintable(view.error()));
        QTRY_VERIFY(stage.presenter->store()->plan());
        // Looks the item up afresh on every call, as rows and sheet contents come and go; an item
        // that does not exist gives null.
        const auto find = [&](const QString &name) { return view.item(name); };

        QQuickItem *toggle = find(u"audio-story-plan-version"_s);
        QVERIFY(toggle);
        QVERIFY(!find(u"audio-story-plan-content"_s)->isVisible());
        // Emits the button's signal directly, so the test does not depend on where the item lies
        // or on mouse delivery.
        QMetaObject::invokeMethod(toggle, "clicked");
        QVERIFY(stage.presenter->planExpanded());
        QTRY_VERIFY(find(u"audio-story-plan-item-second"_s));
        QVERIFY(find(u"audio-story-plan-content"_s)->isVisible());
        // The first item is covered by the beat from 0 to 10; the second has no times and its flag
        // is false, which makes 1 of 2.
        QCOMPARE(find(u"audio-story-plan-version-count"_s)->property("text").toString(), u"1 / 2"_s);

        QQuickItem *quotes = find(u"audio-story-plan-item-partly-quotes"_s);
        QVERIFY(quotes && quotes->isVisible());
        QMetaObject::invokeMethod(quotes, "clicked");
        QTRY_VERIFY(find(u"audio-story-plan-item-partly-window"_s)->isVisible());

        QQuickItem *action = find(u"audio-story-plan-item-partly-action"_s);
        QCOMPARE(action->property("text").toString(), u"Add (1)"_s);
        QVERIFY(action->isEnabled());
        QMetaObject::invokeMethod(action, "clicked");
        QTRY_COMPARE(stage.plans.calls.size(), 2);
        // The story has one beat, so the moment is inserted at position 1, after it.
        QCOMPARE(stage.inserts.arguments(0), (QVariantList{segment1, qint64(1), true}));
        stage.presenter->setWritesEnabled(false);
        // The button has to be looked up again, because the rows may have been rebuilt since the
        // write.
        QVERIFY(!find(u"audio-story-plan-item-partly-action"_s)->isEnabled());
        stage.presenter->setWritesEnabled(true);

        // The journal sheet: chips by count, the chosen reason's quotes, Close.
        QMetaObject::invokeMethod(find(u"audio-story-exclusions"_s), "clicked");
        QVERIFY(stage.presenter->exclusionsPresented());
        QTRY_VERIFY(find(u"audio-story-drop-group-noise"_s));
        QTRY_VERIFY(find(u"audio-story-exclusions-scope"_s)->isVisible());
        QTRY_VERIFY(find(u"audio-story-drop-record-0"_s));
        QCOMPARE(find(u"audio-story-drop-record-0"_s)->property("text").toString(), u"Off topic 0"_s);
        QQuickItem *noise = find(u"audio-story-drop-group-noise"_s);
        // The layout places the parent of the named button, so positions and widths are read from
        // the parent.
        QQuickItem *chipOffTopic = find(u"audio-story-drop-group-off_topic"_s)->parentItem();
        QQuickItem *chipNoise = noise->parentItem();
        // The second chip starts after the first one's width and the gap of 6, the same spacing
        // that rowFrames() expects.
        QTRY_COMPARE(chipNoise->x(), chipOffTopic->width() + 6);
        QCOMPARE(chipOffTopic->position(), QPointF(0, 0));
        QCOMPARE(chipNoise->y(), 0.0);
        QVERIFY(chipOffTopic->height() >= 30);
        QMetaObject::invokeMethod(noise, "clicked");
        QCOMPARE(stage.presenter->selectedDropKey(), u"noise"_s);
        // The same object name now belongs to another group's first record, so the text shows that
        // the list followed the chosen chip.
        QTRY_COMPARE(find(u"audio-story-drop-record-0"_s)->property("text").toString(), u"Noise 0"_s);
        QVERIFY(find(u"audio-story-drop-record-1-override"_s)->isVisible());

        QMetaObject::invokeMethod(find(u"audio-story-exclusions-close"_s), "clicked");
        QVERIFY(!stage.presenter->exclusionsPresented());
        // After closing, the chip may have been destroyed or merely hidden; both count as closed.
        QTRY_VERIFY(!find(u"audio-story-drop-group-noise"_s) ||
                    !find(u"audio-story-drop-group-noise"_s)->isVisible());

        // Escape closes the sheet as well.
        stage.presenter->setExclusionsPresented(true);
        // Waits for the sheet to be on screen before the key is sent, so that the key press has
        // something to close.
        QTRY_VERIFY(find(u"audio-story-exclusions-close"_s) &&
                    find(u"audio-story-exclusions-close"_s)->isVisible());
        // A real key event through the window, as this checks that the sheet itself handles the
        // key.
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QTRY_VERIFY(!stage.presenter->exclusionsPresented());

        const qsizetype before = stage.reported.size();
        // Destroying the view must report "no plan" exactly once, just as disappear() does, so the
        // stage does not keep the plan of a view that is gone.
        view.destroyView();
        QCOMPARE(stage.reported.size(), before + 1);
        QCOMPARE(stage.reported.last(), std::nullopt);
    }
};

TAVLIN_TEST(AudioStoryPlanVersionViewTest)

} // namespace audio_story_plan_version_view_test

#include "AudioStoryPlanVersionViewTest.moc"
