/*
 * Turns the service's loosely typed summary object into the typed dashboard. Small readers take a
 * pointer to a member, null when there is none, and answer with an empty optional, list or default
 * kind when the value does not fit. A bad value thus costs only its own part of the dashboard, and
 * the conversion as a whole has no failure result.
 */
#include "model/WebsiteHomeDashboard.h"

#include "api/APIRequestFrame.h"
#include "api/TextPredicates.h"
#include "api/operations/DashboardSummary.h"

namespace tavlin {

namespace {

// The value trimmed, when it is a string that then has 1 to maxScalars characters and no control
// character.
std::optional<QString> summaryText(const JSONValue *value, qsizetype maxScalars)
{
    const QString *text = value ? value->asString() : nullptr;
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // Length is measured after trimming and in Unicode scalars, not UTF-16 units: a name of 80
    // emoji of one scalar each passes a limit of 80, although QString::size() gives 160.
    if (trimmed.isEmpty() || unicodeScalarCount(trimmed) > maxScalars || containsControlCharacter(trimmed))
        return std::nullopt;
    return trimmed;
}

std::optional<qint64> summaryCount(const JSONValue *value)
{
    return value ? dashboardWholeCount(*value) : std::nullopt;
}

template<class Map> const JSONValue *member(const Map &object, const QString &key)
{
    return jsonMember(object, key);
}

// All or nothing: one missing or unfit count drops the whole block, so a stage is not shown as 0
// when its number is unknown.
std::optional<WebsiteHomeWorkflowCounts> workflowCounts(const JSONValue *value)
{
    const JSONValue::Object *object = value ? value->asObject() : nullptr;
    if (!object)
        return std::nullopt;
    const auto processing = summaryCount(member(*object, QStringLiteral("processing")));
    const auto needReview = summaryCount(member(*object, QStringLiteral("need_review")));
    const auto readyExport = summaryCount(member(*object, QStringLiteral("ready_export")));
    const auto completed = summaryCount(member(*object, QStringLiteral("completed")));
    if (!processing || !needReview || !readyExport || !completed)
        return std::nullopt;
    // Filled by position. All four are qint64, so a changed member order in the struct would
    // compile and swap the stages silently.
    return WebsiteHomeWorkflowCounts{*processing, *needReview, *readyExport, *completed};
}

// A missing, non-text or unknown type gives `other`, which keeps the feed line. The comparison is
// exact, case included.
WebsiteHomeFeedKind feedKind(const JSONValue *type)
{
    const QString *text = type ? type->asString() : nullptr;
    if (!text)
        return WebsiteHomeFeedKind::other;
    static const std::pair<QLatin1StringView, WebsiteHomeFeedKind> kinds[] = {
        {QLatin1StringView("story_generated"), WebsiteHomeFeedKind::storyGenerated},
        {QLatin1StringView("transcript_ready"), WebsiteHomeFeedKind::transcriptReady},
        {QLatin1StringView("generate_story"), WebsiteHomeFeedKind::generateStory},
        {QLatin1StringView("upload_xml"), WebsiteHomeFeedKind::uploadXML},
        {QLatin1StringView("retry"), WebsiteHomeFeedKind::retry}};
    for (const auto &[raw, kind] : kinds)
        if (*text == raw)
            return kind;
    return WebsiteHomeFeedKind::other;
}

// Unfit entries are skipped and the rest keep the service's order. Duplicates are kept.
QList<WebsiteHomeFeedItem> feedItems(const JSONValue *value, bool includeTimestamp)
{
    QList<WebsiteHomeFeedItem> items;
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    if (!array)
        return items;
    for (const JSONValue &element : *array) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        // 36 is the length of a UUID with its hyphens. The form is tested before parsing because
        // QUuid::fromString reports malformed text only by returning a null UUID.
        const auto projectText = summaryText(member(*object, QStringLiteral("project_id")), 36);
        if (!projectText || !isUUIDText(*projectText))
            continue;
        const auto text = summaryText(member(*object, QStringLiteral("text")), 240);
        if (!text)
            continue;
        // An unfit timestamp is left empty and does not drop the line, unlike an unfit project ID
        // or text.
        std::optional<QString> timestamp;
        if (includeTimestamp)
            timestamp = summaryText(member(*object, QStringLiteral("timestamp")), 40);
        items.append(WebsiteHomeFeedItem{QUuid::fromString(*projectText), *text, timestamp,
                                         feedKind(member(*object, QStringLiteral("type")))});
    }
    return items;
}

} // namespace

// The kind is not part of it, so two lines that agree in project, timestamp and text get the same
// identity even when their kinds differ.
QString WebsiteHomeFeedItem::id() const
{
    return pathUUID(projectID) + u'-' + timestamp.value_or(QStringLiteral("none")) + u'-' + text;
}

const WebsiteHomeDashboard &WebsiteHomeDashboard::empty()
{
    // Built on the first call and shared from then on, so the returned reference stays valid after
    // the call.
    static const WebsiteHomeDashboard dashboard;
    return dashboard;
}

WebsiteHomeDashboard makeHomeDashboard(const JSONObjectReply &summary)
{
    WebsiteHomeDashboard dashboard;
    dashboard.userName = summaryText(member(summary, QStringLiteral("user_name")), 80).value_or(QString());
    dashboard.totalProjects = summaryCount(member(summary, QStringLiteral("total_projects")));
    dashboard.workflow = workflowCounts(member(summary, QStringLiteral("workflow")));
    dashboard.activity = feedItems(member(summary, QStringLiteral("activity")), true);
    dashboard.attention = feedItems(member(summary, QStringLiteral("recommendations")), false);
    return dashboard;
}

} // namespace tavlin
