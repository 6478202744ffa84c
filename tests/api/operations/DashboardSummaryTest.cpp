/*
 * Runs validateDashboardSummary against a table of small edits to one accepted summary. Each row
 * of cases() pairs an edit with the expected verdict; the test applies the edit to a fresh
 * fixture, wraps the result as a reply and compares the outcome. The edit builders nest:
 * entryValue and withoutEntryKey go through inFirst, which changes the first entry of a list. An
 * accepted reply must come back unchanged, and a refused one must give APIError::invalidResponse.
 */
#include "api/operations/DashboardSummary.h"

#include "support/DashboardSummaryFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <vector>

namespace dashboard_summary_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Edit = std::function<void(QJsonObject &)>;

// Replaces one member of the first entry of a list.
Edit inFirst(const char *list, std::function<void(QJsonObject &)> edit)
{
    // The lambda keeps the bare pointer, so list must outlive the edit; string literals do.
    return [list, edit](QJsonObject &summary) {
        QJsonArray entries = summary[list].toArray();
        // QJsonArray and QJsonObject are values, so first is a copy. It has to be stored back into
        // the array, and the array back into the summary, or the edit is lost.
        QJsonObject first = entries.at(0).toObject();
        edit(first);
        // Index 0 must exist: an edit built here needs a fixture list with at least one entry.
        entries[0] = first;
        summary[list] = entries;
    };
}

Edit withValue(const char *key, QJsonValue value)
{
    return [key, value](QJsonObject &summary) { summary[key] = value; };
}

Edit entryValue(const char *list, const char *key, QJsonValue value)
{
    return inFirst(list, [key, value](QJsonObject &entry) { entry[key] = value; });
}

Edit withoutEntryKey(const char *list, const char *key)
{
    return inFirst(list, [key](QJsonObject &entry) { entry.remove(key); });
}

// Fills the list with count copies of its first entry. Since the entries stay valid on their own,
// only the length can decide the verdict, and the accepted rows also show that repeated entries
// are allowed.
Edit listOf(const char *list, int count)
{
    return [list, count](QJsonObject &summary) {
        const QJsonValue first = summary[list].toArray().at(0);
        QJsonArray entries;
        for (int i = 0; i < count; ++i)
            entries.append(first);
        summary[list] = entries;
    };
}

// Sets a key inside the nested workflow object, adding it if absent; this is how the fifth key
// gets in.
Edit workflowValue(const char *key, QJsonValue value)
{
    return [key, value](QJsonObject &summary) {
        QJsonObject workflow = summary["workflow"].toObject();
        workflow[key] = value;
        summary["workflow"] = workflow;
    };
}

struct Case
{
    const char *name;
    Edit edit;
    // The expected verdict: true if the validator must let the edited summary through.
    bool accepted;
};

