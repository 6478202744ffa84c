/*
 * Tries the lambda scan in two ways: over the project's own folders, where no hit is allowed, and
 * over short snippets with known answers. The tests come in Qt Test pairs: a function ending in
 * _data fills the rows, and its partner runs once per row and fetches the columns by name. The
 * snippets must stay inside string literals. The scan blanks those, so its pass over the tests
 * folder does not report the examples written here.
 */
#include "layout/CoroutineRules.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace coroutine_rules_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

class CoroutineRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole tree: sources, tools, tests, benchmarks and fuzz targets.
    void noAwaitedCallTakesAnOwningLambda_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : {u"src"_s, u"tools"_s, u"tests"_s, u"bench"_s, u"fuzz"_s})
            QTest::newRow(qPrintable(folder)) << folder;
    }

    void noAwaitedCallTakesAnOwningLambda()
    {
        QFETCH(QString, folder);
        // Hits are gathered before the check, so one failing row shows them all.
        QStringList lines;
        // Paths come back relative to the scanned folder, so the folder is put in front again. One
        // arg call fills all four places in a single pass, so a percent sign in the capture text
        // is not taken for a place marker.
        for (const CoroutineLambdaViolation &v : coroutineLambdaViolations(sourceDir() + u'/' + folder))
            lines.append(u"%1/%2:%3: the lambda [%4] is written inside co_await; name it first"_s.arg(
                folder, v.file, QString::number(v.line), v.captures));
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    void findsOwningLambdasInsideAwaitsOnly_data()
    {
        // The two expected lists run in parallel, one entry per reported lambda in source order.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QList<int>>("lines"); // of the offending co_await
        QTest::addColumn<QStringList>("captures");

        QTest::newRow("a value capture in the awaited call")
            << QByteArray("Task<void> f() {\n  co_await run(stop, [api = m_api, text](std::stop_token s) {\n"
                          "    return api->find(text, s); });\n}\n")
            << QList<int>{2} << QStringList{u"api = m_api, text"_s};
        // The semicolon after `co_return 1` sits at bracket depth 3, so it does not end the
        // awaited expression.
        QTest::newRow("mutable, trailing return and a nested call")
            << QByteArray(
                   "auto r = co_await outer(inner([self] () mutable -> Task<int> { co_return 1; }));\n")
            << QList<int>{1} << QStringList{u"self"_s};
        QTest::newRow("co_return co_await with an init capture by move")
            << QByteArray("co_return co_await wrap([request = std::move(request)] { return request; });\n")
            << QList<int>{1} << QStringList{u"request = std::move(request)"_s};
        QTest::newRow("two awaits, one of them clean")
            << QByteArray("co_await a([x] {});\nco_await b(named);\nco_await c([=] {});\n")
            << QList<int>{1, 3} << QStringList{u"x"_s, u"="_s};
        QTest::newRow("an awaited pool run assigned back, and one that initialises a constant")
            << QByteArray(
                   "if (xml && !xml->isEmpty())\n    clips = co_await QtConcurrent::run(\n"
                   "        [clips, xml = *xml] { return withClipLevels(clips, timelineLevels(xml)); });\n"
                   "const TimelineLevels levels =\n"
                   "    co_await QtConcurrent::run([xml = *xml] { return timelineLevels(xml); });\n")
            << QList<int>{2, 5} << QStringList{u"clips, xml = *xml"_s, u"xml = *xml"_s};
        QTest::newRow("a named lambda handed over")
            << QByteArray("const auto find = [api, text] { return api->find(text); };\nco_await run(find);\n")
            << QList<int>{} << QStringList{};
        QTest::newRow("references, this and an empty list own nothing")
            << QByteArray(
                   "co_await a([&] {});\nco_await b([&x, this](int) {});\nco_await c([] { return 1; });\n")
            << QList<int>{} << QStringList{};
        // The first two brackets follow a name, which makes them subscripts, even though
        // `map[key](1)` continues like a lambda. `{}[0]` follows a brace and is turned down by
        // what comes after it: a closing parenthesis starts no lambda body or parameter list.
        QTest::newRow("subscripts, attributes and arrays are no lambdas")
            << QByteArray(
                   "co_await f(values[index]);\nco_await g(map[key](1));\n[[maybe_unused]] int a[2] = {};\n"
                   "co_await h(std::array<int, 2>{}[0]);\n")
            << QList<int>{} << QStringList{};
        QTest::newRow("comments and strings do not count")
            << QByteArray(
                   "// co_await run([api] {});\n/* co_await run([api] {}); */\n"
                   "auto s = \"co_await run([api] {});\";\nauto r = R\"x(co_await run([api] {});)x\";\n"
                   "int n = 1'000; co_await ok(n);\n")
            << QList<int>{} << QStringList{};
        QTest::newRow("a lambda after the await's statement is outside it")
            << QByteArray("co_await ready();\nauto later = [api] {};\n") << QList<int>{} << QStringList{};
    }

    void findsOwningLambdasInsideAwaitsOnly()
    {
        QFETCH(QByteArray, source);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, captures);
        QList<int> foundLines;
        QStringList foundCaptures;
        for (const CoroutineLambdaViolation &v : coroutineLambdaViolationsIn(u"f.cpp"_s, source)) {
            QCOMPARE(v.file, u"f.cpp"_s);
            foundLines.append(v.line);
            foundCaptures.append(v.captures);
        }
        QCOMPARE(foundLines, lines);
        QCOMPARE(foundCaptures, captures);
    }
};

TAVLIN_TEST(CoroutineRulesTest)

} // namespace coroutine_rules_test

#include "CoroutineRulesTest.moc"
