#pragma once

#include "content/DesktopProblemReportManifest.h"
#include "core/PublishedValue.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

class QFileDialog;

namespace tavlin {

// The file channel of a problem report: saves the encoded report where the user chooses, then
// opens the support chat so the user can attach the file there. Lives as long as the report
// sheet; main thread only.
class DesktopDiagnosticTelegramHandoff : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl preparedFile READ preparedFileURL NOTIFY preparedFileChanged)
    Q_PROPERTY(bool hasPreparedFile READ hasPreparedFile NOTIFY hasPreparedFileChanged)
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged)
    Q_PROPERTY(QString failureKind READ failureKind NOTIFY failureKindChanged)

public:
    enum class Failure { preparation, opening };
    Q_ENUM(Failure)

    using ChooseDestination = std::function<QCoro::Task<std::optional<QUrl>>()>;
    using Write = std::function<bool(const QByteArray &bytes, const QUrl &destination)>;
    using OpenURL = std::function<bool(const QUrl &)>;
    using Reveal = std::function<void(const QUrl &)>;

    // An empty operation takes its live default: the save panel, writeReportFile, the
    // desktop's URL handler and revealInFileBrowser.
    explicit DesktopDiagnosticTelegramHandoff(ChooseDestination chooseDestination = {}, Write write = {},
                                              OpenURL openURL = {}, Reveal reveal = {},
                                              QObject *parent = nullptr);

    const std::optional<QUrl> &preparedFile() const { return m_preparedFile; }
    QUrl preparedFileURL() const { return m_preparedFile.value_or(QUrl()); }
    bool hasPreparedFile() const { return m_preparedFile.has_value(); }
    bool isPreparing() const { return m_isPreparing; }
    const std::optional<Failure> &failure() const { return m_failure; }
    // "preparation", "opening", or empty without a failure.
    QString failureKind() const;
    const QUuid &generation() const { return m_generation; }

    // Encodes the report, asks where to save it and writes it there. Ignored while a preparation
    // runs; a reset or a stop while the panel is open drops the result.
    QCoro::Task<void> prepare(DesktopProblemReportManifest manifest, std::stop_token stop = {});
    // Opens the support chat once a file is prepared.
    Q_INVOKABLE void openSupportChat();
    // Opens the website's page for linking an account to the support bot.
    Q_INVOKABLE void openTelegramSupportSettings();
    // Forgets the prepared file and abandons a running preparation.
    Q_INVOKABLE void reset();
    // Shows the prepared file in the file browser; nothing without one.
    Q_INVOKABLE void revealPreparedFile();

    // The save panel: JSON files only, proposing "tavlin-diagnostics.json", folders may be
    // created. `opened` sees the panel once it is shown.
    static QCoro::Task<std::optional<QUrl>>
    chooseWithSavePanel(std::function<void(QFileDialog *)> opened = {});
    // Replaces the local file atomically with an owner-only file; refuses a destination that is
    // a symbolic link, a folder or somebody else's file.
    static bool writeReportFile(const QByteArray &bytes, const QUrl &destination);
    // Opens the folder that holds the file in the file browser.
    static void revealInFileBrowser(const QUrl &file);

    static constexpr QStringView proposedFileName = u"tavlin-diagnostics.json";

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QUrl> preparedFile;
        PublishedValue<bool> hasPreparedFile;
        PublishedValue<bool> isPreparing;
        PublishedValue<QString> failureKind;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void preparedFileChanged();
    void hasPreparedFileChanged();
    void isPreparingChanged();
    void failureKindChanged();

private:
    void setFailure(std::optional<Failure> failure);
    void setPreparing(bool preparing);

    ChooseDestination m_chooseDestination;
    Write m_write;
    OpenURL m_openURL;
    Reveal m_reveal;
    std::optional<QUrl> m_preparedFile;
    bool m_isPreparing = false;
    std::optional<Failure> m_failure;
    QUuid m_generation = QUuid::createUuid();
};

} // namespace tavlin
