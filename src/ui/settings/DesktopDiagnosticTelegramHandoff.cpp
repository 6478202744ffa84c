/*
 * Saves a diagnostic report where the user chooses, then helps them pass it on through a support
 * chat. prepare() encodes the report, waits for a destination and writes the file;
 * openSupportChat() and revealPreparedFile() do nothing until that has succeeded. The wait can
 * outlast both the object and the request, so prepare() checks a weak pointer and a generation id
 * when it resumes. reset() changes that id, which turns a waiting prepare() into a stale one.
 * State changes end in publishChanges(), which signals the properties that differ.
 */
#include "ui/settings/DesktopDiagnosticTelegramHandoff.h"

#include "content/DesktopProblemReport.h"
#include "media/PrivateFiles.h"
#include "ui/common/SaveFileDialog.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace tavlin {

namespace {

// Only secure links with a host are handed to the opener.
bool isOpenableLink(const QUrl &link)
{
    // QUrl gives the scheme in lower case, so a link typed with "HTTPS" passes too. The host test
    // rejects a link that has a scheme and a path but names no server.
    return link.isValid() && link.scheme() == u"https" && !link.host().isEmpty();
}

} // namespace

// An empty std::function tests false and is replaced by the real dialog, writer, opener or file
// browser, so the members can be called later without a check. The save panel is wrapped in a
// lambda because its function takes a parameter that ChooseDestination doesn't pass.
DesktopDiagnosticTelegramHandoff::DesktopDiagnosticTelegramHandoff(ChooseDestination chooseDestination,
                                                                   Write write, OpenURL openURL,
                                                                   Reveal reveal, QObject *parent)
    : QObject(parent),
      m_chooseDestination(chooseDestination ? std::move(chooseDestination)
                                            : ChooseDestination([] { return chooseWithSavePanel(); })),
      m_write(write ? std::move(write) : Write(&writeReportFile)),
      m_openURL(openURL ? std::move(openURL)
                        : OpenURL([](const QUrl &link) { return QDesktopServices::openUrl(link); })),
      m_reveal(reveal ? std::move(reveal) : Reveal(&revealInFileBrowser))
{
}

// No failure gives an empty string, so QML can tell the three states apart by text alone.
QString DesktopDiagnosticTelegramHandoff::failureKind() const
{
    if (!m_failure)
        return {};
    return *m_failure == Failure::preparation ? QStringLiteral("preparation") : QStringLiteral("opening");
}

// A call made while another is waiting returns at once and leaves that one untouched. A file
// prepared earlier stays set until a new write succeeds or reset() runs, so cancelling the dialog
// doesn't lose it.
QCoro::Task<void> DesktopDiagnosticTelegramHandoff::prepare(DesktopProblemReportManifest manifest,
                                                            std::stop_token stop)
{
    if (m_isPreparing)
        co_return;
    // The local copy is compared with m_generation after the wait; a difference means that reset()
    // ran meanwhile.
    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    m_isPreparing = true;
    m_failure.reset();
    publishChanges();

    const QByteArray data = encodeProblemReport(manifest);
    const QPointer<DesktopDiagnosticTelegramHandoff> self(this);
    // The copy lives in the coroutine frame, so the callable outlasts this object if it is
    // destroyed while the dialog is open.
    const ChooseDestination choose = m_chooseDestination;
    auto choosing = choose();
    const std::optional<QUrl> destination = co_await std::move(choosing);
    // Must come before any member is touched, since the object may be gone by now.
    if (!self)
        co_return;

    const bool current = m_generation == generation;
    if (!destination || !current || stop.stop_requested()) {
        // Cancelling isn't a failure, so only the flag is lowered. A stale request leaves even
        // that alone: reset() has already lowered it, and a newer prepare() may have raised it
        // again.
        if (current)
            setPreparing(false);
        co_return;
    }
    // An empty encoding would be a file without a report.
    if (!destination->isLocalFile() || data.isEmpty() || data.size() > largestProblemReportBytes) {
        // Set directly and not through setFailure(), so that the result and the lowered flag are
        // published together below. A report of exactly the largest size is still written.
        m_failure = Failure::preparation;
    } else if (m_write(data, *destination)) {
        m_preparedFile = *destination;
    } else {
        m_failure = Failure::preparation;
    }
    m_isPreparing = false;
    publishChanges();
}

