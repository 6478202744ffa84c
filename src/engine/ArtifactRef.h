#pragma once

#include <QString>
#include <QUuid>

namespace tavlin {

// Names a file exchanged with the engine: a timeline asset, or an artifact path such as
// "mixdown/<lower-case UUID>".
struct ArtifactRef
{
    enum class Kind { asset, artifact };
    Kind kind = Kind::artifact;
    QUuid assetID; // asset only
    QString path;  // artifact only, never empty

    static ArtifactRef asset(QUuid id) { return {Kind::asset, id, {}}; }
    static ArtifactRef artifact(QString path) { return {Kind::artifact, {}, std::move(path)}; }

    friend bool operator==(const ArtifactRef &a, const ArtifactRef &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind == Kind::asset ? a.assetID == b.assetID : a.path == b.path;
    }
};

} // namespace tavlin
