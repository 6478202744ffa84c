#include "ui/export/AudioExportSavePanelPresenter.h"

#include "ui/common/SaveFileDialog.h"

#include <utility>

namespace tavlin {

AudioExportSavePanelPresenter::AudioExportSavePanelPresenter(std::function<void(QFileDialog *)> opened)
    : m_opened(std::move(opened))
{
}

QCoro::Task<std::optional<QUrl>>
AudioExportSavePanelPresenter::choose(AudioExportDeliveryPayload payload) const
{
    SaveFileDialogOptions options{payload.suggestedFilename, QString(fileExtension(payload.kind)), true};
    auto choosing = chooseSaveFile(std::move(options), m_opened);
    std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tavlin
