/*
 * Decides whether a dashboard reply has the agreed shape, then hands it back unchanged or refuses
 * it whole. validateDashboardSummary asks isAcceptable, which checks the top-level keys and passes
 * each value to the predicate for its kind; lists run an entry check on their elements. The value
 * predicates take a pointer that may be null, so a missing key simply fails and lookups need no
 * test of their own. Nothing is converted or repaired on the way.
 */
#include "api/operations/DashboardSummary.h"

#include "core/InternetDateTime.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace tavlin {

namespace {

// Counted after conversion to UTF-8, not in characters: 5,461 characters of three bytes each make
// 16,383 bytes and pass, one more makes 16,386 and fails.
constexpr qsizetype maximumTextBytes = 16'384;
constexpr double maximumCount = 1'000'000;

using Object = JSONValue::Object;

// Overloads of jsonMember cover nested objects and the top-level reply, so templates built on this
// one work for both.
template<class Map> const JSONValue *member(const Map &object, const QString &key)
{
    return jsonMember(object, key);
}

template<class Map> bool hasExactKeys(const Map &object, const QStringList &keys)
{
    // Equal sizes plus the presence of every listed key leave no room for an unlisted one. This
    // holds only while keys has no repeats: the list a, a would accept an object with a and b.
    if (qsizetype(object.size()) != keys.size())
        return false;
    for (const QString &key : keys)
        if (!member(object, key))
            return false;
    return true;
}

// Null stands for a missing value, another JSON type or a text over the limit. An empty text is
// accepted, so callers must test the pointer and not the content.
const QString *textValue(const JSONValue *value)
{
    const QString *text = value ? value->asString() : nullptr;
    if (!text || text->toUtf8().size() > maximumTextBytes)
        return nullptr;
    return text;
}

bool isText(const JSONValue *value)
{
    return textValue(value) != nullptr;
}

// The key must be there: an explicit JSON null passes, while a missing key arrives as a null
// pointer and fails both halves.
bool isTextOrNull(const JSONValue *value)
{
    return (value && value->isNull()) || isText(value);
}

bool isOneOf(const JSONValue *value, const QStringList &words)
{
    const QString *text = textValue(value);
    return text && words.contains(*text);
}

bool isUUID(const JSONValue *value)
{
    const QString *text = textValue(value);
    return text && isUUIDText(*text);
}

// As with isTextOrNull, JSON null passes and a missing key does not; any other value must be a
// text that parses as a date and time.
bool isDateTimeOrNull(const JSONValue *value)
{
    if (value && value->isNull())
        return true;
    const QString *text = textValue(value);
    return text && parseInternetDateTime(*text).has_value();
}

bool isCount(const JSONValue *value)
{
    return value && dashboardWholeCount(*value).has_value();
}

// The limit itself is still allowed, and an empty array gives a non-null result, so null means
// only "missing, not an array, or too long".
const JSONValue::Array *arrayOfAtMost(const JSONValue *value, std::size_t limit)
{
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    return array && array->size() <= limit ? array : nullptr;
}

bool isWorkflow(const JSONValue *value)
{
    const Object *object = value ? value->asObject() : nullptr;
    if (!object)
        return false;
    // One list drives both the key check and the count check, so a name added here becomes
    // required and range-checked together.
    const QStringList keys{QStringLiteral("processing"), QStringLiteral("need_review"),
                           QStringLiteral("ready_export"), QStringLiteral("completed")};
    if (!hasExactKeys(*object, keys))
        return false;
    for (const QString &key : keys)
        if (!isCount(member(*object, key)))
            return false;
    return true;
}

// The word lists are closed. A project type, stage or cta outside them fails this entry, and
// through everyEntry the whole summary.
bool isContinueWorkingEntry(const JSONValue &value)
{
    const Object *entry = value.asObject();
    if (!entry || !hasExactKeys(*entry, {QStringLiteral("project_id"), QStringLiteral("project_title"),
                                         QStringLiteral("project_type"), QStringLiteral("stage"),
                                         QStringLiteral("next_action"), QStringLiteral("cta"),
                                         QStringLiteral("updated_at")}))
        return false;
    return isUUID(member(*entry, QStringLiteral("project_id"))) &&
           isText(member(*entry, QStringLiteral("project_title"))) &&
           isOneOf(member(*entry, QStringLiteral("project_type")),
                   {QStringLiteral("wedding"), QStringLiteral("celebration"), QStringLiteral("event"),
                    QStringLiteral("documentary"), QStringLiteral("commercial"),
                    QStringLiteral("creator")}) &&
           isOneOf(member(*entry, QStringLiteral("stage")),
                   {QStringLiteral("processing"), QStringLiteral("degraded"),
                    QStringLiteral("awaiting_transcript"), QStringLiteral("ready_to_generate"),
                    QStringLiteral("needs_xml"), QStringLiteral("ready_to_export"),
                    QStringLiteral("empty")}) &&
           isText(member(*entry, QStringLiteral("next_action"))) &&
           isOneOf(member(*entry, QStringLiteral("cta")),
                   {QStringLiteral("generate"), QStringLiteral("upload_xml"), QStringLiteral("export"),
                    QStringLiteral("upload")}) &&
           isDateTimeOrNull(member(*entry, QStringLiteral("updated_at")));
}

bool isActivityEntry(const JSONValue &value)
{
    const Object *entry = value.asObject();
    if (!entry)
        return false;
    // The type is read before the key check because it decides which keys are allowed:
    // story_generated needs five with beats_count, transcript_ready exactly four, so beats_count
    // there fails the entry.
    const JSONValue *type = member(*entry, QStringLiteral("type"));
    if (!isOneOf(type, {QStringLiteral("story_generated"), QStringLiteral("transcript_ready")}))
        return false;
    if (!isUUID(member(*entry, QStringLiteral("project_id"))) ||
        !isText(member(*entry, QStringLiteral("text"))) ||
        !isDateTimeOrNull(member(*entry, QStringLiteral("timestamp"))))
        return false;
    QStringList keys{QStringLiteral("type"), QStringLiteral("text"), QStringLiteral("project_id"),
                     QStringLiteral("timestamp")};
    // isOneOf has already shown type to be a non-null text, which both dereferences rely on.
    const bool storyGenerated = *type->asString() == u"story_generated";
    if (storyGenerated)
        keys.append(QStringLiteral("beats_count"));
    if (!hasExactKeys(*entry, keys))
        return false;
    return !storyGenerated || isCount(member(*entry, QStringLiteral("beats_count")));
}

bool isRecommendationEntry(const JSONValue &value)
{
    const Object *entry = value.asObject();
    if (!entry || !hasExactKeys(*entry, {QStringLiteral("type"), QStringLiteral("action"),
                                         QStringLiteral("project_id"), QStringLiteral("text")}))
        return false;
    const QString *type = textValue(member(*entry, QStringLiteral("type")));
    const QString *action = textValue(member(*entry, QStringLiteral("action")));
    if (!type || !action)
        return false;
    // Type and action are checked as a pair, not one by one: retry with retry passes, retry with
    // generate fails although both words are known.
    const bool paired = (*type == u"generate_story" && *action == u"generate") ||
                        (*type == u"upload_xml" && *action == u"upload_xml") ||
                        (*type == u"retry" && *action == u"retry");
    return paired && isUUID(member(*entry, QStringLiteral("project_id"))) &&
           isText(member(*entry, QStringLiteral("text")));
}

// An empty list passes, a missing or overlong one fails before any entry is looked at, and the
// first bad entry ends the loop.
template<class Test> bool everyEntry(const JSONValue *value, std::size_t limit, Test test)
{
    const JSONValue::Array *array = arrayOfAtMost(value, limit);
    if (!array)
        return false;
    for (const JSONValue &entry : *array)
        if (!test(entry))
            return false;
    return true;
}

bool isAcceptable(const JSONObjectReply &s)
{
    // A list over its limit is not cut down: a sixth recommendation refuses the reply. The order
    // only decides how early a bad reply stops.
    return hasExactKeys(s, {QStringLiteral("continue_working"), QStringLiteral("workflow"),
                            QStringLiteral("activity"), QStringLiteral("recommendations"),
                            QStringLiteral("total_projects"), QStringLiteral("user_name"),
                            QStringLiteral("user_plan")}) &&
           isText(member(s, QStringLiteral("user_name"))) &&
           isTextOrNull(member(s, QStringLiteral("user_plan"))) &&
           isCount(member(s, QStringLiteral("total_projects"))) &&
           isWorkflow(member(s, QStringLiteral("workflow"))) &&
           everyEntry(member(s, QStringLiteral("continue_working")), 5, isContinueWorkingEntry) &&
           everyEntry(member(s, QStringLiteral("activity")), 10, isActivityEntry) &&
           everyEntry(member(s, QStringLiteral("recommendations")), 5, isRecommendationEntry);
}

} // namespace

// The result points at the value inside the object, so it must not be used after the object is
// gone or has been changed.
const JSONValue *jsonMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

const JSONValue *jsonMember(const JSONObjectReply &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? nullptr : &found.value();
}

bool isUUIDText(QStringView text)
{
    // Static, so the pattern is compiled on the first call only. Text in braces, the default form
    // of QUuid::toString, does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

std::optional<qint64> dashboardWholeCount(const JSONValue &value)
{
    const std::optional<double> number = value.asNumber();
    // The range is checked before the cast, because converting a double that does not fit qint64
    // is undefined. So 3.0 gives 3, while 3.5, -1 and 1,000,001 give none.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < 0 ||
        *number > maximumCount)
        return std::nullopt;
    return qint64(*number);
}

// Taken by value and returned from the same parameter, so a caller that moves its reply in gets it
// back without a copy.
std::expected<JSONObjectReply, APIError> validateDashboardSummary(JSONObjectReply summary)
{
    if (!isAcceptable(summary))
        return std::unexpected(APIError::invalidResponse);
    return summary;
}

} // namespace tavlin