// The link is checked before the opener is called, and a successful opening clears an earlier
// failure of either kind.
void DesktopDiagnosticTelegramHandoff::openSupportChat()
{
    if (!m_preparedFile)
        return;
    const QUrl chat = supportChatURL();
    const bool opened = isOpenableLink(chat) && m_openURL(chat);
    setFailure(opened ? std::nullopt : std::optional(Failure::opening));
}

// Unlike the chat, this page needs no prepared file.
void DesktopDiagnosticTelegramHandoff::openTelegramSupportSettings()
{
    const std::optional<QUrl> page = url(TavlinWebsiteHandoff::telegramSupport);
    const bool opened = page && isOpenableLink(*page) && m_openURL(*page);
    setFailure(opened ? std::nullopt : std::optional(Failure::opening));
}

// Interrupting a running preparation leaves the preparation failure showing; otherwise the failure
// is cleared. Only the remembered location is dropped, and the file on disk stays.
void DesktopDiagnosticTelegramHandoff::reset()
{
    const bool wasPreparing = m_isPreparing;
    m_generation = QUuid::createUuid();
    m_preparedFile.reset();
    m_failure = wasPreparing ? std::optional(Failure::preparation) : std::nullopt;
    m_isPreparing = false;
    publishChanges();
}

void DesktopDiagnosticTelegramHandoff::revealPreparedFile()
{
    if (m_preparedFile)
        m_reveal(*m_preparedFile);
}

// The result is passed on as it is, so an empty optional reaches prepare() as a cancelled choice.
QCoro::Task<std::optional<QUrl>>
DesktopDiagnosticTelegramHandoff::chooseWithSavePanel(std::function<void(QFileDialog *)> opened)
{
    SaveFileDialogOptions options{proposedFileName.toString(), QStringLiteral("json"), true,
                                  FileDialogPurpose::opening,  std::nullopt,           {}};
    auto choosing = chooseSaveFile(std::move(options), std::move(opened));
    const std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

// Only the folder is resolved: if /link points to /data, then /link/report.json is written as
// /data/report.json. A folder that doesn't exist resolves to an empty path and gives false.
bool DesktopDiagnosticTelegramHandoff::writeReportFile(const QByteArray &bytes, const QUrl &destination)
{
    if (!destination.isLocalFile())
        return false;
    const QFileInfo chosen(destination.toLocalFile());
    // The folder the user chose may be reached through links; the file itself never is.
    const QString folder = QFileInfo(chosen.absolutePath()).canonicalFilePath();
    const QString name = chosen.fileName();
    // The dot names would refer to a folder instead of a file inside it.
    if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u"..")
        return false;
    PrivateFileRules rules = PrivateFileRules::general();
    rules.temporaryPrefix = QStringLiteral(".tavlin-diagnostics-");
    return writePrivateFileAtomically(bytes, QDir(folder).filePath(name), folder, rules).has_value();
}

// Opens the containing folder, not the report: /data/report.json opens /data.
void DesktopDiagnosticTelegramHandoff::revealInFileBrowser(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

// Two failed openings in a row publish once, as the second changes nothing.
void DesktopDiagnosticTelegramHandoff::setFailure(std::optional<Failure> failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    publishChanges();
}

void DesktopDiagnosticTelegramHandoff::setPreparing(bool preparing)
{
    if (preparing == m_isPreparing)
        return;
    m_isPreparing = preparing;
    publishChanges();
}

// Replacing one prepared file with another at a different location signals preparedFile but not
// hasPreparedFile, which stays true.
void DesktopDiagnosticTelegramHandoff::publishChanges()
{
    if (m_published.preparedFile.update(preparedFileURL()))
        Q_EMIT preparedFileChanged();
    if (m_published.hasPreparedFile.update(hasPreparedFile()))
        Q_EMIT hasPreparedFileChanged();
    if (m_published.isPreparing.update(isPreparing()))
        Q_EMIT isPreparingChanged();
    if (m_published.failureKind.update(failureKind()))
        Q_EMIT failureKindChanged();
    Q_EMIT changed();
}

} // namespace tavlin
