/*
 * Builds one sample dashboard summary and turns it into the forms tests need: a JSON object, its
 * compact text, or the decoded reply of the client. The two project ids are shared constants, so a
 * test can follow a project from the summary's entries to its own expectations.
 */
#pragma once

#include "api/ExecuteRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavlin::test {

// The two ids differ in letter case, one lower and one upper, so code that normalizes or compares
// ids meets both spellings.
inline const QString dashboardProjectA = QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22");
inline const QString dashboardProjectB = QStringLiteral("0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11");

// A summary in the exact form the service sends: one entry of each list kind.
inline QJsonObject dashboardSummaryFixture()
{
    const QJsonObject continueWorking{{"project_id", dashboardProjectA},     {"project_title", "Ana & Ben"},
                                      {"project_type", "wedding"},           {"stage", "ready_to_generate"},
                                      {"next_action", "Generate a story"},   {"cta", "generate"},
                                      {"updated_at", "2026-01-02T10:00:00Z"}};
    // This timestamp has a fraction of a second, while updated_at above has none, so a date parser
    // must take both forms.
    const QJsonObject generated{{"type", "story_generated"},
                                {"text", "Story generated for Ana & Ben"},
                                {"project_id", dashboardProjectA},
                                {"timestamp", "2026-01-02T10:00:00.250Z"},
                                {"beats_count", 12}};
    // The timestamp is present but null, and beats_count is left out altogether: two different
    // ways for a value to be missing.
    const QJsonObject transcript{{"type", "transcript_ready"},
                                 {"text", "Transcript ready"},
                                 {"project_id", dashboardProjectB},
                                 {"timestamp", QJsonValue::Null}};
    const QJsonObject recommendation{{"type", "upload_xml"},
                                     {"action", "upload_xml"},
                                     {"project_id", dashboardProjectB},
                                     {"text", "Attach the timeline"}};
    // The workflow counts add up to total_projects: 1 + 0 + 1 + 0 = 2.
    return QJsonObject{
        {"user_name", "Ada"},
        {"user_plan", "pro"},
        {"total_projects", 2},
        {"workflow",
         QJsonObject{{"processing", 1}, {"need_review", 0}, {"ready_export", 1}, {"completed", 0}}},
        {"continue_working", QJsonArray{continueWorking}},
        {"activity", QJsonArray{generated, transcript}},
        {"recommendations", QJsonArray{recommendation}},
    };
}

inline QByteArray jsonText(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the text does not follow the order in which the
    // fixture lists them.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The object as the client's decoder hands it on.
inline JSONObjectReply jsonObjectReply(const QJsonObject &object)
{
    JSONObjectReply reply;
    // Goes through text and the client's own parser instead of converting values directly, so they
    // get the types that parsing gives them. Text that does not parse to an object leaves the
    // reply empty, without an error.
    const auto value = JSONValue::fromJson(jsonText(object));
    if (value && value->asObject())
        for (const auto &[key, member] : *value->asObject())
            reply.insert(key, member);
    return reply;
}

} // namespace tavlin::test
