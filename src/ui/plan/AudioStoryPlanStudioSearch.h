#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioTranscript.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// The transcript segments the moment search offers, in transcript order: those no item of the
// preview's plan refers to (removed items included), and, for a non-empty query, whose text
// contains the query with case ignored but not accents. The query is used as typed.
QList<AudioTranscriptSegment>
audioStoryPlanSearchResults(const QList<AudioTranscriptSegment> &segments,
                            const std::optional<GeneratedAPI::StoryPlanPreviewResponse> &preview,
                            const QString &query);

// Whether `text` contains `query` when case is ignored; accents count and canonically equivalent
// spellings match. An empty query is contained in every text.
bool storyPlanSearchMatches(const QString &text, const QString &query);

} // namespace tavlin
