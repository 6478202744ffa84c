#include "ui/export/AudioExportSavePanelPresenter.h"

#include "content/AudioExportSideFileDelivery.h"
#include "ui/common/SaveFileDialog.h"
#include "ui/export/AudioExportTexts.h"

#include <utility>

namespace tavlin {

AudioExportSavePanelPresenter::AudioExportSavePanelPresenter(std::function<void(QFileDialog *)> opened)
    : m_opened(std::move(opened))
{
}

QString sideFileSaveName(const AudioExportDeliveryPayload &payload, bool russian)
{
    if (payload.kind != AudioExportAdditionalFile::annotatedXML)
        return payload.suggestedFilename;
    const QString &name = payload.suggestedFilename;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.first(dot) : name;
    const QString extension = u'.' + sideFileExtension(payload.kind, payload.data);
    // A name that already says so ("export_markers") keeps it once.
    for (const QString &word : {markersFileWord(false), markersFileWord(true)}) {
        if (stem.endsWith(word, Qt::CaseInsensitive))
            return stem + extension;
    }
    return stem + u' ' + markersFileWord(russian) + extension;
}

QCoro::Task<std::optional<QUrl>> AudioExportSavePanelPresenter::choose(AudioExportDeliveryPayload payload,
                                                                       bool russian) const
{
    SaveFileDialogOptions options{sideFileSaveName(payload, russian),
                                  QString(sideFileExtension(payload.kind, payload.data)), true};
    auto choosing = chooseSaveFile(std::move(options), m_opened);
    std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tavlin
