/*
 * Builds the shared material of the transcript stage tests: fixed ids, a small transcript, a
 * playback owner that runs on fakes, and a host over a fake seam. StageHostFixture fills the seam
 * and the window's callbacks first and makes the host last. A test then changes the seam or the
 * fixture's own flags and calls changeModel(), which publishes and lets the turn end. Playback
 * stays unprepared until a test calls prepare(), so each test decides whether it takes part. The
 * free functions and constants are inline, so several test sources can include the header.
 */
#pragma once

#include "FakeTranscriptSeam.h"
#include "content/AudioTranscript.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "platform/UserDefaults.h"
#include "support/EventTurns.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeStageWindow.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/transcript/TranscriptHost.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace tavlin::test {

inline const QUuid stageFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
inline const QUuid otherStageFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
inline const QUuid stageProject = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");

// Pads n with zeros to the twelve digits of the last group, so 3 gives
// 00000000-0000-4000-8000-000000000003. Tests can therefore name a quote by its number in
// whichever transcript it appears.
inline QUuid stageSegmentID(int n)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
}

inline AudioTranscriptSegment stageSegment(int n, double start, double end, const QString &text,
                                           std::optional<QString> speaker)
{
    return {stageSegmentID(n), n, start, end, text, std::move(speaker)};
}

// Five quotes of two speakers with a pause before the fourth, 15 seconds long:
//   1 Anna 0-2, 2 Bob 2-5, 3 Anna 5-8, 4 Anna 9-12, 5 Bob 12-15.
inline AudioTranscript stageTranscript(const QUuid &file = stageFile)
{
    // The file id is the one thing that varies here. Two transcripts of different files have equal
    // segment ids, so a change of file shows in the file id alone.
    return {file,
            {stageSegment(1, 0, 2, QStringLiteral("Hello there"), QStringLiteral("Anna")),
             stageSegment(2, 2, 5, QStringLiteral("We met in spring"), QStringLiteral("Bob")),
             stageSegment(3, 5, 8, QStringLiteral("It rained all day"), QStringLiteral("Anna")),
             stageSegment(4, 9, 12, QStringLiteral("Then the dance"), QStringLiteral("Anna")),
             stageSegment(5, 12, 15, QStringLiteral("Thank you all"), QStringLiteral("Bob"))},
            {QStringLiteral("Anna"), QStringLiteral("Bob")},
            15.0};
}

// The same with nobody named on the fourth quote, which makes the transcript partial.
inline AudioTranscript stageTranscriptWithUnattributedQuote()
{
    AudioTranscript transcript = stageTranscript();
    // Index 3 is the fourth quote: the list counts from zero, the ids from one.
    transcript.segments[3].speaker.reset();
    return transcript;
}

// A transcript playback owner whose loader and player answer at once; prepare() makes it available
// for a file in a folder of its own, with the given duration and peaks.
struct StagePlayback
{
    explicit StagePlayback(double duration = 15, float peak = 0.5f) : duration(duration), peak(peak)
    {
        // Both callbacks capture this, so the struct must stay at its address while the owner
        // lives.
        owner = std::make_unique<AudioTranscriptPlaybackOwner>(
            [this](QUrl, qint64 count, std::stop_token) -> QCoro::Task<LocalAudioWaveformResult> {
                // The waveform has exactly as many peaks as the owner asks for, all of one height.
                co_return LocalAudioWaveform{std::vector<float>(std::size_t(count), this->peak),
                                             this->duration};
            },
            [this](QUrl, std::stop_token) -> QCoro::Task<AudioTranscriptPlayerResult> {
                // The member keeps a share of the player, so a test can reach the fake that the
                // owner got. A later load replaces it.
                player = std::make_shared<test::FakeAudioPlayer>(this->duration);
                co_return std::shared_ptr<AudioTranscriptPlaying>(player);
            });
    }

