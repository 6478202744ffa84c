/*
 * Tests TranscriptHost, which carries values from the seam, the window and the settings to the
 * transcript stage and passes the stage's actions back. The usual path is to build
 * StageHostFixture, change a value, call changeModel() and read the stage's inputs or the host's
 * next-step button. Settings are the exception: a new locale or theme arrives without a publish.
 * Lifetime has its own tests, in which the seam dies before the host, or a retired host hands its
 * reading to the next one as a view state.
 */
#include "AudioTranscriptStageFixtures.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/transcript/TranscriptHost.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace audio_transcript_stage_host_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Lets ordinary test code wait for a task by running the event loop. An empty return means that no
// answer came within a second. An answer that holds an error still counts as an answer, so callers
// check the two separately.
template<class T> std::optional<T> settled(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto waiting = [&]() -> QCoro::Task<void> { result = co_await std::move(task); }();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 1000))
        return std::nullopt;
    return result;
}

} // namespace

class AudioTranscriptStageHostTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modelValuesReachTheStage()
    {
        StageHostFixture h;
        AudioTranscriptStudioStagePresenter *stage = h.host->stage();
        QCOMPARE(stage->playback(), h.playback.owner.get());
        // Nothing has been published yet, so this state comes from the reading made in the host's
        // constructor.
        QCOMPARE(stage->inputs().state, h.transcriptState);
        QCOMPARE(stage->inputs().expectedFileID, std::optional(stageFile));
        QCOMPARE(stage->content(), QStringLiteral("layout"));

        // Four values change before a single publish, so one reading has to bring them all across.
        h.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking);
        h.refreshing = true;
        h.guard = AudioStoryRevisionGuardState::writing(stageProject, 3);
        h.audioFileID.reset();
        h.changeModel();
        QCOMPARE(stage->inputs().approvalState, h.approvalState);
        QVERIFY(stage->inputs().approvalRefreshInProgress);
        QCOMPARE(stage->inputs().revisionGuardState, h.guard);
        // Without an audio file nothing is expected, so the transcript is not the current one.
        QCOMPARE(stage->inputs().expectedFileID, std::nullopt);
        QCOMPARE(stage->content(), QStringLiteral("identityMismatch"));

        // These calls go through to the seam and the window even while the stage shows an identity
        // mismatch. Each call counts once, so two retries make 2.
        stage->approveLegacyAudio();
        stage->refreshLegacyAudioApproval();
        stage->retryPlayback();
        stage->retryPlayback();
        QCOMPARE(h.approvals, 1);
        QCOMPARE(h.refreshes, 1);
        QCOMPARE(h.retryGeneration, quint64(2));

        h.host->setViewportHeight(812);
        QCOMPARE(stage->viewportHeight(), qreal(812));
    }

    // The host reads its seam once per turn however often it publishes, and a seam that goes before
    // the host leaves the stage's controls reaching nothing.
    void readsItsSeamOncePerTurnAndOutlivesIt()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults, TavlinTheme::light};
        // Held by pointer, so the test can destroy the seam while the host lives on.
        auto seam = std::make_unique<FakeTranscriptSeam>();
        seam->transcript = AudioTranscriptState::loaded(stageTranscript());
        seam->onTextEdit = [](AudioTranscriptTextEditRequest) {
            return failedWith(AudioStoryMutationFailure::conflict);
        };
        TranscriptHost host(*seam, *seam, TranscriptOwners{&settings});
        QCOMPARE(host.stage()->inputs().state, seam->transcript);

        // Taken after construction, so the host's first reading is not part of the comparison.
        const int reads = seam->reads;
        seam->publish();
        seam->publish();
        seam->publish();
        QCOMPARE(seam->reads, reads);
        finishTurn();
        QCOMPARE(seam->reads, reads + 1);

        // The presenter comes from the host, not from the seam, so the lambda below can go on
        // using this pointer after the seam is gone.
        AudioTranscriptStudioStagePresenter *const stage = host.stage();
        QVERIFY(stage->showsSelectSpeakers());
        // Gives nothing both when no answer came and when the edit succeeded, so a comparison with
        // an expected failure fails in either case.
        const auto failure = [stage]() -> std::optional<AudioStoryMutationFailure> {
            const auto result = settled(stage->editTranscriptText({}));
            if (!result || result->has_value())
                return std::nullopt;
            return result->error();
        };
        QCOMPARE(failure(), std::optional(AudioStoryMutationFailure::conflict));
        // From here the approval calls have no one to reach, and the same edit that got the seam's
        // conflict is now answered with cancelled.
        seam.reset();
        host.stage()->approveLegacyAudio();
        host.stage()->refreshLegacyAudioApproval();
        QCOMPARE(failure(), std::optional(AudioStoryMutationFailure::cancelled));
        // An evaluation without a seam does not keep the last transcript: the stage falls back to
        // the default state.
        host.evaluate();
        QCOMPARE(host.stage()->inputs().state, AudioTranscriptState{});
        QVERIFY(!host.stage()->showsReviewIdentities());
    }

    // Retired when its stage leaves the screen, the host reads nothing more. The next host, over
    // the same transcript, reads as the user left it: search, speaker filter and chosen quote; over
    // another file it starts afresh.
    void aRetiredHostReadsNothingAndTheNextTakesUpTheReading()
    {
        StageHostFixture h;
        AudioTranscriptStudioStagePresenter *stage = h.host->stage();
        stage->setSearchQuery(QStringLiteral("harbour"));
        // Index 0 stands for every speaker, so 1 is the first named speaker.
        stage->setSpeakerFilterIndex(1);
        QVERIFY(stage->speakerFilterIndex() == 1);
        const std::optional<QString> speaker = stage->reading().selectedSpeaker;
        QVERIFY(speaker);
        // Attached after the search and the filter are set, so the spy counts nothing that the
        // preparation caused.
        QSignalSpy evaluated(h.host.get(), &TranscriptHost::changed);
        h.host->retire();
        const int reads = h.seam.reads;
        // Both ways to a reading are tried: a publish followed by the end of the turn, and a
        // direct evaluate().
        h.changeModel();
        h.host->evaluate();
        QCOMPARE(evaluated.count(), 0);
        QCOMPARE(h.seam.reads, reads);
        // The view state can still be taken after retirement, which is when the next host needs
        // it.
        const std::optional<AudioTranscriptStudioViewState> left = h.host->viewState();
        QVERIFY(left);
        QCOMPARE(left->fileID, stageFile);

        // The next hosts get a window of their own. Its snapshot names the transcript's file, so
        // the transcript is the current one for them too.
        FakeStageWindow window;
        window.snapshot = [] {
            AudioWorkspaceSnapshot snapshot;
            snapshot.audioFileID = stageFile;
            return snapshot;
        };
        const auto nextHost = [&] {
            return std::make_unique<TranscriptHost>(h.seam, h.seam,
                                                    TranscriptOwners{&h.settings, nullptr, nullptr, &window});
        };
        const auto next = nextHost();
        // A new host starts with an empty search although it shares the seam. The earlier reading
        // arrives through restoreViewState() alone.
        QCOMPARE(next->stage()->searchQuery(), QString());
        next->restoreViewState(left);
        QCOMPARE(next->stage()->searchQuery(), QStringLiteral("harbour"));
        QCOMPARE(next->stage()->speakerFilterIndex(), 1);
        QCOMPARE(next->stage()->reading().selectedSpeaker, speaker);
        QCOMPARE(next->stage()->reading().visibleSegments, stage->reading().visibleSegments);

        AudioTranscriptStudioViewState otherFile = *left;
        // The view state carries the id of its file. With a foreign id nothing is restored, and a
        // missing state likewise leaves the search empty.
        otherFile.fileID = QUuid::createUuid();
        const auto another = nextHost();
        another->restoreViewState(otherFile);
        QCOMPARE(another->stage()->searchQuery(), QString());
        another->restoreViewState(std::nullopt);
        QCOMPARE(another->stage()->searchQuery(), QString());
    }

    // A host is made as its stage comes on screen, and the stage's view opens on the feed as it
    // stands: the row the playback is on when the host reads the transcript is not scrolled to.
    void aNewHostOpensTheFeedWhereItStands()
    {
        StageHostFixture h;
        QSignalSpy reveals(h.host->stage()->feed(), &AudioTranscriptSegmentListPresenter::revealRow);
        finishTurn();
        // Gives a delayed signal ten more milliseconds of event loop time to show itself.
        QTest::qWait(10);
        QCOMPARE(reveals.count(), 0);
        // The request does exist, so the silent spy is not explained by a missing row: the feed
        // knows the row but did not announce it.
        QVERIFY(h.host->stage()->feed()->revealRequest());
    }

    // The control comes and goes with hasSpeakerContext, checked in both directions, and using it
    // reaches the window.
    void speakerReviewFollowsTheContext()
    {
        StageHostFixture h;
        QVERIFY(!h.host->stage()->showsReviewIdentities());
        h.hasSpeakerContext = true;
        h.changeModel();
        QVERIFY(h.host->stage()->showsReviewIdentities());
        h.host->stage()->reviewSpeakerIdentities();
        QVERIFY(h.speakerIdentityPresented);
        h.hasSpeakerContext = false;
        h.changeModel();
        QVERIFY(!h.host->stage()->showsReviewIdentities());
    }

    void localeSwapsTheTexts()
    {
        StageHostFixture h;
        QCOMPARE(h.host->stage()->inputs().strings, TavlinTranscriptCatalog::englishCatalog());
        QVERIFY(!h.host->stage()->inputs().approvalCopy.isRussian);
        h.host->stage()->setSearchQuery(QStringLiteral("spring"));
        // No changeModel() follows: the host takes a new locale from the settings at once, within
        // the same turn.
        h.settings.setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(h.host->stage()->inputs().strings, TavlinTranscriptCatalog::russianCatalog());
        QCOMPARE(h.host->stage()->inputs().approvalCopy, LegacyAudioApprovalCopy(true));
        // The reading survives the change of language.
        QCOMPARE(h.host->stage()->reading().searchQuery, QStringLiteral("spring"));
        h.settings.setLocale(TavlinPresentationLocale::en);
        QVERIFY(!h.host->stage()->inputs().approvalCopy.isRussian);

        h.settings.setTheme(TavlinTheme::dark);
        QCOMPARE(h.host->stage()->theme(), TavlinTheme::dark);
    }

    void editsReturnTheModelsAnswer()
    {
        StageHostFixture h;
        AudioTranscriptStudioStagePresenter *const stage = h.host->stage();
        // The revision 9 differs from the 3 in the fixture's guard, so finding 9 in the recorded
        // request shows that the caller's number is passed on unchanged.
        AudioTranscriptTextEditRequest request{stageFile, stageTranscript().segments[0], QStringLiteral("Hi"),
                                               9};
        const auto text = settled(stage->editTranscriptText(request));
        QVERIFY(text);
        QCOMPARE(*text, TranscriptEditResult(std::unexpected(AudioStoryMutationFailure::conflict)));
        QCOMPARE(h.textRequests.size(), 1);
        QCOMPARE(h.textRequests[0].expectedMaterialRevision, 9);
        const auto speaker = settled(stage->reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest{
            stageFile, stageTranscript().segments[0], QStringLiteral("Bob"), 9, {}}));
        QVERIFY(speaker);
        QCOMPARE(*speaker, TranscriptEditResult(std::unexpected(AudioStoryMutationFailure::writeInProgress)));
        // Nothing was retried or changed.
        QCOMPARE(h.textRequests.size(), 1);
        // A refused edit leaves the shown transcript equal to the seam's, with no provisional
        // change.
        QCOMPARE(h.host->stage()->inputs().state, h.transcriptState);
    }

    // The recommendation decides the title: the studio label without it, the generator label with
    // it. Reachability decides the help text: the prerequisite until compose can be opened, the
    // studio label afterwards.
    void nextStepButton_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("recommended");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        const auto &en = TavlinPresentationStrings::english().workspace;
        const auto &ru = TavlinPresentationStrings::russian().workspace;
        QTest::newRow("before the transcript belongs to the audio")
            << "en" << false << false << en.studio << en.createScenarioPrerequisite;
        QTest::newRow("recommended, not yet reachable")
            << "en" << true << false << en.openGenerator << en.createScenarioPrerequisite;
        QTest::newRow("recommended and reachable") << "en" << true << true << en.openGenerator << en.studio;
        QTest::newRow("Russian") << "ru" << true << false << ru.openGenerator
                                 << ru.createScenarioPrerequisite;
    }
    void nextStepButton()
    {
        QFETCH(QString, locale);
        QFETCH(bool, recommended);
        QFETCH(bool, reachable);
        QFETCH(QString, title);
        QFETCH(QString, help);
        StageHostFixture h;
        h.settings.assignLocaleRawValue(locale);
        h.transcriptLoadedForAudio = recommended;
        h.composeReachable = reachable;
        // The two flags are read inside the window's callbacks, so a publish is needed for the
        // host to ask again.
        h.changeModel();
        QVERIFY(h.host->hasNextStep());
        QCOMPARE(h.host->nextStepTitle(), title);
        QCOMPARE(h.host->nextStepHelpText(), help);
        QCOMPARE(h.host->nextStepIdentifier(), QStringLiteral("audio-workspace-next-step-compose-button"));
        // Enabled even while the stage cannot be opened yet.
        QVERIFY(h.host->nextStepButton()->isEnabled);
        // The press selects compose in each row, including those where reachable is false. The
        // prerequisite changes the help text but does not hold the press back.
        h.host->pressNextStep();
        QCOMPARE(h.selected, QList<AudioWorkspaceStage>{AudioWorkspaceStage::compose});
    }

    void nextStepButtonWithoutAFollowingStage()
    {
        // Without a stage to lead to, make() gives no button, even though compose is passed as the
        // second argument.
        const auto none = AudioTranscriptStageNextStepButton::make(
            {}, AudioWorkspaceStage::compose, TavlinPresentationStrings::english().workspace);
        QVERIFY(!none);
        const auto &strings = TavlinPresentationStrings::english().workspace;
        QCOMPARE(AudioTranscriptStageNextStepButton::stageLabel(AudioWorkspaceStage::files, strings),
                 strings.materials);
        QCOMPARE(AudioTranscriptStageNextStepButton::stageLabel(AudioWorkspaceStage::export_, strings),
                 strings.sendToEdit);
        const auto toExport = AudioTranscriptStageNextStepButton::make(
            {AudioWorkspaceStage::export_, std::nullopt}, std::nullopt, strings);
        // The enumerator ends in an underscore because export is a C++ keyword. The identifier
        // uses the plain word.
        QCOMPARE(toExport->identifier, QStringLiteral("audio-workspace-next-step-export-button"));
        QCOMPARE(toExport->title, strings.sendToEdit);
    }
};

TAVLIN_TEST(AudioTranscriptStageHostTest)

} // namespace audio_transcript_stage_host_test

#include "AudioTranscriptStageHostTest.moc"
