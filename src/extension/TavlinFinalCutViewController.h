#pragma once

#include "extension/FinalCutExchange.h"
#include "extension/FinalCutPanelOperations.h"
#include "extension/FinalCutPanelTexts.h"
#include "extension/WorkflowExtensionHost.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin::fcp {

class FinalCutDropView;

// The extension's panel: it connects to the main application's exchange folder, sends a project
// dropped on it, lists the timelines the main application returns and prepares one for dragging
// back into the editor. It speaks the main application's language when that is published and
// otherwise the user's. All of its state lives on the main thread; the file work of listing,
// preparing and sending runs off it, one operation at a time, and a result that arrives after the
// panel was hidden is dropped.
class TavlinFinalCutViewController : public QObject, public WorkflowExtensionViewController
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro NOTIFY textsChanged)
    Q_PROPERTY(QString reconnectTitle READ reconnectTitle NOTIFY textsChanged)
    Q_PROPERTY(QString dropCaption READ dropCaption NOTIFY textsChanged)
    Q_PROPERTY(QString returnHeading READ returnHeading NOTIFY textsChanged)
    Q_PROPERTY(QString refreshTitle READ refreshTitle NOTIFY textsChanged)
    Q_PROPERTY(QString prepareTitle READ prepareTitle NOTIFY textsChanged)
    Q_PROPERTY(QString returnCaption READ returnCaption NOTIFY textsChanged)
    Q_PROPERTY(QString note READ note NOTIFY textsChanged)
    Q_PROPERTY(QString status READ status NOTIFY textsChanged)
    Q_PROPERTY(QStringList jobTitles READ jobTitles NOTIFY menuChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY menuChanged)
    Q_PROPERTY(bool reconnectEnabled READ reconnectEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool jobsMenuEnabled READ jobsMenuEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool prepareEnabled READ prepareEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool acceptsDrop READ acceptsDrop NOTIFY controlsChanged)
    Q_PROPERTY(bool returnEnabled READ returnEnabled NOTIFY controlsChanged)
    Q_PROPERTY(QByteArray returnPayload READ returnPayload NOTIFY returnPayloadChanged)

public:
    // The runtime class name under which the editor asks for the panel.
    static constexpr QStringView runtimeClassName = u"TavlinFinalCutViewController";

    using ContainerProvider = std::function<std::optional<QUrl>()>;

    // `preferredLanguages` in the user's order decide the first language: Russian when the first
    // begins with "ru".
    explicit TavlinFinalCutViewController(QStringList preferredLanguages = systemPreferredLanguages(),
                                          QObject *parent = nullptr);
    ~TavlinFinalCutViewController() override;

    static QStringList systemPreferredLanguages();

    // Where the container comes from (by default the shared application-group container), the
    // exchange work, and the pause between polling ticks. Set before the panel is shown.
    void setContainerProvider(ContainerProvider provider) { m_containerProvider = std::move(provider); }
    void setOperations(FinalCutPanelOperations operations) { m_operations = std::move(operations); }
    void setPollingInterval(std::chrono::milliseconds interval) { m_pollingInterval = interval; }

    QQuickItem *loadView(QQmlEngine &engine) override;
    // Hands what is dropped on the target to receiveDroppedProject while this panel exists.
    void connectDropTarget(FinalCutDropView &target);
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // Registers the pair and returns its text in the current language.
    QString localizedCopy(QStringView english, QStringView russian);
    QString localizedCopy(const FinalCutTextPair &pair) { return localizedCopy(pair.english, pair.russian); }
    // A shown text in the current language; a text never registered comes back unchanged.
    QString translated(const QString &text) const;
    // Follows the language the main application publishes; keeps the current one without it.
    void applyPresentationLocale();

    Q_INVOKABLE void connectAutomatically();
    Q_INVOKABLE void refreshNow() { refresh(false); }
    void refresh(bool silently);
    // The user chose another returned timeline in the menu.
    Q_INVOKABLE void selectJob(int index);
    Q_INVOKABLE void prepareReturn();
    // Takes the bytes of a dropped project and starts sending them; false when the panel is not
    // connected or busy with something the user asked for. A drop during a listing the polling
    // started unseen is taken and sent as soon as that listing ends.
    bool receiveDroppedProject(const QByteArray &payload);

    bool isRussian() const { return m_ru; }
    bool isBusy() const { return m_busy; }
    bool isConnected() const { return m_exchange.has_value(); }
    bool isPolling() const { return m_polling.has_value(); }
    const QList<FinalCutJob> &jobs() const { return m_jobs; }

    QString title() const { return FinalCutPanelTexts::title.toString(); }
    QString intro() const { return m_intro; }
    QString reconnectTitle() const { return m_reconnectTitle; }
    QString dropCaption() const { return m_dropCaption; }
    QString returnHeading() const { return m_returnHeading; }
    QString refreshTitle() const { return m_refreshTitle; }
    QString prepareTitle() const { return m_prepareTitle; }
    QString returnCaption() const { return m_returnCaption; }
    QString note() const { return m_note; }
    QString status() const { return m_status; }
    QStringList jobTitles() const { return m_jobTitles; }
    int selectedIndex() const { return m_selectedIndex; }
    bool reconnectEnabled() const { return m_reconnectEnabled; }
    bool refreshEnabled() const { return m_refreshEnabled; }
    bool jobsMenuEnabled() const { return m_jobsMenuEnabled; }
    bool prepareEnabled() const { return m_prepareEnabled; }
    bool acceptsDrop() const { return m_acceptsDrop; }
    bool returnEnabled() const { return m_returnEnabled; }
    QByteArray returnPayload() const { return m_returnPayload; }

