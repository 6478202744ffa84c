/*
 * Drives one text edit and then one speaker reassignment through AppModel, whose transcript and
 * story services are the Live classes on the client of a ProcessedProjectStandIn. The model is not
 * left to load itself: the test reads the revision and the transcript on its own and plants both,
 * with the guard, before the first edit. The second edit is built from the segments the first one
 * returned and from the revision after it, so their order is fixed. Results are judged by the
 * returned transcripts, the states the model publishes and a revision read that goes round the
 * model.
 */
#include "api/APIClient.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "model/AppModel.h"

#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "ProcessedProjectStandIn.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_transcript_edit_dev_cloud_test {

using namespace tavlin;

// A text edit and a speaker reassignment sent through the live services to the stand-in, each
// followed by the refresh that republishes the transcript and the revision read back.
class AppModelTranscriptEditDevCloudTest : public QObject
{
    Q_OBJECT

    test::ProcessedProjectStandIn standIn_;

    // Asks the service through an API object of its own, so comparing with it tests what the
    // service holds and not what the model believes. A failed read becomes -1, which the check for
    // a revision of at least 0 stops before it can serve as the base of an edit.
    qint64 currentRevision()
    {
        LiveProjectCurrentMaterialsAPI api(standIn_.client);
        const auto current =
            QCoro::waitFor(api.currentMaterials(standIn_.project, QString::fromLatin1(standIn_.token), {}));
        return current ? current->revision : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() reports by text, and an empty string means success. A failure here makes Qt Test
        // skip the test functions, so they can rely on the client, token, project and file being
        // set.
        const QString failure = standIn_.start(QStringLiteral("Edits"), 'e');
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void editsReachTheServiceAndTheRevisionComesBack()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = QString::fromLatin1(standIn_.token);
        auto dependencies =
            test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(standIn_.client), tokens);
        dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(standIn_.client);
        dependencies.audioTranscriptTextEditAPI =
            std::make_shared<LiveAudioTranscriptTextEditAPI>(standIn_.client);
        dependencies.audioTranscriptSpeakerEditAPI =
            std::make_shared<LiveAudioTranscriptSpeakerEditAPI>(standIn_.client);
        dependencies.projectCurrentMaterialsAPI =
            std::make_shared<LiveProjectCurrentMaterialsAPI>(standIn_.client);
        // The refresh after an edit reads quotes, stories and the summary as well as the
        // transcript, and the checks below expect all of them loaded, so these three have to be
        // live too.
        dependencies.audioQuotesAPI = std::make_shared<LiveAudioQuotesAPI>(standIn_.client);
        dependencies.audioStoriesAPI = std::make_shared<LiveAudioStoriesAPI>(standIn_.client);
        dependencies.audioMaterialSummaryAPI = std::make_shared<LiveAudioMaterialSummaryAPI>(standIn_.client);
        AppModel model(std::move(dependencies));
        model.setSelectedProjectID(standIn_.project);
        const QUuid project = standIn_.project, file = standIn_.file;
        const qint64 revision = currentRevision();
        QVERIFY(revision >= 0);
        // The materials must name the same project, file and revision that the edit will name,
        // under the model's present session generation; an edit whose file is not the resolved
        // audio is refused before it is sent.
        model.publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, revision};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, revision, model.sessionGeneration()};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        LiveAudioTranscriptAPI transcripts(standIn_.client);
        const auto shown = QCoro::waitFor(transcripts.transcript(project, file, tokens->token.value(), {}));
        // Segments 0, 1 and 2 are indexed below, so a shorter transcript has to fail here.
        QVERIFY(shown && shown->segments.size() >= 3);
        AppModelTestAccess::content(model).transcriptState = AudioTranscriptState::loaded(*shown);
        // Evidence and guard are separate fields, and an edit needs both at its own revision.
        // Planting one without the other would end the first edit as guardUnavailable.
        AppModelTestAccess::refresh(model).storyRevisionEvidence =
            AudioStoryRevisionEvidence{project, revision};
        AppModelTestAccess::refresh(model).storyRevisionGuardState =
            AudioStoryRevisionGuardState::available(project, revision);

        // The spaces and the line break around the text are there to be trimmed: "  A corrected
        // line.\n" has to come back as "A corrected line.".
        const auto edited = QCoro::waitFor(model.editTranscriptText(AudioTranscriptTextEditRequest{
            file, shown->segments[0], QStringLiteral("  A corrected line.\n"), revision}));
        QVERIFY(edited);
        QCOMPARE(edited->segments[0].text, QStringLiteral("A corrected line."));
        QCOMPARE(model.audioTranscriptState(), AudioTranscriptState::loaded(*edited));
        // One accepted edit raises the service's revision by exactly one. With a start of 5 the
        // text edit leaves 6, which the reassignment below must name as its base, and that leaves
        // 7.
        QCOMPARE(currentRevision(), revision + 1);
        QCOMPARE(model.audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(project, revision + 1));
        QCOMPARE(model.audioQuotesState().kind, AudioQuotesState::Kind::loaded);
        QCOMPARE(model.audioStoriesState().kind, AudioStoriesState::Kind::loaded);
        QCOMPARE(model.audioMaterialSummaryProjectID(), std::optional(project));

        // The segments come from the first edit's result because a request has to carry them as
        // the model now shows them. The first segment stands apart from the list of further ones,
        // and both must receive the trimmed label.
        const auto reassigned = QCoro::waitFor(model.reassignTranscriptSpeaker(
            AudioTranscriptSpeakerEditRequest{file,
                                              edited->segments[1],
                                              QStringLiteral(" Second Voice "),
                                              revision + 1,
                                              {edited->segments[2]}}));
        QVERIFY(reassigned);
        QCOMPARE(reassigned->segments[1].speaker, std::optional(QStringLiteral("Second Voice")));
        QCOMPARE(reassigned->segments[2].speaker, std::optional(QStringLiteral("Second Voice")));
        // Segment 0 was not in the request, so it must come back equal in every compared field,
        // still holding the text corrected before.
        QCOMPARE(reassigned->segments[0], edited->segments[0]);
        QCOMPARE(model.audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(project, revision + 2));
        QCOMPARE(model.audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{project, revision + 2}));
        // The claim on the write has to be released at the end, as a remaining owner would turn
        // away the next edit with writeInProgress.
        QCOMPARE(model.audioStoryMutationOwner(), std::nullopt);
    }
};

TAVLIN_TEST(AppModelTranscriptEditDevCloudTest)

} // namespace app_model_transcript_edit_dev_cloud_test

#include "AppModelTranscriptEditDevCloudTest.moc"
