#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <optional>

namespace tavlin {

// The side files of a story version the service renders besides the narrative timeline.
enum class AudioExportAdditionalFile { annotatedXML, edl, finalCutTitles, srt, text };

QLatin1StringView rawValue(AudioExportAdditionalFile kind);
// The exact raw value (case matters); none for any other text.
std::optional<AudioExportAdditionalFile> audioExportAdditionalFile(QStringView rawValue);

// The markers download's "format" word; none for the annotated XML, which has its own download.
std::optional<QLatin1StringView> markersFormat(AudioExportAdditionalFile kind);

// Without the dot.
QLatin1StringView fileExtension(AudioExportAdditionalFile kind);

} // namespace tavlin
