/*
 * Checks how an AudioMaterialSummary turns loosely typed findings into the text, labels and lists
 * it reports. The table slots work in pairs: the `_data` function declares columns and rows, then
 * Qt Test calls the slot of the same name once per row, which fetches the values by column name
 * and compares one result. The helpers at the top build fixtures, either from JSON text or from
 * one passing summary that a row then spoils in a single respect. Because the heard summary, full
 * summary and spine carry different texts, the expected string also tells which source was used.
 */
#include "content/AudioMaterialSummary.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

namespace audio_material_summary_test {

using namespace tavlin;

namespace {

// idA and idB have 4 as the version digit and 8 or b as the variant digit. The other two differ
// from that pattern in one digit, the version or the variant, so a row using them can fail for
// that reason alone.
const QUuid idA(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid idB(QStringLiteral("22222222-2222-4222-b222-222222222222"));
const QUuid versionZero(QStringLiteral("33333333-3333-0333-8333-333333333333"));
const QUuid variantC(QStringLiteral("44444444-4444-4444-c444-444444444444"));

JSONValue parsed(const QByteArray &json)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(json);
    // qFatal ends the whole test process, so a mistyped fixture cannot pass for a result of the
    // code under test.
    if (!value)
        qFatal("bad fixture: %s", json.constData());
    return *value;
}

QList<JSONValue> listOf(const QByteArray &json)
{
    // The text must hold a JSON array, as asArray() is dereferenced at once. The parsed value has
    // a name so that it outlives the reference taken from it.
    const JSONValue value = parsed(json);
    const JSONValue::Array &array = *value.asArray();
    return QList<JSONValue>(array.begin(), array.end());
}

// Takes the text of a JSON object. QMap orders members by key, so their order in the text is lost.
QMap<QString, JSONValue> mapOf(const QByteArray &json)
{
    const JSONValue value = parsed(json);
    QMap<QString, JSONValue> map;
    for (const auto &[key, member] : *value.asObject())
        map.insert(key, member);
    return map;
}

// The default evidence is one valid identifier, so rows about wording or sentence count do not
// fail on evidence by accident.
AudioHeardSummary::Sentence sentence(const QString &text, QList<QUuid> ids = {idA})
{
    return {text, std::move(ids)};
}

// A heard summary that passes every check in English, beside a full summary and a spine that
// tell the fall-backs apart.
AudioMaterialSummary shownSummary()
{
    AudioMaterialSummary summary;
    // Filled by position: schema version 1, locale, source revision 7, sentences. idA supports
    // both sentences, so an identifier may recur across sentences, though not within one.
    summary.heardSummary = AudioHeardSummary{
        1,
        QStringLiteral("en"),
        7,
        {sentence(QStringLiteral("  We came home.")), sentence(QStringLiteral("She laughed!"), {idA, idB})}};
    // Has to equal the 7 above, or the heard summary is passed over.
    summary.expectedSourceRevision = 7;
    // The outer blanks and the third sentence make the fall-back show both its trimming and its
    // limit of two sentences.
    summary.fullSummary = QStringLiteral(" First full. Second full. Third full. ");
    summary.narrativeSpine = QStringLiteral("  A spine \n");
    return summary;
}

const QString heard = QStringLiteral("We came home. She laughed!");
const QString fromFull = QStringLiteral("First full. Second full.");

AudioMaterialSummary withSentences(QList<AudioHeardSummary::Sentence> sentences)
{
    // Locale and revision stay valid, so the outcome depends on the sentences alone.
    AudioMaterialSummary summary = shownSummary();
    summary.heardSummary->sentences = std::move(sentences);
    return summary;
}

// The first sentence is sound and brings the count to the minimum of two, which leaves the second
// to decide the result.
AudioMaterialSummary withSecond(const QString &text, QList<QUuid> ids = {idB})
{
    return withSentences({sentence(QStringLiteral("One.")), sentence(text, std::move(ids))});
}

// The bar separates a missing note from an empty one: "Roots" against "Roots|".
QString themeText(const ScenarioThemeFinding &finding)
{
    return finding.note ? finding.label + u'|' + *finding.note : finding.label;
}

} // namespace

// Qt Test finds the private slots through the meta-object. As the class is defined in a .cpp file,
// the generated .moc has to be included after it, at the end.
class AudioMaterialSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void recommendationText_data()
    {
        QTest::addColumn<AudioMaterialSummary>("summary");
        QTest::addColumn<bool>("isRussian");
        // Optional, so that having no text at all differs from an empty string.
        QTest::addColumn<std::optional<QString>>("expected");

