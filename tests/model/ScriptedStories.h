/*
 * Scripts the story service for tests and builds the stories it returns. Each call first records
 * itself and its token, then waits if its gate is set, and only then reads the scripted answer. A
 * test can therefore see that a request has arrived while it is held, and can still change the
 * answer before opening the gate. The builders at the end give summaries and details that share a
 * title, a mode and, by default, a creation time.
 */
#pragma once

#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/StoryOperations.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace tavlin::test {

// The story service: a list, a detail per version and one analysis answer, each of which a gate
// can hold back; a version without a scripted detail answers 404.
class ScriptedStories final : public AudioStoriesAPI
{
public:
    // Without a script the list is a success with no stories, while the analysis reports itself
    // unavailable.
    APICallOutcome<QList<AudioStorySummary>> list = QList<AudioStorySummary>{};
    QHash<QUuid, APICallOutcome<AudioStoryDetail>> details;
    APICallOutcome<AudioStoryAnalysisResult> analysis = AudioStoryAnalysisResult::unavailable();
    std::shared_ptr<Gate> listGate, detailGate, analysisGate;
    int listCalls = 0, analysisCalls = 0;
    // Holds the requested story IDs in call order, with repeats, including those that end in a
    // 404.
    QList<QUuid> detailRequests;
    // The three calls share this field, so it holds the token of whichever came last.
    QString lastToken;

    QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> stories(QUuid, QUuid, QString token,
                                                                  std::stop_token) override
    {
        ++listCalls;
        lastToken = token;
        if (auto held = listGate)
            co_await held->pass();
        APICallOutcome<QList<AudioStorySummary>> copy = list;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(QUuid, QUuid, QUuid storyID, QString token,
                                                              std::stop_token) override
    {
        detailRequests << storyID;
        lastToken = token;
        if (auto held = detailGate)
            co_await held->pass();
        // Looked up after the wait, because the test may change the hash meanwhile. No suspension
        // lies between the lookup and the copy, so the iterator stays valid.
        const auto found = details.constFind(storyID);
        if (found == details.cend())
            co_return std::unexpected(APICallError{APIError::httpStatus(404)});
        APICallOutcome<AudioStoryDetail> copy = *found;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>> storyAnalysis(QUuid, QUuid, QUuid, QString token,
                                                                        std::stop_token) override
    {
        ++analysisCalls;
        lastToken = token;
        if (auto held = analysisGate)
            co_await held->pass();
        APICallOutcome<AudioStoryAnalysisResult> copy = analysis;
        co_return copy;
    }
};

// A fixed UTC time makes stories tie on their creation time unless a test passes another one.
inline const QDateTime storyNoon = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
inline const QUuid storyA{QStringLiteral("{0aaaaaaa-0000-4000-8000-00000000000a}")};
inline const QUuid storyB{QStringLiteral("{0bbbbbbb-0000-4000-8000-00000000000b}")};
inline const QUuid storyC{QStringLiteral("{0ccccccc-0000-4000-8000-00000000000c}")};

inline AudioStorySummary storySummary(QUuid id, QDateTime createdAt = storyNoon, QUuid file = fileF)
{
    AudioStorySummary story;
    story.id = id;
    story.fileID = file;
    story.title = QStringLiteral("Story");
    story.mode = QStringLiteral("narrative");
    story.createdAt = std::move(createdAt);
    return story;
}

// Uses the title, mode and time that storySummary() has by default, so both describe the same
// story when given the same ID and file.
inline AudioStoryDetail storyDetailOf(QUuid id, QUuid file = fileF,
                                      std::optional<AudioStoryAnalysisInsights> insights = std::nullopt)
{
    AudioStoryDetail detail;
    detail.id = id;
    detail.fileID = file;
    detail.title = QStringLiteral("Story");
    detail.mode = QStringLiteral("narrative");
    detail.createdAt = storyNoon;
    detail.quality.analysisInsights = std::move(insights);
    return detail;
}

inline AudioStoryAnalysisInsights storyInsights(QString summary = QStringLiteral("Tight"))
{
    return AudioStoryAnalysisInsights{std::move(summary), QStringLiteral("Clear arc"), std::nullopt};
}

} // namespace tavlin::test
