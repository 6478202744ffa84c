#include "extension/FinalCutSharedContainer.h"

#include "BuildInfo.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace tavlin::fcp {

std::optional<QUrl> sharedContainerURL()
{
    if (BuildInfo::teamIdentifier.empty())
        return std::nullopt;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    const QString group =
        QString::fromUtf8(BuildInfo::teamIdentifier.data(), qsizetype(BuildInfo::teamIdentifier.size())) +
        QStringLiteral(".pro.tavlin.Connectors");
    return QUrl::fromLocalFile(QDir::cleanPath(base + u'/' + group));
}

} // namespace tavlin::fcp
