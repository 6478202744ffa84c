/*
 * Holds the update state that views read and the driver changes. Readers use the const getters and
 * text methods and read them again on changed(); the driver reports through the overrides, which
 * may refuse a check or hold a relaunch. The pending handler, the armed flag and the blocker set
 * are shared by both sides, which is why quitting, checking and resuming all depend on the same
 * fields.
 */
#pragma once

#include "app/updates/TavlinUpdateBlocker.h"
#include "app/updates/TavlinUpdateDriver.h"
#include "app/updates/TavlinUpdateSafety.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/settings/TavlinUpdateCatalog.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// The one updater of the application: starts the update framework, publishes its state and the
// active update blockers, allows or refuses each check, postpones the relaunch that ends an
// installation while the user's work forbids it and resumes it when the work is done.
// Main thread only; changed() follows every published change.
class TavlinUpdaterModel : public QObject, public TavlinUpdateDriverDelegate
{
    Q_OBJECT

public:
    // Only available() fills version. Equality compares both fields, so available 2.4.1 and
    // available 2.5.0 are different states.
    struct State
    {
        enum class Kind { available, unavailable, ready, checking, noUpdate, failed };
        Kind kind = Kind::unavailable;
        QString version; // available

        static State available(QString version) { return {Kind::available, std::move(version)}; }
        bool operator==(const State &) const = default;
    };

    using DriverFactory = std::function<std::unique_ptr<TavlinUpdateDriver>()>;

    // Without a registry a new empty one is made.
    TavlinUpdaterModel(bool enabled, TavlinUpdateSafety *safety, std::optional<QString> processLanguage,
                       DriverFactory makeDriver, QObject *parent = nullptr);
    ~TavlinUpdaterModel() override;

    const State &state() const { return m_state; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool isWaitingForRelaunch() const { return m_isWaitingForRelaunch; }
    const TavlinUpdateBlockers &blockers() const { return m_blockers; }
    // Needs a live registry: m_safety turns null when a registry that was passed in is destroyed.
    TavlinUpdateSafety &safety() const { return *m_safety; }
    TavlinPresentationLocale locale() const { return m_locale; }
    // Emits nothing. The stored locale words the refusal in mayPerformUpdateCheck(); the text
    // methods take theirs as an argument.
    void setLocale(TavlinPresentationLocale locale) { m_locale = locale; }
    bool enabled() const { return m_enabled; }
    const std::optional<QString> &processLanguage() const { return m_processLanguage; }
    bool updateInstallationArmed() const { return m_updateInstallationArmed; }
    bool hasPendingInstall() const { return bool(m_pendingInstall); }
    TavlinUpdateDriver *driver() const { return m_driver.get(); }

    // The scenario composer whose unused settings the draft controls discard. Composer needs
    // state(), draft(), updateDraftBaseline(), discardUpdateDraft() and a changed() signal.
    template<class Composer> void setComposer(Composer *composer)
    {
        // Kept as a plain QObject, while the two lambdas remember the concrete type. The casts
        // need Composer to derive from QObject.
        m_composer = composer;
        m_composerHasPendingDraft = [](const QObject &o) {
            const auto &c = static_cast<const Composer &>(o);
            const auto kind = c.state().kind;
            using Kind = decltype(kind);
            const auto &baseline = c.updateDraftBaseline();
            // Pending means that a baseline exists, the draft differs from it and no run is under
            // way. Without a baseline, or while generating, the answer is false whatever the draft
            // holds.
            return baseline && !(c.draft() == *baseline) && kind != Kind::generating &&
                   kind != Kind::previewing;
        };
        m_composerDiscardDraft = [](QObject &o) { static_cast<Composer &>(o).discardUpdateDraft(); };
        if (composer)
            connect(composer, &Composer::changed, this, &TavlinUpdaterModel::changed, Qt::UniqueConnection);
        // Sent for a null composer too, because hasPendingGeneratorDraft() may have just turned
        // false.
        Q_EMIT changed();
    }

    void start();
    void checkForUpdates();
    void refresh() override;
    void resumeInstallation();
    bool shouldTerminate();

    QString blockerMessage(TavlinPresentationLocale locale) const;
    QString statusText(TavlinPresentationLocale locale) const;
    std::optional<QString> languageRelaunchNotice(TavlinPresentationLocale locale) const;
    bool hasPendingGeneratorDraft() const;
    void discardGeneratorDraft();
    TavlinUpdateStatusFacts statusFacts() const;

    // The driver's reports.
    std::expected<void, TavlinUpdateCheckRefusal> mayPerformUpdateCheck() override;
    void didFindUpdate(const QString &version) override;
    void didNotFindUpdate() override;
    void didFinishUpdateCycle(std::optional<UpdateCycleError> error) override;
    void cancelPendingInstall() override;
    bool shouldPostponeRelaunch(std::function<void()> installHandler) override;
    // Changes no published state; its effect is that shouldTerminate() now consults the blockers.
    void armUpdateInstallation() override { m_updateInstallationArmed = true; }

Q_SIGNALS:
    // Carries no detail and can fire several times in one step: cancelPendingInstall() emits once
    // for the wait and once for the state, before refresh() adds its own.
    void changed();

private:
    TavlinUpdateBlockers evaluateBlockers();
    void publishState(State state);
    void publishWaitingForRelaunch(bool waiting);
    void publishCanCheckForUpdates(bool can);

    State m_state;
    bool m_canCheckForUpdates = false;
    bool m_isWaitingForRelaunch = false;
    TavlinUpdateBlockers m_blockers;
    QPointer<TavlinUpdateSafety> m_safety;
    TavlinPresentationLocale m_locale = TavlinPresentationLocale::en;
    bool m_enabled = false;
    std::optional<QString> m_processLanguage;
    DriverFactory m_makeDriver;
    std::unique_ptr<TavlinUpdateDriver> m_driver;
    // Non-empty only while a relaunch is postponed. Declared after m_driver, it is destroyed
    // first, so whatever the handler captured is released while the driver still exists.
    std::function<void()> m_pendingInstall;
    // Raised when an installation is about to proceed, and lowered only by a failed cycle or a
    // cancellation.
    bool m_updateInstallationArmed = false;
    // With m_cancelled, marks the cycle's ending as ordinary. Both are reset when a check starts.
    bool m_foundNoUpdate = false;
    bool m_cancelled = false;
    // Borrowed; it turns null when the composer is destroyed, and then no draft counts as pending.
    QPointer<QObject> m_composer;
    std::function<bool(const QObject &)> m_composerHasPendingDraft;
    std::function<void(QObject &)> m_composerDiscardDraft;
};

} // namespace tavlin
