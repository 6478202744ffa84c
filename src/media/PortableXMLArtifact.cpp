/*
 * Derives file names from identities alone, so equal inputs give equal names.
 */
#include "media/PortableXMLArtifact.h"

namespace tavlin {

namespace {

QString lowerUUID(QUuid id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace

QString portableXMLArtifactFilename(const PortableXMLIdentity &identity, const QString &dialect)
{
    // The multi-argument arg() fills all five places in one pass, so a percent sign in the dialect
    // is not read as a placeholder.
    return QStringLiteral("portable-xml-%1-%2-%3-r%4-%5.xml")
        .arg(lowerUUID(identity.projectID), lowerUUID(identity.fileID), lowerUUID(identity.contextID),
             QString::number(identity.materialRevision), dialect.toLower());
}

QString portableXMLRecordFilename(QUuid projectID)
{
    return QStringLiteral("portable-xml-%1.json").arg(lowerUUID(projectID));
}

} // namespace tavlin
