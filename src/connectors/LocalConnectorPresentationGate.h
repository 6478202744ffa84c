#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace tavlin {

// Decides when incoming editor timelines should bring up the connector sheet on their own: only
// for jobs that arrived after the first look, or after a panel explicitly asked to wake the
// application. The root window holds one and touches it on the main thread only.
struct LocalConnectorPresentationGate
{
    // Job identifiers of the incoming requests seen at the last look; absent until the first look.
    std::optional<QSet<QString>> observed;
    // Incoming jobs that arrived after the first look and have not yet led to a presentation.
    QSet<QString> pending;
    // A panel asked to bring the application forward and no presentation has followed yet.
    bool explicitWakeup = false;

    // Records the job identifiers of the current incoming requests.
    void observeIncoming(const QSet<QString> &current);
    // Records an accepted connector wake-up.
    void noteWakeup();
    // True when the sheet should be presented now; consumes all pending news and the wake-up.
    bool takePresentation(const QSet<QString> &current, bool mayPresent);

    bool operator==(const LocalConnectorPresentationGate &) const = default;
};

} // namespace tavlin
