/*
 * Checks which projects visibleHomeProjects() returns for a load state and a filter, in what
 * order, and with what counts per project type. The shared list from loaded() goes through
 * visible(), which wraps it in a loaded state and forces the sort by name, and titles() reduces
 * the result to a list that can be compared. The table-driven tests vary the folder, then the type
 * and the search text. The last test brings its own projects, because it needs equal titles and
 * equal creation times.
 */
#include "model/WebsiteHomeVisibleProjects.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace website_home_visible_projects_test {

using namespace tavlin;

namespace {

using Projects = QList<GeneratedAPI::ProjectResponse>;

// Used both by the fixture projects that sit in a folder and by the folder selection, so the two
// must keep the same id.
const QUuid folderA = QUuid::fromString(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301");

// The defaults describe an active, unstarred wedding project outside any folder, so a call spells
// out only what its case depends on, plus the arguments before it.
GeneratedAPI::ProjectResponse project(const char *id, QString title,
                                      std::optional<QString> type = QStringLiteral("wedding"),
                                      QString status = QStringLiteral("active"), bool starred = false,
                                      std::optional<QUuid> folder = std::nullopt,
                                      QString createdAt = QStringLiteral("2026-01-01T00:00:00Z"))
{
    GeneratedAPI::ProjectResponse p;
    p.id = QUuid::fromString(QString::fromLatin1(id));
    p.title = std::move(title);
    // The description and the key people are the same on every project. If the search looked at
    // either field, a query for "reception" or "zoe" would return projects instead of nothing.
    p.description = QStringLiteral("Reception speeches");
    p.keyPeople = QStringList{QStringLiteral("Zoë")};
    p.projectType = std::move(type);
    p.projectKind = QStringLiteral("audio");
    p.status = std::move(status);
    p.isStarred = starred;
    p.folderId = folder;
    p.createdAt = std::move(createdAt);
    return p;
}

// Eight projects covering the folder tests, ids in ascending order as written.
Projects loaded()
{
    // Each entry sits on an edge of some rule. "Starred archive" is starred, archived and in
    // folderA at once, so it shows which rule wins. "Alpha" has the status "Archived" and "Odd
    // type" the type "Wedding", whose capitals keep them from counting as archived or as a
    // wedding.
    return {
        project("10000000-0000-4000-8000-000000000001", QStringLiteral("Crème Brûlée Party"),
                QStringLiteral("celebration")),
        project("20000000-0000-4000-8000-000000000002", QStringLiteral("Alpha"), QStringLiteral("wedding"),
                QStringLiteral("Archived")),
        project("30000000-0000-4000-8000-000000000003", QStringLiteral("Starred archive"),
                QStringLiteral("event"), QStringLiteral("archived"), true, folderA),
        project("40000000-0000-4000-8000-000000000004", QStringLiteral("Starred"), QStringLiteral("event"),
                QStringLiteral("active"), true),
        project("50000000-0000-4000-8000-000000000005", QStringLiteral("In folder"), std::nullopt,
                QStringLiteral("active"), false, folderA),
        project("60000000-0000-4000-8000-000000000006", QStringLiteral("Odd type"),
                QStringLiteral("Wedding")),
    };
}

QStringList titles(const std::optional<WebsiteHomeVisibleProjects> &visible)
{
    // A missing result gives an empty list, the same as a result without projects, so tests that
    // care about the difference look at the optional itself.
    QStringList out;
    if (visible)
        for (const auto &p : visible->projects)
            out << p.title;
    return out;
}

} // namespace

class WebsiteHomeVisibleProjectsTest : public QObject
{
    Q_OBJECT

    static std::optional<WebsiteHomeVisibleProjects> visible(WebsiteHomeProjectFilter filter,
                                                             Projects projects = loaded())
    {
        // Replaces whatever sort the caller passed, which gives every table row a fixed order by
        // title. A test of the default order has to call visibleHomeProjects() directly.
        filter.sort = WebsiteHomeSort::name;
        return visibleHomeProjects(WebsiteHomeLoadState::loaded({projects, {}, {}}), filter);
    }

private slots:
    void nothingUnlessLoaded()
    {
        // A state that holds no data gives no result at all, which is different from the loaded
        // but empty home checked after the loop.
        for (const auto &state : {WebsiteHomeLoadState::idle(), WebsiteHomeLoadState::loading(),
                                  WebsiteHomeLoadState::failed(WebsiteHomeFailure::unavailable)})
            QCOMPARE(visibleHomeProjects(state, {}), std::nullopt);
        QCOMPARE(visibleHomeProjects(WebsiteHomeLoadState::loaded({}), {})->projects, Projects{});
    }

    void folderTests_data()
    {
        QTest::addColumn<int>("selection"); // 0 all, 1 starred, 2 archive, 3 folder
        QTest::addColumn<QStringList>("expected");
        // Projects in a folder are listed here too. Only "Starred archive" is left out, because of
        // its archived status.
        QTest::newRow("all") << 0
                             << QStringList{"Alpha", "Crème Brûlée Party", "In folder", "Odd type",
                                            "Starred"};
        // "Starred archive" also has its star set, but being archived keeps it out of this
        // selection, and out of the folder selection below although it lies in folderA.
        QTest::newRow("starred") << 1 << QStringList{"Starred"};
        QTest::newRow("archive") << 2 << QStringList{"Starred archive"};
        QTest::newRow("folder") << 3 << QStringList{"In folder"};
    }
    void folderTests()
    {
        QFETCH(int, selection);
        QFETCH(QStringList, expected);
        // The order of this array must match the numbers in the selection column: 0 picks all, 3
        // picks folderA.
        const WebsiteHomeFolderSelection selections[] = {
            WebsiteHomeFolderSelection::all(), WebsiteHomeFolderSelection::starred(),
            WebsiteHomeFolderSelection::archive(), WebsiteHomeFolderSelection::folder(folderA)};
        QCOMPARE(titles(visible({selections[selection], {}, {}, {}})), expected);
    }

