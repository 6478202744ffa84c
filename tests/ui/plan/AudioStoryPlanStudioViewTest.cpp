/*
 * Drives the story plan presenter, its row values, its search and its QML view against a store
 * whose loads and saves go through a fake service. A typical test puts a canned preview into the
 * store, acts through the presenter or a row's callbacks, waits until the fake has recorded the
 * request, checks it and then answers it. The answer flows back through the store into the
 * presenter's rows and texts, which are read again. Requests are recorded in order, so the
 * expected counts and indices accumulate within a test, and an unanswered save keeps the presenter
 * uneditable.
 */
#include "support/NamedSpeakers.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include "FakePlanSeam.h"
#include "ui/plan/AudioStoryPlanDragView.h"
#include "ui/plan/AudioStoryPlanInclusionButton.h"
#include "ui/plan/AudioStoryPlanStudioSearch.h"
#include "ui/plan/AudioStoryPlanStudioViewPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroSignal>

#include <deque>
#include <memory>

namespace audio_story_plan_studio_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::FakePlanSeam;

namespace {

using Store = AudioStoryPlanStudioStore;
using Presenter = AudioStoryPlanStudioViewPresenter;
using Preview = GeneratedAPI::StoryPlanPreviewResponse;
using Item = GeneratedAPI::StoryPlanPreviewItemResponse;
using Request = GeneratedAPI::StoryPlanPrefsUpdateRequest;
using Result = AudioStoryPlanPreviewResult;

// Pads n in decimal to the twelve digits of the last group, so uuid(21) ends in 000000000021.
// Different numbers give different ids, and the tests pick numbers that do not collide with a to
// d, which are 1 to 4.
QUuid uuid(int n)
{
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid a = uuid(1);
const QUuid b = uuid(2);
const QUuid c = uuid(3);
const QUuid d = uuid(4);

// Leaves title and window unset, so a row built from this shows its quote as the title: item i2
// reads "Quote i2" with the speaker Anna. Tests that need a title or a window set them afterwards.
Item item(const QString &id, std::optional<QUuid> segment, const QString &role = u"body"_s)
{
    Item made;
    made.id = id;
    made.role = role;
    made.quote = u"Quote "_s + id;
    made.speaker = u"Anna"_s;
    made.segmentId = segment;
    return made;
}

// a, b, c in the plan with d removed between b and c, and an item without a segment last.
Preview plan(const QString &status = u"ready"_s)
{
    // The other helpers and expected values lean on this shape: the visible order is a, b, d, c,
    // free, so the third row is the removed one, and "guide" is the mode already selected.
    Preview made;
    made.status = status;
    made.plan = GeneratedAPI::StoryPlanPreviewPlan{};
    made.plan->items = QList<Item>{item(u"i1"_s, a, u"opening"_s), item(u"i2"_s, b), item(u"i4"_s, d),
                                   item(u"i3"_s, c, u"destination"_s), item(u"free"_s, std::nullopt)};
    made.prefs = GeneratedAPI::StoryPlanPrefsResponse{};
    made.prefs->removedSegmentIds = QList<QUuid>{d};
    made.prefs->mode = u"guide"_s;
    // Saves are expected to carry this revision back to the service; handlers() checks for the
    // same 7.
    made.materialRevision = 7;
    return made;
}

AudioTranscriptSegment segment(const QUuid &id, const QString &text, double start = 0, double end = 1)
{
    AudioTranscriptSegment made;
    made.id = id;
    made.startTime = start;
    made.endTime = end;
    made.text = text;
    return made;
}

// A store holding `preview`, loaded through the fake service.
void loadInto(Store &store, const FakePlanSeam &service, Preview preview)
{
    // The answer is put in place before the load starts, so the load can finish without further
    // help from the test.
    service.replyToLoad(std::move(preview));
    // A flag set after the co_await marks the end of this very load. Waiting for the store to have
    // a preview would not do, since several tests load a second plan into a store that already has
    // one.
    bool done = false;
    store.perform([&done, load = service.load()](Store &s, std::stop_token stop) -> QCoro::Task<void> {
        co_await s.load(load, stop);
        done = true;
    });
    QTRY_VERIFY(done);
}

// Load and save come from the same fake, so a test can count everything the presenter sends in one
// place. Row compaction is off, which leaves the narrow layout to depend on the width until a test
// turns it on.
Presenter::Configuration configuration(const FakePlanSeam &service,
                                       QList<AudioTranscriptSegment> segments = {})
{
    Presenter::Configuration made;
    made.fileID = file;
    made.segments = std::move(segments);
    made.writesEnabled = true;
    made.load = service.load();
    made.save = service.save();
    made.compactRows = false;
    return made;
}

// Returns a reference to the row and not a copy, so the tests look a row up again after a change
// instead of holding on to an earlier result. An unknown id ends the run, because there is no row
// to return.
const AudioStoryPlanStudioRow &rowOf(Presenter &presenter, const QString &itemID)
{
    for (const AudioStoryPlanStudioRow &row : presenter.rows()->rows())
        if (row.item.id == itemID)
            return row;
    qFatal("no row %s", qPrintable(itemID));
}

Request removing(QList<QUuid> ids)
{
    // Just one field is filled. Comparing a recorded save with this whole request therefore also
    // fails if the presenter sent a mode or an order along with the removed ids.
    Request request;
    request.removedSegmentIds = std::move(ids);
    return request;
}

Request ordering(QList<QUuid> ids)
{
    Request request;
    request.orderedSegmentIds = std::move(ids);
    return request;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for every
// row added there. The tests create their own service, store and presenter, so no state carries
// over from one to the next.
class AudioStoryPlanStudioViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The detail line joins its parts with " · ". The quote takes part when a title has displaced
    // it from the title line, the speaker when there is one, and the count from two quotes up. If
    // no part is left, the line falls back to the quote without its «».
    void detailLine_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<qint64>("segments"); // -1: no window
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<bool>("bareQuote");
        QTest::newRow("title, speaker, two quotes")
            << std::optional<QString>(u"Vows"_s) << u"Anna"_s << qint64(2) << u"Vows"_s
            << u"«We met.» · Anna · Quotes: 2"_s << u"«We met.» · Anna · Реплик: 2"_s << false;
        // The empty title leaves the quote as the display title, so it is not repeated below, and
        // one quote is too few for a count. The speaker is all that remains.
        QTest::newRow("empty title counts as none") << std::optional<QString>(u""_s) << u"Anna"_s << qint64(1)
                                                    << u"We met."_s << u"Anna"_s << u"Anna"_s << false;
        QTest::newRow("nothing applies: the bare quote")
            << std::optional<QString>() << u""_s << qint64(-1) << u"We met."_s << u"We met."_s << u"We met."_s
            << true;
        // The quote is already the title and there is no speaker, but the count of 12 is a part of
        // its own, so the fallback to the bare quote does not apply.
        QTest::newRow("count alone") << std::optional<QString>() << u""_s << qint64(12) << u"We met."_s
                                     << u"Quotes: 12"_s << u"Реплик: 12"_s << false;
        // A window with 0 quotes exists but is not counted. The quote still appears in «», because
        // "Vows" took its place as the title.
        QTest::newRow("a window of no quotes") << std::optional<QString>(u"Vows"_s) << u""_s << qint64(0)
                                               << u"Vows"_s << u"«We met.»"_s << u"«We met.»"_s << false;
    }
    void detailLine()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, speaker);
        QFETCH(qint64, segments);
        QFETCH(QString, displayTitle);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QFETCH(bool, bareQuote);
        Item made = item(u"x"_s, a);
        made.quote = u"We met."_s;
        made.title = title;
        made.speaker = speaker;
        // Keeps two cases apart: -1 leaves the window unset, while 0 sets a window that holds no
        // quotes.
        if (segments >= 0)
            made.window = GeneratedAPI::StoryPlanWindow{1, 9, segments};
        QCOMPARE(storyPlanDisplayTitle(made), displayTitle);
        QCOMPARE(storyPlanDetailLine(made, TavlinPresentationLocale::en), english);
        QCOMPARE(storyPlanDetailLine(made, TavlinPresentationLocale::ru), russian);

