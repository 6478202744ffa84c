#pragma once

#include "api/APIError.h"
#include "content/AudioExportRecoveryFailure.h"
#include "content/AudioStorySummaryRequestFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QUuid>

#include <expected>
#include <optional>
#include <variant>

namespace tavlin {

using RecoveryFailure = std::variant<AudioExportRecoveryFailure, AudioStorySummaryRequestFailure>;

// Reads a documented refusal out of the error body of a reply whose status the operation does
// not accept. Only the narrative XML, narrative FCPXML and marker downloads and the story-summary
// request poll are examined, by their path templates. storyID and xmlFileID are the request's
// "story_id" and "xml_file_id" query items.
//
// nullopt: not a recognised refusal; unexpected: APIError::invalidResponse, a recognised export
// refusal whose members break its rules.
std::expected<std::optional<RecoveryFailure>, APIError>
decodeRecoveryFailure(QStringView pathTemplate, int statusCode, QByteArrayView body,
                      const std::optional<QByteArray> &contentType, const std::optional<QUuid> &storyID,
                      const std::optional<QUuid> &xmlFileID);

} // namespace tavlin
