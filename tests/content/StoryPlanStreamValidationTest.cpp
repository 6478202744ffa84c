/*
 * Checks the limits and character classes that isValidStoryPlanStreamItem() and
 * isValidStoryPlanStream() apply to a generated plan. Each data row holds a change that is applied
 * to a fresh valid item, and the changed item is then judged alone and as the second item of a
 * list. The rules about the list itself, its length and the uniqueness of ids, have a slot of
 * their own. No state is kept between rows or slots.
 */
#include "content/StoryPlanStreamValidation.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <limits>

namespace story_plan_stream_validation_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Change = std::function<void(GeneratedAPI::StoryPlanStreamItem &)>;

// The values are given by position, so they follow the member order of the generated type. Items
// meant to share a valid list need different ids.
GeneratedAPI::StoryPlanStreamItem validItem(const QString &id = u"item-1"_s)
{
    return {id, u"body"_s, u"We met in spring."_s, std::nullopt, u"Anna"_s, 1.0, 4.5, std::nullopt};
}

// Ids run from item-0 to item-(count - 1), all different, so a refusal of the list can come only
// from its length.
QList<GeneratedAPI::StoryPlanStreamItem> items(int count)
{
    QList<GeneratedAPI::StoryPlanStreamItem> list;
    for (int i = 0; i < count; ++i)
        list.append(validItem(u"item-%1"_s.arg(i)));
    return list;
}

// "é" as a letter and a combining mark: two scalars, one user-perceived character.
QString decomposed(int count)
{
    // Each repeat is two UTF-16 units and three UTF-8 bytes. decomposed(8000) holds 16000 units
    // and 24000 bytes yet passes the quote limit of 8000, so that limit counts user-perceived
    // characters.
    return u"e\u0301"_s.repeated(count);
}

} // namespace

