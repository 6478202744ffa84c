#pragma once

#include "content/AudioExportDeliveryPayload.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class QFileDialog;

namespace tavlin {

// The name a side file's save panel proposes: the payload's, but the markers copy of a timeline
// says so ("Interview markers.xml", «Interview маркеры.fcpxml»), so that it is never taken for the
// timeline it was read from.
QString sideFileSaveName(const AudioExportDeliveryPayload &payload, bool russian);

// The save panel of a side file: a modeless QFileDialog that may create folders, starts with the
// payload's sideFileSaveName and offers only files with its sideFileExtensions, saving a name typed
// with another extension under the chosen one. Without a QApplication it answers none.
class AudioExportSavePanelPresenter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The chosen destination, or none when the user cancelled; the panel starts in the folders of the
    // project the file is saved for.
    QCoro::Task<std::optional<QUrl>> choose(AudioExportDeliveryPayload payload, bool russian = false,
                                            std::optional<QUuid> project = std::nullopt);

Q_SIGNALS:
    // Each panel once it is shown (tests answer it there).
    void opened(QFileDialog *dialog);
};

} // namespace tavlin
