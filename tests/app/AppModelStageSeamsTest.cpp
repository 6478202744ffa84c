/*
 * Two tests put the materials, transcript and export seams over one application model and look at
 * them through their public calls. The first keeps the model alive, so that a change made on the
 * model has to arrive as a signal and as state, and a call made on a seam has to arrive in the
 * model. The second destroys the model while the seams are still in scope, then goes through
 * queries, plain operations and awaited operations in turn.
 */
#include "app/AppModelExportSeam.h"
#include "app/AppModelMaterialsSeam.h"
#include "app/AppModelTranscriptSeam.h"
#include "model/AppModel.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace app_model_stage_seams_test {

using namespace tavlin;

// The stages' seams over the application model: they publish what the model publishes and read
// what it holds, and once the model is gone they answer empty states and leave every operation
// undone instead of reaching a model that no longer exists.
class AppModelStageSeamsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followTheModel()
    {
        // Declared first, the model is destroyed last, so in this test no seam sees its model go.
        AppModel model{AppModelDependencies{}};
        AppModelMaterialsSeam materials(&model);
        AppModelTranscriptSeam transcript(&model);
        AppModelExportSeam exportSeam(&model);
        QSignalSpy materialsChanged(&materials, &MaterialsSource::changed);
        QSignalSpy transcriptChanged(&transcript, &TranscriptSource::changed);
        QSignalSpy exportChanged(&exportSeam, &ExportSource::changed);

        const QUuid project = QUuid::createUuid();
        model.setSessionState(SessionState::projects({}));
        model.setSelectedProjectID(project);
        // A signal may come in a later turn of the event loop, hence the waiting checks. They ask
        // for at least one signal and not for a number, as two model changes came before.
        QTRY_VERIFY(!materialsChanged.isEmpty());
        QTRY_VERIFY(!transcriptChanged.isEmpty());
        QTRY_VERIFY(!exportChanged.isEmpty());
        QCOMPARE(materials.state().selectedProjectID, std::optional(project));
        QVERIFY(materials.state().sessionShowsProjects);
        QCOMPARE(exportSeam.selectedProjectID(), std::optional(project));
        QCOMPARE(transcript.transcriptState(), model.audioTranscriptState());

        // An operation reaches the model.
        materials.selectAudioUploadLanguage(AudioUploadLanguage::en);
        QCOMPARE(model.selectedAudioUploadLanguage(), std::optional(AudioUploadLanguage::en));
        QCOMPARE(materials.state().selectedAudioUploadLanguage, std::optional(AudioUploadLanguage::en));
    }

    void outliveTheModel()
    {
        // Held by pointer so that it can be destroyed while the seams, plain locals, live on to
        // the end of the test.
        auto model = std::make_unique<AppModel>(AppModelDependencies{});
        model->setSessionState(SessionState::projects({}));
        // The model holds a session and a project before it goes, so the empty answers below
        // cannot be merely what it held.
        model->setSelectedProjectID(QUuid::createUuid());
        AppModelMaterialsSeam materials(model.get());
        AppModelTranscriptSeam transcript(model.get());
        AppModelExportSeam exportSeam(model.get());
        model.reset();

        QCOMPARE(materials.state(), MaterialsStageState{});
        QCOMPARE(transcript.transcriptState(), AudioTranscriptState{});
        QVERIFY(!transcript.approvalRefreshInProgress());
        QVERIFY(!transcript.hasSpeakerIdentityContext());
        QCOMPARE(exportSeam.selectedProjectID(), std::nullopt);
        QCOMPARE(exportSeam.sessionGeneration(), std::uint64_t(0));
        QVERIFY(!exportSeam.exportOperation());
        QCOMPARE(exportSeam.localSequenceStart(), std::nullopt);

        // These calls return nothing to compare: the test asks only that they come back.
        materials.selectAudioUploadLanguage(AudioUploadLanguage::en);
        materials.cancelLocalMixdown();
        materials.attachTimeline(QUrl::fromLocalFile(QStringLiteral("/tmp/a.fcpxml")));
        QVERIFY(!materials.beginTimelineChoice());
        // waitFor turns the event loop until the task ends, so a task left unfinished would hold
        // the test here.
        QCOMPARE(QCoro::waitFor(materials.openPortableXMLArtifact({})), std::nullopt);
        transcript.startLegacyAudioApproval();
        transcript.refreshLegacyAudioApprovalReview();
        const TranscriptEditResult edit = QCoro::waitFor(transcript.editTranscriptText({}));
        QVERIFY(!edit.has_value());
        // An edit without a model ends as cancelled, an error its caller can tell from the other
        // failures.
        QCOMPARE(edit.error(), AudioStoryMutationFailure::cancelled);
        const TranscriptEditResult reassign = QCoro::waitFor(transcript.reassignTranscriptSpeaker({}));
        QVERIFY(!reassign.has_value());
        QCOMPARE(reassign.error(), AudioStoryMutationFailure::cancelled);
        exportSeam.ensureExportStorySelection(true);
        exportSeam.resetNarrativeExport(true);
        QVERIFY(!exportSeam.beginTimelineChoice());
        QVERIFY(!exportSeam.beginMaterialsReconnect());
        const auto rederived = QCoro::waitFor(exportSeam.rederiveTimelineLocators("<fcpxml/>", {}));
        QVERIFY(!rederived.has_value());
    }
};

TAVLIN_TEST(AppModelStageSeamsTest)

} // namespace app_model_stage_seams_test

#include "AppModelStageSeamsTest.moc"
