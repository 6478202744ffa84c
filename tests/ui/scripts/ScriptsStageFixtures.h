/*
 * Builds small story values with fixed ids, wraps them in loaded or loading states, and runs a
 * presenter over a fake seam and window. A test can use one builder alone, or take loadedInputs(),
 * which combines them so that list, detail and expected file agree. Stage owns the fakes and the
 * presenter, connects them and calls appear() before the test goes on. Its counters are references
 * into the fakes, so they show what the presenter asked for without a copy to refresh.
 */
#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStorySummary.h"
#include "support/ScriptedStoryWrite.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/FakeScriptsSeam.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

// Small stories, states and a stage over a scripted write for the scripts stage's tests.
namespace tavlin::test::scripts {

inline const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
inline const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
inline const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
inline const QUuid storyA = QUuid::fromString(u"cccccccc-0000-4000-8000-00000000000a");
inline const QUuid storyB = QUuid::fromString(u"cccccccc-0000-4000-8000-00000000000b");

// Pads n with zeros to twelve decimal digits: beatID(3) ends in 000000000003, so a test can name a
// beat's id from its number.
inline QUuid beatID(int n)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline AudioStoryBeat beat(int n, qint64 position, std::optional<QString> speaker = std::nullopt)
{
    AudioStoryBeat b;
    b.id = beatID(n);
    b.position = position;
    b.role = QStringLiteral("quiet");
    b.text = QStringLiteral("Quote %1").arg(n);
    b.speaker = std::move(speaker);
    // Position 2 runs from 20 to 25, which leaves a gap of 5 before position 3 starts at 30.
    b.startTime = 10.0 * position;
    b.endTime = 10.0 * position + 5;
    return b;
}

inline AudioStoryDetail detail(int beatCount, QUuid id = storyA, QUuid fileID = file)
{
    AudioStoryDetail d;
    d.id = id;
    d.fileID = fileID;
    d.title = QStringLiteral("Vows");
    d.mode = QStringLiteral("emotional");
    // Ids count from 1 but positions from 0: detail(3) holds beats 1 to 3 at positions 0 to 2.
    for (int i = 0; i < beatCount; ++i)
        d.beats.append(beat(i + 1, i));
    d.totalDuration = 10.0 * beatCount + 5;
    d.createdAt = storyDistantPast();
    return d;
}

inline AudioStorySummary summary(QUuid id, QString title = QStringLiteral("Vows"), QUuid fileID = file)
{
    AudioStorySummary s;
    s.id = id;
    s.fileID = fileID;
    s.title = std::move(title);
    s.mode = QStringLiteral("emotional");
    // Duration and beat count are constants here; they do not follow the beatCount given to
    // detail().
    s.totalDuration = 61;
    s.beatsCount = 3;
    s.createdAt = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
    return s;
}

inline AudioStoriesState loadedStories(QList<AudioStorySummary> stories)
{
    return {AudioStoriesState::Kind::loaded, std::move(stories)};
}

inline AudioStoryDetailState loadedDetail(AudioStoryDetail d)
{
    return {AudioStoryDetailState::Kind::loaded, {}, std::move(d)};
}

inline AudioStoryDetailState loadingDetail(QUuid id)
{
    // Names the story by id because there is no detail yet to carry one; loadedDetail() does the
    // reverse.
    return {AudioStoryDetailState::Kind::loading, id, std::nullopt};
}

// Reads project during its own initialisation, so it has to stay below it.
inline const AudioStoryRevisionGuardState available = AudioStoryRevisionGuardState::available(project, 7);

// Inputs of a listed, loaded story of `beatCount` beats that may be written.
inline AudioScriptsStageInputs loadedInputs(int beatCount = 3)
{
    AudioScriptsStageInputs inputs;
    inputs.storiesState = loadedStories({summary(storyA), summary(storyB, QStringLiteral("Toasts"))});
    inputs.detailState = loadedDetail(detail(beatCount));
    inputs.revisionGuardState = available;
    inputs.expectedFileID = file;
    return inputs;
}

// A stage over a fake seam with a scripted write and every action counted.
struct Stage
{
    explicit Stage(AudioScriptsStageInputs inputs = loadedInputs(), bool withWrite = true,
                   std::optional<AudioStoryPlanActions> planActions = std::nullopt)
    {
        // The write and the plan actions go into the seam before the presenter is built and
        // appears, so it never starts on a half-filled seam.
        if (withWrite)
            seam.write = write.write();
        seam.planActions = std::move(planActions);
        stage = std::make_unique<AudioScriptsStageViewPresenter>(
            &seam, StageActionsRef<ScriptsActions>(seam, seam), std::move(inputs),
            AudioScriptsStageOwners{.window = &window});
        stage->appear();
    }

    AudioScriptsStageViewPresenter *operator->() const { return stage.get(); }
    void setInputs(const std::function<void(AudioScriptsStageInputs &)> &change)
    {
        // Edits a copy and hands it back whole, so several changed fields reach the presenter as
        // one update.
        AudioScriptsStageInputs inputs = stage->inputs();
        change(inputs);
        stage->setInputs(std::move(inputs));
    }

    ScriptedStoryWrite write;
    FakeScriptsSeam seam;
    FakeScriptsWindow window;
    // These references bind to members of window and seam, which must therefore be declared above
    // them.
    int &createScripts = window.composes;
    int &retries = seam.retries;
    int &cancels = seam.cancels;
    int &acknowledgements = seam.acknowledgements;
    int &refreshes = seam.revisionRefreshes;
    int &analysisRetries = seam.analysisRetries;
    int &completionRetries = seam.completionRetries;
    QList<QUuid> &selected = seam.selected;
    // Declared last so that it is destroyed first, while the seam and window it points to still
    // exist.
    std::unique_ptr<AudioScriptsStageViewPresenter> stage;
};

} // namespace tavlin::test::scripts