        // isRussian comes last here so that it can default to false, but the values must be
        // streamed in column order: summary, isRussian, expected.
        const auto row = [](const char *name, AudioMaterialSummary summary, std::optional<QString> expected,
                            bool isRussian = false) {
            QTest::newRow(name) << summary << isRussian << expected;
        };
        // Starts from a fresh summary on each call, so one row's change cannot leak into another.
        const auto changed = [](auto change) {
            AudioMaterialSummary summary = shownSummary();
            change(summary);
            return summary;
        };

        row("heard summary shown", shownSummary(), heard);
        // The full summary is English too and is still expected, so the language check concerns
        // the heard summary and not its fall-back.
        row("English heard summary under Russian", shownSummary(), fromFull, true);
        row("Russian heard summary under Russian", changed([](AudioMaterialSummary &s) {
                s.heardSummary->locale = QStringLiteral("ru");
                s.heardSummary->sentences = {sentence(QStringLiteral("Мы вернулись домой.")),
                                             sentence(QStringLiteral("Ёлка стояла «до весны»."))};
            }),
            QStringLiteral("Мы вернулись домой. Ёлка стояла «до весны»."), true);
        row("schema version 2", changed([](AudioMaterialSummary &s) { s.heardSummary->schemaVersion = 2; }),
            fromFull);
        // The locale must match exactly: "EN" and "en-US" both lose to the full summary although
        // they name English.
        row("locale in upper case",
            changed([](AudioMaterialSummary &s) { s.heardSummary->locale = QStringLiteral("EN"); }),
            fromFull);
        row("locale with a region",
            changed([](AudioMaterialSummary &s) { s.heardSummary->locale = QStringLiteral("en-US"); }),
            fromFull);
        // An unknown expected revision counts as a mismatch, not as leave to skip the check.
        row("no revision report for the file",
            changed([](AudioMaterialSummary &s) { s.expectedSourceRevision.reset(); }), fromFull);
        row("another revision", changed([](AudioMaterialSummary &s) { s.expectedSourceRevision = 8; }),
            fromFull);
        // Two to four sentences are accepted. One and five are the nearest counts outside that
        // range; four is its upper end, and the first row covers two.
        row("one sentence", withSentences({sentence(QStringLiteral("Alone."))}), fromFull);
        row("four sentences",
            withSentences({sentence(QStringLiteral("A.")), sentence(QStringLiteral("B.")),
                           sentence(QStringLiteral("C.")), sentence(QStringLiteral("D."))}),
            QStringLiteral("A. B. C. D."));
        row("five sentences",
            withSentences({sentence(QStringLiteral("A.")), sentence(QStringLiteral("B.")),
                           sentence(QStringLiteral("C.")), sentence(QStringLiteral("D.")),
                           sentence(QStringLiteral("E."))}),
            fromFull);
        // Blanks before a sentence are trimmed, but after the full stop just a single line break
        // is tolerated, as LF or CRLF. A space or a second break disqualifies the sentence. The
        // tolerated break does not reach the joined text.
        row("full stop then a space", withSecond(QStringLiteral("He came. ")), fromFull);
        row("full stop then one line break", withSecond(QStringLiteral("He came.\n")),
            QStringLiteral("One. He came."));
        row("full stop then a carriage return and line feed", withSecond(QStringLiteral("He came.\r\n")),
            QStringLiteral("One. He came."));
        row("full stop then two line breaks", withSecond(QStringLiteral("He came.\n\n")), fromFull);
        // One closing character may follow the terminal mark. », ” and ) pass in these rows, while
        // ] does not, nor does a pair such as the quote and parenthesis further down.
        row("question mark and guillemet", withSecond(QStringLiteral("Why?\u00BB")),
            QStringLiteral("One. Why?»"));
        row("ellipsis and right quotation mark", withSecond(QStringLiteral("So\u2026\u201D")),
            QStringLiteral("One. So…”"));
        row("full stop and parenthesis", withSecond(QStringLiteral("(Yes.)")), QStringLiteral("One. (Yes.)"));
        row("full stop and square bracket", withSecond(QStringLiteral("[Yes.]")), fromFull);
        row("two closing characters", withSecond(QStringLiteral("\"Yes.\")")), fromFull);
        // One bad sentence rejects the whole heard summary. Were it merely left out, the result
        // would be "One." instead of the full summary's text.
        row("no terminal punctuation", withSecond(QStringLiteral("Yes")), fromFull);
        row("blank sentence", withSecond(QStringLiteral("   ")), fromFull);
        row("no evidence", withSecond(QStringLiteral("Two."), {}), fromFull);
        // The repeats are not neighbours, so comparing adjacent identifiers would not find them.
        row("repeated identifier", withSecond(QStringLiteral("Two."), {idB, idA, idB}), fromFull);
        row("version digit 0", withSecond(QStringLiteral("Two."), {versionZero}), fromFull);
        row("variant digit C", withSecond(QStringLiteral("Two."), {variantC}), fromFull);

