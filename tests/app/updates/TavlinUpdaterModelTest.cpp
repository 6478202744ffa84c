/*
 * Drives the updater model through its whole life with a fake driver: start, check, outcome,
 * blocked work, postponed relaunch and guarded quit. Fixture joins the model to an owner and a
 * fake composer, whose fields decide which blockers apply. Framework events enter through the
 * driver's delegate or straight through the model, since the model implements that delegate. Some
 * queries ask the registry on the spot while others use what the last refresh found, so the tests
 * choose deliberately between changing a field, emitting changed() and calling refresh(). The last
 * test covers the adapter between a framework and the model.
 */
#include "app/updates/TavlinUpdaterModel.h"
#include "app/updates/TavlinUpdateApplicationDelegate.h"
#include "app/updates/TavlinUpdateFrameworkDriver.h"
#include "content/ScenarioComposer.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace tavlin_updater_model_test {

using namespace tavlin;

namespace {

class FakeDriver : public TavlinUpdateDriver
{
public:
    // Kept outside the driver, so that a test can count creations even if the model makes no
    // driver, and can change the driver's answers while it runs.
    struct Log
    {
        int created = 0;
        int started = 0;
        int checks = 0;
        bool canCheck = true;
        bool startFails = false;
    };
    explicit FakeDriver(Log &log) : log(log) { ++log.created; }

    // Stored so that tests can send framework events along the same path as a real driver.
    void setDelegate(TavlinUpdateDriverDelegate *d) override { delegate = d; }
    std::expected<void, UpdateFrameworkStartError> startUpdater() override
    {
        ++log.started;
        // The attempt is counted before it fails, so started also covers unsuccessful starts.
        if (log.startFails)
            return std::unexpected(UpdateFrameworkStartError{QStringLiteral("no")});
        return {};
    }
    bool canCheckForUpdates() const override { return log.canCheck; }
    void checkForUpdates() override { ++log.checks; }

    Log &log;
    TavlinUpdateDriverDelegate *delegate = nullptr;
};

struct Draft
{
    int length = 0;
    // Compared by value: the generatorDraft predicate in Fixture relies on it to tell a real edit
    // from a draft that was changed back.
    bool operator==(const Draft &) const = default;
};

// The parts of the scenario composer that the updater reads.
class FakeComposer : public QObject
{
    Q_OBJECT
public:
    const ScenarioComposerState &state() const { return m_state; }
    const Draft &draft() const { return m_draft; }
    const std::optional<Draft> &updateDraftBaseline() const { return m_baseline; }

    void editDraft(int length)
    {
        // Only the first edit records a baseline. With a length of 0, edits to 5 and then 7 keep
        // the baseline at 0, so a discard returns to the state before both.
        if (!m_baseline)
            m_baseline = m_draft;
        m_draft.length = length;
        Q_EMIT changed();
    }
    // Changes the state only; the draft and its baseline survive, so a draft hidden during
    // generation can come back afterwards.
    void setKind(ScenarioComposerState::Kind kind)
    {
        m_state.kind = kind;
        Q_EMIT changed();
    }
    void discardUpdateDraft()
    {
        // Without a baseline there is nothing to restore, and no change is announced.
        if (!m_baseline)
            return;
        // The exchange empties the baseline while handing over its old value, so the next edit
        // records a fresh one. After editDraft(7) from 0, the draft is 0 again.
        m_draft = *std::exchange(m_baseline, std::nullopt);
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    ScenarioComposerState m_state;
    Draft m_draft;
    std::optional<Draft> m_baseline;
};

class Owner : public QObject
{
    Q_OBJECT
public:
    bool busy = false;
    bool editing = false;
Q_SIGNALS:
    void changed();
};

using Kind = TavlinUpdaterModel::State::Kind;

// The log comes first because the driver holds a reference to it and must be gone before it. The
// owner and composer come last, so they are destroyed while the registry still exists.
struct Fixture
{
    FakeDriver::Log log;
    // The factory refers to this object's log, so a Fixture must not be copied or moved once
    // built.
    TavlinUpdaterModel model{true, nullptr, std::nullopt,
                             [this] { return std::make_unique<FakeDriver>(log); }};
    Owner owner;
    FakeComposer composer;

