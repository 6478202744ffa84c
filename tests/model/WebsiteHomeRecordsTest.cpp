/*
 * Checks the value types behind the home: their equality, ids, query and raw values, the order of
 * folders, and how a JSON summary becomes a dashboard. No service or controller takes part, and
 * each test builds its own values. The dashboard tests start from a shared fixture, change one key
 * where needed and pass the result through makeHomeDashboard. Unfit names and feed entries are
 * expected to be blanked or left out while the rest of the dashboard is still decoded.
 */
#include "api/AudioProjectType.h"
#include "api/operations/ProjectOperations.h"
#include "model/WebsiteHomeLoadState.h"
#include "model/WebsiteHomeMutationState.h"

#include "support/DashboardSummaryFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace website_home_records_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// The text of projectB's id is spelled out in expected values below, so a change to the fixture's
// id has to be made there too.
const QUuid projectA = QUuid::fromString(dashboardProjectA);
const QUuid projectB = QUuid::fromString(dashboardProjectB);

// The id is random on each call, so tests recognise a folder by its name.
GeneratedAPI::FolderResponse folder(const char *name, qint64 sortOrder, const char *createdAt)
{
    GeneratedAPI::FolderResponse f;
    f.id = QUuid::createUuid();
    f.name = QString::fromLatin1(name);
    f.sortOrder = sortOrder;
    f.createdAt = QString::fromLatin1(createdAt);
    return f;
}

// Applies the edit to the fixture before decoding, so a test names only the key it changes and the
// rest stays valid.
WebsiteHomeDashboard decoded(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject summary = dashboardSummaryFixture();
    edit(summary);
    return makeHomeDashboard(jsonObjectReply(summary));
}

// Type and project are fixed, so entries differ only in text and time. Without a second argument
// the timestamp is JSON null, which decodes to no time.
QJsonObject activityEntry(const QString &text, const QJsonValue &timestamp = QJsonValue::Null)
{
    return {{"type", "transcript_ready"},
            {"text", text},
            {"project_id", dashboardProjectA},
            {"timestamp", timestamp}};
}

} // namespace

class WebsiteHomeRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void feedItemIdentityAndEquality()
    {
        const WebsiteHomeFeedItem plain{projectB, QStringLiteral("Ready"), std::nullopt};
        // The id joins the project's UUID without braces, the timestamp and the text with hyphens;
        // the word none takes the place of an absent timestamp.
        QCOMPARE(plain.id(), QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11-none-Ready"));
        WebsiteHomeFeedItem stamped = plain;
        stamped.timestamp = QStringLiteral("2026-01-01T00:00:00Z");
        QCOMPARE(stamped.id(),
                 QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11-2026-01-01T00:00:00Z-Ready"));
        WebsiteHomeFeedItem empty = plain;
        empty.timestamp = QString();
        QVERIFY(empty != plain); // an empty timestamp is not an absent one
    }

    void dashboardEquality()
    {
        const WebsiteHomeFeedItem a{projectA, QStringLiteral("a"), std::nullopt};
        const WebsiteHomeFeedItem b{projectB, QStringLiteral("b"), std::nullopt};
        WebsiteHomeDashboard first;
        // The same two items in another order make a different dashboard, so a reordered feed
        // counts as a change.
        first.activity = {a, b};
        WebsiteHomeDashboard reordered;
        reordered.activity = {b, a};
        QVERIFY(first != reordered);
        WebsiteHomeDashboard zeros;
        // Counts that are present but zero must differ from having no counts. Setting them is the
        // only difference from the empty dashboard here.
        zeros.workflow = WebsiteHomeWorkflowCounts{};
        QVERIFY(zeros != WebsiteHomeDashboard::empty());
        QCOMPARE(WebsiteHomeDashboard(), WebsiteHomeDashboard::empty());
    }

    void sectionAndSelectionEquality()
    {
        using Projects = WebsiteHomeProjectsState;
        // A list that loaded with nothing in it must stay distinct from one that was never loaded.
        QVERIFY(Projects::loaded({}) != Projects::idle());
        QCOMPARE(Projects::loading(), Projects::loading());
        // The reason takes part in the comparison, so two failures are equal only if their reasons
        // match.
        QVERIFY(Projects::failed(WebsiteHomeFailure::session) !=
                Projects::failed(WebsiteHomeFailure::unavailable));
        const auto x = WebsiteHomeFolderSelection::folder(projectA);
        QCOMPARE(x, WebsiteHomeFolderSelection::folder(projectA));
        QVERIFY(x != WebsiteHomeFolderSelection::folder(projectB));
        QVERIFY(x != WebsiteHomeFolderSelection::all());
        QVERIFY(WebsiteHomeLoadState::loaded({}) != WebsiteHomeLoadState::idle());
    }

    void folderQueryValues()
    {
        QCOMPARE(WebsiteHomeFolderSelection::all().folderQueryValue(), QStringLiteral("all"));
        QCOMPARE(WebsiteHomeFolderSelection::starred().folderQueryValue(), QStringLiteral("starred"));
        QCOMPARE(WebsiteHomeFolderSelection::archive().folderQueryValue(), QStringLiteral("archive"));
        QCOMPARE(WebsiteHomeFolderSelection::folder(projectB).folderQueryValue(),
                 QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
        // Ties the two functions together: what a folder selection writes must be accepted by the
        // check on query values.
        QVERIFY(isValidFolderQueryValue(WebsiteHomeFolderSelection::folder(projectB).folderQueryValue()));
    }

    void rawValues()
    {
        QCOMPARE(websiteHomeSort(u"name"), WebsiteHomeSort::name);
        // Raw values are matched exactly, including case. An unknown one gives nullopt instead of
        // falling back to a default.
        QCOMPARE(websiteHomeSort(u"Name"), std::nullopt);
        QCOMPARE(rawValue(WebsiteHomeSort::created), QStringLiteral("created"));
        QCOMPARE(websiteHomeLayout(u"list"), WebsiteHomeLayout::list);
        QCOMPARE(websiteHomeLayout(u"table"), std::nullopt);
        QCOMPARE(audioProjectType(u"Wedding"), std::nullopt);
        QCOMPARE(audioProjectType(u"wedding"), AudioProjectType::wedding);
        QCOMPARE(nextProjectType(AudioProjectType::wedding), AudioProjectType::celebration);
        QCOMPARE(nextProjectType(AudioProjectType::documentary), AudioProjectType::commercial);
        // The sequence ends at creator and does not wrap round to the start, so a caller has to
        // handle nullopt.
        QCOMPARE(nextProjectType(AudioProjectType::creator), std::nullopt);
    }

    void foldersSortBySortOrderThenCreationText()
    {
        // The sort order decides first, which puts first (1) behind the two folders with 0.
        // Between those, January comes before March, so third precedes second. Creation time alone
        // would give third, first, second, so a sort that ignored the sort order would be caught.
        QList<GeneratedAPI::FolderResponse> folders{folder("first", 1, "2024-02-01T00:00:00Z"),
                                                    folder("second", 0, "2024-03-01T00:00:00Z"),
                                                    folder("third", 0, "2024-01-01T00:00:00Z")};
        sortInFolderOrder(folders);
        QCOMPARE(folders[0].name, QStringLiteral("third"));
        QCOMPARE(folders[1].name, QStringLiteral("second"));
        QCOMPARE(folders[2].name, QStringLiteral("first"));
    }

    void mutationConcernsItsProject()
    {
        using Kind = WebsiteHomeMutation::Kind;
        QCOMPARE(WebsiteHomeMutation::of(Kind::starProject, projectA).projectID(), projectA);
        QCOMPARE(WebsiteHomeMutation::of(Kind::resolveProject, projectA).projectID(), projectA);
        // The same UUID is passed in, but for this kind it names a folder, so no project may be
        // reported.
        QCOMPARE(WebsiteHomeMutation::of(Kind::renameFolder, projectA).projectID(), std::nullopt);
        QCOMPARE(WebsiteHomeMutation::createFolder().projectID(), std::nullopt);
        // Both concern the same project; the kind alone has to make the running states differ.
        QVERIFY(WebsiteHomeMutationState::running(WebsiteHomeMutation::of(Kind::starProject, projectA)) !=
                WebsiteHomeMutationState::running(WebsiteHomeMutation::of(Kind::archiveProject, projectA)));
    }

    void dashboardFromTheFixture()
    {
        const WebsiteHomeDashboard dashboard = makeHomeDashboard(jsonObjectReply(dashboardSummaryFixture()));
        QCOMPARE(dashboard.userName, QStringLiteral("Ada"));
        QCOMPARE(dashboard.totalProjects, 2);
        // The extra parentheses are needed because QCOMPARE is a macro and would split its
        // arguments at the commas inside the braces.
        QCOMPARE(dashboard.workflow, (WebsiteHomeWorkflowCounts{1, 0, 1, 0}));
        QCOMPARE(dashboard.activity.size(), 2);
        // The timestamp is kept as text, so its fraction .250 must come through unchanged.
        QCOMPARE(dashboard.activity[0],
                 (WebsiteHomeFeedItem{projectA, QStringLiteral("Story generated for Ana & Ben"),
                                      QStringLiteral("2026-01-02T10:00:00.250Z"),
                                      WebsiteHomeFeedKind::storyGenerated}));
        QCOMPARE(dashboard.activity[1].kind, WebsiteHomeFeedKind::transcriptReady);
        QCOMPARE(dashboard.activity[1].timestamp, std::nullopt); // null is taken without a time
        QCOMPARE(dashboard.activity[1].projectID, projectB);     // an upper-case id is that UUID
        QCOMPARE(dashboard.attention,
                 (QList<WebsiteHomeFeedItem>{{projectB, QStringLiteral("Attach the timeline"), std::nullopt,
                                              WebsiteHomeFeedKind::uploadXML}}));
    }

    void userNamesUnfitForDisplayAreBlank_data()
    {
        // Column names and types must match the QFETCH calls in the test, which runs once for each
        // row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
        // Length is counted after trimming: 2 + 80 + 1 gives 83 characters, yet the name is
        // accepted as its 80 letters.
        QTest::newRow("80 with spaces around") << ("  " + QString(80, u'n') + " ") << QString(80, u'n');
        // One letter over the limit blanks the whole name; it is not cut down to 80.
        QTest::newRow("81") << QString(81, u'n') << QString();
        // The control character is not stripped out to leave Ada; the name is dropped as a whole.
        QTest::newRow("a control character") << QStringLiteral("Ada\u0007") << QString();
    }
    void userNamesUnfitForDisplayAreBlank()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // QString compares a null and an empty string as equal, so the rows expecting QString()
        // accept either.
        QCOMPARE(decoded([&](QJsonObject &s) { s["user_name"] = name; }).userName, expected);
    }

    void feedLinesUnfitForDisplayAreLeftOut()
    {
        // Five entries go in and the second, with 241 characters of text, must be left out. The
        // later ones move up, so third is found at index 1 and fourth at index 2 below.
        const WebsiteHomeDashboard dashboard = decoded([](QJsonObject &s) {
            s["activity"] = QJsonArray{activityEntry("first"), activityEntry(QString(241, u't')),
                                       activityEntry("third", " 2026-01-01T00:00:00Z "),
                                       activityEntry("fourth", QString(41, u'9')), activityEntry("first")};
        });
        QStringList texts;
        for (const auto &item : dashboard.activity)
            texts << item.text;
        // Both lines reading first stay. They share project, text and missing time, and therefore
        // the same id, but repeated entries are not merged.
        QCOMPARE(texts, (QStringList{"first", "third", "fourth", "first"}));
        QCOMPARE(dashboard.activity[1].timestamp, QStringLiteral("2026-01-01T00:00:00Z")); // trimmed
        QCOMPARE(dashboard.activity[2].timestamp, std::nullopt); // too long, the line stays
    }
};

TAVLIN_TEST(WebsiteHomeRecordsTest)

} // namespace website_home_records_test

#include "WebsiteHomeRecordsTest.moc"