        // Leaves out the heard summary, so these rows go straight to the full summary and then the
        // spine.
        const auto fallback = [](std::optional<QString> full, std::optional<QString> spine) {
            AudioMaterialSummary summary;
            summary.fullSummary = std::move(full);
            summary.narrativeSpine = std::move(spine);
            return summary;
        };
        // "Our story" has no terminal mark before its line break, so it is neither shown nor glued
        // to the next sentence. "It did." is complete but comes third, past the limit of two.
        row("heading line is skipped",
            fallback(QStringLiteral("Our story\nThey met in May. It rained? It did."), std::nullopt),
            QStringLiteral("They met in May. It rained?"));
        // One complete sentence is enough here, whereas a heard summary needs two. The unfinished
        // tail is dropped and the spine is not consulted.
        row("one complete sentence",
            fallback(QStringLiteral("It ended well. And then nothing"), QStringLiteral("spine")),
            QStringLiteral("It ended well."));
        row("Russian full summary",
            fallback(QStringLiteral("Мы вернулись домой. Она смеялась! Третье."), std::nullopt),
            QStringLiteral("Мы вернулись домой. Она смеялась!"), true);
        // The spine is the last resort and needs no terminal punctuation; it is just trimmed.
        row("no complete sentence falls back to the spine",
            fallback(QStringLiteral("just notes"), QStringLiteral("  The spine  ")),
            QStringLiteral("The spine"));
        row("blank full summary and spine", fallback(QStringLiteral(" \n "), QStringLiteral("\t")),
            std::nullopt);
        row("nothing at all", AudioMaterialSummary{}, std::nullopt);
    }
    void recommendationText()
    {
        QFETCH(AudioMaterialSummary, summary);
        QFETCH(bool, isRussian);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(summary.heardSummaryText(isRussian), expected);
    }

    void decodedHeardSummaryReachesTheText_data()
    {
        // Raw JSON for the second sentence's evidence list, so that entries of a wrong type can be
        // tried.
        QTest::addColumn<QByteArray>("evidence");
        QTest::addColumn<bool>("shown");
        QTest::newRow("lower-case identifiers")
            << QByteArray(R"(["11111111-1111-4111-8111-111111111111"])") << true;
        // The bad entry stands beside a good one on purpose. If decoding quietly skipped it, the
        // remaining list would be valid and "A. B." would appear.
        QTest::newRow("one identifier is not a UUID")
            << QByteArray(R"(["11111111-1111-4111-8111-111111111111","segment-2"])") << false;
        QTest::newRow("one identifier is a number")
            << QByteArray(R"(["11111111-1111-4111-8111-111111111111",2])") << false;
    }
    void decodedHeardSummaryReachesTheText()
    {
        QFETCH(QByteArray, evidence);
        QFETCH(bool, shown);
        // The version is written 1.0 and must still count as 1, and the first identifier has an
        // upper-case variant digit, which is accepted. The evidence goes in last, so the closing
        // "}]}" ends the sentence, the list and the object.
        const QByteArray json =
            R"({"schema_version":1.0,"locale":"en","source_revision":3,"sentences":[)"
            R"({"text":"A.","evidence_segment_ids":["22222222-2222-4222-A222-222222222222"]},)"
            R"({"text":"B.","evidence_segment_ids":)" +
            evidence + "}]}";
        AudioMaterialSummary summary;
        summary.heardSummary = AudioHeardSummary::fromJSONObject(mapOf(json));
        // The expected revision is not part of the decoded JSON. Without this step the heard
        // summary would stay hidden; the call returns a changed copy, hence the assignment.
        summary = summary.withExpectedSourceRevision(3);
        // No full summary or spine is set, so a rejected heard summary leaves no text at all.
        QCOMPARE(summary.heardSummaryText(false),
                 shown ? std::optional(QStringLiteral("A. B.")) : std::nullopt);
    }

