#pragma once

#include "api/RecordCoding.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

#include <tuple>

namespace tavlin {

// Bounds and fixed values of the portable XML artifact format.
inline constexpr qint64 maximumPortableXMLBytes = 268'435'456; // 256 MiB
inline constexpr qint64 maximumPortableXMLRecordBytes = 65'536;
inline constexpr char portableXMLDialectFCPXML[] = "fcpxml";
inline constexpr char portableXMLDialectXMEML[] = "xmeml";
inline constexpr char portableXMLLocatorPolicy[] = "opaque-asset-v1";

// The portable XML of a project's timeline at one XML material revision. A negative revision
// is invalid everywhere.
struct PortableXMLIdentity
{
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;
    qint64 materialRevision = 0;

    bool operator==(const PortableXMLIdentity &) const = default;
    static constexpr auto fields()
    {
        using R = PortableXMLIdentity;
        return std::tuple{
            coding::required("projectID", &R::projectID),
            coding::required("fileID", &R::fileID),
            coding::required("contextID", &R::contextID),
            coding::required("materialRevision", &R::materialRevision),
        };
    }
};

// The description of one stored artifact; its key is identity.projectID.
struct PortableXMLArtifactRecord
{
    PortableXMLIdentity identity;
    QString filename;
    QString sha256; // 64 lower-case hexadecimal digits
    qint64 sizeBytes = 0;
    QString dialect;       // "fcpxml" or "xmeml"
    QString locatorPolicy; // "opaque-asset-v1"

    bool operator==(const PortableXMLArtifactRecord &) const = default;
    static constexpr auto fields()
    {
        using R = PortableXMLArtifactRecord;
        return std::tuple{
            coding::required("identity", &R::identity), coding::required("filename", &R::filename),
            coding::required("sha256", &R::sha256),     coding::required("sizeBytes", &R::sizeBytes),
            coding::required("dialect", &R::dialect),   coding::required("locatorPolicy", &R::locatorPolicy),
        };
    }
};

// What a download or a check of a stored artifact yields.
struct PortableXMLArtifact
{
    PortableXMLIdentity identity;
    QUrl localURL;
    QString sha256;
    qint64 sizeBytes = 0;
    QString dialect;
    QString locatorPolicy;

    bool operator==(const PortableXMLArtifact &) const = default;
};

// "portable-xml-<project>-<file>-<context>-r<revision>-<dialect>.xml", UUIDs and dialect in
// lower case.
QString portableXMLArtifactFilename(const PortableXMLIdentity &identity, const QString &dialect);
// "portable-xml-<project>.json", the UUID in lower case.
QString portableXMLRecordFilename(QUuid projectID);

} // namespace tavlin
