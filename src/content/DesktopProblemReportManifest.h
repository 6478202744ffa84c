/*
 * Describes the problem report as plain records whose fields() lists pair each JSON key with its
 * member. The report's list takes in the connectors, which bring a list of their own. Values are
 * held as text, so the types themselves restrict nothing; the limits are applied by
 * sanitizedProblemReport.
 */
#pragma once

#include "api/RecordCoding.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

namespace tavlin {

// The problem report document: the only form in which diagnostic information leaves the
// application. Reading it back needs every key but the three optional ones.
struct DesktopProblemReportManifest
{
    // Both members can hold any text, for instance in a document read back; sanitising keeps known
    // editor names and reduces the status to a known form.
    struct Connector
    {
        QString editor;
        QString status;

        static constexpr auto fields()
        {
            return std::tuple{coding::required("editor", &Connector::editor),
                              coding::required("status", &Connector::status)};
        }

        bool operator==(const Connector &) const = default;
    };

    QString app;
    QString version;
    std::optional<QString> description;
    QList<Connector> connectors;
    QList<QString> recentLogs;
    QList<QString> recentErrors;
    // Raw value of a DesktopProblemTimelineState; the audio summary likewise holds that of a
    // DesktopProblemAudioState.
    std::optional<QString> timelineSummary;
    std::optional<QString> audioLoopSummary;

    // The strings are the document's own key names, so renaming a member must not change its key.
    static constexpr auto fields()
    {
        using M = DesktopProblemReportManifest;
        return std::tuple{coding::required("app", &M::app),
                          coding::required("version", &M::version),
                          coding::optional("description", &M::description),
                          coding::required("connectors", &M::connectors),
                          coding::required("recentLogs", &M::recentLogs),
                          coding::required("recentErrors", &M::recentErrors),
                          coding::optional("timelineSummary", &M::timelineSummary),
                          coding::optional("audioLoopSummary", &M::audioLoopSummary)};
    }

    bool operator==(const DesktopProblemReportManifest &) const = default;
};

} // namespace tavlin