    void expectedRevisionBindsOnlyAHeardSummary()
    {
        AudioMaterialSummary summary = shownSummary();
        // With a heard summary present the argument replaces the stored 7, and nullopt clears it.
        QCOMPARE(summary.withExpectedSourceRevision(9).expectedSourceRevision, std::optional<qint64>(9));
        QCOMPARE(summary.withExpectedSourceRevision(std::nullopt).expectedSourceRevision, std::nullopt);
        QCOMPARE(summary.withExpectedSourceRevision(9).heardSummary, summary.heardSummary);

        // Without a heard summary the argument is ignored, nullopt included, and the old 7
        // survives.
        summary.heardSummary.reset();
        QCOMPARE(summary.withExpectedSourceRevision(9).expectedSourceRevision, std::optional<qint64>(7));
        QCOMPARE(summary.withExpectedSourceRevision(std::nullopt).expectedSourceRevision,
                 std::optional<qint64>(7));
    }

    void content_data()
    {
        QTest::addColumn<AudioMaterialSummary>("summary");
        QTest::addColumn<bool>("hasContent");
        const auto with = [](auto change) {
            AudioMaterialSummary summary;
            change(summary);
            return summary;
        };
        QTest::newRow("empty") << AudioMaterialSummary{} << false;
        // These three lists do not count as content, even when filled.
        QTest::newRow("only show-versus-tell moments") << with([](AudioMaterialSummary &s) {
            s.showVsTellMoments = listOf(R"([{"moment":"She kept the key"}])");
            s.plantPayoffOpportunities = listOf(R"([{"plant":"a","payoff":"b"}])");
            s.speakerContributions = mapOf(R"({"Anna":"host"})");
        }) << false;
        // A list that is set but empty counts the same as one that is not set.
        QTest::newRow("empty candidate list")
            << with([](AudioMaterialSummary &s) { s.shortsCandidates = QList<JSONValue>{}; }) << false;
        QTest::newRow("empty spine and summary") << with([](AudioMaterialSummary &s) {
            s.narrativeSpine = QString();
            s.fullSummary = QString();
        }) << false;
        // Blanks are not trimmed for this check, so content may be reported where
        // heardSummaryText() would find nothing to show.
        QTest::newRow("blank spine") << with([](AudioMaterialSummary &s) {
            s.narrativeSpine = QStringLiteral(" ");
        }) << true;
        // Being present is enough here; the sentences are not examined.
        QTest::newRow("heard summary without sentences")
            << with([](AudioMaterialSummary &s) { s.heardSummary = AudioHeardSummary{}; }) << true;
        // Entries are counted, not inspected: a null motif is content, although motifFindings()
        // skips null.
        QTest::newRow("a motif") << with([](AudioMaterialSummary &s) { s.motifs = listOf("[null]"); })
                                 << true;
        QTest::newRow("a candidate") << with([](AudioMaterialSummary &s) {
            s.shortsCandidates = listOf(R"(["x"])");
        }) << true;
    }
    void content()
    {
        QFETCH(AudioMaterialSummary, summary);
        QFETCH(bool, hasContent);
        QCOMPARE(summary.hasContent(), hasContent);
    }

