/*
 * Exercises refreshReconnectedAudioContent up to the point where it has a token. init() arranges a
 * model and an intent that fit each other, and each test then disturbs the intent, the model or
 * the token store. The order of work is what matters: the guards run first, then the token is read
 * once, and the result is checked against the current state before anything is marked unavailable.
 * The scripted store's read count shows how far a call came, and its gate lets a test act in the
 * middle.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_reconnected_content_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Edit = std::function<void(AppModel &, MaterialsReconnectIntent &)>;

} // namespace

// The guards of the content refresh after a reconnect mixdown and its answer to a token failure.
class AppModelReconnectedContentTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    MaterialsReconnectIntent intent_;

    // Passes the model's present mixdown and timeline counters, so a refusal comes from the intent
    // or the materials and not from outdated numbers. waitFor runs the event loop until the task
    // is done, so results can be checked right after the call.
    void refresh(const MaterialsReconnectIntent &intent)
    {
        QCoro::waitFor(model_->refreshReconnectedAudioContent(intent, model_->audioMixdownGeneration(),
                                                              model_->timelineGeneration()));
    }

private Q_SLOTS:
    void init()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        model_ = std::make_unique<AppModel>(modelDependencies(std::make_shared<FakeAPIClient>(), tokens_));
        model_->setSelectedProjectID(projectA);
        // The timeline generation is taken from the new model, because the refresh is later given
        // that same number to compare with.
        intent_ = MaterialsReconnectIntent{
            projectA, fileF, 1, std::nullopt, std::nullopt, std::nullopt, model_->timelineGeneration()};
        // The model holds an equal copy of the intent the tests pass in, so the call belongs to
        // the recorded reconnect.
        Access::gating(*model_).reconnectIntent = intent_;
        ProjectMaterialsState &m = Access::materials(*model_);
        m.cloudHydration = AudioCloudHydrationState::ready(fileF);
        // The upload is still processing the very file whose hydration is ready; both have to name
        // F for the refresh to go ahead.
        m.upload = AudioUploadState::processing(fileF);
        m.processingProjectID = projectA;
        m.processing.kind = AudioProcessingState::Kind::ready;
    }

    // Each row breaks one condition and leaves the others as init() set them, so a row that starts
    // reading the token points at the guard that was lost.
    void aReconnectThatDoesNotFitReadsNoToken_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("no timeline generation")
            << Edit([](AppModel &, MaterialsReconnectIntent &intent) { intent.timelineGeneration.reset(); });
        QTest::newRow("upload not processing the file")
            << Edit([](AppModel &model, MaterialsReconnectIntent &) {
                   Access::materials(model).upload = AudioUploadState::processing(fileG);
               });
        QTest::newRow("another processing project") << Edit([](AppModel &model, MaterialsReconnectIntent &) {
            Access::materials(model).processingProjectID = projectB;
        });
        QTest::newRow("hydration not ready") << Edit([](AppModel &model, MaterialsReconnectIntent &) {
            Access::materials(model).cloudHydration = AudioCloudHydrationState::processing(fileF);
        });
        QTest::newRow("another project selected") << Edit(
            [](AppModel &model, MaterialsReconnectIntent &) { model.setSelectedProjectID(projectB); });
    }
    void aReconnectThatDoesNotFitReadsNoToken()
    {
        QFETCH(Edit, edit);
        // A local copy, so an edit of the intent reaches neither intent_ nor the one recorded in
        // the model.
        MaterialsReconnectIntent intent = intent_;
        edit(*model_, intent);
        // Armed so that a token read would show twice: in the count and as quotes marked
        // unavailable.
        tokens_->readFailure = TokenStoreError::invalidData;
        refresh(intent);
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(model_->audioQuotesState(), AudioQuotesState{});
    }

    // No value and a present but empty string are treated alike; neither counts as a failure of
    // the store.
    void aMissingTokenChangesNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("empty") << std::optional(QString());
    }
    void aMissingTokenChangesNothing()
    {
        QFETCH(std::optional<QString>, token);
        tokens_->token = token;
        refresh(intent_);
        // One read proves that the guards let the call through, so the unchanged state below is
        // the answer to the missing token. The hydration in particular stays ready and does not
        // become failed.
        QCOMPARE(tokens_->reads, 1);
        QCOMPARE(model_->audioQuotesState(), AudioQuotesState{});
        QCOMPARE(model_->audioTranscriptState(), AudioTranscriptState{});
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
    }

    void aTokenFailureMarksTheContentUnavailableOnlyWhileCurrent_data()
    {
        QTest::addColumn<bool>("switchProject");
        QTest::newRow("still current") << false;
        QTest::newRow("another project selected meanwhile") << true;
    }
    void aTokenFailureMarksTheContentUnavailableOnlyWhileCurrent()
    {
        QFETCH(bool, switchProject);
        tokens_->readFailure = TokenStoreError::invalidData;
        // Holds the token read open, which leaves room to change the project after the guards have
        // passed and before the failure arrives.
        tokens_->readGate = std::make_shared<Gate>();
        // A QCoro task runs at once up to its first suspension, so the call is already under way
        // when the next lines execute.
        auto running = model_->refreshReconnectedAudioContent(intent_, model_->audioMixdownGeneration(),
                                                              model_->timelineGeneration());
        // Writes the field itself instead of calling setSelectedProjectID, so none of the setter's
        // other work can account for the result.
        if (switchProject)
            Access::projects(*model_).selectedProjectID = projectB;
        tokens_->readGate->open();
        // Tasks can only be moved, not copied, hence the std::move.
        QCoro::waitFor(std::move(running));
        // The failure now belongs to a project that is no longer selected, so neither the quotes
        // nor the hydration may show it.
        if (switchProject) {
            QCOMPARE(model_->audioQuotesState(), AudioQuotesState{});
            QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
            return;
        }
        // While still current, the failure is reported in three places: quotes, transcript and
        // hydration, the last with the reason connectionUnavailable.
        QCOMPARE(model_->audioQuotesState().kind, AudioQuotesState::Kind::unavailable);
        QCOMPARE(model_->audioTranscriptState().kind, AudioTranscriptState::Kind::unavailable);
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable));
    }
};

TAVLIN_TEST(AppModelReconnectedContentTest)

} // namespace app_model_reconnected_content_test

#include "AppModelReconnectedContentTest.moc"
