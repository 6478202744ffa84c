/*
 * Maps failure codes to the service's texts and back through one table, searched from the top in
 * either direction.
 */
#include "api/PortableXMLMetadataFailure.h"

#include <array>
#include <utility>

namespace tavlin {

namespace {

using Code = PortableXMLMetadataFailureCode;

// A new enumerator needs a row here and a larger array size; without the row its text is never
// recognised and its own rawValue is empty.
constexpr std::array<std::pair<Code, const char16_t *>, 6> rawValues{{
    {Code::materialNotCurrent, u"xml_material_not_current"},
    {Code::materialRevisionChanged, u"xml_material_revision_changed"},
    {Code::sourceUnavailable, u"xml_source_unavailable"},
    {Code::sourcePermanentlyUnavailable, u"xml_source_permanently_unavailable"},
    {Code::portableArtifactInvalid, u"xml_portable_artifact_invalid"},
    {Code::downloadUnavailable, u"xml_download_unavailable"},
}};

} // namespace

std::optional<PortableXMLMetadataFailureCode> portableXMLMetadataFailureCode(QStringView rawValue)
{
    for (const auto &[code, text] : rawValues) {
        if (rawValue == QStringView(text))
            return code;
    }
    return std::nullopt;
}

QString rawValue(PortableXMLMetadataFailureCode code)
{
    for (const auto &[candidate, text] : rawValues) {
        if (candidate == code)
            return QString::fromUtf16(text);
    }
    // A code without a row gives a null QString, not an error.
    return {};
}

} // namespace tavlin
