#pragma once

#include "core/WorkProgress.h"
#include "media/SanitizedTimeline.h"
#include "media/TimelineAssetIdentityGenerator.h"
#include "media/TimelineSanitizerError.h"
#include "media/TimelineSourceReading.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <stop_token>

namespace tavlin {

inline constexpr qint64 largestTimelineDocumentSize = 67'108'864;

// The XML dialect a timeline must be written in, by its extension.
enum class TimelineDialect {
    fcpxml,
    xmeml,
};

// Turns a chosen timeline into a copy without local media locators. Keeps nothing between calls;
// copies are independent and may run on several threads at once.
struct TimelineSanitizer
{
    TimelineAssetIdentityGenerator identityGenerator;
    TimelineFileReadObserver fileReadObserver;

    // Reads a ".fcpxml" or ".xml" file or a ".fcpxmld" bundle and cleans it. Nothing is written.
    // Progress comes from the calling thread: a step per chunk read, then how far the three
    // passes over the document (screen, rewrite, final check) have come, in thousandths each.
    std::expected<SanitizedTimeline, TimelineSanitizerFailure>
    sanitize(const QString &path, std::stop_token stop = {}, const WorkProgress &progress = {}) const;

    // The cleaning of bytes already read: the text is screened, parsed, every media reference that
    // is no asset identity or secure web address replaced by an asset identity, and the result
    // proven free of local locators. Relative references are read against documentFolder, when
    // given, for the locator that stays on this machine.
    std::expected<SanitizedTimeline, TimelineSanitizerFailure>
    rewrite(QByteArray bytes, TimelineDialect dialect, const QString &rawInputSHA256,
            const QString &cloudFilename, std::stop_token stop = {}, const QString &documentFolder = {},
            const WorkProgress &progress = {}) const;
};

// Used before any project is selected: a random scope, a key in memory, an observer that does nothing.
TimelineSanitizer defaultTimelineSanitizer();

} // namespace tavlin