    void insights_data()
    {
        QTest::addColumn<std::optional<QString>>("spine");
        QTest::addColumn<QByteArray>("showVsTell");
        QTest::addColumn<QByteArray>("plantPayoff");
        QTest::addColumn<QByteArray>("contributions");
        QTest::addColumn<QStringList>("expected");

        const QByteArray none = "[]";
        const QByteArray oneRole = R"({" Anna ":" the best man "})";
        // Fixes the order moment, payoff, role, and the id format of each kind.
        QTest::newRow("one of each, trimmed")
            << std::optional<QString>() << QByteArray(R"([{"moment":"  She kept the key \n"}])")
            << QByteArray(R"([{"plant":" a letter ","payoff":" read aloud "}])") << oneRole
            << QStringList{QStringLiteral("moment:She kept the key"),
                           QStringLiteral("payoff:a letter → read aloud"),
                           QStringLiteral("role:Anna — the best man")};
        // The string, the blank moment and the number are passed over, "Rain at noon" is taken and
        // "Later" is not reached. A payoff needs both halves to be non-blank, so the third pair
        // wins.
        QTest::newRow("first usable entry of each list")
            << std::optional<QString>()
            << QByteArray(
                   R"(["plain", {"moment":" "}, {"moment":7}, {"moment":"Rain at noon"}, {"moment":"Later"}])")
            << QByteArray(
                   R"([{"plant":"only a plant"}, {"plant":"x","payoff":" "}, {"plant":"Seed","payoff":"Tree"}])")
            << QByteArray("{}")
            << QStringList{QStringLiteral("moment:Rain at noon"), QStringLiteral("payoff:Seed → Tree")};
        // Both texts read "the key kept" once case, punctuation and outer blanks are set aside, so
        // the moment would only repeat the spine.
        QTest::newRow("moment equal to the spine up to case and punctuation")
            << std::optional(QStringLiteral("  The Key, kept! "))
            << QByteArray(R"([{"moment":"the key... KEPT"}])") << none << QByteArray("{}") << QStringList{};
        // ё and е count as the same letter in this comparison.
        QTest::newRow("moment equal to the spine up to yo")
            << std::optional(QStringLiteral("Ёлка в снегу"))
            << QByteArray(R"([{"moment":"елка — в снегу!"}])") << none << QByteArray("{}") << QStringList{};
        // Containment is enough to hide a moment, and in either direction, as the next row shows.
        QTest::newRow("moment inside the spine")
            << std::optional(QStringLiteral("They married in the rain at noon"))
            << QByteArray(R"([{"moment":"rain at noon"}])") << none << QByteArray("{}") << QStringList{};
        QTest::newRow("spine inside the moment")
            << std::optional(QStringLiteral("rain")) << QByteArray(R"([{"moment":"Rain at noon"}])") << none
            << QByteArray("{}") << QStringList{};
        // The payoff "opens" is new, but the plant repeats the moment already shown, and that
        // drops the pair.
        QTest::newRow("payoff repeats the moment")
            << std::optional<QString>() << QByteArray(R"([{"moment":"The door"}])")
            << QByteArray(R"([{"plant":"the door","payoff":"opens"}])") << QByteArray("{}")
            << QStringList{QStringLiteral("moment:The door")};
        // Choosing comes before comparing. "!!! …" is not blank, so it is the chosen entry; with
        // no letters left to compare it is dropped, and "Later" is not tried in its place.
        QTest::newRow("punctuation-only moment is dropped, not replaced")
            << std::optional<QString>() << QByteArray(R"([{"moment":"!!! …"}, {"moment":"Later"}])") << none
            << QByteArray("{}") << QStringList{};
        // Stripped of punctuation this spine is empty, and an empty string is contained in any
        // text. A plain containment test would therefore hide every moment.
        QTest::newRow("punctuation-only spine hides nothing")
            << std::optional(QStringLiteral("—")) << QByteArray(R"([{"moment":"Rain"}])") << none
            << QByteArray("{}") << QStringList{QStringLiteral("moment:Rain")};
        // A role appears for a single contribution; with two, neither is picked.
        QTest::newRow("two contributions give no role")
            << std::optional<QString>() << none << none << QByteArray(R"({"Anna":"host","Boris":"guest"})")
            << QStringList{};
        QTest::newRow("role that is not text") << std::optional<QString>() << none << none
                                               << QByteArray(R"({"Anna":{"role":"host"}})") << QStringList{};
        QTest::newRow("blank speaker name")
            << std::optional<QString>() << none << none << QByteArray(R"({"  ":"host"})") << QStringList{};
    }
    void insights()
    {
        QFETCH(std::optional<QString>, spine);
        QFETCH(QByteArray, showVsTell);
        QFETCH(QByteArray, plantPayoff);
        QFETCH(QByteArray, contributions);
        QFETCH(QStringList, expected);
        AudioMaterialSummary summary;
        summary.narrativeSpine = spine;
        summary.showVsTellMoments = listOf(showVsTell);
        summary.plantPayoffOpportunities = listOf(plantPayoff);
        summary.speakerContributions = mapOf(contributions);
        QStringList ids;
        // The ids carry kind, text and position, so one list comparison covers all three.
        for (const AudioHeardInsight &insight : summary.heardInsights())
            ids.append(insight.id());
        QCOMPARE(ids, expected);
    }