    // Returns false when the file cannot be written or the owner is not available within two
    // seconds. The four bytes are a placeholder: the fake loader and player ignore the URL they
    // get.
    bool prepare()
    {
        const QString path = folder.filePath(QStringLiteral("mix.wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("RIFF") != 4)
            return false;
        file.close();
        // The task is held in a member, beyond this call. The wait below runs the event loop, in
        // which the preparation can finish.
        preparing.emplace(owner->prepare(QUrl::fromLocalFile(path), std::nullopt, std::nullopt, nullptr,
                                         std::nullopt, [] { return true; }));
        return QTest::qWaitFor([&] { return owner->isAvailable(); }, 2000);
    }

    double duration;
    float peak;
    QTemporaryDir folder;
    std::shared_ptr<test::FakeAudioPlayer> player;
    std::unique_ptr<AudioTranscriptPlaybackOwner> owner;
    // Declared last and so destroyed first: the task goes before the owner, and the owner before
    // the player, the folder and the values its callbacks read.
    std::optional<QCoro::Task<void>> preparing;
};

// Taken by value, so the failure is copied into the coroutine and does not depend on the caller's
// variable.
inline QCoro::Task<TranscriptEditResult> failedWith(AudioStoryMutationFailure failure)
{
    co_return std::unexpected(failure);
}

// A window that counts the stage's playback retries and speaker reviews.
struct CountingWindow final : StageWindow
{
    // Null means that nothing is counted. The counters belong to the test and have to live as long
    // as the window is called.
    int *reviews = nullptr;
    int *retries = nullptr;

    void retryTranscriptPlayback() override
    {
        if (retries)
            ++*retries;
    }
    void presentSpeakerIdentity() override
    {
        if (reviews)
            ++*reviews;
    }
};

// The stage's seam and the root view's state, each changeable by the test; the host reads the seam
// as it reads the application's.
struct StageHostFixture
{
    StageHostFixture()
    {
        seam.transcript = AudioTranscriptState::loaded(stageTranscript());
        seam.guard = AudioStoryRevisionGuardState::available(stageProject, 3);
        // The two kinds of edit are refused with different errors, so a test can tell from the
        // answer which callback gave it.
        seam.onTextEdit = [](AudioTranscriptTextEditRequest) {
            return failedWith(AudioStoryMutationFailure::conflict);
        };
        seam.onSpeakerEdit = [](AudioTranscriptSpeakerEditRequest) {
            return failedWith(AudioStoryMutationFailure::writeInProgress);
        };

        // The callbacks read the fixture's members when they are called, so a flag changed later
        // counts at the host's next reading.
        window.snapshot = [this] {
            AudioWorkspaceSnapshot snapshot;
            snapshot.audioFileID = audioFileID;
            return snapshot;
        };
        window.navigation = [this](AudioWorkspaceStage, const AudioWorkspaceSnapshot &,
                                   const TavlinWorkspaceCatalog &strings) {
            AudioWorkspaceStageNavigation step{AudioWorkspaceStage::files, AudioWorkspaceStage::compose,
                                               std::nullopt};
            if (!composeReachable)
                step.prerequisiteText = strings.prerequisiteText(5);
            return step;
        };
        window.recommended = [this](const AudioWorkspaceSnapshot &snapshot,
                                    AudioWorkspaceStage) -> std::optional<AudioWorkspaceStage> {
            if (transcriptLoadedForAudio && snapshot.audioFileID)
                return AudioWorkspaceStage::compose;
            return std::nullopt;
        };
        // Made last because the host reads the seam while it is constructed.
        host = std::make_unique<TranscriptHost>(
            seam, seam, TranscriptOwners{&settings, playback.owner.get(), nullptr, &window});
    }

    // The model publishes a change; the host takes it at the end of the turn.
    void changeModel()
    {
        seam.publish();
        finishTurn();
    }

    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    StagePlayback playback;
    FakeTranscriptSeam seam;
    // These references are bound into the seam, so it has to be declared before them. Writing
    // through one changes what the host reads next, not what the stage already shows.
    AudioTranscriptState &transcriptState = seam.transcript;
    LegacyAudioApprovalState &approvalState = seam.approval;
    bool &refreshing = seam.refreshing;
    AudioStoryRevisionGuardState &guard = seam.guard;
    bool &hasSpeakerContext = seam.hasSpeakerContext;
    std::optional<QUuid> audioFileID = stageFile;
    bool composeReachable = false;
    bool transcriptLoadedForAudio = false;
    int &approvals = seam.approvals;
    int &refreshes = seam.refreshes;
    FakeStageWindow window;
    quint64 &retryGeneration = window.playbackRetries;
    bool &speakerIdentityPresented = window.speakerIdentityPresented;
    QList<AudioWorkspaceStage> &selected = window.selected;
    QList<AudioTranscriptTextEditRequest> &textRequests = seam.textRequests;
    // Declared last, so the host is destroyed before the seam, window, settings and playback it
    // was given.
    std::unique_ptr<TranscriptHost> host;
};

} // namespace tavlin::test
