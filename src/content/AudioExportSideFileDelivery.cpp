/*
 * Names a side file, works out which extensions it may carry, and writes its bytes to a given
 * destination. The naming and extension functions keep no state and can be called in any order.
 * writeDeliveryPayload checks the destination through sideFileExtensions itself, so it does not
 * depend on the name having come from additionalFileName. The write runs on a pool thread while
 * the coroutine is suspended, and a failure is then translated into a delivery error.
 */
#include "content/AudioExportSideFileDelivery.h"

#include "content/TimelineDelivery.h"
#include "content/TimelineFilename.h"
#include "core/TaskLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamReader>
#include <QtConcurrent/qtconcurrenttask.h>

#include <QCoro/QCoroFuture>

namespace tavlin {

namespace {

bool fitsExtension(const QUrl &destination, const QList<QLatin1StringView> &extensions)
{
    if (!destination.isLocalFile())
        return false;
    const QString path = destination.toLocalFile();
    if (path.isEmpty() || path.endsWith(u'/'))
        return false;
    // suffix() is what follows the last dot, so "cut.v2.XML" is compared as "xml", and a name
    // without a dot gives an empty suffix. The list must hold lower-case extensions, since only
    // the path's side is lowered.
    const QFileInfo file(path);
    return !file.isDir() && extensions.contains(file.suffix().toLower());
}

AudioExportDeliveryError sideFileWriteError(DurableWriteFailure failure)
{
    // There is no default label, so a compiler can warn when an enumerator is added; an unmapped
    // one would end as writeFailed.
    switch (failure) {
    case DurableWriteFailure::noSpace:
        return AudioExportDeliveryError::diskFull;
    case DurableWriteFailure::tooLarge:
        return AudioExportDeliveryError::fileTooLarge;
    case DurableWriteFailure::notWritable:
        return AudioExportDeliveryError::folderNotWritable;
    case DurableWriteFailure::nameTooLong:
        return AudioExportDeliveryError::nameTooLong;
    case DurableWriteFailure::failed:
        break;
    }
    return AudioExportDeliveryError::writeFailed;
}

} // namespace

QString fallbackAdditionalFileName(AudioExportAdditionalFile kind)
{
    return QStringLiteral("export_markers.") + fileExtension(kind);
}

std::expected<QString, AudioExportDeliveryError> additionalFileName(QStringView suggested,
                                                                    AudioExportAdditionalFile kind)
{
    return additionalFileName(suggested, fileExtension(kind));
}

std::expected<QString, AudioExportDeliveryError> additionalFileName(QStringView suggested,
                                                                    QLatin1StringView extension)
{
    const auto invalid = std::unexpected(AudioExportDeliveryError::invalidFilename);
    const std::optional<QString> piece = lastPathPiece(suggested);
    if (!piece)
        return invalid;
    QStringView stem = *piece;
    // "mix.v2.xml" loses only ".xml"; ".xml" has its dot at 0 and leaves an empty stem.
    if (const qsizetype dot = stem.lastIndexOf(u'.'); dot >= 0)
        stem.truncate(dot);
    const QString kept = safeFilenameWords(stem, extension.size());
    if (kept.isEmpty())
        return invalid;
    return kept + u'.' + extension;
}

QLatin1StringView sideFileExtension(AudioExportAdditionalFile kind, const QByteArray &data)
{
    if (kind != AudioExportAdditionalFile::annotatedXML)
        return fileExtension(kind);
    // Only the root is read; nothing the document declares is loaded.
    QXmlStreamReader reader(data);
    // atEnd() also turns true on a parse error, so empty or malformed data ends the loop without a
    // start element and gets the kind's extension below.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.isStartElement() && reader.qualifiedName() == u"fcpxml")
        return QLatin1StringView("fcpxml");
    return fileExtension(kind);
}

QList<QLatin1StringView> sideFileExtensions(AudioExportAdditionalFile kind, const QByteArray &data)
{
    const QLatin1StringView preferred = sideFileExtension(kind, data);
    if (preferred == fileExtension(kind))
        return {preferred};
    return {preferred, fileExtension(kind)};
}

// The parameters are values because the coroutine frame must own them across the suspension; a
// reference could dangle once the caller moves on.
QCoro::Task<std::expected<void, AudioExportDeliveryError>>
writeDeliveryPayload(AudioExportDeliveryPayload payload, QUrl destination,
                     std::function<void(bool isMainThread)> onWriteThread)
{
    if (!fitsExtension(destination, sideFileExtensions(payload.kind, payload.data)))
        co_return std::unexpected(AudioExportDeliveryError::invalidDestination);

    const QString path = QFileInfo(destination.toLocalFile()).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    // Without an application object this is null, and the callback is told false.
    QThread *const mainThread =
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    // The lambda captures copies, so the worker does not read the coroutine's variables; copying
    // the QByteArray only shares its buffer.
    auto writing = QtConcurrent::task([bytes = payload.data, path, folder, mainThread, onWriteThread] {
                       if (onWriteThread)
                           onWriteThread(QThread::currentThread() == mainThread);
                       return replaceFileDurably(bytes, path, folder);
                   })
                       .withPriority(int(TaskPriority::userInitiated))
                       .spawn();
    const std::expected<void, DurableWriteFailure> written = co_await writing;
    if (!written)
        co_return std::unexpected(sideFileWriteError(written.error()));
    co_return {};
}

} // namespace tavlin