// The parser's tests cover a plan's shape; these are the limits and character classes.
class StoryPlanStreamValidationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void items_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("valid");
        const auto set = [](auto member, auto value) -> Change {
            return [member, value](GeneratedAPI::StoryPlanStreamItem &item) { item.*member = value; };
        };
        using I = GeneratedAPI::StoryPlanStreamItem;
        const double inf = std::numeric_limits<double>::infinity();

        QTest::newRow("unchanged") << Change([](I &) {}) << true;
        // Ids and roles: at most 120 UTF-8 bytes of letters, marks and digits of any script, "_" and "-".
        QTest::newRow("id of 120 bytes") << set(&I::id, u"я"_s.repeated(60)) << true;
        // Sixty two-byte letters and one ASCII letter make 60 * 2 + 1 = 121 bytes but only 61
        // characters, so a limit counted in characters would let this id through.
        QTest::newRow("id of 121 bytes") << set(&I::id, u"я"_s.repeated(60) + u"a"_s) << false;
        QTest::newRow("id Cyrillic, digits, _ and -") << set(&I::id, u"Пункт_2-б"_s) << true;
        QTest::newRow("id with a combining mark") << set(&I::id, decomposed(3)) << true;
        QTest::newRow("id with a space") << set(&I::id, u"item 1"_s) << false;
        QTest::newRow("id with a dot") << set(&I::id, u"item.1"_s) << false;
        QTest::newRow("id empty") << set(&I::id, QString()) << false;
        QTest::newRow("role empty") << set(&I::role, QString()) << false;
        QTest::newRow("role of another word") << set(&I::role, u"turning_point"_s) << true;
        QTest::newRow("role with a slash") << set(&I::role, u"a/b"_s) << false;
        // Texts: white space and line breaks are allowed, other control and format characters not.
        QTest::newRow("quote only spaces") << set(&I::quote, u"  \u00a0 "_s) << false;
        QTest::newRow("quote with tab and breaks")
            << set(&I::quote, u"a\tb\nc\r\nd\u0085e\u000b\u000c"_s) << true;
        // The _s operator is given the literal's length, so the NUL stays inside a string of three
        // characters instead of ending it.
        QTest::newRow("quote with NUL") << set(&I::quote, u"a\u0000b"_s) << false;
        QTest::newRow("quote with escape") << set(&I::quote, u"a\u001bb"_s) << false;
        QTest::newRow("quote of 8000 characters") << set(&I::quote, decomposed(8000)) << true;
        QTest::newRow("quote of 8001 characters") << set(&I::quote, decomposed(8001)) << false;
        QTest::newRow("speaker empty") << set(&I::speaker, QString()) << true;
        QTest::newRow("speaker of 256 characters") << set(&I::speaker, decomposed(256)) << true;
        QTest::newRow("speaker of 257 characters") << set(&I::speaker, decomposed(257)) << false;
        QTest::newRow("speaker with zero-width space") << set(&I::speaker, u"An\u200bna"_s) << false;
        QTest::newRow("title empty") << set(&I::title, std::optional(QString())) << true;
        QTest::newRow("title of 1000 characters") << set(&I::title, std::optional(decomposed(1000))) << true;
        QTest::newRow("title of 1001 characters") << set(&I::title, std::optional(decomposed(1001))) << false;
        QTest::newRow("title with a bidi override") << set(&I::title, std::optional(u"a\u202eb"_s)) << false;
        // Times.
        const auto times = [](std::optional<double> start, std::optional<double> end) -> Change {
            return [=](I &item) {
                item.startTime = start;
                item.endTime = end;
            };
        };
        QTest::newRow("no times") << times({}, {}) << true;
        QTest::newRow("start without end") << times(5, {}) << false;
        QTest::newRow("end without start") << times({}, 5) << false;
        QTest::newRow("end before start") << times(5, 4) << false;
        QTest::newRow("a point") << times(4, 4) << true;
        QTest::newRow("negative start") << times(-1, 4) << false;
        // 0 to infinity is in order and not negative, so it takes a check for finite numbers to
        // refuse it.
        QTest::newRow("infinite end") << times(0, inf) << false;
        // The item keeps its own times of 1.0 to 4.5, so the accepted windows 0 to 0 and 1 to 2
        // also show that those times need not lie inside the window.
        const auto window = [](double start, double end, qint64 segments) -> Change {
            return [=](I &item) { item.window = GeneratedAPI::StoryPlanWindow{start, end, segments}; };
        };
        QTest::newRow("window of 1 segment") << window(0, 0, 1) << true;
        QTest::newRow("window of 10000 segments") << window(1, 2, 10000) << true;
        QTest::newRow("window of 0 segments") << window(1, 2, 0) << false;
        QTest::newRow("window of 10001 segments") << window(1, 2, 10001) << false;
        QTest::newRow("window reversed") << window(2, 1, 1) << false;
        QTest::newRow("window negative start") << window(-0.5, 1, 1) << false;
    }
    void items()
    {
        QFETCH(Change, change);
        QFETCH(bool, valid);
        GeneratedAPI::StoryPlanStreamItem item = validItem();
        change(item);
        QCOMPARE(isValidStoryPlanStreamItem(item), valid);
        // The item comes second, after one whose id no row uses, so a check that looked at the
        // first item alone would fail here.
        QCOMPARE(isValidStoryPlanStream({validItem(u"first"_s), item}), valid);
    }

    void lists()
    {
        QVERIFY(isValidStoryPlanStream({}));
        // Qualified because the slot items() hides the free function items(int) inside the class.
        QVERIFY(isValidStoryPlanStream(story_plan_stream_validation_test::items(200)));
        QVERIFY(!isValidStoryPlanStream(story_plan_stream_validation_test::items(201)));
        // The repeated id is not next to its twin, so comparing neighbours would miss it.
        QVERIFY(!isValidStoryPlanStream({validItem(u"a"_s), validItem(u"b"_s), validItem(u"a"_s)}));
        // Ids compare exactly.
        QVERIFY(isValidStoryPlanStream({validItem(u"a"_s), validItem(u"A"_s)}));
    }
};

TAVLIN_TEST(StoryPlanStreamValidationTest)

} // namespace story_plan_stream_validation_test

#include "StoryPlanStreamValidationTest.moc"