        Preview preview = plan();
        preview.plan->items = QList<Item>{made};
        // Calls the row builder directly, with no store or presenter, on a plan reduced to this
        // one item. That makes its number 1.
        AudioStoryPlanStudioRowsInput input;
        input.preview = preview;
        input.items = *preview.plan->items;
        const AudioStoryPlanStudioRow row = audioStoryPlanStudioRows(input).first();
        QCOMPARE(row.showsBareQuote, bareQuote);
        // The spoken title uses the plain position, "1. ", where the visible number is padded to
        // "01". For the first case the whole string is "1. Vows. «We met.» · Anna · Quotes: 2".
        QCOMPARE(row.accessibleTitle, u"1. "_s + displayTitle + u". "_s + english);
        // The window section follows the same threshold as the count: 0 and 1 hide it, 2 and 12
        // show it.
        QCOMPARE(row.showsWindow, segments >= 2);
        // The drag image shows the «quote» only beside a title of the item's own.
        const AudioStoryPlanDragPreview drag = audioStoryPlanStudioDragPreview(row);
        QCOMPARE(drag.quote, title && !title->isEmpty() ? u"«We met.»"_s : QString());
        QCOMPARE(drag.count, segments >= 2 ? u"Quotes: %1"_s.arg(segments) : QString());
    }

    // A plan read before the speakers were named names them as the editor did, in its rows, their
    // accessible titles and drag images, as soon as the names arrive; the items stay as sent.
    void rowsNameTheSpeakersAsTheEditorNamedThem()
    {
        FakePlanSeam service;
        Store store;
        // The plan is loaded and the presenter built before the names are set, so the check below
        // covers rows that already existed under the old name.
        loadInto(store, service, plan());
        Presenter presenter(&store, configuration(service));
        QCOMPARE(rowOf(presenter, u"i2"_s).speaker, u"Anna"_s);
        presenter.setSpeakerNames(test::namedSpeakers({{u"Anna"_s, u"Ведущая"_s}}));
        const AudioStoryPlanStudioRow &row = rowOf(presenter, u"i2"_s);
        QCOMPARE(row.speaker, u"Ведущая"_s);
        // The display name lives beside the item and does not overwrite it, so the item still
        // equals what the service sent.
        QCOMPARE(row.item.speaker, u"Anna"_s);
        QCOMPARE(row.detailLine, u"Ведущая"_s);
        QCOMPARE(presenter.nativeRow(row).title, u"2. Quote i2. Ведущая"_s);
        QCOMPARE(audioStoryPlanStudioDragPreview(row).speaker, u"Ведущая"_s);
        // Index 1 is item i2, the second row. Reading the role through the model checks the path a
        // QML delegate takes, not just the row value.
        const QModelIndex shown = presenter.rows()->index(1);
        QCOMPARE(presenter.rows()->data(shown, AudioStoryPlanStudioRowsModel::speakerRole).toString(),
                 u"Ведущая"_s);
    }

    void rowValues()
    {
        FakePlanSeam service;
        Store store;
        loadInto(store, service, plan());
        Presenter presenter(&store, configuration(service));
        QVERIFY(presenter.editable());
        // The total counts all five items. The removed d is left out of the first number, while
        // the item without a segment counts as in the plan, which gives 4.
        QCOMPARE(presenter.countText(), u"In plan: 4 of 5"_s);

        const auto &rows = presenter.rows()->rows();
        QCOMPARE(rows.size(), 5);
        QStringList numbers;
        for (const AudioStoryPlanStudioRow &row : rows)
            numbers.append(row.numberText);
        // Numbers follow the position in the list, so the removed row keeps "03" and the row after
        // it is "04".
        QCOMPARE(numbers, (QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s}));
        // Two digits are the minimum width and not a limit: 10 gains no zero and 100 is not cut.
        QCOMPARE(storyPlanNumberText(10), u"10"_s);
        QCOMPARE(storyPlanNumberText(100), u"100"_s);

        // Removed d keeps its place: struck look, "Restore", not draggable, no moves.
        const AudioStoryPlanStudioRow &removed = rowOf(presenter, u"i4"_s);
        QVERIFY(removed.removed);
        QCOMPARE(removed.opacity, 0.7);
        QCOMPARE(removed.badgeText, u"Restore"_s);
        QCOMPARE(removed.badgeSymbol, u"plus.circle"_s);
        QCOMPARE(removed.inclusionLabel, u"Include in plan"_s);
        QVERIFY(!removed.dragEnabled && !removed.canMoveUp && !removed.canMoveDown);

        // The first and last in-plan items with a segment bound the moves; the item without a
        // segment is in the plan (it is last), so c can still move down but it cannot.
        QVERIFY(!rowOf(presenter, u"i1"_s).canMoveUp && rowOf(presenter, u"i1"_s).canMoveDown);
        QVERIFY(rowOf(presenter, u"i2"_s).canMoveUp && rowOf(presenter, u"i2"_s).canMoveDown);
        QVERIFY(rowOf(presenter, u"i3"_s).canMoveUp && rowOf(presenter, u"i3"_s).canMoveDown);
        const AudioStoryPlanStudioRow &free = rowOf(presenter, u"free"_s);
        QVERIFY(!free.canMoveUp && !free.canMoveDown && !free.hasSegment);
        // A row without a segment has nothing to include or exclude, so its button gets no
        // identifier. The view test relies on this when it expects no such button in the scene.
        QVERIFY(free.inclusionIdentifier.isEmpty());
        QCOMPARE(presenter.inclusionButton(free).identifier, QString());
        // The trailing width goes with the inclusion button: zero for the row without one, 114 for
        // i2, which has one.
        QCOMPARE(presenter.nativeRow(free).previewTrailingWidth, 0.0);
        QCOMPARE(presenter.nativeRow(rowOf(presenter, u"i2"_s)).previewTrailingWidth, 114.0);

        // Only opening and destination are labelled.
        QCOMPARE(rowOf(presenter, u"i1"_s).roleTitle, u"Opening"_s);
        QCOMPARE(rowOf(presenter, u"i3"_s).roleTitle, u"Ending"_s);
        QVERIFY(rowOf(presenter, u"i3"_s).isDestination);
        QCOMPARE(rowOf(presenter, u"i2"_s).roleTitle, QString());

        const AudioStoryPlanNativeRow native = presenter.nativeRow(rowOf(presenter, u"i2"_s));
        QCOMPARE(native.identifier, u"audio-story-plan-item-i2"_s);
        QCOMPARE(native.title, u"2. Quote i2. Anna"_s);
        QCOMPARE(native.fileID, file);
        // The owner ties a laid-out row to the studio state it was made for. heldState() shows
        // what happens to its callbacks once that owner has changed.
        QCOMPARE(native.owner, presenter.state().dragOwner);
        QCOMPARE(native.moveUpTitle, u"Move up"_s);

        // One in-plan item alone can move neither way.
        Preview single = plan();
        // Removing a, b and c and dropping the last item, the one without a segment, leaves d as
        // the single item in the plan out of four. The Russian checks further down still run on
        // this plan.
        single.prefs->removedSegmentIds = QList<QUuid>{a, b, c};
        single.plan->items->removeLast();
        // The presenter stays attached while the store loads again, so the rows read next must
        // already reflect the new plan.
        loadInto(store, service, single);
        QVERIFY(!rowOf(presenter, u"i4"_s).canMoveUp && !rowOf(presenter, u"i4"_s).canMoveDown);

        // Narrow below 650 or when compact; wide from 650.
        presenter.setAvailableWidth(649.9);
        QVERIFY(presenter.narrow() && rowOf(presenter, u"i1"_s).narrow);
        presenter.setAvailableWidth(650);
        QVERIFY(!presenter.narrow() && !rowOf(presenter, u"i1"_s).narrow);
        // The width is still 650 here, so the narrow result comes from the compact setting alone.
        presenter.setCompactRows(true);
        QVERIFY(presenter.narrow());

        presenter.setLocale(TavlinPresentationLocale::ru);
        // a is removed in the current plan, so i1 now offers to be restored, while i4 is in the
        // plan and its button offers to exclude it.
        QCOMPARE(rowOf(presenter, u"i1"_s).badgeText, u"Вернуть"_s);
        QCOMPARE(rowOf(presenter, u"i1"_s).roleTitle, u"Начало"_s);
        QCOMPARE(presenter.nativeRow(rowOf(presenter, u"i4"_s)).moveDownTitle, u"Ниже в плане"_s);
        QCOMPARE(presenter.inclusionButton(rowOf(presenter, u"i4"_s)).label, u"Исключить из плана"_s);
        QCOMPARE(presenter.countText(), u"В плане: 1 из 4"_s);
    }

    void cardTexts_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        // cardTexts() picks these by index: 0 title, 1 conflict, 2 unconfirmed write, 3 failed
        // load, 4 building, 5 disabled, 6 too short, 7 search placeholder. Both languages must
        // keep this order.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("en") << TavlinPresentationLocale::en
                            << QStringList{u"Story plan"_s,
                                           u"The material changed. Refresh the plan before editing again."_s,
                                           u"Your plan changes are not confirmed. Refresh the plan before "
                                           u"continuing."_s,
                                           u"The plan could not be loaded. Try refreshing it."_s,
                                           u"Building the story plan…"_s,
                                           u"The plan is unavailable for this material."_s,
                                           u"More speech is needed to build a plan."_s,
                                           u"Search speech…"_s};
        QTest::newRow("ru") << TavlinPresentationLocale::ru
                            << QStringList{
                                   u"План истории"_s,
                                   u"Материал изменился. Обновите план перед следующей правкой."_s,
                                   u"Правки плана не подтверждены. Обновите план перед продолжением."_s,
                                   u"Не удалось получить план. Попробуйте обновить его."_s,
                                   u"Составляем план истории…"_s,
                                   u"План пока недоступен для этого материала."_s,
                                   u"Для плана нужно больше речи."_s,
                                   u"Поиск в речи…"_s};
    }
    // The status line takes the first that applies: a conflict, an unconfirmed write, a failed
    // load, building, then the terminal words that have a text.
    void cardTexts()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QStringList, texts);
        FakePlanSeam service;
        Store store;
        Presenter::Configuration config = configuration(service);
        config.locale = locale;
        Presenter presenter(&store, config);
        QCOMPARE(presenter.titleText(), texts[0]);
        QCOMPARE(presenter.searchPlaceholder(), texts[7]);
        // Nothing has been loaded yet, and that alone is not a status worth a line.
        QCOMPARE(presenter.statusKind(), QString());

        // A load that stays "building" until polled shows the building line.
        Preview building = plan(u"none"_s);
        service.replyToLoad(building);
        // Started by hand because loadInto() waits for the load to return, and this one is still
        // running while the plan is being built.
        store.perform([load = service.load()](Store &s, std::stop_token stop) -> QCoro::Task<void> {
            co_await s.load(load, stop);
        });
        QTRY_VERIFY(store.isBuilding());
        QCOMPARE(presenter.statusKind(), u"building"_s);
        QCOMPARE(presenter.statusText(), texts[4]);
        QVERIFY(presenter.busy());
        // No new load is started here. The one still running asks the service again, receives this
        // error and ends as failed.
        service.replyToLoad(std::unexpected(APICallError(APIError::transport)));
        QTRY_VERIFY(store.failed());
        QCOMPARE(presenter.statusText(), texts[3]);

        // A successful load replaces the earlier failure, so the status moves on to the word the
        // plan itself carries.
        loadInto(store, service, plan(u"disabled"_s));
        QCOMPARE(presenter.statusText(), texts[5]);
        QVERIFY(!presenter.showsAddRow());
        loadInto(store, service, plan(u"too_short"_s));
        QCOMPARE(presenter.statusText(), texts[6]);

        // A write that fails leaves its outcome unknown; a conflict wins over that.
        loadInto(store, service, plan());
        // The loaded mode is "guide", so "strict" is a real change and gets sent.
        presenter.setMode(u"strict"_s);
        // Waits until the save has reached the service, so that the reply answers a request that
        // is really under way.
        QTRY_COMPARE(service.saves().size(), 1);
        service.replyToSave(std::unexpected(APICallError(APIError::transport)));
        QTRY_VERIFY(store.failed());
        QVERIFY(store.unresolvedWrite());
        // An unconfirmed write shares the kind "failure" with a failed load; the text tells the
        // two apart.
        QCOMPARE(presenter.statusKind(), u"failure"_s);
        QCOMPARE(presenter.statusText(), texts[2]);
        QVERIFY(!presenter.editable());

        // The unconfirmed write has blocked editing. Loading the plan afresh lifts that, otherwise
        // the next mode change would be refused and no second save would arrive.
        loadInto(store, service, plan());
        presenter.setMode(u"off"_s);
        QTRY_COMPARE(service.saves().size(), 2);
        service.replyToSave(std::unexpected(AudioStoryMutationFailure::conflict));
        QTRY_VERIFY(store.conflicted());
        QCOMPARE(presenter.statusText(), texts[1]);
        QVERIFY(!presenter.editable());
    }

    // Every row action reaches the store through perform() with the studio's functions, and
    // each sends one single-field update.
    void handlers()
    {
        FakePlanSeam service;
        Store store;
        loadInto(store, service, plan());
        Presenter presenter(&store, configuration(service));
        // Answers the running save with the original plan, so every step starts again from the
        // order a, b, c with d removed and the expected requests do not build on one another. It
        // then waits for the save to end, because the presenter refuses edits until then.
        const auto reply = [&] {
            service.replyToSave(plan());
            QTRY_VERIFY(!store.isSaving());
        };

        // Inclusion toggle of an included item appends its segment to the removed ones.
        presenter.inclusionButton(rowOf(presenter, u"i2"_s)).action();
        QTRY_COMPARE(service.saves().size(), 1);
        // The update carries the complete list of removed ids, so d has to be in it beside the
        // newly excluded b.
        QCOMPARE(service.saves()[0].first, removing({d, b}));
        QCOMPARE(service.saves()[0].second, qint64(7));
        reply();
        // Restoring the removed one takes it out.
        presenter.inclusionButton(rowOf(presenter, u"i4"_s)).action();
        QTRY_COMPARE(service.saves().size(), 2);
        // The list is present but empty, which differs from a request that does not mention
        // removed ids at all.
        QCOMPARE(service.saves()[1].first, removing({}));
        reply();

        // Accessible move and the detail's button: a swap in the visible order.
        presenter.nativeRow(rowOf(presenter, u"i2"_s)).move(-1);
        QTRY_COMPARE(service.saves().size(), 3);
        // b changes places with its neighbour above, so a, b, c becomes b, a, c. The order holds
        // the included segments: the removed d and the item without a segment are absent.
        QCOMPARE(service.saves()[2].first, ordering({b, a, c}));
        reply();
        // The row directly below i2 is the removed d. The move passes over it and swaps b with c,
        // giving a, c, b.
        presenter.moveItem(u"i2"_s, 1);
        QTRY_COMPARE(service.saves().size(), 4);
        QCOMPARE(service.saves()[3].first, ordering({a, c, b}));
        reply();
        // The first row's up button is disabled, and so is its method.
        presenter.moveItem(u"i1"_s, -1);

        // A drop of a on c's upper half lands before c.
        presenter.nativeRow(rowOf(presenter, u"i3"_s)).dropped(a, false);
        QTRY_COMPARE(service.saves().size(), 5);
        QCOMPARE(service.saves()[4].first, ordering({b, a, c}));
        reply();
        // No change: on itself, on the row below at its upper half, on an item without segment.
        presenter.nativeRow(rowOf(presenter, u"i1"_s)).dropped(a, true);
        // The upper half of b means "before b", which is where a already stands.
        presenter.nativeRow(rowOf(presenter, u"i2"_s)).dropped(a, false);
        presenter.nativeRow(rowOf(presenter, u"free"_s)).dropped(a, true);

        // The mode: only the "mode" key; the selected one again is no change.
        presenter.setMode(u"guide"_s);
        presenter.setMode(u"strict"_s);
        QTRY_COMPARE(service.saves().size(), 6);
        Request strict;
        strict.mode = u"strict"_s;
        QCOMPARE(service.saves()[5].first, strict);
        reply();

        // Nothing else was sent in between.
        QTest::qWait(20);
        QCOMPARE(service.saves().size(), 6);

        // While a save runs nothing is editable: the badge's button is disabled and does nothing.
        presenter.inclusionButton(rowOf(presenter, u"i1"_s)).action();
        QTRY_VERIFY(store.isSaving());
        QVERIFY(!presenter.editable());
        AudioStoryPlanInclusionButtonView button;
        button.setConfiguration(presenter.inclusionButton(rowOf(presenter, u"i2"_s)));
        QVERIFY(!button.pressed());
        QCOMPARE(rowOf(presenter, u"i2"_s).badgeOpacity, 0.5);
        // Outside a save this drop would be a real change, from a, b, c to a, c, b, so its absence
        // shows the refusal and not an unchanged order.
        presenter.nativeRow(rowOf(presenter, u"i3"_s)).dropped(b, true); // refused while not editable
        reply();
        QTest::qWait(20);
        // Six earlier saves plus the toggle of i1; neither the disabled button nor the drop added
        // one.
        QCOMPARE(service.saves().size(), 7);
    }

    // Expansion, drags and drop targets are the studio's own state; a row laid out for an older
    // drag owner no longer reaches it.
    void heldState()
    {
        FakePlanSeam service;
        Store store;
        loadInto(store, service, plan());
        Presenter presenter(&store, configuration(service));

        // Kept as a value across the whole test on purpose: it stands for a row that was laid out
        // earlier, whose callbacks may still fire after the state has moved on.
        const AudioStoryPlanNativeRow first = presenter.nativeRow(rowOf(presenter, u"i1"_s));
        first.activate();
        QCOMPARE(presenter.state().expandedItem, std::optional(u"i1"_s));
        QVERIFY(rowOf(presenter, u"i1"_s).expanded);
        // One item at most is expanded, so opening i2 closes i1. Pressing i2 a second time closes
        // it and leaves none.
        presenter.nativeRow(rowOf(presenter, u"i2"_s)).activate();
        QCOMPARE(presenter.state().expandedItem, std::optional(u"i2"_s));
        presenter.nativeRow(rowOf(presenter, u"i2"_s)).activate();
        QVERIFY(!presenter.state().expandedItem);

        first.dragChanged(true);
        QCOMPARE(presenter.state().draggedItem, std::optional(u"i1"_s));
        QCOMPARE(rowOf(presenter, u"i1"_s).opacity, 0.3);
        // During a drag the inclusion button is disabled on other rows as well, not just on the
        // dragged one.
        QVERIFY(!rowOf(presenter, u"i2"_s).inclusionEnabled);
        const AudioStoryPlanNativeRow third = presenter.nativeRow(rowOf(presenter, u"i3"_s));
        // The optional has three meanings: true is the slot after the row, false the slot before
        // it, and nullopt says the drag has left the row.
        third.destinationChanged(true);
        QCOMPARE(rowOf(presenter, u"i3"_s).insertionAfter, std::optional(true));
        QCOMPARE(presenter.nativeRow(rowOf(presenter, u"i3"_s)).insertionAfter, std::optional(true));
        // Leaving another row keeps the target; leaving the target clears it.
        presenter.nativeRow(rowOf(presenter, u"i2"_s)).destinationChanged(std::nullopt);
        QVERIFY(presenter.state().dropTarget);
        third.destinationChanged(std::nullopt);
        QVERIFY(!presenter.state().dropTarget);
        // Sets a target again so that the end of the drag has something to clear: it must drop
        // both the dragged item and the target.
        third.destinationChanged(false);
        first.dragChanged(false);
        QVERIFY(!presenter.state().draggedItem && !presenter.state().dropTarget);

        // Another file: a new owner and a fresh state; the old row's reports are ignored.
        presenter.nativeRow(rowOf(presenter, u"i1"_s)).activate();
        presenter.setQuery(u"x"_s);
        const QUuid owner = presenter.state().dragOwner;
        presenter.setFileID(uuid(99));
        QVERIFY(presenter.state().dragOwner != owner);
        QVERIFY(!presenter.state().expandedItem);
        QCOMPARE(presenter.state().query, QString());
        // Both rows were made for the previous owner. If their reports were accepted, the new file
        // would show a drag that does not belong to it.
        first.dragChanged(true);
        third.destinationChanged(true);
        QVERIFY(!presenter.state().draggedItem && !presenter.state().dropTarget);

        // Going away ends a drag.
        presenter.nativeRow(rowOf(presenter, u"i1"_s)).dragChanged(true);
        presenter.disappear();
        QVERIFY(!presenter.state().draggedItem);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("found"); // indices into the transcript
        // Entries 1 and 3 of the transcript are a and d. Both are referenced by the plan, d even
        // though it is removed, so 0, 2 and 4 remain.
        QTest::newRow("empty: all not in the plan") << u""_s << QList<int>{0, 2, 4};
        // Three texts contain "rain", but two of them belong to the plan, which leaves index 2.
        QTest::newRow("capitals find lower case") << u"RAIN"_s << QList<int>{2};
        QTest::newRow("one letter filters") << u"z"_s << QList<int>{4};
        // Entry 2 ends right after "rain", so the query with its space finds nothing. Trimming the
        // query would wrongly return that entry.
        QTest::newRow("a trailing space is kept") << u"rain "_s << QList<int>{};
        QTest::newRow("accents count") << u"cafe"_s << QList<int>{};
        // The query spells é as e followed by a combining accent, while the transcript text is
        // written with é. They must compare as equal, along with the capital C, whereas plain
        // "cafe" in the case above must not match.
        QTest::newRow("decomposed accent matches") << u"Cafe\u0301"_s << QList<int>{0};
        QTest::newRow("Cyrillic case") << u"ЁЛКА"_s << QList<int>{4};
    }
    // Segments referenced by any plan item, removed or not, are never offered.
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, found);
        const QList<AudioTranscriptSegment> transcript{
            segment(uuid(11), u"At the café."_s), segment(a, u"In the rain."_s),
            segment(uuid(12), u"Then the rain"_s), segment(d, u"Removed rain."_s),
            segment(uuid(13), u"Ёлка и zebra."_s)};
        QList<AudioTranscriptSegment> expected;
        for (int index : found)
            expected.append(transcript[index]);
        QCOMPARE(audioStoryPlanSearchResults(transcript, plan(), query), expected);
        // Without a preview there is no plan to exclude anything, so all five segments are
        // offered, a and d included.
        QCOMPARE(audioStoryPlanSearchResults(transcript, std::nullopt, u""_s).size(), 5);
    }

    void addingAMoment()
    {
        FakePlanSeam service;
        Store store;
        loadInto(store, service, plan());
        const QUuid fresh = uuid(21);
        Presenter presenter(&store, configuration(service, {segment(fresh, u"Fresh words."_s)}));

        QVERIFY(presenter.showsAddRow() && presenter.addMomentEnabled());
        presenter.toggleAdding();
        QVERIFY(presenter.showsSearch());
        QCOMPARE(presenter.results()->rowCount(), 1);
        presenter.setQuery(u"fresh"_s);
        // The id arrives as text without braces and in upper case, the form the view uses in its
        // result names. The recorded request must still hold the same id as fresh.
        presenter.addSegment(fresh.toString(QUuid::WithoutBraces).toUpper());
        QTRY_COMPARE(service.saves().size(), 1);
        Request added;
        added.addedSegmentIds = QList<QUuid>{fresh};
        QCOMPARE(service.saves()[0].first, added);
        QVERIFY(presenter.state().adding); // until the operation has returned
        service.replyToSave(plan());
        QTRY_VERIFY(!presenter.state().adding);
        // Closing the panel keeps the typed query; a change of file, by contrast, clears it.
        QCOMPARE(presenter.query(), u"fresh"_s);

        // 24 added: still enabled. 25: the button is disabled; a refused add still closes.
        Preview full = plan();
        QList<QUuid> ids;
        for (int i = 0; i < 24; ++i)
            ids.append(uuid(100 + i));
        full.prefs->addedSegmentIds = ids;
        loadInto(store, service, full);
        QVERIFY(presenter.addMomentEnabled());
        presenter.toggleAdding();
        // An add whose store was disowned before it ran adds nothing and leaves the panel open.
        presenter.addSegment(fresh.toString(QUuid::WithoutBraces));
        // Called before the event loop runs again, so the add is stopped while it is still waiting
        // for its turn.
        store.cancel();
        QTest::qWait(20);
        QVERIFY(presenter.state().adding);
        QCOMPARE(service.saves().size(), 1);
        ids.append(uuid(200));
        full.prefs->addedSegmentIds = ids;
        loadInto(store, service, full);
        QVERIFY(!presenter.addMomentEnabled());
        // Reaching 25 disables the button but does not close a panel that is already open.
        QVERIFY(presenter.state().adding);
        presenter.addSegment(fresh.toString(QUuid::WithoutBraces));
        QTRY_VERIFY(!presenter.state().adding);
        // Still the single save from the start of the test: the add at 25 closed the panel without
        // sending anything.
        QCOMPARE(service.saves().size(), 1);
        presenter.toggleAdding(); // disabled at 25: stays closed
        QVERIFY(!presenter.state().adding);
    }

    void manualOnlyAndWrites()
    {
        FakePlanSeam service;
        Store store;
        Presenter::Configuration config = configuration(service);
        config.writesEnabled = false;
        config.manualOnly = true;
        Presenter presenter(&store, config);

        // Writes turned on without a preview: one load.
        presenter.setWritesEnabled(true);
        QTRY_COMPARE(service.loads().size(), 1);
        service.replyToLoad(plan());
        QTRY_VERIFY(store.hasPreview());
        // Switching writes off and on again with a preview in place must not load a second time,
        // so the count stays at one after the wait.
        presenter.setWritesEnabled(false);
        presenter.setWritesEnabled(true);
        QTest::qWait(20);
        QCOMPARE(service.loads().size(), 1);

        // Manual only: no rows, no add row, the mode shown but not editable.
        QVERIFY(presenter.manualOnly());
        // The store does hold a plan of five items at this point; the presenter holds the rows
        // back while it is manual only.
        QCOMPARE(presenter.rows()->rowCount(), 0);
        QVERIFY(!presenter.showsAddRow());
        QVERIFY(presenter.showsModeControl());
        QVERIFY(!presenter.editable());
        // Must send nothing. Should it get through, the first recorded save further down would be
        // "off" and not "guide".
        presenter.setMode(u"off"_s);
        presenter.setManualOnly(false);
        // The rows return from the preview the store already has, with no further load.
        QCOMPARE(presenter.rows()->rowCount(), 5);
        QVERIFY(presenter.editable());

        // An unknown mode selects nothing; the guide segment then sends only "mode".
        Preview odd = plan();
        odd.prefs->mode = u"loose"_s;
        loadInto(store, service, odd);
        QCOMPARE(presenter.mode(), u"loose"_s);
        // "guide" is a real change here because the current mode is "loose", unlike in handlers(),
        // where it was already selected.
        presenter.setMode(u"guide"_s);
        QTRY_COMPARE(service.saves().size(), 1);
        Request guide;
        guide.mode = u"guide"_s;
        QCOMPARE(service.saves()[0].first, guide);
    }

    // A studio without a host binds the store to its file and loads on appearance, and stops
    // the store when it goes away.
    void selfManaged()
    {
        FakePlanSeam service;
        Store store;
        Presenter::Configuration config = configuration(service);
        // With this switched off the presenter itself looks after the store's file, its loading
        // and its stopping, which is what the test observes.
        config.externallyManaged = false;
        Presenter presenter(&store, config);
        presenter.appear();
        QTRY_COMPARE(service.loads().size(), 1);
        QCOMPARE(store.fileID(), std::optional(file));
        QVERIFY(store.isLoading());
        // Leaves while the first load is still unanswered, so the load has to be stopped and not
        // merely finished.
        presenter.disappear();
        QVERIFY(!store.isLoading());
        // The late answer to the stopped load must not reach the store. The short wait gives it
        // the chance to do so before the check.
        service.replyToLoad(plan());
        QTest::qWait(20);
        QVERIFY(!store.hasPreview());

        // Another file rebinds and loads again.
        presenter.appear();
        QTRY_COMPARE(service.loads().size(), 2);
        service.replyToLoad(plan());
        QTRY_VERIFY(store.hasPreview());
        presenter.setFileID(uuid(99));
        QTRY_COMPARE(store.fileID(), std::optional(uuid(99)));
        QTRY_COMPARE(service.loads().size(), 3);
    }

    void view()
    {
        FakePlanSeam service;
        Store store;
        loadInto(store, service, plan());
        const QUuid fresh = uuid(21);
        Presenter::Configuration config = configuration(service, {segment(fresh, u"Fresh words."_s)});
        Presenter presenter(&store, config);
        // Item i2 gets a title and a window of two quotes, the smallest number that makes the
        // window section and the count appear.
        Preview windowed = plan();
        (*windowed.plan->items)[1].window = GeneratedAPI::StoryPlanWindow{0, 5, 2};
        (*windowed.plan->items)[1].title = u"The first dance"_s;
        loadInto(store, service, windowed);

        test::QuickViewWindow view({900, 900});
        QVERIFY2(view.show("AudioStoryPlanStudioView", {{"presenter", QVariant::fromValue(&presenter)}}, 880),
                 qPrintable(view.error()));
        // Looks the name up in the scene at every call, so changes in the items are seen, and
        // gives null for a name that is not there. Within this test it hides the item() helper
        // above.
        const auto item = [&](const QString &name) { return view.item(name); };

        // The view reports its own width to the presenter: 880 is the width passed to show(), not
        // the 900 of the window.
        QCOMPARE(presenter.availableWidth(), 880.0);
        QVERIFY(!presenter.narrow());
        QVERIFY(item(u"audio-story-plan-studio-frame"_s));
        QCOMPARE(item(u"audio-story-plan-count"_s)->property("text").toString(), u"In plan: 4 of 5"_s);
        QVERIFY(item(u"audio-story-plan-mode"_s));
        QVERIFY(item(u"audio-story-plan-mode-guide"_s)->property("selected").toBool());
        QVERIFY(item(u"audio-story-plan-item-i1"_s));
        QVERIFY(item(u"audio-story-plan-inclusion-i2"_s));
        QVERIFY(!item(u"audio-story-plan-inclusion-free"_s));
        QCOMPARE(item(u"audio-story-plan-item-i2-title"_s)->property("text").toString(),
                 u"The first dance"_s);
        QCOMPARE(item(u"audio-story-plan-item-i4-badge"_s)->property("text").toString(), u"Restore"_s);
        QVERIFY(item(u"audio-story-plan-item-i4-title"_s)->property("font").value<QFont>().strikeOut());

        // Pressing a row opens its detail with the window's quotes.
        auto *rowItem = qobject_cast<AudioStoryPlanDragView *>(item(u"audio-story-plan-item-i2"_s));
        QVERIFY(rowItem);
        // Presses through the accessibility path of the native row, which has to end in the same
        // expansion as activate() in heldState().
        QVERIFY(rowItem->accessibilityPerformPress());
        QVERIFY(item(u"audio-story-plan-item-i2-detail"_s)->isVisible());
        QVERIFY(item(u"audio-story-plan-item-i2-window"_s)->isVisible());
        QVERIFY(item(u"audio-story-plan-item-i2-move-up"_s)->isEnabled());

        // A drop target shows its slot.
        const AudioStoryPlanNativeRow laidOut = *rowItem->configuration();
        laidOut.destinationChanged(false);
        QVERIFY(item(u"audio-story-plan-item-i2-slot-before"_s)->isVisible());
        QVERIFY(!item(u"audio-story-plan-item-i2-slot-after"_s)->isVisible());
        laidOut.destinationChanged(std::nullopt);
        QVERIFY(!item(u"audio-story-plan-item-i2-slot-before"_s)->isVisible());

        // Narrow layout moves the mode control under the header.
        view.root->setWidth(600);
        QVERIFY(presenter.narrow());
        QVERIFY(item(u"audio-story-plan-item-i1-secondary-narrow"_s)->isVisible());
        QVERIFY(item(u"audio-story-plan-mode"_s));

        // The search: open, filter, add.
        QQuickItem *add = item(u"audio-story-plan-add-moment"_s);
        QVERIFY(add && add->isEnabled());
        // Emits the button's signal directly, with no pointer event. That would also work on a
        // disabled button, hence the check of isEnabled() just before.
        QMetaObject::invokeMethod(add, "clicked");
        QVERIFY(item(u"audio-story-plan-search-field"_s)->isVisible());
        const QString resultName =
            u"audio-story-plan-search-result-"_s + fresh.toString(QUuid::WithoutBraces).toUpper();
        QTRY_VERIFY(item(resultName));
        QMetaObject::invokeMethod(item(resultName), "clicked");
        QTRY_COMPARE(service.saves().size(), 1);
        service.replyToSave(windowed);
        // The search closes once the save has returned, so the reply has to come first.
        QTRY_VERIFY(!item(u"audio-story-plan-search-field"_s)->isVisible());

        // A failure shows the banner; the theme and locale follow.
        presenter.setMode(u"strict"_s);
        QTRY_COMPARE(service.saves().size(), 2);
        service.replyToSave(std::unexpected(AudioStoryMutationFailure::conflict));
        QTRY_VERIFY(item(u"audio-story-plan-failure"_s)->isVisible());
        // After a conflict the presenter is not editable until the plan is refreshed, and the mode
        // control has to show that.
        QVERIFY(!item(u"audio-story-plan-mode"_s)->isEnabled());
        presenter.setThemeRawValue(u"dark"_s);
        presenter.setLocaleRawValue(u"ru"_s);
        // Every mode's title reads whole, «По плану» too, once the three equal segments are laid out.
        const auto segmentOf = [&](const char *mode) {
            return item(u"audio-story-plan-mode-"_s + QLatin1String(mode));
        };
        // The change of language lays the three segments out again over the next events. Equal
        // widths, to within half a pixel, are the sign that this is done and the labels can be
        // judged.
        QTRY_VERIFY(qAbs(segmentOf("off")->width() - segmentOf("strict")->width()) < 0.5);
        for (const char *mode : {"off", "guide", "strict"}) {
            const auto *label = segmentOf(mode)->property("contentItem").value<QQuickItem *>();
            QVERIFY2(label && !label->property("truncated").toBool(), mode);
        }
        QCOMPARE(item(u"audio-story-plan-failure-text"_s)->property("text").toString(),
                 u"Материал изменился. Обновите план перед следующей правкой."_s);
        QMetaObject::invokeMethod(item(u"audio-story-plan-refresh"_s), "clicked");
        // Two loads came from loadInto() at the start of the test, so the refresh button makes the
        // third.
        QTRY_COMPARE(service.loads().size(), 3);
        service.replyToLoad(windowed);
        QTRY_VERIFY(!item(u"audio-story-plan-failure"_s)->isVisible());

        // Turning on manual only swaps the list of items for a notice, while the store keeps its
        // plan.
        presenter.setManualOnly(true);
        QVERIFY(item(u"audio-story-plan-manual-only"_s)->isVisible());
        QVERIFY(!item(u"audio-story-plan-items"_s)->isVisible());
    }
};

TAVLIN_TEST(AudioStoryPlanStudioViewTest)

} // namespace audio_story_plan_studio_view_test

#include "AudioStoryPlanStudioViewTest.moc"