const std::vector<Case> &cases()
{
    // Built once, so an index taken while the rows are made names the same case when the test
    // runs. The unedited first case shows that the fixture itself passes, so a later refusal comes
    // from its edit. Limits are tested on both sides: 1,000,000 passes and 1,000,001 does not. The
    // text limit counts encoded bytes, not characters: 8,193 letters of two UTF-8 bytes each make
    // 16,386 bytes, above 16,384, though as a count of characters they would fit.
    static const std::vector<Case> all{
        {"the fixture", [](QJsonObject &) {}, true},
        {"an eighth key", withValue("extra", 1), false},
        {"no user_plan", [](QJsonObject &s) { s.remove("user_plan"); }, false},
        {"user_plan null", withValue("user_plan", QJsonValue::Null), true},
        {"user_name null", withValue("user_name", QJsonValue::Null), false},
        {"a text of 16384 bytes", withValue("user_name", QString(16'384, u'a')), true},
        {"a text of 16385 bytes", withValue("user_name", QString(16'385, u'a')), false},
        {"a text of 16385 bytes in 2-byte letters", withValue("user_name", QString(8'193, QChar(0x0436))),
         false},
        {"total 0", withValue("total_projects", 0), true},
        {"total 1,000,000", withValue("total_projects", 1'000'000), true},
        {"total 1,000,001", withValue("total_projects", 1'000'001), false},
        {"total -1", withValue("total_projects", -1), false},
        {"total 12.5", withValue("total_projects", 12.5), false},
        {"total as text", withValue("total_projects", "12"), false},
        {"total true", withValue("total_projects", true), false},
        {"workflow with a fifth key", workflowValue("archived", 0), false},
        {"workflow need_review 2.5", workflowValue("need_review", 2.5), false},
        {"workflow not an object", withValue("workflow", QJsonArray{}), false},
        {"empty lists",
         [](QJsonObject &s) {
             // The lists may be empty but stay present; this row does not remove their keys.
             s["continue_working"] = QJsonArray{};
             s["activity"] = QJsonArray{};
             s["recommendations"] = QJsonArray{};
         },
         true},
        {"5 continue entries", listOf("continue_working", 5), true},
        {"6 continue entries", listOf("continue_working", 6), false},
        {"10 activity entries", listOf("activity", 10), true},
        {"11 activity entries", listOf("activity", 11), false},
        {"5 recommendations", listOf("recommendations", 5), true},
        {"6 recommendations", listOf("recommendations", 6), false},
        {"stage upload", entryValue("continue_working", "stage", "upload"), false},
        {"cta retry", entryValue("continue_working", "cta", "retry"), false},
        {"project_type Wedding", entryValue("continue_working", "project_type", "Wedding"), false},
        {"continue updated_at null", entryValue("continue_working", "updated_at", QJsonValue::Null), true},
        {"continue without next_action", withoutEntryKey("continue_working", "next_action"), false},
        {"generate_story with generate",
         inFirst("recommendations",
                 [](QJsonObject &e) {
                     // Type and action are set together because the validator judges them as a
                     // pair.
                     e["type"] = "generate_story";
                     e["action"] = "generate";
                 }),
         true},
        {"generate_story with generate_story",
         inFirst("recommendations",
                 [](QJsonObject &e) {
                     // Differs from the accepted case above only in the action, so the pairing is
                     // what is refused.
                     e["type"] = "generate_story";
                     e["action"] = "generate_story";
                 }),
         false},
        {"upload_xml with generate", entryValue("recommendations", "action", "generate"), false},
        {"retry with retry",
         inFirst("recommendations",
                 [](QJsonObject &e) {
                     // The word retry is valid here as an action, while the same word is refused
                     // as a cta in continue_working.
                     e["type"] = "retry";
                     e["action"] = "retry";
                 }),
         true},
        {"story_generated without beats_count", withoutEntryKey("activity", "beats_count"), false},
        {"story_generated beats_count 1.5", entryValue("activity", "beats_count", 1.5), false},
        {"transcript_ready with beats_count",
         inFirst("activity", [](QJsonObject &e) { e["type"] = "transcript_ready"; }), false},
        {"an unknown activity type", entryValue("activity", "type", "story_deleted"), false},
        {"timestamp with an offset", entryValue("activity", "timestamp", "2026-01-02T12:00:00+02:00"), true},
        {"timestamp without fraction", entryValue("activity", "timestamp", "2026-01-02T12:00:00Z"), true},
        {"timestamp a date alone", entryValue("activity", "timestamp", "2026-01-02"), false},
        {"timestamp with a space", entryValue("activity", "timestamp", "2026-01-02 12:00:00Z"), false},
        {"timestamp without a zone", entryValue("activity", "timestamp", "2026-01-02T12:00:00"), false},
        {"timestamp hour 24", entryValue("activity", "timestamp", "2026-01-02T24:00:00Z"), false},
        {"timestamp null", entryValue("activity", "timestamp", QJsonValue::Null), true},
        {"project_id upper case", entryValue("activity", "project_id", dashboardProjectB), true},
        {"project_id with spaces", entryValue("activity", "project_id", " " + dashboardProjectA + " "),
         false},
        {"project_id in braces", entryValue("activity", "project_id", "{" + dashboardProjectA + "}"), false},
        {"project_id not a UUID", entryValue("recommendations", "project_id", "project-1"), false},
        {"an activity entry that is text", [](QJsonObject &s) { s["activity"] = QJsonArray{"hello"}; },
         false},
    };
    return all;
}

} // namespace

// Q_OBJECT in a .cpp file needs the moc output included at the end of that same file.
class DashboardSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheExactFormIsAccepted_data()
    {
        // A row carries only a position in cases(); the edit and the verdict are looked up from
        // it.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void onlyTheExactFormIsAccepted()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        // A new copy for each row, so no edit reaches the next one.
        QJsonObject summary = dashboardSummaryFixture();
        c.edit(summary);
        const auto validated = validateDashboardSummary(jsonObjectReply(summary));
        // QCOMPARE leaves the function on a mismatch, so the branch below runs only when the
        // verdict is the expected one.
        QCOMPARE(validated.has_value(), c.accepted);
        if (validated)
            QCOMPARE(*validated, jsonObjectReply(summary)); // answered as received
        else
            QCOMPARE(validated.error(), APIError::invalidResponse);
    }
};

TAVLIN_TEST(DashboardSummaryTest)

} // namespace dashboard_summary_test

#include "DashboardSummaryTest.moc"
