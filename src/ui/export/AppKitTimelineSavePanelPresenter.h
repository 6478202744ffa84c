#pragma once

#include "ui/export/TimelineSavePanelPresenting.h"

#include <QDateTime>
#include <QObject>

class QFileDialog;

namespace tavlin {

// The system save panel: a modeless QFileDialog proposing the timeline's save name at the current
// time and offering only files with the target's extension. Without a QApplication it answers none.
class AppKitTimelineSavePanelPresenter : public QObject, public TimelineSavePanelPresenting
{
    Q_OBJECT

public:
    // The save name is stamped with `stampedAt`, or with the time of each choice while it is invalid.
    explicit AppKitTimelineSavePanelPresenter(QDateTime stampedAt = {}, QObject *parent = nullptr);

    QCoro::Task<std::optional<QUrl>> choose(QString suggestedFilename, TimelineDeliveryTarget target,
                                            std::optional<QUuid> project) override;

Q_SIGNALS:
    // Each panel once it is shown (tests answer it there).
    void opened(QFileDialog *dialog);

private:
    QDateTime m_stampedAt;
};

} // namespace tavlin
