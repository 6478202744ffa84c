#pragma once

#include "AudioAnalysis.h"
#include "Reply.h"
#include "Store.h"
#include "TimelineReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavlin::devcloud {

class Documents;
class FaultTable;
struct FaultAction;
struct Account;
struct StoryGeneration;
struct StoryGenerations;

// The 422 refusal of a timeline that cannot be read: the reason as the detail text; for one that
// names private media {"detail": {"code": "private_media_locator", "message": reason}}, and for one
// over a bound of the client's reading {"detail": {"code": "timeline_over_limit", "bound": NAME,
// "limit": N, "message": reason}} (ApiFiles.cpp).
HttpReply timelineRefusal(const TimelineReadError &error);

// The running and recently ended story generations (ApiGeneration.cpp).
std::shared_ptr<StoryGenerations> makeStoryGenerations();

struct ApiSettings
{
    // Reads of the latest job that still see it running; 0: done when confirmed.
    int jobReads = 1;
    qint64 maxUploadBytes = qint64(2) << 30;
    int transferLifetimeSeconds = 900;
    // The pause before each event of a story generation stream.
    int streamPauseMs = 350;
    // "complete", "degraded" or "failed": how every audio job ends.
    QString processingOutcome = QStringLiteral("complete");
    // Processing approves no generator inputs; the user approves the transcript.
    bool legacyTranscripts = false;
    // The generation capabilities of the workspace summary.
    bool capabilities = true;
    // The folder of ffprobe and ffmpeg; empty: PATH.
    QString mediaTools;
};

// An upload in progress: where main() streams the body, and what it must come to.
struct UploadTarget
{
    QString fileId;
    QString partPath;
    qint64 expectedSize = 0;
};

// The service's routes and the fault-control routes, free of any HTTP library.
class Api
{
public:
    static constexpr QByteArrayView controlPrefix = "/_control/";
    static constexpr QByteArrayView transferPrefix = "/_transfer/";

    Api(Store &store, Documents &documents, FaultTable &faults, ApiSettings settings = {});
    ~Api();

    // The scheme, host and port that presigned addresses point at ("https://127.0.0.1:4431").
    void setPublicRoot(const QByteArray &root) { publicRoot_ = root; }

    // Called from the server's worker threads.
    HttpReply handle(const HttpRequest &request);
    // A PUT to a presigned upload address: checks the signature and the reservation. The body is
    // then written to partPath and handed to finishUpload with its length and SHA-256.
    std::expected<UploadTarget, HttpReply> beginUpload(const HttpRequest &request, qint64 contentLength);
    HttpReply finishUpload(const UploadTarget &target, qint64 received, const QByteArray &sha256Hex);
    // Ends every injected delay now, so the server can stop without waiting for them.
    void shutdown();

    static QByteArray errorBody(int status);
    static bool isUploadPath(QByteArrayView path);

    struct Call;
    using Handler = HttpReply (Api::*)(Call &);
    struct UploadedTimeline;

private:
    struct Route;
    static const Route routes_[];

    // A fault that replaces the reply; afterwards: one that breaks the reply once it is served, or
    // a delay, whose request the table counts late until the server has answered it.
    std::optional<HttpReply> injectedFault(const HttpRequest &request,
                                           std::optional<FaultAction> &afterwards);
    HttpReply serve(const HttpRequest &request);
    HttpReply route(const HttpRequest &request);
    HttpReply controlFaults(const QByteArray &method, const QByteArray &body);
    bool sleepUnlessShutDown(int ms);

    // Presigned transfer addresses.
    QByteArray signTransfer(const QByteArray &method, const QByteArray &path, qint64 expires) const;
    QString transferUrl(const QByteArray &method, const QByteArray &kind, const QString &fileId) const;
    std::optional<HttpReply> checkTransfer(const HttpRequest &request, const QByteArray &method) const;
    HttpReply download(const HttpRequest &request);

    // State shared by the routes.
    QString blobPath(const QString &fileId) const;
    QString partPath(const QString &fileId) const;
    QJsonObject projectState(const QString &projectId) const;
    qint64 materialRevision(const QString &projectId) const;
    std::expected<qint64, QString> bumpMaterialRevision(const QString &projectId);
    std::optional<HttpReply> revisionConflict(const Call &call) const;
    // Remembers that a story's timeline was exported: the dashboard counts its project completed.
    std::expected<void, QString> recordExport(const QString &projectId, const QString &storyId);
    HttpReply guarded(const Call &call, HttpReply reply);
    // Moves a job whose time has come to its end, with its generated content (ApiProcessing.cpp).
    std::expected<QJsonObject, QString> advanceJob(QJsonObject file, bool countRead);
    std::expected<QJsonObject, QString> finishJob(QJsonObject file, const AudioAnalysis &analysis);
    std::optional<QJsonObject> content(const QString &fileId) const;
    std::expected<void, QString> saveContent(const QString &fileId, const QJsonObject &content);
    // The content of a processed file, or the reply that says why there is none.
    std::expected<QJsonObject, HttpReply> readyContent(const Call &call);
    std::optional<QJsonObject> currentXmlFile(const QString &projectId) const;
    std::optional<QJsonObject> currentAudioFile(const QString &projectId) const;
    std::vector<QJsonObject> projectFiles(const QString &projectId) const;

