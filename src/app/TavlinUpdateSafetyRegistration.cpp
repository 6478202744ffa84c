/*
 * Connects the updater with the work that can hold back an update. Each model-side owner is
 * registered with a predicate that reads its current state, so no owner has to report when its
 * work begins or ends. The root view gets a small set of callbacks instead, through which it
 * registers its own owners by blocker name and passes on the locale.
 */
#include "app/TavlinUpdateSafetyRegistration.h"

#include "app/updates/TavlinUpdateSafety.h"
#include "app/updates/TavlinUpdateSafetyViewEnvironment.h"
#include "app/updates/TavlinUpdaterModel.h"
#include "content/AudioExportController.h"
#include "content/AudioShortGenerationStore.h"
#include "content/ScenarioComposer.h"
#include "model/AppModel.h"

#include <QPointer>

namespace tavlin {

void registerApplicationUpdateBlockers(TavlinUpdaterModel &updater, AppModel &model)
{
    TavlinUpdateSafety &safety = updater.safety();
    safety.registerOwner<AppModel>(&model, TavlinUpdateBlocker::operation,
                                   [](const AppModel &m) { return m.hasUpdateBlockingWork(); });
    safety.registerOwner<AudioExportController>(
        &model.audioExport(), TavlinUpdateBlocker::operation, [](const AudioExportController &exports) {
            // Only loading and delivering hold back an update; an export in any other state does
            // not.
            const auto kind = exports.operationState().kind;
            return kind == AudioExportOperationState::Kind::loading ||
                   kind == AudioExportOperationState::Kind::delivering;
        });
    // The model may have no such store, and then nothing is registered for it.
    if (AudioShortGenerationStore *shorts = model.audioShortGeneration())
        safety.registerOwner<AudioShortGenerationStore>(
            shorts, TavlinUpdateBlocker::operation,
            [](const AudioShortGenerationStore &store) { return store.isGenerating(); });
    ScenarioComposer &composer = model.scenarioComposer();
    updater.setComposer(&composer);
    safety.registerOwner<ScenarioComposer>(&composer, TavlinUpdateBlocker::operation,
                                           [](const ScenarioComposer &c) {
                                               const auto kind = c.state().kind;
                                               return kind == ScenarioComposerState::Kind::generating ||
                                                      kind == ScenarioComposerState::Kind::previewing;
                                           });
    // The composer's second entry, under another blocker, covers edits rather than running work.
    // Without a baseline nothing blocks; with baseline A, draft A does not block, draft B does,
    // and changing B back to A releases it.
    safety.registerOwner<ScenarioComposer>(&composer, TavlinUpdateBlocker::generatorDraft,
                                           [](const ScenarioComposer &c) {
                                               const auto &baseline = c.updateDraftBaseline();
                                               return baseline && !(*baseline == c.draft());
                                           });
}

ContentViewUpdater contentViewUpdater(TavlinUpdaterModel &updater,
                                      TavlinUpdateSafetyViewEnvironment *environment)
{
    // The root view can keep these callbacks longer than the updater lives, so they hold a
    // QPointer and do nothing once it is null.
    const QPointer<TavlinUpdaterModel> model(&updater);
    ContentViewUpdater face;
    face.setLocale = [model](TavlinPresentationLocale locale) {
        if (model)
            model->setLocale(locale);
    };
    face.registerBlocker = [model](QObject *owner, QString blocker, std::function<bool()> blocks) {
        // The view names its blocker as a string; a name that matches no known kind registers
        // nothing and reports no error, so a new name must be known to this conversion too.
        const std::optional<TavlinUpdateBlocker> kind = updateBlockerFromRawValue(blocker);
        if (model && kind)
            model->safety().registerObject(owner, *kind, std::move(blocks));
    };
    face.safety = environment;
    return face;
}

} // namespace tavlin
