#pragma once

#include "api/ExecuteRequest.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The user's projects per workflow stage, as the service counts them.
struct WebsiteHomeWorkflowCounts
{
    qint64 processing = 0;
    qint64 needReview = 0;
    qint64 readyExport = 0;
    qint64 completed = 0;

    bool operator==(const WebsiteHomeWorkflowCounts &) const = default;
};

// What a feed line reports, read from its entry's "type"; `other` for a type this client does not
// know.
enum class WebsiteHomeFeedKind { other, storyGenerated, transcriptReady, generateStory, uploadXML, retry };

// One line of the dashboard's activity or attention feed; activating it opens `projectID`.
struct WebsiteHomeFeedItem
{
    QUuid projectID;
    QString text;                     // the service's words, in whatever language it wrote them
    std::optional<QString> timestamp; // as received; turned into a relative time when drawn
    WebsiteHomeFeedKind kind = WebsiteHomeFeedKind::other;

    bool operator==(const WebsiteHomeFeedItem &) const = default;

    // The row identity: lower-case project id, "-", the timestamp or "none", "-", the text.
    QString id() const;
};

// The service's summary for the signed-in user.
struct WebsiteHomeDashboard
{
    QString userName; // empty when the summary has none
    std::optional<qint64> totalProjects;
    std::optional<WebsiteHomeWorkflowCounts> workflow;
    QList<WebsiteHomeFeedItem> activity;
    QList<WebsiteHomeFeedItem> attention;

    bool operator==(const WebsiteHomeDashboard &) const = default;

    // The placeholder until the first summary arrives.
    static const WebsiteHomeDashboard &empty();
};

// The dashboard of a summary that passed validateDashboardSummary. Values unfit for display are
// dropped or blanked: a name over 80 characters, a feed line without a readable project id or with a
// text over 240 characters, a timestamp over 40 characters. Recommendations become the attention
// feed, without timestamps.
WebsiteHomeDashboard makeHomeDashboard(const JSONObjectReply &summary);

} // namespace tavlin
