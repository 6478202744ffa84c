/*
 * Answers the home's service requests from scripts, so that model tests decide what comes back and
 * when. An override records the arguments that tests compare, if it has any, then hands its stop
 * token to the script of that request, whose coroutine counts the call, picks an answer, waits at
 * a gate if there is one and returns. Scripts and records are public: a test queues answers before
 * the controller asks and reads the records afterwards. Answers go out in the order of the calls,
 * so they must be queued in that order.
 */
#pragma once

#include "FakeSessionServices.h"

#include "api/operations/ProjectOperations.h"

#include <QStringList>

#include <deque>
#include <memory>

namespace tavlin::test {

// The home face of the service, one script per request: each call takes the next scripted answer
// (or the fallback), optionally held back by its own gate, and is recorded.
class ScriptedWebsiteHomeAPI final : public WebsiteHomeAPI
{
public:
    template<class T> struct Answer
    {
        APICallOutcome<T> outcome;
        // Null means the answer goes out at once. The test and the waiting call share ownership,
        // so the gate lasts until both have let go.
        std::shared_ptr<Gate> gate;
    };
    template<class T> struct Script
    {
        std::deque<Answer<T>> queue;
        // Handed out by copy whenever the queue is empty, so it can serve repeated calls.
        APICallOutcome<T> fallback;
        int calls = 0;

        // The next call waits for the returned gate.
        std::shared_ptr<Gate> hold(APICallOutcome<T> outcome)
        {
            auto gate = std::make_shared<Gate>();
            queue.push_back({std::move(outcome), gate});
            return gate;
        }
        void answer(APICallOutcome<T> outcome) { queue.push_back({std::move(outcome), nullptr}); }

        // A QCoro task starts running when it is called, so the call is counted and its answer
        // taken before the caller gets the task back.
        QCoro::Task<APICallOutcome<T>> next(std::stop_token stop)
        {
            ++calls;
            Answer<T> answer{fallback, nullptr};
            if (!queue.empty()) {
                // Taken off the queue before the wait, so a call made while this one is held gets
                // the following answer, and the later gate can be opened first.
                answer = std::move(queue.front());
                queue.pop_front();
            }
            if (answer.gate)
                co_await answer.gate->pass();
            // Checked after the gate, which is not given the token: a held call that was stopped
            // ends, as cancelled, once the test opens its gate.
            if (stop.stop_requested())
                co_return std::unexpected(APICallError{cancelled});
            co_return answer.outcome;
        }
    };

    Script<JSONObjectReply> summary{{}, JSONObjectReply{}, 0};
    Script<QList<GeneratedAPI::ProjectResponse>> projects{{}, QList<GeneratedAPI::ProjectResponse>{}, 0};
    // Requests whose reply must carry a project or folder fail as a transport error unless
    // scripted, while lists, the summary and removals succeed by default.
    Script<GeneratedAPI::ProjectResponse> fetch{{}, std::unexpected(APICallError{APIError::transport}), 0};
    Script<GeneratedAPI::ProjectResponse> update{{}, std::unexpected(APICallError{APIError::transport}), 0};
    Script<void> removal{{}, {}, 0};
    Script<QList<GeneratedAPI::FolderResponse>> folders{{}, QList<GeneratedAPI::FolderResponse>{}, 0};
    Script<GeneratedAPI::FolderResponse> folderCreation{
        {}, std::unexpected(APICallError{APIError::transport}), 0};
    Script<GeneratedAPI::FolderResponse> folderUpdate{
        {}, std::unexpected(APICallError{APIError::transport}), 0};
    Script<void> folderRemoval{{}, {}, 0};

    // Tokens are recorded by the three loads alone: summary, projects and folders.
    QStringList folderQueries, tokens;
    QList<GeneratedAPI::ProjectUpdate> updates;
    QList<GeneratedAPI::FolderUpdate> folderUpdates;
    QList<std::pair<QString, qint64>> createdFolders;
    QList<QUuid> fetched, deletedFolders;

    // Held and cancelled calls count too, so zero shows that no request was made.
    int requestCount() const
    {
        return summary.calls + projects.calls + fetch.calls + update.calls + removal.calls + folders.calls +
               folderCreation.calls + folderUpdate.calls + folderRemoval.calls;
    }

    QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(QString token,
                                                                  std::stop_token stop) override
    {
        tokens << token;
        return summary.next(stop);
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
    listProjects(QString folder, QString token, std::stop_token stop) override
    {
        folderQueries << folder;
        tokens << token;
        return projects.next(stop);
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(QUuid id, QString,
                                                                            std::stop_token stop) override
    {
        fetched << id;
        return fetch.next(stop);
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    updateProject(QUuid, GeneratedAPI::ProjectUpdate body, QString, std::stop_token stop) override
    {
        updates << body;
        return update.next(stop);
    }
    QCoro::Task<APICallOutcome<void>> deleteProject(QUuid, QString, std::stop_token stop) override
    {
        return removal.next(stop);
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>>
    listFolders(QString token, std::stop_token stop) override
    {
        tokens << token;
        return folders.next(stop);
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
    createFolder(QString name, qint64 sortOrder, QString, std::stop_token stop) override
    {
        createdFolders.append({name, sortOrder});
        return folderCreation.next(stop);
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
    updateFolder(QUuid, GeneratedAPI::FolderUpdate body, QString, std::stop_token stop) override
    {
        folderUpdates << body;
        return folderUpdate.next(stop);
    }
    QCoro::Task<APICallOutcome<void>> deleteFolder(QUuid id, QString, std::stop_token stop) override
    {
        deletedFolders << id;
        return folderRemoval.next(stop);
    }
};

} // namespace tavlin::test
