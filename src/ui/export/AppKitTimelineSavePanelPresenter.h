#pragma once

#include "ui/export/TimelineSavePanelPresenting.h"

#include <QDateTime>

#include <functional>

class QFileDialog;

namespace tavlin {

// The system save panel: a modeless QFileDialog proposing the timeline's save name at the current
// time and offering only files with the target's extension. Without a QApplication it answers none.
class AppKitTimelineSavePanelPresenter : public TimelineSavePanelPresenting
{
public:
    // `opened` sees each panel once it is shown (tests answer it there); `now` gives the time stamp.
    explicit AppKitTimelineSavePanelPresenter(std::function<void(QFileDialog *)> opened = {},
                                              std::function<QDateTime()> now = {});

    QCoro::Task<std::optional<QUrl>> choose(QString suggestedFilename,
                                            TimelineDeliveryTarget target) override;

private:
    std::function<void(QFileDialog *)> m_opened;
    std::function<QDateTime()> m_now;
};

} // namespace tavlin
