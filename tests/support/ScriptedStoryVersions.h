#pragma once

#include "api/operations/StoryOperations.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <deque>

namespace tavlin::test {

// A file's story versions as the service lists them, one answer per read; the last answer
// repeats. An empty answer list fails every read on the connection. Details and analyses are
// never read.
class ScriptedStoryVersions final : public AudioStoriesAPI
{
public:
    using Answer = APICallOutcome<QList<AudioStorySummary>>;

    std::deque<Answer> answers;
    int reads = 0;

    QCoro::Task<Answer> stories(QUuid, QUuid, QString, std::stop_token) override
    {
        ++reads;
        Answer answer =
            answers.empty() ? Answer(std::unexpected(APICallError(APIError::transport))) : answers.front();
        if (answers.size() > 1)
            answers.pop_front();
        co_return answer;
    }
    QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(QUuid, QUuid, QUuid, QString,
                                                              std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::transport));
    }
    QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>> storyAnalysis(QUuid, QUuid, QUuid, QString,
                                                                        std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::transport));
    }

    // A version of the file with four beats.
    static AudioStorySummary version(const char *id, QUuid fileID, bool isShort = false)
    {
        AudioStorySummary version;
        version.id = QUuid(QString::fromLatin1(id));
        version.fileID = fileID;
        version.title = QStringLiteral("Version");
        version.mode = QStringLiteral("emotional");
        version.beatsCount = 4;
        version.isShort = isShort;
        return version;
    }

    static constexpr const char *keptVersion = "aaaaaaaa-0000-4000-8000-000000000001";
    static constexpr const char *madeVersion = "bbbbbbbb-0000-4000-8000-000000000002";
    static constexpr const char *madeShort = "cccccccc-0000-4000-8000-000000000003";
};

} // namespace tavlin::test