    void typeAndSearchTests_data()
    {
        QTest::addColumn<int>("type"); // -1 none
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // "In folder" has no type and "Odd type" has one that is not recognised, and neither
        // passes once a type is selected.
        QTest::newRow("celebration hides untyped projects")
            << int(AudioProjectType::celebration) << QString() << QStringList{"Crème Brûlée Party"};
        QTest::newRow("spaces only are no query")
            << -1 << QStringLiteral("  \n")
            << QStringList{"Alpha", "Crème Brûlée Party", "In folder", "Odd type", "Starred"};
        // Outer spaces are dropped, and accents and case are ignored on both sides, so " creme
        // brulee " finds "Crème Brûlée Party".
        QTest::newRow("no accents, lower case")
            << -1 << QStringLiteral(" creme brulee ") << QStringList{"Crème Brûlée Party"};
        QTest::newRow("accents, upper case")
            << -1 << QStringLiteral("CRÈME") << QStringList{"Crème Brûlée Party"};
        QTest::newRow("description is not searched") << -1 << QStringLiteral("reception") << QStringList{};
        QTest::newRow("key people are not searched") << -1 << QStringLiteral("zoe") << QStringList{};
    }
    void typeAndSearchTests()
    {
        QFETCH(int, type);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // The table carries the type as a plain int, so a negative number stands for no selection
        // and any other is cast back to the enum.
        const std::optional<AudioProjectType> selected =
            type < 0 ? std::nullopt : std::optional(AudioProjectType(type));
        QCOMPARE(titles(visible({WebsiteHomeFolderSelection::all(), selected, query, {}})), expected);
    }

    void typeCountsIgnoreTheFilters()
    {
        const auto all = visible({});
        // Folder, type and query are all narrowed here, and no title in the archive contains an
        // "x", yet the counts must equal those of the unfiltered call.
        const auto filtered = visible(
            {WebsiteHomeFolderSelection::archive(), AudioProjectType::event, QStringLiteral("x"), {}});
        QCOMPARE(all->typeCounts, filtered->typeCounts);
        // The map has an entry for a type even when no project has it: creator is present below
        // with a count of 0.
        QCOMPARE(all->typeCounts.size(), std::size_t(6));
        QCOMPARE(all->typeCounts.at(AudioProjectType::wedding),
                 1); // "Archived" is not archived; "Wedding" is no type
        QCOMPARE(all->typeCounts.at(AudioProjectType::event), 1); // the archived one is not counted
        QCOMPARE(all->typeCounts.at(AudioProjectType::celebration), 1);
        QCOMPARE(all->typeCounts.at(AudioProjectType::creator), 0);
    }

    void ordersAndTieBreaks()
    {
        // The input order matches neither expected result, so both orders below have to come from
        // sorting. Two projects share a title and two share a creation time.
        const Projects projects{
            project("b0000000-0000-4000-8000-000000000002", QStringLiteral("Take 10"), {},
                    QStringLiteral("active"), false, {}, QStringLiteral("2026-03-01T00:00:00Z")),
            project("a0000000-0000-4000-8000-000000000001", QStringLiteral("take 9"), {},
                    QStringLiteral("active"), false, {}, QStringLiteral("2026-03-01T00:00:00Z")),
            project("c0000000-0000-4000-8000-000000000003", QStringLiteral("Same"), {},
                    QStringLiteral("active"), false, {}, QStringLiteral("2026-01-01T00:00:00Z")),
            project("0c000000-0000-4000-8000-000000000004", QStringLiteral("Same"), {},
                    QStringLiteral("active"), false, {}, QStringLiteral("2026-02-01T00:00:00.5Z")),
        };
        // Numbers in titles compare by value and case is ignored, so "take 9" precedes "Take 10".
        // A plain character comparison would put them the other way round.
        QCOMPARE(titles(visible({}, projects)), (QStringList{"Same", "Same", "take 9", "Take 10"}));
        QCOMPARE(visible({}, projects)->projects.first().id, projects[3].id); // "0C..." before "C0..."
        // An empty filter sent past visible() keeps the default sort, which is newest first. The
        // two March projects have the same time, and "take 9" leads although it comes second in
        // the input.
        const auto byCreation = visibleHomeProjects(WebsiteHomeLoadState::loaded({projects, {}, {}}), {});
        QCOMPARE(titles(byCreation), (QStringList{"take 9", "Take 10", "Same", "Same"}));
        // The titles are both "Same", so only the id can tell them apart. The February project
        // comes before the January one, and the half second in its time must not disturb that.
        QCOMPARE(byCreation->projects[2].id, projects[3].id);
    }
};

TAVLIN_TEST(WebsiteHomeVisibleProjectsTest)

} // namespace website_home_visible_projects_test

#include "WebsiteHomeVisibleProjectsTest.moc"