    void themesAndMotifs_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("themes");
        QTest::addColumn<QStringList>("motifs");

        // The first "Home" wins and has no note; the later note is discarded with its duplicate,
        // not merged into it.
        QTest::newRow("duplicate label drops its note, name without a blank note")
            << QByteArray(
                   R"(["Home", {"theme_text":"  Home  ","motif_text":" Home ","notes":"where it began"},
                              {"name":"Roots","notes":"   "}])")
            << QStringList{QStringLiteral("Home"), QStringLiteral("Roots")}
            << QStringList{QStringLiteral("Home"), QStringLiteral("Roots")};
        // A text field that holds a string decides the label even when blank. The name steps in
        // when the field is absent or, as in the next row, not a string.
        QTest::newRow("blank own text does not fall back to the name")
            << QByteArray(R"([{"theme_text":"   ","motif_text":"","name":"Roots"}])") << QStringList{}
            << QStringList{};
        QTest::newRow("own text of another type falls back to the name")
            << QByteArray(R"([{"theme_text":5,"motif_text":null,"name":" Roots ","notes":" deep "}])")
            << QStringList{QStringLiteral("Roots|deep")} << QStringList{QStringLiteral("Roots")};
        QTest::newRow("odd entries are skipped")
            << QByteArray(R"([null, 3, true, ["Home"], {}, {"name":7}, "  ", "\n"])") << QStringList{}
            << QStringList{};
        QTest::newRow("labels are case-sensitive")
            << QByteArray(R"(["Home","home","HOME"])")
            << QStringList{QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("HOME")}
            << QStringList{QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("HOME")};
        // The doubled backslashes leave the escapes for the JSON parser. é arrives once as one
        // character and once as e with a combining accent, and the two must merge. The no-break
        // space and em space around the third label must be trimmed.
        QTest::newRow("canonically equal labels are one label")
            << QByteArray("[\"Caf\\u00e9\",\"Cafe\\u0301\",\"\\u00a0Дом\\u2003\"]")
            << QStringList{QStringLiteral("Café"), QStringLiteral("Дом")}
            << QStringList{QStringLiteral("Café"), QStringLiteral("Дом")};
        // "Love" has theme_text but neither motif_text nor name, so it is a theme and not a motif.
        // The note of "Loss" is an array and is ignored.
        QTest::newRow("notes only on objects, trimmed")
            << QByteArray(
                   R"([{"theme_text":"Love","notes":"\tfirst sight\n"}, {"name":"Loss","notes":["x"]}])")
            << QStringList{QStringLiteral("Love|first sight"), QStringLiteral("Loss")}
            << QStringList{QStringLiteral("Loss")};

        QByteArray many = "[";
        QStringList distinct;
        // 20000 entries cycle through 500 labels, so each occurs 40 times. The expected list keeps
        // the order of first appearance, which is simply 0 to 499.
        for (int i = 0; i < 20000; ++i) {
            many += (i ? ",\"" : "\"") + QByteArray::number(i % 500) + "\"";
            if (i < 500)
                distinct.append(QString::number(i));
        }
        QTest::newRow("huge list with repeats") << many + "]" << distinct << distinct;
    }
    void themesAndMotifs()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, themes);
        QFETCH(QStringList, motifs);
        AudioMaterialSummary summary;
        // Both lists get the same entries, so one fixture shows where theme and motif reading
        // differ.
        summary.themes = listOf(entries);
        summary.motifs = listOf(entries);
        QStringList found;
        for (const ScenarioThemeFinding &finding : summary.themeFindings())
            found.append(themeText(finding));
        QCOMPARE(found, themes);
        QCOMPARE(summary.motifFindings(), motifs);
    }

    void standoutMoments()
    {
        AudioMaterialSummary summary;
        // After trimming, the first two entries have the same texts, and the earlier one, with its
        // speaker, is kept. The two toasts merge likewise, since a speaker of 7 is read as none.
        // Entries with neither summary nor quote vanish.
        summary.standoutMoments = listOf(R"([
            {"summary":" Vows ","text":"Vows","speaker":" Anna "},
            {"summary":"Vows","text":" Vows\n"},
            {"summary":"Only a summary"},
            {"text":"Only a quote","speaker":"  "},
            {"summary":"The toast","text":"To us!","speaker":7},
            {"summary":"The toast","text":"To us!"},
            {"summary":"   ","text":""},
            {"speaker":"Boris"},
            "a plain string", null, 4
        ])");
        const QList<ScenarioStandoutMoment> moments = summary.standoutMomentFindings();
        // The last member is pinValue: the shared text when summary and quote are equal, the one
        // that exists when the other is missing, and both joined when they differ.
        const QList<ScenarioStandoutMoment> expected{
            {QStringLiteral("Anna"), QStringLiteral("Vows"), QStringLiteral("Vows"), QStringLiteral("Vows")},
            {std::nullopt, QStringLiteral("Only a summary"), std::nullopt, QStringLiteral("Only a summary")},
            {std::nullopt, std::nullopt, QStringLiteral("Only a quote"), QStringLiteral("Only a quote")},
            {std::nullopt, QStringLiteral("The toast"), QStringLiteral("To us!"),
             QStringLiteral("The toast — «To us!»")},
        };
        // QCOMPARE leaves the function on failure, so the indexing below runs only when there are
        // four moments.
        QCOMPARE(moments, expected);
        QCOMPARE(moments[0].secondarySummary(), std::nullopt);
        QCOMPARE(moments[1].secondarySummary(), std::nullopt);
        QCOMPARE(moments[2].secondarySummary(), std::nullopt);
        // A secondary summary exists just where summary and quote are both present and differ.
        QCOMPARE(moments[3].secondarySummary(), std::optional(QStringLiteral("The toast")));

        // Canonically equal summary and quote are one text.
        summary.standoutMoments = listOf("[{\"summary\":\"Cafe\\u0301\",\"text\":\"Caf\\u00e9\"}]");
        // value(0) yields a default-constructed moment for an empty list, so a lost entry shows up
        // as a failed comparison instead of an index out of range.
        const ScenarioStandoutMoment same = summary.standoutMomentFindings().value(0);
        QCOMPARE(same.pinValue, QStringLiteral("Café"));
        QCOMPARE(same.secondarySummary(), std::nullopt);
    }

    void shortFindings()
    {
        AudioMaterialSummary summary;
        // nullopt means that no candidates were ever set, while an empty list means they were set
        // but gave nothing usable. The two must stay distinct.
        QCOMPARE(summary.shortFindings(), std::nullopt);
        summary.shortsCandidates = QList<JSONValue>{};
        QCOMPARE(summary.shortFindings(), std::optional(QList<ScenarioShortFinding>{}));
        // Plain strings are not accepted here, unlike in themes and motifs, though hasContent()
        // does count such a list.
        summary.shortsCandidates = listOf(R"(["A plain line", "Another"])");
        QCOMPARE(summary.shortFindings(), std::optional(QList<ScenarioShortFinding>{}));

        // Repeats are kept, unlike for themes and standout moments. A blank reason or a category
        // that is not text is dropped from its entry, while an entry without usable text is
        // dropped whole.
        summary.shortsCandidates = listOf(R"([
            {"text":"  I said yes. ","category":" hook ","reason":"\n"},
            {"text":"I said yes.","category":"hook"},
            {"text":"Тост","reason":" смешно ","category":5},
            {"text":"   ","category":"hook"}, {"category":"hook"}, {"text":1}, null
        ])");
        const std::optional<QList<ScenarioShortFinding>> findings = summary.shortFindings();
        const QList<ScenarioShortFinding> expected{
            {QStringLiteral("I said yes."), QStringLiteral("hook"), std::nullopt},
            {QStringLiteral("I said yes."), QStringLiteral("hook"), std::nullopt},
            {QStringLiteral("Тост"), std::nullopt, QStringLiteral("смешно")},
        };
        QCOMPARE(findings, std::optional(expected));
        // The category is prefixed when there is one; otherwise the id is the bare text. The two
        // identical findings therefore share an id.
        QCOMPARE(findings->at(0).id(), QStringLiteral("hook:I said yes."));
        QCOMPARE(findings->at(2).id(), QStringLiteral("Тост"));
    }
};

TAVLIN_TEST(AudioMaterialSummaryTest)

} // namespace audio_material_summary_test

#include "AudioMaterialSummaryTest.moc"