    Fixture()
    {
        // One owner carries two independent blockers, so a test can combine them by setting two
        // flags.
        model.safety().registerOwner<Owner>(&owner, TavlinUpdateBlocker::operation,
                                            [](const Owner &o) { return o.busy; });
        model.safety().registerOwner<Owner>(&owner, TavlinUpdateBlocker::unsavedEdits,
                                            [](const Owner &o) { return o.editing; });
        model.safety().registerOwner<FakeComposer>(
            &composer, TavlinUpdateBlocker::generatorDraft, [](const FakeComposer &c) {
                // A baseline alone does not block. After edits from 0 to 5 and back to 0 the
                // baseline is still set but equal to the draft, and the predicate answers false.
                return c.updateDraftBaseline() && !(c.draft() == *c.updateDraftBaseline());
            });
        // Registering the composer only makes it a blocker; the model also needs it here in order
        // to discard the draft.
        model.setComposer(&composer);
    }
    // Valid only after start() has created a driver, because the pointer is dereferenced
    // unchecked. The cast holds because the fixture's factory makes no other type.
    FakeDriver &driver() const { return static_cast<FakeDriver &>(*model.driver()); }
};

} // namespace

class TavlinUpdaterModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void disabledUpdaterNeverStarts()
    {
        FakeDriver::Log log;
        TavlinUpdaterModel model(false, nullptr, std::nullopt,
                                 [&] { return std::make_unique<FakeDriver>(log); });
        model.start();
        // A check is requested as well, since it must not create the driver by a back door.
        model.checkForUpdates();
        QCOMPARE(log.created, 0);
        QCOMPARE(model.state().kind, Kind::unavailable);
        QVERIFY(!model.canCheckForUpdates());
        QCOMPARE(model.statusText(TavlinPresentationLocale::en),
                 QStringLiteral("Updates are available in the signed release build."));
    }

    void startIsOnceAndReportsAFailedStart()
    {
        Fixture f;
        f.model.start();
        // The second call must neither build another driver nor start the first one again.
        f.model.start();
        QCOMPARE(f.log.created, 1);
        QCOMPARE(f.log.started, 1);
        QCOMPARE(f.model.state().kind, Kind::ready);
        QVERIFY(f.model.canCheckForUpdates());

        // Only startFails is set, so canCheck keeps its default of true. That is why the failed
        // model below still permits a check.
        FakeDriver::Log failing{.startFails = true};
        TavlinUpdaterModel broken(true, nullptr, std::nullopt,
                                  [&] { return std::make_unique<FakeDriver>(failing); });
        broken.start();
        QCOMPARE(broken.state().kind, Kind::failed);
        QVERIFY(broken.canCheckForUpdates()); // follows the framework's answer
    }