    // Account, projects, folders, dashboard.
    HttpReply login(Call &call);
    HttpReply me(Call &call);
    HttpReply resendVerification(Call &call);
    HttpReply listProjects(Call &call);
    HttpReply createProject(Call &call);
    HttpReply getProject(Call &call);
    HttpReply updateProject(Call &call);
    HttpReply deleteProject(Call &call);
    HttpReply dashboard(Call &call);
    HttpReply listFolders(Call &call);
    HttpReply createFolder(Call &call);
    HttpReply updateFolder(Call &call);
    HttpReply deleteFolder(Call &call);

    // Files, uploads, jobs, materials, timelines.
    HttpReply reserveUpload(Call &call);
    HttpReply confirmUpload(Call &call);
    HttpReply listFiles(Call &call);
    HttpReply audioUrl(Call &call);
    HttpReply latestJob(Call &call);
    HttpReply currentMaterials(Call &call);
    HttpReply workspaceSummary(Call &call);
    HttpReply parsePreview(Call &call);
    HttpReply xmlContext(Call &call);
    HttpReply portableXmlUrl(Call &call);
    HttpReply legacyPreflight(Call &call);
    HttpReply legacyApprove(Call &call);

    // Transcript, speakers, summary, quotes.
    HttpReply transcript(Call &call);
    HttpReply reassignSpeaker(Call &call);
    HttpReply editSegmentText(Call &call);
    HttpReply speakerIdentities(Call &call);
    HttpReply identifySpeakers(Call &call);
    HttpReply saveSpeakerIdentities(Call &call);
    HttpReply storySummary(Call &call);
    HttpReply requestStorySummary(Call &call);
    HttpReply storySummaryRequest(Call &call);
    HttpReply quotes(Call &call);

    // Stories, beats, plans, overrides.
    HttpReply listStories(Call &call);
    HttpReply storyDetail(Call &call);
    HttpReply renameStory(Call &call);
    HttpReply deleteStory(Call &call);
    HttpReply analyzeStory(Call &call);
    HttpReply insertBeat(Call &call);
    HttpReply insertBeatFromSegment(Call &call);
    HttpReply replaceBeat(Call &call);
    HttpReply deleteBeat(Call &call);
    HttpReply reorderBeats(Call &call);
    HttpReply findAlternative(Call &call);
    HttpReply planPreview(Call &call);
    HttpReply savePlanPrefs(Call &call);
    HttpReply storyPlan(Call &call);
    HttpReply preLlmDrops(Call &call);
    HttpReply setIncludeOverride(Call &call);
    HttpReply clearIncludeOverride(Call &call);

    // Story generation over an event stream (ApiGeneration.cpp).
    HttpReply generateStoryStream(Call &call);
    HttpReply generateShortStream(Call &call);
    // Starts the generation of a checked request, or attaches to the one running for the same
    // file, pins and request; answers with its event stream.
    HttpReply attachGeneration(Call &call, const QJsonObject &pins, QJsonObject request,
                               const QJsonObject &content, const QString &keyPrefix,
                               void (*planner)(StoryGeneration &, const QJsonObject &));
    void runStoryGeneration(std::shared_ptr<StoryGeneration> generation);
    QByteArray publishGeneratedStory(const StoryGeneration &generation);
    void stopStoryGenerations();
    // The latest generations with their states, for tests (GET /_control/generations).
    HttpReply controlGenerations();

    // Exports.
    HttpReply exportSettings(Call &call);
    HttpReply writeExportSettings(Call &call);
    HttpReply narrativeXml(Call &call);
    HttpReply narrativeFcpxml(Call &call);
    HttpReply markers(Call &call);
    HttpReply annotatedXml(Call &call);
    // The project's uploaded timeline the query's "xml_file_id" names (its current one without
    // it), as stored and as read; the reply that says why there is none.
    std::expected<UploadedTimeline, HttpReply> uploadedTimeline(const Call &call);

    // A guarded edit of one story's beats: begin checks the revision and finds the story, commit
    // stores it and answers with the story's detail.
    struct StoryEdit
    {
        QJsonObject content;
        QJsonObject story;
        QJsonArray beats;
        qsizetype index = 0;
    };
    std::expected<StoryEdit, HttpReply> beginStoryEdit(Call &call);
    HttpReply commitStoryEdit(Call &call, StoryEdit &edit);

    // Story helpers shared by the story and export routes.
    std::optional<qsizetype> storyIndex(const QJsonObject &content, const QString &storyId) const;
    std::expected<QJsonObject, HttpReply> exportStory(Call &call, const QJsonObject &content);

    Store &store_;
    Documents &documents_;
    FaultTable &faults_;
    ApiSettings settings_;
    QByteArray publicRoot_;
    QByteArray transferKey_;
    // One request at a time changes the service's state.
    std::recursive_mutex stateMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool shutDown_ = false;
    std::unique_ptr<AudioAnalyses> analyses_;
    // Last, so that its generation threads end before the members they use.
    std::shared_ptr<StoryGenerations> generations_ = makeStoryGenerations();
};

struct Api::UploadedTimeline
{
    QString fileId;
    QByteArray bytes;
    Timeline timeline;
};

// What a route sees: the request, the signed-in account and the checked path parameters.
struct Api::Call
{
    const HttpRequest &request;
    std::optional<Account> account;
    QHash<QByteArray, QString> ids; // placeholder name -> lower-case UUID text
    std::optional<Project> project;
    QJsonObject file; // the stored file record when the path names one

    QString id(const char *name) const { return ids.value(name); }
};

} // namespace tavlin::devcloud
