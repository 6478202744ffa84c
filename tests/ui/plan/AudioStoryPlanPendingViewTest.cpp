/*
 * Checks how a story plan is shown while generation runs: which items count as covered by the
 * beats so far, what rows and texts the presenter derives, and how the QML view follows it. The
 * earlier tests use plain functions and the presenter alone; the last one opens the view in a
 * window and drives it by mouse and keyboard. Coverage is worked out from the optional start and
 * end times of items and beats. The presenter fills its rows only once the list is expanded, so a
 * test has to expand it before reading them.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/plan/AudioStoryPlanPendingPresenter.h"
#include "ui/presentation/Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>
#include <optional>

namespace audio_story_plan_pending_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Times = std::pair<std::optional<double>, std::optional<double>>;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The quote is built from the id, so a row that falls back to it shows which item it came from.
// Times left out stay nullopt, which makes an item that no beat can cover.
GeneratedAPI::StoryPlanStreamItem planItem(const QString &id, Times times = {},
                                           std::optional<QString> title = std::nullopt,
                                           const QString &role = u"body"_s)
{
    GeneratedAPI::StoryPlanStreamItem item;
    item.id = id;
    item.role = role;
    item.quote = u"Quote "_s + id;
    item.title = std::move(title);
    item.speaker = u"Anna"_s;
    item.startTime = times.first;
    item.endTime = times.second;
    return item;
}

ScenarioGenerationBeat beat(int position, Times times)
{
    ScenarioGenerationBeat beat;
    beat.position = position;
    beat.startTime = times.first;
    beat.endTime = times.second;
    return beat;
}

ScenarioGenerationBeatList beats(const QList<Times> &spans)
{
    ScenarioGenerationBeatList list;
    for (qsizetype i = 0; i < spans.size(); ++i)
        list.append(beat(int(i), spans[i]));
    return list;
}

// Each item fills a different case: open-1 spans 0 to 10 without a title, mid-2 spans 10 to 20
// with an empty title, and end-3 has a title but no times. The beat 12 to 19 used below shares 7
// of mid-2's 10 and misses the others, so exactly one row is marked.
QList<GeneratedAPI::StoryPlanStreamItem> threeItems()
{
    return {planItem(u"open-1"_s, {0.0, 10.0}, std::nullopt, u"opening"_s),
            planItem(u"mid-2"_s, {10.0, 20.0}, u""_s),
            planItem(u"end-3"_s, {}, u"Finale"_s, u"destination"_s)};
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with the _data slot of
// the same name, so the two must be renamed together. The class sits in a .cpp file, which is why
// the .moc include at the end is needed.
class AudioStoryPlanPendingViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // An item is covered when a single beat overlaps at least half of its length. For item 10 to
    // 20, beat 14 to 30 shares 6 of 10 and passes, beat 15 to 30 shares exactly 5 and still
    // passes, beat 16 to 30 shares 4 and fails.
    void coverage_data()
    {
        QTest::addColumn<Times>("item");
        QTest::addColumn<QList<Times>>("beats");
        QTest::addColumn<bool>("covered");
        QTest::newRow("overlap 6 of 10") << Times{10, 20} << QList<Times>{{14, 30}} << true;
        QTest::newRow("overlap exactly half") << Times{10, 20} << QList<Times>{{15, 30}} << true;
        QTest::newRow("overlap 4 of 10") << Times{10, 20} << QList<Times>{{16, 30}} << false;
        QTest::newRow("beat inside the item") << Times{10, 20} << QList<Times>{{12, 18}} << true;
        QTest::newRow("beat before the item") << Times{10, 20} << QList<Times>{{0, 9}} << false;
        // The beats share 4 each, 8 of 10 together, yet neither reaches 5 alone, so overlaps must
        // not be summed.
        QTest::newRow("two halves do not add up")
            << Times{10, 20} << QList<Times>{{10, 14}, {16, 20}} << false;
        QTest::newRow("a later beat covers") << Times{10, 20} << QList<Times>{{0, 1}, {11, 19}} << true;
        // A zero-length item has no half to measure, so it counts as a point, and the beat's end
        // is inclusive: 12 lies in 10 to 12.
        QTest::newRow("point at the beat's end") << Times{12, 12} << QList<Times>{{10, 12}} << true;
        QTest::newRow("point before the beat") << Times{12, 12} << QList<Times>{{12.5, 20}} << false;
        // An item that ends before it starts shrinks to its start. Swapping its ends to 8 to 12
        // would give the opposite answers: beat 11 to 13 would share only 1 of 4, and beat 7 to 11
        // in the next row would share 3 of 4.
        QTest::newRow("inverted item is its start") << Times{12, 8} << QList<Times>{{11, 13}} << true;
        QTest::newRow("inverted item start outside") << Times{12, 8} << QList<Times>{{7, 11}} << false;
        // Beat 0 to 100 would cover 10 to 20 easily, so in these four rows only the missing or
        // non-finite times of the item can make the result false.
        QTest::newRow("item without times") << Times{} << QList<Times>{{0, 100}} << false;
        QTest::newRow("item with start only") << Times{10, std::nullopt} << QList<Times>{{0, 100}} << false;
        QTest::newRow("item not finite") << Times{10, inf} << QList<Times>{{0, 100}} << false;
        QTest::newRow("item NaN") << Times{notANumber, 20} << QList<Times>{{0, 100}} << false;
        // One beat with no times, unlike the last row, where the list itself is empty.
        QTest::newRow("beat without times") << Times{10, 20} << QList<Times>{Times{}} << false;
        QTest::newRow("beat with end only")
            << Times{10, 20} << QList<Times>{Times{std::nullopt, 20}} << false;
        QTest::newRow("beat not finite") << Times{10, 20} << QList<Times>{{-inf, inf}} << false;
        QTest::newRow("no beats") << Times{10, 20} << QList<Times>{} << false;
    }
    void coverage()
    {
        QFETCH(Times, item);
        // This local hides the helper of the same name, hence the fully qualified call in the
        // comparison.
        QFETCH(QList<Times>, beats);
        QFETCH(bool, covered);
        // Item b has no times and must stay out of the result in each row, even when a is covered.
        const QList items{planItem(u"a"_s, item), planItem(u"b"_s)};
        const QSet<QString> expected = covered ? QSet{u"a"_s} : QSet<QString>{};
        QCOMPARE(coveredItemIDs(items, audio_story_plan_pending_view_test::beats(beats)), expected);
    }

    // Roles are listed in the order of threeItems(). The destination role shows as Ending, so the
    // shown title is mapped and not just a capitalised copy of the role.
    void rowsAndTexts_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<QStringList>("roles");
        QTest::newRow("en") << TavlinPresentationLocale::en << u"Story plan"_s << u"3 items"_s
                            << u"Expanded"_s << u"Collapsed"_s
                            << QStringList{u"Opening"_s, u"Body"_s, u"Ending"_s};
        QTest::newRow("ru") << TavlinPresentationLocale::ru << u"План истории"_s << u"Пунктов: 3"_s
                            << u"Развёрнут"_s << u"Свёрнут"_s
                            << QStringList{u"Начало"_s, u"Развитие"_s, u"Финал"_s};
    }
    void rowsAndTexts()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(QString, expanded);
        QFETCH(QString, collapsed);
        QFETCH(QStringList, roles);

        AudioStoryPlanPendingPresenter presenter(locale);
        // The presenter starts collapsed. Title and count can be read in that state, while the
        // rows are compared only after toggle() has filled them.
        presenter.setPlan(threeItems(), beats({{12, 19}}));
        QCOMPARE(presenter.titleText(), title);
        QCOMPARE(presenter.countText(), count);
        QCOMPARE(presenter.expansionText(), collapsed);
        presenter.toggle();
        QCOMPARE(presenter.expansionText(), expanded);
        QCOMPARE(presenter.toggleDescription(), title + u", "_s + count + u": "_s + expanded);

        // A present title wins over the quote even when empty; the quote stands in for a missing one.
        const QList<AudioStoryPlanPendingRow> expectedRows{
            {u"open-1"_s, u"Quote open-1"_s, roles[0], false},
            {u"mid-2"_s, u""_s, roles[1], true},
            {u"end-3"_s, u"Finale"_s, roles[2], false},
        };
        QCOMPARE(presenter.rows()->rows(), expectedRows);
    }

    void heightAndTexts()
    {
        // Rows take 42 each up to a cap of 240: five give 210, while six would need 252 and stop
        // at 240, as ten do.
        QCOMPARE(storyPlanPendingContentHeight(0), 0.0);
        QCOMPARE(storyPlanPendingContentHeight(3), 126.0);
        QCOMPARE(storyPlanPendingContentHeight(5), 210.0);
        QCOMPARE(storyPlanPendingContentHeight(6), 240.0);
        QCOMPARE(storyPlanPendingContentHeight(10), 240.0);
        QCOMPARE(AudioStoryPlanPendingCatalog::catalog(TavlinPresentationLocale::en).countText(1),
                 u"1 items"_s);
        QCOMPARE(AudioStoryPlanPendingCatalog::catalog(TavlinPresentationLocale::ru).countText(200),
                 u"Пунктов: 200"_s);
        AudioStoryPlanPendingPresenter presenter(TavlinPresentationLocale::en);
        // Going through ru first makes the fallback visible: an unsupported value such as de has
        // to switch back to en, not leave the current locale in place.
        presenter.setLocaleRawValue(u"ru"_s);
        QCOMPARE(presenter.locale(), TavlinPresentationLocale::ru);
        presenter.setLocaleRawValue(u"de"_s);
        QCOMPARE(presenter.locale(), TavlinPresentationLocale::en);
    }

    // New beats mark rows in place, so the open list keeps its rows and scroll position; a new
    // plan replaces the rows. The closed list does no work.
    void rowsFollowTheProgress()
    {
        AudioStoryPlanPendingPresenter presenter(TavlinPresentationLocale::en);
        QSignalSpy changed(&presenter, &AudioStoryPlanPendingPresenter::changed);
        QSignalSpy resets(presenter.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy rowChanges(presenter.rows(), &QAbstractItemModel::dataChanged);

        ScenarioGenerationProgress progress;
        progress.storyPlanItems = threeItems();
        // A beat without times covers nothing, so the rows start unmarked.
        progress.beats.append(beat(0, {}));
        presenter.setProgress(progress);
        QVERIFY(presenter.hasItems());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(presenter.rows()->rowCount(), 0);
        // Equal progress must not emit a second signal.
        presenter.setProgress(progress);
        QCOMPARE(changed.size(), 1);

        // Expanding builds the rows in one model reset from the plan stored earlier.
        presenter.setExpanded(true);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(presenter.rows()->rowCount(), 3);
        QVERIFY(!presenter.rows()->rows()[0].covered);

        // Beat 0 to 6 overlaps open-1 by 6 of 10, so row 0 alone changes: one dataChanged and no
        // further reset.
        progress.beats.append(beat(1, {0, 6}));
        presenter.setProgress(progress);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(rowChanges.size(), 1);
        QCOMPARE(rowChanges.first().first().toModelIndex().row(), 0);
        QVERIFY(presenter.rows()->rows()[0].covered);
        const QModelIndex first = presenter.rows()->index(0);
        QCOMPARE(first.data(AudioStoryPlanPendingRowListModel::identifierRole).toString(),
                 u"audio-story-plan-pending-open-1"_s);
        QCOMPARE(first.data(AudioStoryPlanPendingRowListModel::coveredRole).toBool(), true);

        progress.storyPlanItems = {planItem(u"other"_s)};
        presenter.setProgress(progress);
        QCOMPARE(resets.size(), 2);
        QCOMPARE(presenter.rows()->rowCount(), 1);

        // While collapsed, an emptied plan still turns hasItems() off but leaves the model alone,
        // so the reset count stays at 2.
        presenter.setExpanded(false);
        presenter.setProgress(ScenarioGenerationProgress{});
        QVERIFY(!presenter.hasItems());
        QCOMPARE(resets.size(), 2);
    }

    void view()
    {
        // Declared before the window so that it outlives the view bound to it, since locals are
        // destroyed in reverse order.
        AudioStoryPlanPendingPresenter presenter(TavlinPresentationLocale::en);
        test::QuickViewWindow view({480, 600});
        QVERIFY2(
            view.show("AudioStoryPlanPendingView", {{"presenter", QVariant::fromValue(&presenter)}}, 480),
            qPrintable(view.error()));
        QQuickItem *root = view.root;
        const auto item = [&](const QString &name) { return view.item(name); };

        // Without items nothing is drawn, not even the header.
        QVERIFY(!root->isVisible());
        QCOMPARE(root->implicitHeight(), 0.0);

        presenter.setPlan(threeItems(), beats({{12, 19}}));
        QVERIFY(root->isVisible());
        QQuickItem *toggle = item(u"audio-story-plan-pending-toggle"_s);
        QVERIFY(toggle);
        QVERIFY(item(u"audio-story-plan-pending-frame"_s));
        QCOMPARE(item(u"audio-story-plan-pending-count"_s)->property("text").toString(), u"3 items"_s);
        QQuickItem *content = item(u"audio-story-plan-pending-content"_s);
        QVERIFY(content && !content->isVisible());
        // No row item exists before the first expansion, though the content item that will hold
        // them does.
        QVERIFY(!item(u"audio-story-plan-pending-open-1"_s));
        QTRY_VERIFY(root->implicitHeight() > 30); // the header alone
        const qreal closedHeight = root->implicitHeight();

        // The point 10, 10 is in the toggle's own coordinates and has to be mapped to the scene,
        // which is what mouse events sent to the window use.
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, toggle->mapToScene({10, 10}).toPoint());
        QVERIFY(presenter.expanded());
        QVERIFY(content->isVisible());
        QTRY_COMPARE(content->height(), 126.0);
        // Three rows of 42 give 126, and the open view adds 8 on top of header and content.
        QTRY_COMPARE(root->implicitHeight(), closedHeight + 126 + 8);
        QVERIFY(item(u"audio-story-plan-pending-content-frame"_s));
        QTRY_VERIFY(item(u"audio-story-plan-pending-end-3"_s));
        QCOMPARE(item(u"audio-story-plan-pending-open-1-mark"_s)->property("symbol").toString(), u"circle"_s);
        QCOMPARE(item(u"audio-story-plan-pending-mid-2-mark"_s)->property("symbol").toString(),
                 u"checkmark.circle.fill"_s);

        // A new beat marks the open row; the locale changes the header and the role titles.
        presenter.setPlan(threeItems(), beats({{12, 19}, {1, 9}}));
        QCOMPARE(item(u"audio-story-plan-pending-open-1-mark"_s)->property("symbol").toString(),
                 u"checkmark.circle.fill"_s);
        presenter.setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(item(u"audio-story-plan-pending-count"_s)->property("text").toString(), u"Пунктов: 3"_s);

        QList<GeneratedAPI::StoryPlanStreamItem> many;
        for (int i = 0; i < 10; ++i)
            many.append(planItem(u"item-%1"_s.arg(i)));
        // Ten rows would need 420, so the content stops at the cap.
        presenter.setPlan(many, {});
        QTRY_COMPARE(content->height(), 240.0);

        const ScopedTheme dark(TavlinTheme::dark);
        // The key goes to the focused item, so the toggle needs focus before Space can close the
        // list.
        toggle->forceActiveFocus();
        QTest::keyClick(&view.window, Qt::Key_Space);
        QVERIFY(!presenter.expanded());
        QVERIFY(!content->isVisible());
        // Closing has to bring back the height measured before opening, with neither content nor
        // gap left over.
        QTRY_COMPARE(root->implicitHeight(), closedHeight);
    }
};

TAVLIN_TEST(AudioStoryPlanPendingViewTest)

} // namespace audio_story_plan_pending_view_test

#include "AudioStoryPlanPendingViewTest.moc"
