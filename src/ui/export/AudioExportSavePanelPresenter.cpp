/*
 * Proposes a name for a side file and asks the user where to save it. The payload supplies the
 * name and the accepted extensions, which go into one set of dialog options; the coroutine then
 * waits for the answer, and the opened signal passes the dialog on meanwhile.
 */
#include "ui/export/AudioExportSavePanelPresenter.h"

#include "content/AudioExportSideFileDelivery.h"
#include "content/TimelineFilename.h"
#include "ui/common/SaveFileDialog.h"
#include "ui/export/AudioExportTexts.h"

#include <QPointer>

#include <utility>

namespace tavlin {

QString sideFileSaveName(const AudioExportDeliveryPayload &payload, bool russian)
{
    if (payload.kind != AudioExportAdditionalFile::annotatedXML)
        return payload.suggestedFilename;
    const QString &name = payload.suggestedFilename;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0, or none at all, leaves the whole name as the stem; "Interview.v2.xml"
    // gives "Interview.v2".
    const QString stem = dot > 0 ? name.first(dot) : name;
    const QString extension = u'.' + sideFileExtension(payload.kind, payload.data);
    // A name that already says so ("export_markers") keeps it once.
    for (const QString &word : {markersFileWord(false), markersFileWord(true)}) {
        // Both languages are tried whatever `russian` says, so a Russian name gets no second word
        // in an English interface.
        if (stem.endsWith(word, Qt::CaseInsensitive))
            return filenameWithin(stem, extension);
    }
    return filenameWithin(stem, u' ' + markersFileWord(russian) + extension);
}

QCoro::Task<std::optional<QUrl>> AudioExportSavePanelPresenter::choose(AudioExportDeliveryPayload payload,
                                                                       bool russian,
                                                                       std::optional<QUuid> project)
{
    const QList<QLatin1StringView> extensions = sideFileExtensions(payload.kind, payload.data);
    SaveFileDialogOptions options;
    options.proposedName = sideFileSaveName(payload, russian);
    // The list must not be empty: its first extension is the default, the rest are merely
    // accepted.
    options.fileExtension = QString(extensions.front());
    options.project = std::move(project);
    for (const QLatin1StringView extension : extensions.sliced(1))
        options.alsoAccepted.append(QString(extension));
    // The presenter can be destroyed while the modeless panel is open; the guarded pointer then
    // skips the signal.
    const QPointer<AudioExportSavePanelPresenter> self(this);
    const auto opened = [self](QFileDialog *dialog) {
        if (self)
            Q_EMIT self->opened(dialog);
    };
    auto choosing = chooseSaveFile(std::move(options), opened);
    std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tavlin
