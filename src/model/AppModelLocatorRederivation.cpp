// Putting the local media locators of the attached timeline's source back into an export.
#include "model/AppModelFlowStates.h"

#include "media/FoundMediaLocators.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
AppModel::rederiveTimelineLocators(QByteArray document, std::stop_token stop)
{
    using Failure = ExportLocatorRederivationFailure;
    const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
    if (!hasExactLocalTimelineContinuity() || !rederiver)
        co_return std::unexpected(Failure{TimelineLocatorRederivationError::bookmarkMissing});
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    const Generation timelineGeneration = m_xml.timelineGeneration;

    QPointer<AppModel> self(this);
    auto reopening = rederiver->reopenSource(stop);
    const auto source = co_await std::move(reopening);
    if (!self)
        co_return std::unexpected(Failure{cancelled});
    if (!source)
        co_return std::unexpected(Failure{source.error()});
    if (stop.stop_requested() || m_projects.selectedProjectID != projectID ||
        m_xml.timelineGeneration != timelineGeneration || !hasExactLocalTimelineContinuity())
        co_return std::unexpected(Failure{cancelled});
    // The source must still be the file the project XML was prepared from.
    const std::optional<QString> preparedDigest =
        m_xml.prepared ? m_xml.prepared->rawInputSHA256 : std::optional<QString>();
    if (preparedDigest != source->rawInputSHA256)
        co_return std::unexpected(Failure{cancelled});

    // The editor must find each medium where this machine found it.
    auto finding = locatorsOfFoundMedia(m_timeline.resolver, source->locatorByAssetID, stop);
    const QHash<QString, QString> locators = co_await std::move(finding);
    if (!self || stop.stop_requested())
        co_return std::unexpected(Failure{cancelled});
    // Large documents are rewritten off the main thread; nothing is compared after this.
    auto rewriting = QtConcurrent::run(
        [document, locators] { return TimelineLocatorRederiver::rehydrateLocators(document, locators); });
    const std::expected<QByteArray, TimelineLocatorRehydrationError> rewritten = co_await rewriting;
    if (!rewritten)
        co_return std::unexpected(Failure{rewritten.error()});
    co_return *rewritten;
}

} // namespace tavlin
