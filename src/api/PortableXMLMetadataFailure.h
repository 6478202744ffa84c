#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace tavlin {

enum class PortableXMLMetadataFailureCode {
    materialNotCurrent,
    materialRevisionChanged,
    sourceUnavailable,
    sourcePermanentlyUnavailable,
    portableArtifactInvalid,
    downloadUnavailable,
};

// Exact, case-sensitive match of the service's code text; nothing for any other text.
std::optional<PortableXMLMetadataFailureCode> portableXMLMetadataFailureCode(QStringView rawValue);
QString rawValue(PortableXMLMetadataFailureCode code);

// A structured failure reply of the portable-XML address operation.
struct PortableXMLMetadataFailure
{
    PortableXMLMetadataFailureCode code = PortableXMLMetadataFailureCode::materialNotCurrent;
    std::optional<qint64> currentMaterialRevision;
    int statusCode = 0;

    friend bool operator==(const PortableXMLMetadataFailure &, const PortableXMLMetadataFailure &) = default;
};

} // namespace tavlin
