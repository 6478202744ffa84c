#include "ui/export/AppKitTimelineSavePanelPresenter.h"

#include "content/TimelineSavePanelConfiguration.h"
#include "ui/common/SaveFileDialog.h"

#include <QApplication>

#include <utility>

namespace tavlin {

AppKitTimelineSavePanelPresenter::AppKitTimelineSavePanelPresenter(std::function<void(QFileDialog *)> opened,
                                                                   std::function<QDateTime()> now)
    : m_opened(std::move(opened)), m_now(std::move(now))
{
}

QCoro::Task<std::optional<QUrl>> AppKitTimelineSavePanelPresenter::choose(QString suggestedFilename,
                                                                          TimelineDeliveryTarget target)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;

    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTimeUtc();
    const TimelineSavePanelConfiguration configuration =
        timelineSavePanelConfiguration(suggestedFilename, target, now);

    SaveFileDialogOptions options{configuration.proposedName, configuration.fileExtension,
                                  configuration.canCreateDirectories};
    auto choosing = chooseSaveFile(std::move(options), m_opened);
    std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tavlin
