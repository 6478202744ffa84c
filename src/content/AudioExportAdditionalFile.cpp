/*
 * Maps each kind of side file to its raw name, its markers format and its file extension through
 * one constant table. The kind is the index into the table, and the lookup by raw name searches
 * the same rows, so both directions agree.
 */
#include "content/AudioExportAdditionalFile.h"

#include <array>

namespace tavlin {

namespace {

struct KindRow
{
    AudioExportAdditionalFile kind;
    QLatin1StringView raw;
    QLatin1StringView format; // empty: not a markers download
    QLatin1StringView extension;
};

// Rows must stand in the order of the enumerators, because row() indexes by the enum's value. A
// new kind needs its row at the same position, and the array size raised with it.
constexpr std::array<KindRow, 5> kindRows{{
    {AudioExportAdditionalFile::annotatedXML, QLatin1StringView("annotatedXML"), QLatin1StringView(),
     QLatin1StringView("xml")},
    {AudioExportAdditionalFile::edl, QLatin1StringView("edl"), QLatin1StringView("edl"),
     QLatin1StringView("edl")},
    {AudioExportAdditionalFile::finalCutTitles, QLatin1StringView("finalCutTitles"),
     QLatin1StringView("fcpx-titles"), QLatin1StringView("fcpxml")},
    {AudioExportAdditionalFile::srt, QLatin1StringView("srt"), QLatin1StringView("srt"),
     QLatin1StringView("srt")},
    {AudioExportAdditionalFile::text, QLatin1StringView("text"), QLatin1StringView("text"),
     QLatin1StringView("txt")},
}};

const KindRow &row(AudioExportAdditionalFile kind)
{
    return kindRows[size_t(kind)];
}

} // namespace

QLatin1StringView rawValue(AudioExportAdditionalFile kind)
{
    return row(kind).raw;
}

std::optional<AudioExportAdditionalFile> audioExportAdditionalFile(QStringView rawValue)
{
    // The search reads the kind from the row it matched, so it does not depend on the position.
    for (const KindRow &candidate : kindRows) {
        if (rawValue == candidate.raw)
            return candidate.kind;
    }
    return std::nullopt;
}

std::optional<QLatin1StringView> markersFormat(AudioExportAdditionalFile kind)
{
    const QLatin1StringView format = row(kind).format;
    if (format.isEmpty())
        return std::nullopt;
    return format;
}

QLatin1StringView fileExtension(AudioExportAdditionalFile kind)
{
    return row(kind).extension;
}

} // namespace tavlin
