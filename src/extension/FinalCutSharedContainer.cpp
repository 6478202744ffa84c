#include "extension/FinalCutSharedContainer.h"

#include "BuildInfo.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <string_view>

namespace tavlin::fcp {

namespace {

#ifdef TAVLIN_CONNECTOR_TEST_TEAM
// The connector programs built for the exchange tests carry a team of their own, so that they meet
// the tests in a container even where the build itself has no team.
constexpr std::string_view groupTeam = TAVLIN_CONNECTOR_TEST_TEAM;
#else
constexpr std::string_view groupTeam = BuildInfo::teamIdentifier;
#endif

} // namespace

std::optional<QUrl> sharedContainerURL()
{
    if (groupTeam.empty())
        return std::nullopt;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    const QString group = QString::fromUtf8(groupTeam.data(), qsizetype(groupTeam.size())) +
                          QStringLiteral(".pro.tavlin.Connectors");
    return QUrl::fromLocalFile(QDir::cleanPath(base + u'/' + group));
}

} // namespace tavlin::fcp
