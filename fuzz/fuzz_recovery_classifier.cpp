// The export and summary refusal classifier on arbitrary replies. The first bytes pick the path,
// status, content type and request ids; the rest is the body. Whatever comes back must keep the
// promises its callers rely on.

#include "FuzzRequire.h"
#include "api/ServerText.h"
#include "content/ExportRecoveryClassifier.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The checks below go by index: 0 to 2 may report a stale source, only 1 a multicam failure, only
// 3 a summary failure, and 4 nothing. Changing the order means changing them too. The braces are
// passed on as they stand, not filled in.
constexpr std::array paths{
    u"/projects/{project_id}/files/{file_id}/export/narrative-xml",
    u"/projects/{project_id}/files/{file_id}/export/narrative-fcpxml",
    u"/projects/{project_id}/files/{file_id}/export/markers",
    u"/projects/{project_id}/files/{file_id}/story-summary/requests/{request_id}",
    u"/projects/{project_id}/files/{file_id}/export/annotated-xml",
};
constexpr std::array statuses{409, 422, 400, 500};
// Index 2, the plain text, is tested by number below; the null entry stands for a reply without a
// content type.
constexpr std::array<const char *, 4> contentTypes{"application/json", "Application/JSON; charset=utf-8",
                                                   "text/plain", nullptr};

const QUuid storyID = QUuid::fromString(QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"));
const QUuid xmlFileID = QUuid::fromString(QStringLiteral("f0e1d2c3-b4a5-4968-8776-5a4b3c2d1e0f"));

using tavlin::fuzz::require;

void checkExport(const tavlin::AudioExportRecoveryFailure &failure, std::size_t path, int status,
                 const std::optional<QUuid> &story, const std::optional<QUuid> &xmlFile)
{
    if (const auto *stale = std::get_if<tavlin::AudioExportStaleSource>(&failure)) {
        require(path <= 2 && status == 409);
        require(story && stale->storyID == *story);
        // Source 3 with current 4 passes; 3 with 3 does not, as nothing would be stale.
        require(stale->sourceRevision >= 0 && stale->currentRevision > stale->sourceRevision);
        return;
    }
    const auto &multicam = std::get<tavlin::AudioExportMulticamFailure>(failure);
    require(path == 1 && status == 422);
    // An id may be left out, but one that is given must be the request's. If the request had none,
    // the failure may not name one either.
    require(!multicam.storyID || multicam.storyID == story);
    require(!multicam.xmlFileID || multicam.xmlFileID == xmlFile);
    require(!multicam.partialAvailable ||
            (multicam.storyID && multicam.xmlFileID && !multicam.beats.isEmpty()));
    require(multicam.beats.size() <= 512);
    for (qsizetype i = 0; i < multicam.beats.size(); ++i) {
        const tavlin::AudioExportMulticamBeatFailure &beat = multicam.beats[i];
        // Positions start at 0 or above and rise strictly, so 0, 2, 5 passes and 2, 2 fails.
        require(beat.position >= 0 && (i == 0 || multicam.beats[i - 1].position < beat.position));
        // A reason is either the fixed word or text that safeServerText leaves unchanged.
        require(beat.reason == QLatin1StringView("unknown") ||
                tavlin::safeServerText(beat.reason) == beat.reason);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Four bytes steer the request; the body may be empty.
    if (size < 4)
        return 0;
    const std::size_t path = data[0] % paths.size();
    const int status = statuses[data[1] % statuses.size()];
    const char *type = contentTypes[data[2] % contentTypes.size()];
    const std::optional<QByteArray> contentType = type ? std::optional(QByteArray(type)) : std::nullopt;
    // Bit 0 adds the story id and bit 1 the XML file id, so 3 gives both and 0 neither.
    const std::optional<QUuid> story = data[3] & 1 ? std::optional(storyID) : std::nullopt;
    const std::optional<QUuid> xmlFile = data[3] & 2 ? std::optional(xmlFileID) : std::nullopt;
    const QByteArrayView body(reinterpret_cast<const char *>(data + 4), static_cast<qsizetype>(size - 4));

    const auto outcome =
        tavlin::decodeRecoveryFailure(QStringView(paths[path]), status, body, contentType, story, xmlFile);
    // Replies outside the classifier's concern must give success with no failure inside, however
    // broken the body.
    if (path == 4 || (status != 409 && status != 422) || !contentType || data[2] % contentTypes.size() == 2) {
        require(outcome && !*outcome);
        return 0;
    }
    // Only the export paths may answer with an error; on the summary path a body that cannot be
    // read must not become one.
    if (!outcome) {
        require(outcome.error() == tavlin::APIError::invalidResponse && path <= 2);
        return 0;
    }
    if (!*outcome)
        return 0;
    if (std::holds_alternative<tavlin::AudioStorySummaryRequestFailure>(**outcome)) {
        require(path == 3);
        return 0;
    }
    // checkExport accepts only paths 0 to 2, so an export failure on the summary path is caught
    // there.
    checkExport(std::get<tavlin::AudioExportRecoveryFailure>(**outcome), path, status, story, xmlFile);
    return 0;
}