    void cycleOutcomes_data()
    {
        QTest::addColumn<QString>("outcome");
        // The state kind travels through the table as an int and is converted back on comparison.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("found") << "found" << int(Kind::available) << "Version 2.4.1 is available."
                               << "Доступна версия 2.4.1.";
        QTest::newRow("none") << "none" << int(Kind::noUpdate) << "No compatible updates were found."
                              << "Совместимых обновлений не найдено.";
        QTest::newRow("failure") << "failure" << int(Kind::failed)
                                 << "The update could not be checked or installed. Try again."
                                 << "Не удалось проверить или установить обновление. Попробуйте ещё раз.";
        QTest::newRow("cancelled") << "cancelled" << int(Kind::ready)
                                   << "Automatic checks once a day. Installation requires your confirmation."
                                   << "Автопроверка раз в сутки. Установка — с вашего подтверждения.";
    }
    void cycleOutcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(int, kind);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Fixture f;
        f.model.start();
        f.model.checkForUpdates();
        QCOMPARE(f.log.checks, 1);
        // The state changes as soon as the check is requested, before the driver has reported
        // anything.
        QCOMPARE(f.model.state().kind, Kind::checking);
        QCOMPARE(f.model.statusText(TavlinPresentationLocale::en),
                 QStringLiteral("Checking for updates\u2026"));
        // The framework asks for permission after the model has already entered checking, so that
        // state must not count as a reason to refuse.
        QVERIFY(f.driver().delegate->mayPerformUpdateCheck().has_value());
        if (outcome == u"found") {
            f.driver().delegate->didFindUpdate(QStringLiteral("2.4.1"));
            // A cycle that ends without an error must keep the available version and not fall back
            // to ready.
            f.driver().delegate->didFinishUpdateCycle(std::nullopt);
        } else if (outcome == u"none") {
            f.driver().delegate->didNotFindUpdate();
            // The framework reports "nothing found" as an error too. It must not overwrite
            // noUpdate with failed.
            f.driver().delegate->didFinishUpdateCycle(
                UpdateCycleError{UpdateCycleError::Kind::noUpdateFound, {}});
        } else if (outcome == u"failure") {
            f.driver().delegate->didFinishUpdateCycle(UpdateCycleError{UpdateCycleError::Kind::failed, {}});
        } else {
            // A cancelled cycle also arrives with an error, but it returns the model to ready
            // instead of failed.
            f.driver().delegate->cancelPendingInstall();
            f.driver().delegate->didFinishUpdateCycle(
                UpdateCycleError{UpdateCycleError::Kind::cancelled, {}});
        }
        QCOMPARE(int(f.model.state().kind), kind);
        QCOMPARE(f.model.statusText(TavlinPresentationLocale::en), english);
        QCOMPARE(f.model.statusText(TavlinPresentationLocale::ru), russian);
    }

    void blockerTextPriority_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QString>("text");
        const QString wait = QStringLiteral("Wait for the import, export or save to finish. The update will "
                                            "continue when your work is complete.");
        // Unsaved edits are named before a running operation, since the user can act on them.
        QTest::newRow("edits and operation")
            << true << true << false << "Save or cancel your open edits before updating.";
        QTest::newRow("draft and operation")
            << true << false << true
            << "Your generator settings have not been used. Generate a story or discard those settings.";
        QTest::newRow("operation") << true << false << false << wait;
        // With no blocker at all, blockerMessage() still returns the waiting text; the status and
        // refusal checks are skipped for this row.
        QTest::newRow("none") << false << false << false << wait;
    }
    void blockerTextPriority()
    {
        QFETCH(bool, busy);
        QFETCH(bool, editing);
        QFETCH(bool, draft);
        QFETCH(QString, text);
        Fixture f;
        f.model.start();
        // Puts an available version in place first, so the rows with a blocker can show that its
        // text takes precedence.
        f.model.didFindUpdate(QStringLiteral("3.0"));
        f.owner.busy = busy;
        f.owner.editing = editing;
        if (draft)
            f.composer.editDraft(5);
        // The owner's flags are set silently and the composer's signal is deferred, so the refresh
        // brings the model up to date now.
        f.model.refresh();
        QCOMPARE(f.model.blockerMessage(TavlinPresentationLocale::en), text);
        if (busy || editing || draft) {
            // The blocker text wins over an available update, and no check may start.
            QCOMPARE(f.model.statusText(TavlinPresentationLocale::en), text);
            QVERIFY(!f.model.canCheckForUpdates());
            const auto refusal = f.model.mayPerformUpdateCheck();
            QVERIFY(!refusal);
            QCOMPARE(refusal.error().code, 1);
            QCOMPARE(QString::fromLatin1(TavlinUpdateCheckRefusal::domain),
                     QStringLiteral("pro.tavlin.Updates"));
            // The refusal carries the same sentence as the status, so the user reads one reason in
            // both places.
            QCOMPARE(refusal.error().localizedDescription, text);
        }
    }

    void registryChangesReachTheModelLater()
    {
        Fixture f;
        f.model.start();
        QVERIFY(f.model.canCheckForUpdates());
        f.owner.busy = true;
        // Sent by hand after the field is set; without it the model would not hear of the change.
        Q_EMIT f.owner.changed();
        QVERIFY(f.model.canCheckForUpdates()); // not inside the announcement
        // Runs the event loop until the registry's deferred revision reaches the model.
        QTRY_VERIFY(!f.model.canCheckForUpdates());
        QCOMPARE(f.model.blockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::operation});
        // The model itself drops the request: the fake driver would still permit a check, and its
        // counter stays at 0.
        f.model.checkForUpdates();
        QCOMPARE(f.log.checks, 0);
    }

    void postponedInstallResumesWhenTheDraftIsDiscarded()
    {
        Fixture f;
        f.model.start();
        f.composer.editDraft(7);
        QVERIFY(f.model.hasPendingGeneratorDraft());
        int installs = 0;
        int replaced = 0;
        // Two handlers are offered in turn. Only the latest may be kept, as running both would
        // install twice.
        QVERIFY(f.model.shouldPostponeRelaunch([&] { ++replaced; }));
        QVERIFY(f.model.shouldPostponeRelaunch([&] { ++installs; }));
        QVERIFY(f.model.isWaitingForRelaunch());
        QVERIFY(!f.model.canCheckForUpdates());
        QCOMPARE(
            f.model.statusText(TavlinPresentationLocale::en),
            QStringLiteral(
                "Your generator settings have not been used. Generate a story or discard those settings."));

        // Busy composers keep their draft controls hidden.
        f.composer.setKind(ScenarioComposerState::Kind::generating);
        // The draft still differs from its baseline; it is the generating state that makes the
        // model report none.
        QVERIFY(!f.model.hasPendingGeneratorDraft());
        // Has no effect while the composer is busy: the draft stays and the install does not run.
        f.model.discardGeneratorDraft();
        QCOMPARE(installs, 0);
        f.composer.setKind(ScenarioComposerState::Kind::idle);

        // Discarding removes the last blocker and runs the stored handler within this call, so
        // installs is 1 without waiting for the event loop.
        f.model.discardGeneratorDraft();
        QCOMPARE(installs, 1);
        QCOMPARE(replaced, 0);
        QVERIFY(!f.model.isWaitingForRelaunch());
        QVERIFY(!f.model.hasPendingInstall());
        // Running the handler leaves the installation armed, since the relaunch is still to come.
        QVERIFY(f.model.updateInstallationArmed());
        QTRY_VERIFY(f.model.canCheckForUpdates()); // the composer's announcement refreshes later
    }

    void noBlockerMeansNoPostponement()
    {
        Fixture f;
        f.model.start();
        // Returning false tells the caller to go on by itself, so the handler must not be kept or
        // run here.
        QVERIFY(!f.model.shouldPostponeRelaunch([] { QFAIL("never stored"); }));
        QVERIFY(f.model.updateInstallationArmed());
        QVERIFY(!f.model.isWaitingForRelaunch());
    }

    void pendingInstallRefusesChecksWithoutBlockers()
    {
        Fixture f;
        f.model.start();
        f.owner.busy = true;
        QVERIFY(f.model.shouldPostponeRelaunch([] {}));
        // The work is done but the handler is still stored, and a new check must not start beside
        // an install that is waiting.
        f.owner.busy = false; // the deferred refresh has not run yet
        const auto refusal = f.model.mayPerformUpdateCheck();
        QVERIFY(!refusal);
        QCOMPARE(
            refusal.error().localizedDescription,
            QStringLiteral("Wait for the import, export or save to finish. The update will continue when "
                           "your work is complete."));
    }

    void failedCycleAbandonsThePostponedInstall()
    {
        Fixture f;
        f.model.start();
        f.owner.busy = true;
        // QFAIL marks the test as failed if the handler runs at any point, including during the
        // refresh at the end.
        QVERIFY(f.model.shouldPostponeRelaunch([] { QFAIL("dropped, never run"); }));
        // A failure ends the update attempt, so both the handler and the armed flag have to go.
        // Otherwise a later quit could still be held back.
        f.model.didFinishUpdateCycle(UpdateCycleError{UpdateCycleError::Kind::failed, {}});
        QCOMPARE(f.model.state().kind, Kind::failed);
        QVERIFY(!f.model.hasPendingInstall());
        QVERIFY(!f.model.updateInstallationArmed());
        f.owner.busy = false;
        // With the blocker gone, this is the moment when a handler left behind would run.
        f.model.refresh();
    }

    void quitGuard_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("quits");
        QTest::newRow("armed with unsaved edits") << true << true << false;
        QTest::newRow("armed, nothing blocks") << true << false << true;
        // Unsaved edits alone do not stop a quit; this guard acts only when an installation is
        // armed.
        QTest::newRow("not armed with unsaved edits") << false << true << true;
    }
    void quitGuard()
    {
        QFETCH(bool, armed);
        QFETCH(bool, editing);
        QFETCH(bool, quits);
        Fixture f;
        f.model.start();
        if (armed)
            f.driver().delegate->armUpdateInstallation();
        f.owner.editing = editing;
        TavlinUpdateApplicationDelegate delegate;
        // Without an updater the application may quit freely, which matters while it is still
        // starting.
        QVERIFY(delegate.applicationShouldTerminate()); // no updater yet
        delegate.setUpdater(&f.model);
        QCOMPARE(delegate.applicationShouldTerminate(), quits);
        // A refused quit also puts the model into its waiting state, so the user is told why the
        // application stayed open.
        QCOMPARE(f.model.isWaitingForRelaunch(), !quits);
        if (!quits)
            QCOMPARE(f.model.statusText(TavlinPresentationLocale::en),
                     QStringLiteral("Save or cancel your open edits before updating."));
    }

    void continueWithoutHandlerStartsACheck()
    {
        Fixture f;
        f.model.start();
        // Armed with no relaunch handler stored, so there is nothing to call later and continuing
        // has to begin a new check.
        f.driver().delegate->armUpdateInstallation();
        f.owner.editing = true;
        QVERIFY(!f.model.shouldTerminate());
        // Asking to continue does not override the open edit; the model stays in its waiting
        // state.
        f.model.resumeInstallation();
        QCOMPARE(f.log.checks, 0); // still blocked
        f.owner.editing = false;
        // The field changed without an announcement or refresh, so the status still shows the
        // blockers found earlier.
        QCOMPARE(f.model.statusText(TavlinPresentationLocale::en),
                 QStringLiteral("Save or cancel your open edits before updating."));
        // Evaluates the blockers afresh, so it goes ahead although the status was out of date, and
        // it ends the waiting.
        f.model.resumeInstallation();
        QCOMPARE(f.log.checks, 1);
        QVERIFY(!f.model.isWaitingForRelaunch());
    }

    void frameworkDriverForwardsAndStandsInForAGoneModel()
    {
        // Keeps the delegate it receives, so the test can see whom the driver installs there.
        class Framework : public UpdateFramework
        {
        public:
            void setDelegate(UpdateFrameworkDelegate *d) override { delegate = d; }
            std::expected<void, UpdateFrameworkStartError> startUpdater() override { return {}; }
            bool canCheckForUpdates() const override { return true; }
            void checkForUpdates() override {}
            UpdateFrameworkDelegate *delegate = nullptr;
        };
        auto owned = std::make_unique<Framework>();
        // Taken before the move, because the driver owns the framework from then on; the raw
        // pointer is valid only as long as the driver lives.
        Framework *framework = owned.get();
        TavlinUpdateFrameworkDriver driver(std::move(owned));
        QCOMPARE(framework->delegate, &driver);
        // No model is attached yet, so the driver answers itself: checks are allowed, and neither
        // a relaunch nor an install on quit is held back.
        QVERIFY(driver.mayPerformUpdateCheck());
        QVERIFY(!driver.shouldPostponeRelaunch([] {}));
        QVERIFY(!driver.willInstallUpdateOnQuit([] {}));

        FakeDriver::Log unused;
        TavlinUpdaterModel model(true, nullptr, std::nullopt,
                                 [&] { return std::make_unique<FakeDriver>(unused); });
        model.start();
        driver.setDelegate(&model);
        // Of the two version texts, "20" and "2.0", the model must receive the second, which is
        // the one shown to the user.
        driver.didFindValidUpdate(UpdateAnnouncement{QStringLiteral("20"), QStringLiteral("2.0"), {}});
        QCOMPARE(model.state(), TavlinUpdaterModel::State::available(QStringLiteral("2.0")));
        driver.willInstallUpdate();
        QVERIFY(model.updateInstallationArmed());

        driver.userDidMakeChoice(UpdateChoice::dismiss, UpdateStage::installing);
        QVERIFY(model.updateInstallationArmed()); // dismissed while installing: nothing changes
        driver.userDidMakeChoice(UpdateChoice::install, UpdateStage::downloaded);
        QVERIFY(model.updateInstallationArmed());
        // Dismissing a downloaded update that is not yet installing withdraws it: the flag is
        // cleared and the state goes from available back to ready.
        driver.userDidMakeChoice(UpdateChoice::dismiss, UpdateStage::downloaded);
        QVERIFY(!model.updateInstallationArmed());
        QCOMPARE(model.state().kind, Kind::ready);
    }
};

TAVLIN_TEST(TavlinUpdaterModelTest)

} // namespace tavlin_updater_model_test

#include "TavlinUpdaterModelTest.moc"