Q_SIGNALS:
    void textsChanged();
    void menuChanged();
    void controlsChanged();
    void returnPayloadChanged();

private:
    template<class Result, class Work, class Apply> void runInBackground(Work work, Apply apply);
    void startListing(bool silently);
    // A step the user asked for while a silent listing runs waits for it instead of being refused.
    bool canWaitForListing() const { return m_silentListing && !m_afterListing; }
    void startOrWait(std::function<void()> operation);
    void applyListing(const FinalCutResult<QList<FinalCutJob>> &result, bool silently);
    void rebuildMenu(const QList<FinalCutJob> &listed);
    void dropJobs();
    void showFailure(const FinalCutExchangeFailure &failure, FinalCutExchangeError otherwise);
    void setStatus(const FinalCutTextPair &pair);
    void clearPreparedReturn();
    void updateControls();
    void startPolling();
    void stopPolling();

    bool m_ru = false;
    QHash<QString, QString> m_translatedCopies;
    std::optional<FinalCutExchange> m_exchange;
    std::optional<QUrl> m_presentationContainer;
    ContainerProvider m_containerProvider;
    FinalCutPanelOperations m_operations;
    std::optional<std::stop_source> m_polling;
    std::chrono::milliseconds m_pollingInterval{3000};
    QUuid m_operationEpoch = QUuid::createUuid();
    QList<FinalCutJob> m_jobs;
    // The menu still shows the jobs of an earlier connection or listing.
    bool m_menuOutdated = false;
    bool m_busy = false;
    // The operation in flight is a listing the polling started, which the user never sees.
    bool m_silentListing = false;
    // What the user asked for during that listing, started once it ends.
    std::function<void()> m_afterListing;

    QString m_intro;
    QString m_reconnectTitle;
    QString m_dropCaption;
    QString m_returnHeading;
    QString m_refreshTitle;
    QString m_prepareTitle;
    QString m_returnCaption;
    QString m_note;
    QString m_status;
    QStringList m_jobTitles;
    int m_selectedIndex = -1;
    bool m_reconnectEnabled = false;
    bool m_refreshEnabled = false;
    bool m_jobsMenuEnabled = false;
    bool m_prepareEnabled = false;
    bool m_acceptsDrop = false;
    bool m_returnEnabled = false;
    QByteArray m_returnPayload;
};

} // namespace tavlin::fcp
