// The summary of a loaded timeline preview and its local media, before it is stored.
#include "model/AppModelFlowStates.h"

#include "api/ProjectTimelineSummarySnapshot.h"
#include "media/TimelinePreviewMixdown.h"

#include <cmath>

namespace tavlin {

namespace {

// Condenses a timeline preview into a summary draft with its name, duration, frame rate and
// counts, including how many local media are found or missing. The draft is cleared when no
// project is selected or the numbers do not hold together, so an older one does not linger.
const QString summaryDraftTimelineName = QStringLiteral("Imported timeline");
const QString timelineDialectName = QStringLiteral("Timeline");

// The trimmed text when it is a displayable name.
std::optional<QString> displayName(const QString &text)
{
    QString trimmed = text.trimmed();
    if (!isValidDisplayName(trimmed))
        return std::nullopt;
    return trimmed;
}

} // namespace

void AppModel::makeProjectTimelineSummaryDraft(const TimelinePreviewResponse &response,
                                               const QString &filename, std::optional<qint64> drawnClips)
{
    auto &draft = m_gating.timelineSummaryDraft;
    const auto &selected = m_projects.selectedProjectID;
    const std::optional<double> rate = framesPerSecond(response);
    if (!selected || !rate) {
        draft.reset();
        return;
    }

    qint64 resolved = 0;
    qint64 missing = 0;
    // Any state other than available counts as missing, including media that only need relinking.
    for (const LocalMediaReference &source : m_timeline.mediaSources)
        ++(source.state == LocalMediaAvailability::available ? resolved : missing);

    const double duration = response.durationSeconds;
    // Zero is accepted as an empty timeline's length; negative, infinite and NaN durations are
    // refused.
    const bool durationValid = duration == 0 || (std::isfinite(duration) && duration > 0);
    const bool rateValid = std::isfinite(*rate) && *rate > 0 && *rate <= 1000;
    // The media list may be shorter than the source files but not longer: 5 files with 3 found and
    // 1 missing pass, while 3 and 3 make 6 and clear the draft.
    if (!durationValid || !rateValid || response.sourceFiles.size() < resolved + missing) {
        draft.reset();
        return;
    }

    // A displayable sequence name wins over the filename, which wins over the fixed name.
    QString name = displayName(filename).value_or(summaryDraftTimelineName);
    if (response.sequenceName) {
        if (auto sequence = displayName(*response.sequenceName))
            name = std::move(*sequence);
    }

    draft = ProjectTimelineSummaryDraft{*selected,
                                        std::move(name),
                                        displayName(response.dialect).value_or(timelineDialectName),
                                        duration,
                                        *rate,
                                        drawnClips.value_or(response.clips.size()),
                                        response.sourceFiles.size(),
                                        response.parseWarnings.size(),
                                        resolved,
                                        missing};
}

} // namespace tavlin
