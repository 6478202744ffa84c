/*
 * Checks that the objects able to hold an application update back are entered in
 * TavlinUpdateSafety, each under a pair of object and blocker kind. Two routes are driven:
 * registerApplicationUpdateBlockers for the application model and the parts it exposes, and
 * ContentView for the owners handed to the root view. Each route runs twice, because a repeated
 * registration must add no entry. The tests read the registry back through entries(),
 * currentBlockers() and revision(); the revision moves with changes, so it also shows what a bare
 * entry count would hide.
 */
#include "app/TavlinUpdateSafetyRegistration.h"
#include "../model/FakeSessionServices.h"
#include "app/updates/TavlinUpdateSafety.h"
#include "app/updates/TavlinUpdaterModel.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "content/AudioExportController.h"
#include "content/AudioShortGenerationStore.h"
#include "content/ScenarioComposer.h"
#include "platform/UserDefaults.h"
#include "session/VolatileTokenStore.h"
#include "support/FakeAudioShortGenerationAPI.h"
#include "support/OpenTimelinePanels.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QTemporaryDir>
#include <QTest>

namespace tavlin_update_safety_registration_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Key = TavlinUpdateSafety::Key;

// Declares no signal of its own and has no Q_OBJECT, so it offers a registry nothing beyond the
// signals that QObject itself carries.
class Noticeless : public QObject
{
};

} // namespace

class TavlinUpdateSafetyRegistrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFirstTaskRegistersTheApplicationsOwnersOnceEach()
    {
        // Audio shorts are optional: without their API the model must register no entry for them,
        // and the rest must still be registered.
        for (const bool withShorts : {false, true}) {
            auto dependencies =
                modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<VolatileTokenStore>());
            if (withShorts)
                dependencies.audioShortGenerationAPI = std::make_shared<FakeAudioShortGenerationAPI>();
            AppModel model(std::move(dependencies));
            // Locals are destroyed in reverse order: the updater goes first, then the registry it
            // points to, then the model whose objects the registry names.
            TavlinUpdateSafety safety;
            TavlinUpdaterModel updater(false, &safety, std::nullopt, {});

            registerApplicationUpdateBlockers(updater, model);
            const ScenarioComposer *composer = &model.scenarioComposer();
            const auto &entries = safety.entries();
            QVERIFY(entries.contains(Key{&model, TavlinUpdateBlocker::operation}));
            QVERIFY(entries.contains(Key{&model.audioExport(), TavlinUpdateBlocker::operation}));
            // The composer holds an update back for its running work and for an unused draft.
            QVERIFY(entries.contains(Key{composer, TavlinUpdateBlocker::operation}));
            QVERIFY(entries.contains(Key{composer, TavlinUpdateBlocker::generatorDraft}));
            QCOMPARE(entries.contains(Key{model.audioShortGeneration(), TavlinUpdateBlocker::operation}),
                     withShorts);
            // The model, the audio export and the composer under its two blockers make four; audio
            // shorts add the fifth.
            const std::size_t expected = withShorts ? 5 : 4;
            QCOMPARE(entries.size(), expected);
            // A new registry starts at revision zero and each new entry moves it by one, so four
            // entries leave it at 4.
            QCOMPARE(safety.revision(), quint64(expected));
            // Being registered is not the same as blocking: every owner is idle here, so no
            // blocker is current.
            QVERIFY(safety.currentBlockers().empty());

            // The second call meets the same objects and blockers. The unchanged revision shows
            // that the entries were not dropped and added anew, which the size alone could not
            // tell.
            registerApplicationUpdateBlockers(updater, model);
            QCOMPARE(entries.size(), expected);
            QCOMPARE(safety.revision(), quint64(expected));
        }
    }

    void theRootViewRegistersItsOwnersWhenItAppears()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults, TavlinTheme::light};
        SessionAreaPresenter area{settings, SessionActions{}};
        DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{},
                                               DesktopSettingsRuntimeOperations{}};
        TimelineImportOwner importOwner{true, std::make_unique<test::OpenTimelinePanels>()};
        QTemporaryDir storage;
        LocalConnectorWorkspace connectors{storage.path()};
        // The first owner is left null. The desktop settings are passed as well, yet the three
        // entries expected below belong to the import owner, the connectors and the view's own
        // workspace presentation.
        ContentView view{area, ContentViewActions{}, TavlinWebsiteRoute::home(),
                         ContentViewOwners{nullptr, &desktopSettings, &importOwner, &connectors}};
        TavlinUpdateSafety safety;
        TavlinUpdaterModel updater(false, &safety, std::nullopt, {});
        // The updater and the settings start with different locales, so the Russian found after
        // appear() can only have come from the settings.
        updater.setLocale(TavlinPresentationLocale::en);
        settings.setLocale(TavlinPresentationLocale::ru);

        view.setUpdater(contentViewUpdater(updater, nullptr));
        view.appear();
        QCOMPARE(updater.locale(), TavlinPresentationLocale::ru);
        const auto &entries = safety.entries();
        QVERIFY(entries.contains(Key{&importOwner, TavlinUpdateBlocker::operation}));
        QVERIFY(entries.contains(Key{&connectors, TavlinUpdateBlocker::operation}));
        QVERIFY(entries.contains(Key{view.workspacePresentation(), TavlinUpdateBlocker::operation}));
        QCOMPARE(entries.size(), std::size_t(3));
        // Leaving and coming back runs the appearance again with the same owners, which must not
        // double their entries.
        view.disappear();
        view.appear();
        QCOMPARE(entries.size(), std::size_t(3));

        // An open timeline picker holds an update back, and its change reaches the updater a turn later.
        QVERIFY(safety.currentBlockers().empty());
        const quint64 revision = safety.revision();
        importOwner.presentPicker(TimelineImporterIntent::timeline(), true);
        // No event has been processed since the picker opened, so the revision is still the old
        // one; QTRY_VERIFY below then runs the event loop until the change arrives.
        QCOMPARE(safety.revision(), revision);
        QTRY_VERIFY(safety.revision() > revision);
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::operation});
        view.disappear();
    }

    void anObjectWithoutAChangeSignalIsNotRegistered()
    {
        TavlinUpdateSafety safety;
        Noticeless owner;
        // The predicate returns true, so an accepted registration would show up as an entry.
        // Refusal leaves the revision at zero too.
        safety.registerObject(&owner, TavlinUpdateBlocker::operation, [] { return true; });
        QVERIFY(safety.entries().empty());
        QCOMPARE(safety.revision(), quint64(0));
    }
};

TAVLIN_TEST(TavlinUpdateSafetyRegistrationTest)

} // namespace tavlin_update_safety_registration_test

#include "TavlinUpdateSafetyRegistrationTest.moc"
