/*
 * Runs generation requests through storyGenerateRequest and encodeRequestBody, then parses the
 * bytes back and inspects the JSON object. Each test alters a copy of one plain request, so a
 * difference in the body comes from the fields that test sets. The checks cover key names, value
 * texts, which keys appear for empty or absent input, and which request fields stay out of the
 * body. The enumeration test alone skips the body and asks rawValue directly.
 */
#include "api/operations/GenerationRequestBody.h"
#include "api/APIRequestFrame.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace generation_request_body_test {

using namespace tavlin;

namespace {

// Leaves the wishes, collections, primary theme, start and end moments and flags at their
// defaults. Other tests depend on that: the unfilled rows of sentKeys expect empty collections,
// and plainValues expects guarantee_speakers to be false.
ScenarioGenerationRequest plainRequest()
{
    ScenarioGenerationRequest request;
    request.projectID = QUuid(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
    request.fileID = QUuid(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
    request.title = QStringLiteral("Our day");
    request.projectType = ScenarioProjectType::documentary;
    request.directionID = QStringLiteral("slow-burn");
    request.direction = QStringLiteral("slow burn to the vows");
    request.mode = ScenarioMode::emotional;
    request.filmLength = ScenarioFilmLength::long_;
    request.density = ScenarioDensity::high;
    request.focusStrength = ScenarioFocusStrength::strong;
    return request;
}

// A failed encoding gives an empty object, so lookups find nothing and value comparisons fail. A
// check that a key is absent would pass on such an object, so pair it with one that needs content.
QJsonObject encoded(const ScenarioGenerationRequest &request)
{
    const auto body = encodeRequestBody(storyGenerateRequest(request));
    if (!body)
        return {};
    return QJsonDocument::fromJson(*body).object();
}

// List equality depends on order; sentKeys sorts its expected list in the same way, so only the
// set of names matters.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// The ten keys present in the body whatever the request holds. The list is used as names in
// sentKeys and as a count in everyFieldCopied, so a new unconditional key belongs here.
const QStringList alwaysSent{"dialogue_density",
                             "direction",
                             "film_length",
                             "focus_strength",
                             "guarantee_speakers",
                             "maintain_chronological_order",
                             "mode",
                             "project_type",
                             "title",
                             "use_only_manual_selection"};

} // namespace

class GenerationRequestBodyTest : public QObject
{
    Q_OBJECT

private slots:
    void plainValues()
    {
        const QJsonObject body = encoded(plainRequest());
        QCOMPARE(body["direction"].toString(), QStringLiteral("slow burn to the vows"));
        QCOMPARE(body["title"].toString(), QStringLiteral("Our day"));
        QCOMPARE(body["mode"].toString(), QStringLiteral("emotional"));
        QCOMPARE(body["project_type"].toString(), QStringLiteral("documentary"));
        QCOMPARE(body["film_length"].toString(), QStringLiteral("long"));
        QCOMPARE(body["dialogue_density"].toString(), QStringLiteral("high"));
        QCOMPARE(body["focus_strength"].toString(), QStringLiteral("strong"));
        // The default of true is returned when the key is missing or not a Boolean, so this passes
        // only if false was really sent.
        QCOMPARE(body["guarantee_speakers"].toBool(true), false);

        // Present texts go even when empty.
        ScenarioGenerationRequest untitled = plainRequest();
        untitled.title.clear();
        untitled.direction.clear();
        const QJsonObject blank = encoded(untitled);
        // Comparing QJsonValue objects tells an empty string from a missing key or a null;
        // toString() would return an empty text for all three.
        QCOMPARE(blank["title"], QJsonValue(QString()));
        QCOMPARE(blank["direction"], QJsonValue(QString()));
    }

    // Fills the fields that plainRequest leaves out. Some names differ between the two sides:
    // wishes goes out as custom_focus, and speakers as include_speakers.
    void everyFieldCopied()
    {
        ScenarioGenerationRequest request = plainRequest();
        request.wishes = QStringLiteral("keep the toast");
        request.speakers = {QStringLiteral("Anna")};
        request.guaranteeSpeakers = true;
        request.themes = {QStringLiteral("family"), QStringLiteral("distance")};
        request.primaryTheme = QStringLiteral("family");
        request.motifEmphasis = {{QStringLiteral("family"), QStringLiteral("strong")}};
        request.motifs = {QStringLiteral("rings")};
        // Deliberately not in sorted order: the body has to keep m2 before m1.
        request.momentsInclude = {QStringLiteral("m2"), QStringLiteral("m1")};
        request.momentsExclude = {QStringLiteral("m3")};
        request.momentStart = QStringLiteral("m1");
        request.momentEnd = QStringLiteral("m2");
        request.useOnlyManualSelection = true;
        request.focusAreas = {QStringLiteral("vows")};
        request.exclusions = {QStringLiteral("speeches")};
        request.maintainsChronologicalOrder = true;
        const QJsonObject body = encoded(request);
        QCOMPARE(body["custom_focus"].toString(), QStringLiteral("keep the toast"));
        QCOMPARE(body["include_speakers"].toArray(), QJsonArray{"Anna"});
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        QCOMPARE(body["themes"].toArray(), (QJsonArray{"family", "distance"}));
        QCOMPARE(body["primary_theme"].toString(), QStringLiteral("family"));
        QCOMPARE(body["motif_emphasis"].toObject(), (QJsonObject{{"family", "strong"}}));
        QCOMPARE(body["motifs"].toArray(), QJsonArray{"rings"});
        QCOMPARE(body["moments_include"].toArray(), (QJsonArray{"m2", "m1"}));
        QCOMPARE(body["moments_exclude"].toArray(), QJsonArray{"m3"});
        QCOMPARE(body["moment_start"].toString(), QStringLiteral("m1"));
        QCOMPARE(body["moment_end"].toString(), QStringLiteral("m2"));
        QCOMPARE(body["focus_areas"].toArray(), QJsonArray{"vows"});
        QCOMPARE(body["exclusions"].toArray(), QJsonArray{"speeches"});
        QCOMPARE(body["guarantee_speakers"].toBool(), true);
        QCOMPARE(body["use_only_manual_selection"].toBool(), true);
        QCOMPARE(body["maintain_chronological_order"].toBool(), true);
        QVERIFY(!body.contains("target_seconds"));
        // The ten constant keys plus the twelve compared above make 22, so a key that no line here
        // names would fail the count.
        QCOMPARE(body.size(), alwaysSent.size() + 12);
    }

    // Lists and the emphasis map always go, possibly empty; optional texts only when present.
    void sentKeys_data()
    {
        QTest::addColumn<bool>("filled");
        // An optional column separates absent wishes, which send no key, from empty wishes, which
        // send an empty string.
        QTest::addColumn<std::optional<QString>>("wishes");
        QTest::addColumn<QStringList>("optionalKeys");
        // QTest takes the column type from the streamed value, so a bare std::nullopt would not
        // match; this variable has the declared type.
        const std::optional<QString> absent;
        QTest::newRow("all collections empty, no wishes") << false << absent << QStringList();
        QTest::newRow("one entry each, no wishes")
            << true << absent << QStringList{"moment_end", "moment_start", "primary_theme"};
        QTest::newRow("empty wishes")
            << false << std::optional<QString>(QString()) << QStringList{"custom_focus"};
        // The outer spaces matter: the wishes are compared unchanged below, so trimming them would
        // fail this row.
        QTest::newRow("wishes and one entry each")
            << true << std::optional<QString>(QStringLiteral(" more laughter "))
            << QStringList{"custom_focus", "moment_end", "moment_start", "primary_theme"};
    }
    // Builds the complete expected key list and compares it with the body, so both a missing and a
    // surplus key fail. The first row expects 10 + 7 + 1 = 18 keys; the last adds four optional
    // ones for 22.
    void sentKeys()
    {
        QFETCH(bool, filled);
        QFETCH(std::optional<QString>, wishes);
        QFETCH(QStringList, optionalKeys);
        ScenarioGenerationRequest request = plainRequest();
        request.wishes = wishes;
        // Each collection gets exactly one entry, which lets a single expected size serve for all
        // of them below.
        if (filled) {
            request.speakers = {QStringLiteral("Anna")};
            request.themes = {QStringLiteral("family")};
            request.primaryTheme = QStringLiteral("family");
            request.motifEmphasis = {{QStringLiteral("family"), QStringLiteral("strong")}};
            request.motifs = {QStringLiteral("rings")};
            request.momentsInclude = {QStringLiteral("m1")};
            request.momentsExclude = {QStringLiteral("m2")};
            request.momentStart = QStringLiteral("m1");
            request.momentEnd = QStringLiteral("m3");
            request.focusAreas = {QStringLiteral("vows")};
            request.exclusions = {QStringLiteral("speeches")};
        }
        const QJsonObject body = encoded(request);

        // The emphasis map is kept out of this list because it has to be a JSON object, not an
        // array.
        const QStringList lists{"exclusions",      "focus_areas",     "include_speakers",
                                "moments_exclude", "moments_include", "motifs",
                                "themes"};
        QStringList expected = alwaysSent + lists + optionalKeys;
        expected.append("motif_emphasis");
        expected.sort();
        QCOMPARE(sortedKeys(body), expected);
        const qsizetype entries = filled ? 1 : 0;
        for (const QString &key : lists) {
            // The type is checked before the size because toArray() on a missing or null value
            // gives an empty array, whose size of 0 would pass in the unfilled rows.
            QVERIFY2(body[key].isArray(), qPrintable(key));
            QCOMPARE(body[key].toArray().size(), entries);
        }
        QVERIFY(body["motif_emphasis"].isObject());
        QCOMPARE(body["motif_emphasis"].toObject().size(), entries);
        if (wishes)
            QCOMPARE(body["custom_focus"], QJsonValue(*wishes));
    }

    // Enumerators travel through the table as int and are cast back in the test. Project types and
    // lengths are paired only to share rows; medium appears twice because there are more types
    // than lengths.
    void wireTexts_data()
    {
        QTest::addColumn<int>("projectType");
        QTest::addColumn<QString>("projectText");
        QTest::addColumn<int>("filmLength");
        QTest::addColumn<QString>("lengthText");
        QTest::newRow("wedding, short")
            << int(ScenarioProjectType::wedding) << "wedding" << int(ScenarioFilmLength::short_) << "short";
        QTest::newRow("documentary, medium") << int(ScenarioProjectType::documentary) << "documentary"
                                             << int(ScenarioFilmLength::medium) << "medium";
        QTest::newRow("creator, long")
            << int(ScenarioProjectType::creator) << "creator" << int(ScenarioFilmLength::long_) << "long";
        QTest::newRow("event, extended")
            << int(ScenarioProjectType::event) << "event" << int(ScenarioFilmLength::extended) << "extended";
        // The text is all lower case with no separator, unlike the enumerator's spelling.
        QTest::newRow("commercial, episode") << int(ScenarioProjectType::commercial) << "commercial"
                                             << int(ScenarioFilmLength::episodeLength) << "episodelength";
        QTest::newRow("celebration") << int(ScenarioProjectType::celebration) << "celebration"
                                     << int(ScenarioFilmLength::medium) << "medium";
    }
    void wireTexts()
    {
        QFETCH(int, projectType);
        QFETCH(QString, projectText);
        QFETCH(int, filmLength);
        QFETCH(QString, lengthText);
        ScenarioGenerationRequest request = plainRequest();
        request.projectType = ScenarioProjectType(projectType);
        request.filmLength = ScenarioFilmLength(filmLength);
        const QJsonObject body = encoded(request);
        QCOMPARE(body["project_type"].toString(), projectText);
        QCOMPARE(body["film_length"].toString(), lengthText);
    }

    // Covers mode, density and focus strength values that the plain request does not use;
    // emotional, high and strong are checked through the body in plainValues.
    void enumerationTexts()
    {
        QCOMPARE(rawValue(ScenarioMode::chronological), QLatin1StringView("chronological"));
        QCOMPARE(rawValue(ScenarioMode::thematic), QLatin1StringView("thematic"));
        QCOMPARE(rawValue(ScenarioDensity::low), QLatin1StringView("low"));
        QCOMPARE(rawValue(ScenarioDensity::balanced), QLatin1StringView("balanced"));
        QCOMPARE(rawValue(ScenarioFocusStrength::subtle), QLatin1StringView("subtle"));
        QCOMPARE(rawValue(ScenarioFocusStrength::moderate), QLatin1StringView("moderate"));
    }

    // The copy differs from the first request only in the project id, file id and direction id, so
    // equal results show that none of the three affects the output. The direction text is sent,
    // but the id of the chosen direction is not.
    void identityNeverEntersTheBody()
    {
        ScenarioGenerationRequest first = plainRequest();
        ScenarioGenerationRequest second = first;
        second.projectID = QUuid::createUuid();
        second.fileID = QUuid::createUuid();
        second.directionID = QStringLiteral("other-preset");
        // Compared before and after encoding, so a difference shows whether it arose in building
        // the request or in writing its bytes.
        QCOMPARE(storyGenerateRequest(first), storyGenerateRequest(second));
        QCOMPARE(encodeRequestBody(storyGenerateRequest(first)),
                 encodeRequestBody(storyGenerateRequest(second)));
    }
};

TAVLIN_TEST(GenerationRequestBodyTest)

} // namespace generation_request_body_test

#include "GenerationRequestBodyTest.moc"
