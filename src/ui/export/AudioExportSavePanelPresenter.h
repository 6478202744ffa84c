#pragma once

#include "content/AudioExportDeliveryPayload.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QFileDialog;

namespace tavlin {

// The save panel of a side file: a modeless QFileDialog that may create folders, starts with the
// payload's suggested name and offers only files with the kind's extension. Without a
// QApplication it answers none.
class AudioExportSavePanelPresenter
{
public:
    // `opened` sees each panel once it is shown (tests answer it there).
    explicit AudioExportSavePanelPresenter(std::function<void(QFileDialog *)> opened = {});

    // The chosen destination, or none when the user cancelled.
    QCoro::Task<std::optional<QUrl>> choose(AudioExportDeliveryPayload payload) const;

private:
    std::function<void(QFileDialog *)> m_opened;
};

} // namespace tavlin
