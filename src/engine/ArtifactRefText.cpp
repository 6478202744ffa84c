/*
 * Converts an ArtifactRef to text and back. The prefix decides the kind; an asset's remainder must
 * pass canonicalUuid, while an artifact's remainder is kept character for character. A ref that
 * was parsed and written again therefore parses to an equal ref.
 */
#include "engine/ArtifactRefText.h"

namespace tavlin {

std::optional<QUuid> canonicalUuid(QStringView text)
{
    // QUuid::fromString also takes the 38-character form with braces; the length test keeps that
    // form out.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid uuid = QUuid::fromString(text);
    // fromString reports failure with a null UUID too, so a null result is accepted only when the
    // text really spells it.
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

std::optional<ArtifactRef> artifactRefFromText(QStringView text)
{
    static constexpr QLatin1String asset("asset://");
    static constexpr QLatin1String artifact("artifact://");
    if (text.startsWith(asset)) {
        if (const auto uuid = canonicalUuid(text.sliced(asset.size())))
            return ArtifactRef::asset(*uuid);
        return std::nullopt;
    }
    if (text.startsWith(artifact)) {
        const QStringView path = text.sliced(artifact.size());
        if (path.isEmpty())
            return std::nullopt;
        return ArtifactRef::artifact(path.toString());
    }
    return std::nullopt;
}

QString artifactRefText(const ArtifactRef &ref)
{
    if (ref.kind == ArtifactRef::Kind::asset)
        return QStringLiteral("asset://") + ref.assetID.toString(QUuid::WithoutBraces).toLower();
    return QStringLiteral("artifact://") + ref.path;
}

} // namespace tavlin
