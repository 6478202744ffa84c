/*
 * Drives the client's write flows against a local service process, breaks one request of each in a
 * chosen way, and checks what the service holds and what the user sees afterwards. A table of
 * flows describes how to send a write, what it should change and how the screen shows it. For each
 * flow and fault, the main test seeds a fresh user side, takes a census, arms the fault, writes,
 * takes another census and, if need be, retries. The fixture lives through the whole run, so a row
 * number keeps the written values apart. Two globals steer the transports and are cleared before
 * each row.
 */
#include "api/APIClient.h"
#include "api/LostWriteReply.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/LiveScenarioGenerationService.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/SpeakerIdentityOperations.h"
#include "api/operations/StoryAlternativeOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"
#include "api/operations/StoryWriteOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "content/AudioExportController.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/ScenarioComposer.h"
#include "model/AppModel.h"
#include "model/LiveWebsiteHomeController.h"

#include "AppModelLegacyApprovalTestAccess.h"
#include "AppModelTestAccess.h"
#include "ClosingRelay.h"
#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace app_model_write_fault_dev_cloud_test {

using namespace tavlin;

namespace {

using Guard = AudioStoryRevisionGuardState;

// The row fault that is no fault of the stand-in's: the relay's closed connection.
const QString relayFault = QStringLiteral("relay");

// The client's time-out in this test, and the stand-in's delay that outlasts it.
constexpr auto clientTimeout = std::chrono::milliseconds(600);
// At 1000 ms the reply comes 400 ms after the client's 600 ms are up. The string is both the rule
// given to the service and the key by which a row recognises the slow fault, so the comparisons
// with it must use this constant.
const QString slowReply = QStringLiteral("delay:1000");

// The relay the user's requests go through while a row has it on.
struct RelayRoute
{
    // Not owned here: the fixture holds the relay, so this pointer has to be cleared before the
    // fixture lets the relay go.
    test::ClosingRelay *relay = nullptr;
    bool on = false;

    QUrl routed(const QUrl &url) const { return on && relay ? relay->through(url) : url; }
};

// A global because the transports are built once in initTestCase and read the route at the moment
// of sending, while each row switches it on and off.
RelayRoute relayRoute;

// The request a row has faulted. Only a slow reply's runs on the short time-out: the reads the
// client makes around it keep their own, so that a loaded machine cannot time out a read again and
// turn a write the service applied into one the screen does not show, and every other fault
// answers or ends the connection at once, which a loaded machine must not turn into a time-out
// before the service has applied the write.
struct FaultedRoute
{
    // An empty pattern matches nothing, which is how the default value switches counting and the
    // short time-out off.
    QString pattern; // as the stand-in's fault rules write it: "METHOD path-glob"
    int sent = 0;    // requests that matched it
    bool shortTimeout = false;

    bool matches(const HTTPRequest &request) const
    {
        if (pattern.isEmpty())
            return false;
        // Without a space the index is -1: the method stays empty and matches any, and slicing
        // from 0 below takes the whole pattern as the path.
        const qsizetype space = pattern.indexOf(u' ');
        const QString method = space < 0 ? QString() : pattern.first(space);
        if (!method.isEmpty() && method.toLatin1() != request.method)
            return false;
        // A star stands for any run of characters, slashes too.
        QString glob = QRegularExpression::escape(pattern.sliced(space + 1));
        // The star was escaped along with the rest of the pattern, so it is looked for as "\*".
        // Replacing stars before escaping would have the new ".*" escaped too, and it would match
        // literally.
        glob.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        const QRegularExpression path(QRegularExpression::anchoredPattern(glob));
        return path.match(request.url.path()).hasMatch();
    }
};

// Both transports consult this one object. A row sets it after its first census and clears it
// right after the first write, so the count covers that write's requests and not the reads or the
// retry that follow.
FaultedRoute faultedRoute;

// The real transport with a short time-out on the faulted request, so that a slow reply outlasts
// it within the test.
class ShortTimeoutTransport final : public HTTPTransport
{
public:
    explicit ShortTimeoutTransport(std::shared_ptr<HTTPTransport> inner) : inner_(std::move(inner)) {}

    // The request is matched as the client built it, before the relay rewrites its URL. While the
    // relay route is on, every request of this transport goes through the relay; which of them has
    // its connection closed is left to the pattern the relay was armed with.
    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                     std::stop_token stop) override
    {
        if (faultedRoute.matches(request)) {
            if (faultedRoute.shortTimeout)
                request.timeout = clientTimeout;
            // Counts sends and not writes: a client that repeats the request by itself raises this
            // more than once, so callers may only ask whether it is above zero.
            ++faultedRoute.sent;
        }
        request.url = relayRoute.routed(request.url);
        return inner_->send(std::move(request), maximumBytes, unbounded, std::move(stop));
    }

private:
    // The same transport object the test's own client sends on directly, so those reads are
    // neither counted, shortened nor relayed.
    std::shared_ptr<HTTPTransport> inner_;
};

// The same on the generation streams, which the client reads until they go quiet.
class ShortTimeoutStreamTransport final : public APIEventStreamByteTransport
{
public:
    explicit ShortTimeoutStreamTransport(std::shared_ptr<APIEventStreamByteTransport> inner)
        : inner_(std::move(inner))
    {
    }

    // Mirrors the plain transport's steps in the same order. A reconnection to the same route
    // passes here again and is counted again.
    QCoro::Task<std::expected<APIEventStreamByteResponse, APIEventStreamFailure>>
    bytes(HTTPRequest request, std::stop_token stop) override
    {
        if (faultedRoute.matches(request)) {
            if (faultedRoute.shortTimeout)
                request.timeout = clientTimeout;
            ++faultedRoute.sent;
        }
        request.url = relayRoute.routed(request.url);
        return inner_->bytes(std::move(request), std::move(stop));
    }

private:
    std::shared_ptr<APIEventStreamByteTransport> inner_;
};

// True for an empty list as well. A generation in any state other than "running" is taken as
// finished, whether or not it wrote a story.
bool noGenerationRuns(test::DevCloudProcess &cloud)
{
    return std::ranges::none_of(cloud.generations(), [](const QJsonObject &g) {
        return g.value(QStringLiteral("state")).toString() == QStringLiteral("running");
    });
}

// Blocks the test while Qt's event loop keeps turning, so tasks started earlier make progress
// during the wait. That lets the census start many reads first and collect them one after another.
// The task is consumed, so each may be waited for once.
template<class T> T waited(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// What the service holds, as its own reads and its control endpoint report it.
using Census = QMap<QString, QVariant>;

// What a census holds other than the one expected, as "name: expected → found" pairs.
QString differences(const Census &expected, const Census &found)
{
    QStringList lines;
    // The names of both sides are joined, so an entry that just one census has is reported too.
    QStringList names = expected.keys() + found.keys();
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        // QMap::value yields an invalid QVariant for an absent name, which differs from any value
        // that was really read, false included.
        if (expected.value(name) != found.value(name))
            lines << QStringLiteral("%1: %2 → %3")
                         .arg(name, expected.value(name).toString(), found.value(name).toString());
    }
    return lines.join(QStringLiteral("; "));
}

// What the user was told when the write ended.
struct Outcome
{
    // Starts as false, so a write path that gives up early counts as a failure unless it says
    // otherwise.
    bool succeeded = false;
    QString shown; // the failure, or what the success left on screen
};

// The user's side of a row: a model seeded with what the service holds, and the home and
// export owners over the same client.
struct Side
{
    std::unique_ptr<AppModel> model;
    // Loaded for rows on the folder routes and on the PATCH project route; null in the others.
    std::unique_ptr<LiveWebsiteHomeController> home;
    std::unique_ptr<AudioExportController> exports;
    // Present just for rows that start a generation.
    std::unique_ptr<ScenarioComposer> composer;
    // The composer's completion handler holds a reference to this list, so a Side must stay in
    // place once its composer has been made.
    QList<ScenarioGenerationResult> completions;
    std::optional<AudioStoryAlternativeCandidate> alternative; // the last search's find
};

struct Fixture;

// One write of the client with everything a row must know about it. The table fills it by
// position, so a field inserted in the middle would shift the values after it, and new fields
// belong at the end with a default. The functions receive the fixture and the side as arguments
// and keep neither, because the table is built once and outlives each row's side.
struct Flow
{
    // Used in several ways: as the service's fault rule or the relay's, as the transports' match,
    // and as the text by which a row decides whether to set up a composer, a home or the approval
    // reading. A change of route can therefore change the set-up as well.
    QString pattern; // of the write's route, with its method
    // What the row needs on the service before it starts (a folder to delete, say).
    std::function<void(Fixture &)> prepare;
    // Sends the write as the user's action would; `attempt` counts from 0 (a retry is 1).
    std::function<Outcome(Fixture &, Side &, int attempt)> write;
    // The census once the write has been applied exactly once.
    std::function<Census(const Fixture &, Census)> applied;
    // Whether the user's screen shows what the service holds for this flow.
    std::function<bool(Fixture &, Side &, const Census &)> shows;
    // Whether the user can act again (send the write again, or acknowledge and reload).
    std::function<bool(Side &)> canAct;
    // Prepares a second attempt after a failure, as the user's acknowledgement would.
    std::function<void(Side &)> acknowledge = [](Side &) {};
    // The story the model shows; none: the fixture's own.
    std::function<QUuid(const Fixture &)> shownStory = {};
    // A write the service may have applied is read again: once applied, the screen shows it
    // without the user's retry.
    bool readsAgain = false;
    // A search the service answers without changing anything.
    bool changesNothing = false;
    // Faults of this flow's own beyond the five every write meets, each with how often it strikes.
    QList<std::pair<QString, int>> ownFaults = {};
    // A write whose reply was lost while the service applied it finds out what the service holds
    // and shows it when it ends, without the user's retry.
    bool followsLostReply = false;
};

// The service process, the two clients over it and the ids of what was put on the service. One
// instance serves all rows, so what a row writes stays for the next. Flows that use something up,
// such as a deletion, have it made anew by their prepare step, which stores the id here for the
// write and the prediction to read.
struct Fixture
{
    // Declared first and so destroyed last, after the relay that connects to it and the clients.
    std::unique_ptr<test::DevCloudProcess> cloud;
    std::unique_ptr<test::ClosingRelay> relay; // closes a connection once the stand-in has answered
    APIClient client;                          // short time-outs: the user's
    APIClient plain;                           // the test's own reads
    QString token;
    QUuid project;
    QUuid file;
    QUuid story;
    QList<QUuid> segments;
    QUuid folder;       // renamed by the rows
    QUuid doomedFolder; // the folder a deletion row removes
    QUuid otherFolder;  // where the project moves on every other row
    QUuid doomedProject;
    QUuid archivedProject; // the project an archiving row archives
    QUuid editedStory;     // the story whose beats the beat edits replace, remove and reorder
    QUuid doomedStory;     // the story a deletion row removes
    QUuid doomedBeat;      // the beat a deletion row removes
    QUuid replacedBeat;
    AudioQuote replacement;
    QList<QUuid> reordered;
    QList<AudioQuote> quotes;
    std::shared_ptr<LiveScenarioGenerationService> generations;
    std::optional<LegacyAudioApprovalContext> legacyReview; // what the approval row approves
    bool watchesApproval = false;                           // the census includes the file's approval
    // Raised before each row's prepare step, so the first row works with 1. A retry belongs to the
    // same row and sends the same values again.
    int row = 0;                                            // distinguishes the values each row writes

    // A relay of its own for the row, armed with the pattern, so that no connection the client
    // keeps from an earlier row (and its stand-in may since have closed) carries the write.
    test::ClosingRelay *armedRelay(const QByteArray &pattern)
    {
        // Replaces the relay of the row before. The route learns of the new relay but stays off,
        // so the caller can still send direct requests until it switches the route on. The result
        // is null when no relay could be made, and callers check that before going on.
        relay = test::ClosingRelay::forDevCloud(cloud->caCertificatePath(), cloud->sslConfiguration(),
                                                quint16(cloud->rootUrl().port()));
        relayRoute.relay = relay.get();
        if (relay)
            relay->arm(pattern);
        return relay.get();
    }

    QString rowTitle() const { return QStringLiteral("Cut %1").arg(row); }
    QString folderName() const { return QStringLiteral("Folder %1").arg(row); }
    // Alternates between two values, because writing the same rate again could not be told from
    // not writing: row 7 sends 30, row 8 sends 24. This relies on a flow's rows running one after
    // another.
    double frameRate() const { return row % 2 ? 30.0 : 24.0; }
    QString segmentText() const { return QStringLiteral("Line %1 as corrected.").arg(row); }
    QString speakerName() const { return QStringLiteral("Voice %1").arg(row); }
    QString projectTitle() const { return QStringLiteral("Created %1").arg(row); }
    QString renamedProjectTitle() const { return QStringLiteral("Write faults %1").arg(row); }
    // Switches sides with each row for the same reason as the frame rate: an odd row moves the
    // project to one folder and an even row to the other.
    QUuid destinationFolder() const { return row % 2 ? folder : otherFolder; }

    // Collects what the service holds into one comparable map, so that a row can tell a write
    // applied once from one applied never, twice or with side effects. It reads with the test's
    // own client, which no short time-out or relay touches. A failed read of the materials leaves
    // an invalid value under "revision", which no successful read can equal.
    Census census()
    {
        // The reads run side by side.
        LiveAudioSpeakerIdentityAPI speakerAPI(plain);
        // These calls start their requests at once and are waited for further down. The speaker
        // API is a named local because its read is still running after the statement that started
        // it.
        auto currentRead = currentMaterials(plain, project, token, {});
        auto detailRead = storyDetail(plain, project, file, story, token, {});
        auto versionsRead = stories(plain, project, file, token, {});
        auto filesRead = listProjectFiles(plain, project, token, {});
        auto projectsRead = listProjects(plain, token, {});
        auto foldersRead = listFolders(plain, token, {});
        auto settingsRead = exportSettings(plain, project, token, {});
        auto transcriptRead = transcript(plain, project, file, token, {});
        auto speakersRead = speakerAPI.read(project, file, token, {});
        auto editedRead = storyDetail(plain, project, file, editedStory, token, {});

        Census c;
        const auto current = waited(std::move(currentRead));
        c[QStringLiteral("revision")] = current ? QVariant(current->revision) : QVariant();
        const auto detail = waited(std::move(detailRead));
        c[QStringLiteral("beats")] = detail ? QVariant(qint64(detail->beats.size())) : QVariant();
        c[QStringLiteral("title")] = detail ? QVariant(detail->title) : QVariant();
        const auto versions = waited(std::move(versionsRead));
        c[QStringLiteral("stories")] = versions ? QVariant(qint64(versions->size())) : QVariant();
        // True or false in every census, so the deletion flow predicts false and does not remove
        // the entry. The id is the one the latest deletion row prepared.
        c[QStringLiteral("doomed story")] =
            versions && std::ranges::any_of(*versions, [&](const auto &s) { return s.id == doomedStory; });
        const auto edited = waited(std::move(editedRead));
        // The edited story is compared beat by beat and not by count, since replacing or
        // reordering beats leaves the count as it was.
        c[QStringLiteral("edited beats")] = edited ? QVariant(beatEntries(*edited)) : QVariant();
        const auto files = waited(std::move(filesRead));
        c[QStringLiteral("files")] = files ? QVariant(qint64(files->size())) : QVariant();
        const auto projects = waited(std::move(projectsRead));
        c[QStringLiteral("projects")] = projects ? QVariant(qint64(projects->size())) : QVariant();
        QStringList titles;
        // Falls back to an empty list when the read failed, so the loop adds nothing and the
        // entries set inside it stay absent.
        for (const auto &item : projects ? *projects : QList<GeneratedAPI::ProjectResponse>()) {
            titles << item.title;
            if (item.id == project) {
                c[QStringLiteral("starred")] = item.isStarred;
                c[QStringLiteral("project title")] = item.title;
                c[QStringLiteral("project status")] = item.status;
                // A project in no folder is written as the text of a null id. homeShowsProject
                // forms its side of the comparison the same way, so the two must change together.
                c[QStringLiteral("project folder")] = item.folderId.value_or(QUuid()).toString();
            }
            if (item.id == doomedProject)
                c[QStringLiteral("doomed project")] = true;
            if (item.id == archivedProject)
                c[QStringLiteral("archived status")] = item.status;
        }
        // Sorted so that the order in which the service lists projects cannot make two equal
        // censuses differ. Flows that predict a new or renamed title have to sort their list as
        // well.
        titles.sort();
        c[QStringLiteral("project titles")] = titles;
        const auto folders = waited(std::move(foldersRead));
        QStringList names, folderIDs;
        for (const auto &item : folders ? *folders : QList<GeneratedAPI::FolderResponse>()) {
            names << item.name;
            folderIDs << item.id.toString();
            if (item.id == folder)
                c[QStringLiteral("renamed folder")] = item.name;
        }
        names.sort();
        c[QStringLiteral("folders")] = folders ? QVariant(names) : QVariant();
        // Present in every census, unlike "doomed project", which is set when that project is
        // found and absent otherwise. The two deletion flows predict accordingly: this one becomes
        // false, the other is removed.
        c[QStringLiteral("doomed folder")] = folderIDs.contains(doomedFolder.toString());
        const auto settings = waited(std::move(settingsRead));
        // Two layers are tested: whether the read succeeded and whether the project has settings
        // at all. Either one failing gives "none", which is also the state before a first save.
        c[QStringLiteral("export fps")] =
            settings && *settings ? QVariant((*settings)->frameRate) : QVariant(QStringLiteral("none"));
        const auto transcribed = waited(std::move(transcriptRead));
        c[QStringLiteral("first segment")] = transcribed && !transcribed->segments.isEmpty()
                                                 ? QVariant(transcribed->segments.first().text)
                                                 : QVariant();
        const auto speakers = waited(std::move(speakersRead));
        QStringList speakerNames;
        // A speaker without a display name takes an empty string, so that positions in the list
        // still match the speakers.
        for (const auto &speaker : speakers ? speakers->speakers : QList<AudioSpeakerIdentity>())
            speakerNames << speaker.displayName.value_or(QString());
        c[QStringLiteral("speaker names")] = speakers ? QVariant(speakerNames) : QVariant();
        // In other rows the entry is absent, so a flow whose write also leaves the approval behind
        // does not have to predict it.
        if (watchesApproval) {
            // The service's own word on its approved transcript, whatever this computer's review holds.
            const auto summary =
                waited(LiveProjectWorkspaceSummaryAPI(plain).workspaceSummary(project, token, {}));
            const auto &selects = summary ? summary->approvedAudioSelects : std::nullopt;
            // Four distinct words, checked in this order because each test needs the one before
            // it: a summary must have been read before its selects can be examined, and selects
            // must exist before they can be outdated.
            c[QStringLiteral("approval")] = !summary            ? QStringLiteral("unreadable")
                                            : !selects          ? QStringLiteral("none")
                                            : selects->outdated ? QStringLiteral("outdated")
                                                                : QStringLiteral("current");
        }
        // A paid generation is one that wrote its story; one the service stopped when its client
        // went away wrote nothing.
        const QList<QJsonObject> generated = cloud->generations();
        // A generation sent twice would add two ended ones here, even if the list of stories were
        // to show just one of them.
        c[QStringLiteral("paid generations")] = qint64(std::ranges::count_if(generated, [](const auto &g) {
            return g.value(QStringLiteral("state")).toString() == QStringLiteral("ended");
        }));
        return c;
    }

    // The beats of a story as the census compares them: each one's identity and where it starts.
    static QString beatEntry(QUuid id, double start)
    {
        // A beat starting at 12.5 becomes its braced id followed by "@12.5". Predictions build
        // their entries with this function too, since a start formatted in another way would
        // compare as different text.
        return QStringLiteral("%1@%2").arg(id.toString()).arg(start);
    }
    static QStringList beatEntries(const AudioStoryDetail &detail)
    {
        QStringList entries;
        for (const auto &beat : detail.beats)
            entries << beatEntry(beat.id, beat.startTime);
        return entries;
    }

    std::optional<AudioStoryDetail> readStory(QUuid id)
    {
        auto read = waited(storyDetail(plain, project, file, id, token, {}));
        return read ? std::optional(std::move(*read)) : std::nullopt;
    }

    // A beat written behind the user's back, as another editor of the project would.
    std::optional<QUuid> insertBeatAsAnotherEditor(QUuid into)
    {
        // The revision is read just before the write and passed along with it, since each row
        // before this may have raised it.
        const auto current = waited(currentMaterials(plain, project, token, {}));
        if (!current)
            return std::nullopt;
        // Inserts at position 0, which is why the first beat of the returned story is taken as the
        // new one. The segment follows the row: with three segments, row 7 takes index 1.
        const auto written =
            waited(mutateStory(plain, project,
                               AudioStoryMutation::insertBeatFromSegment(
                                   file, into, segments.value(row % segments.size()), 0, false),
                               current->revision, token, {}));
        if (!written)
            return std::nullopt;
        // A reply that carries no story detail gives no id to return, although the beat may have
        // been written.
        const auto *detail = written->payload.asDetail();
        return detail && !detail->beats.isEmpty() ? std::optional(detail->beats.first().id) : std::nullopt;
    }

    // The composer of the compose stage, over the live generation service, for the file's inputs
    // as the service approved them.
    std::unique_ptr<ScenarioComposer> composer(QList<ScenarioGenerationResult> &completions)
    {
        // The generation needs approved inputs, so they are approved on the service first and the
        // ids in its answer become the pins below. An empty answer gives no composer, and the
        // caller's check ends the test there.
        const QJsonObject pins = cloud->approveGenerationInputs(
            token.toLatin1(), project.toString(QUuid::WithoutBraces), file.toString(QUuid::WithoutBraces));
        if (pins.isEmpty())
            return nullptr;
        auto composer = std::make_unique<ScenarioComposer>(
            generations, ScenarioGenerationEventConsumer{ScenarioGenerationRecoveryPolicy::live()},
            ScenarioDraft());
        // Appends to the caller's list through a reference, so the list must live for as long as a
        // generation can complete. The flows read from it how many completions the user was told
        // of and which story each one made.
        composer->completionHandler = [&completions](ScenarioGenerationResult result) {
            completions.append(result);
        };
        ScenarioTranscriptContext context;
        context.projectID = project;
        context.fileID = file;
        context.hasTranscriptSegments = true;
        // The pins tie the generation to the inputs approved above; they are copied from the
        // answer as they stand.
        context.generationPins =
            ScenarioGenerationPins{QUuid(pins.value(QStringLiteral("sync_run_id")).toString()),
                                   QUuid(pins.value(QStringLiteral("project_transcript_id")).toString()),
                                   pins.value(QStringLiteral("project_transcript_revision")).toInteger(),
                                   QUuid(pins.value(QStringLiteral("audio_selects_version_id")).toString())};
        composer->updateContext(context);
        composer->updateDraft(
            [this](ScenarioDraft &draft) { draft.title = QStringLiteral("Generated %1").arg(row); });
        return composer;
    }

    // A model that shows the project's story as the workspace would have read it.
    std::unique_ptr<AppModel> storyModel(QUuid shownStory)
    {
        // Two clients meet here. The model's services run over the user's client, whose requests
        // can be shortened, counted and relayed, while the state it is seeded with is read through
        // the test's own client. Seeding therefore never uses up or trips over a fault meant for
        // the write.
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token;
        auto materialsAPI = std::make_shared<LiveProjectCurrentMaterialsAPI>(client);
        auto storiesAPI = std::make_shared<LiveAudioStoriesAPI>(client);
        auto dependencies = test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(client), tokens);
        dependencies.projectCurrentMaterialsAPI = materialsAPI;
        dependencies.audioStoriesAPI = storiesAPI;
        dependencies.audioStoryMutationAPI = std::make_shared<LiveAudioStoryMutationAPI>(client);
        dependencies.audioStoryPlanAPI = std::make_shared<LiveAudioStoryPlanAPI>(client);
        dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(client);
        dependencies.audioQuotesAPI = std::make_shared<LiveAudioQuotesAPI>(client);
        dependencies.audioTranscriptTextEditAPI = std::make_shared<LiveAudioTranscriptTextEditAPI>(client);
        dependencies.audioSpeakerIdentityAPI = std::make_shared<LiveAudioSpeakerIdentityAPI>(client);
        dependencies.websiteHomeAPI = std::make_shared<LiveWebsiteHomeAPI>(client);
        dependencies.legacyAudioApprovalAPI = std::make_shared<LiveLegacyAudioApprovalAPI>(client);
        dependencies.projectWorkspaceSummaryAPI = std::make_shared<LiveProjectWorkspaceSummaryAPI>(client);
        // The very store the approval flow's prepare step records its receipt in, so the model
        // sees what this computer is supposed to remember.
        dependencies.transcriptReviewReceiptStore = client.transcriptReviewReceiptStore;
        dependencies.audioStoryAlternativeAPI = std::make_shared<LiveAudioStoryAlternativeAPI>(client);
        auto model = std::make_unique<AppModel>(std::move(dependencies));

        auto currentRead = currentMaterials(plain, project, token, {});
        auto listedRead = stories(plain, project, file, token, {});
        auto shownRead = storyDetail(plain, project, file, shownStory, token, {});
        auto transcriptRead = transcript(plain, project, file, token, {});
        auto projectsRead = listProjects(plain, token, {});
        const auto current = waited(std::move(currentRead));
        auto listed = waited(std::move(listedRead));
        const auto shown = waited(std::move(shownRead));
        const auto transcribed = waited(std::move(transcriptRead));
        const auto projects = waited(std::move(projectsRead));
        // One failed read is enough to give up, since a half-seeded model would fail later in a
        // way that looks like a fault of the write.
        if (!current || !listed || !shown || !transcribed || !projects)
            return nullptr;
        AppModelTestAccess::session(*model).state = SessionState::projects(*projects);
        // Ordered by the shared helper before the list goes into the model, so that the seeded
        // list does not depend on the order of the reply.
        sortStorySummaries(*listed);
        const qint64 revision = current->revision;
        model->setSelectedProjectID(project);
        const QUuid p = project, f = file;
        // Taken from the model after its session state was set, so that the resolved audio below
        // carries the generation the session really has.
        const AppModel::Generation session = AppModelTestAccess::session(*model).generation;
        // Published as one draft, so revision, resolved audio, processing and hydration change
        // together and name the same project, file and revision.
        model->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{p, revision};
            d.resolvedAudio = ResolvedCloudAudioIdentity{p, f, revision, session};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = p;
            d.cloudHydration = AudioCloudHydrationState::ready(f);
        });
        auto &content = AppModelTestAccess::content(*model);
        content.storiesProjectID = project;
        content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loaded, *listed};
        content.storyDetailState = AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, *shown};
        content.transcriptState = AudioTranscriptState::loaded(*transcribed);
        // The evidence and the guard must name the same project and revision as the materials. The
        // guard is what the flows read their base revision from, and unless it is available or in
        // conflict storyModelCanAct reports that the user is stuck.
        AppModelTestAccess::refresh(*model).storyRevisionEvidence =
            AudioStoryRevisionEvidence{project, revision};
        AppModelTestAccess::refresh(*model).storyRevisionGuardState = Guard::available(project, revision);
        // Last, because the content and the guard were written directly and a snapshot kept from
        // before would not show them.
        AppModelTestAccess::forgetSnapshot(*model);
        return model;
    }

    // Starts the home's first load and waits up to ten seconds for it to come to rest. Null means
    // it did not, and the controller is then destroyed here.
    std::unique_ptr<LiveWebsiteHomeController> loadedHome()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token;
        auto home =
            std::make_unique<LiveWebsiteHomeController>(std::make_shared<LiveWebsiteHomeAPI>(client), tokens);
        home->reloadHome(std::nullopt, std::nullopt);
        const bool loaded = QTest::qWaitFor(
            [&] {
                // A loaded snapshot alone is not enough: the projects come by a task of their own,
                // and the project flows look their project up in that list.
                return home->state().loadedSnapshot() && !home->loadTask() && !home->projectLoadTask() &&
                       home->projectsState().kind == WebsiteHomeProjectsState::Kind::loaded;
            },
            10000);
        return loaded ? std::move(home) : nullptr;
    }
};

// The story-side model shows the service's revision, beats and title, and can write again.
bool modelShowsStory(Side &side, const Census &census, QUuid project)
{
    const AppModel &model = *side.model;
    const auto &detail = model.audioStoryDetailState().detail;
    const qint64 revision = census.value(QStringLiteral("revision")).toLongLong();
    const Guard guard = model.audioStoryRevisionGuardState();
    // A conflict at the census's revision passes as well as an available guard: the model knows
    // the current revision, and acknowledging the conflict is all that is left to do. A guard at
    // an older revision fails.
    return detail && qint64(detail->beats.size()) == census.value(QStringLiteral("beats")).toLongLong() &&
           detail->title == census.value(QStringLiteral("title")).toString() &&
           (guard == Guard::available(project, revision) || guard == Guard::conflict(project, revision));
}

// The model shows the edited story's beats as the service holds them, and can write again.
bool modelShowsEditedStory(Side &side, const Census &census, QUuid project, QUuid edited)
{
    const AppModel &model = *side.model;
    const auto &detail = model.audioStoryDetailState().detail;
    const qint64 revision = census.value(QStringLiteral("revision")).toLongLong();
    const Guard guard = model.audioStoryRevisionGuardState();
    // Compares ids and starts in order. A check of the count alone would accept a replaced or
    // reordered story that is out of date.
    return detail && detail->id == edited &&
           Fixture::beatEntries(*detail) == census.value(QStringLiteral("edited beats")).toStringList() &&
           (guard == Guard::available(project, revision) || guard == Guard::conflict(project, revision));
}

// The owner is set while an edit is under way, so the user has to wait as long as there is one.
bool storyModelCanAct(Side &side)
{
    const Guard guard = side.model->audioStoryRevisionGuardState();
    return !side.model->audioStoryMutationOwner() &&
           (guard.kind == Guard::Kind::available || guard.kind == Guard::Kind::conflict);
}

// Does something just for a conflict. After any other outcome the guard is left as it is and the
// retry goes out with it.
void acknowledgeConflict(Side &side)
{
    if (side.model->audioStoryRevisionGuardState().kind == Guard::Kind::conflict)
        side.model->restoreStoryRevisionGuard();
}

// One applied write raises the revision by exactly one. Should a write land twice, the census
// holds 12 where 10 was before, and that equals neither the old state nor the predicted 11. The
// census comes by value, so the caller's copy is untouched.
Census nextRevision(Census c)
{
    c[QStringLiteral("revision")] = c.value(QStringLiteral("revision")).toLongLong() + 1;
    return c;
}

// An edit confirmed by its reply and one found by reading the story again both count as done.
// Either way the row then demands that the service really holds it.
template<class R> Outcome storyOutcome(const R &result)
{
    if (result)
        return {true, result->kind == AudioStoryMutationSuccess::Kind::committed
                          ? QStringLiteral("committed")
                          : QStringLiteral("reloaded")};
    return {false, QStringLiteral("failure %1").arg(int(result.error()))};
}

// The common shape of writes to the project's story: nothing to prepare, the screen judged by
// modelShowsStory, and a conflict acknowledged before the retry. Callers that need more change
// fields on the returned flow.
Flow storyFlow(QString pattern, std::function<Outcome(Fixture &, Side &, int)> write,
               std::function<Census(const Fixture &, Census)> applied)
{
    return Flow{std::move(pattern),
                {},
                std::move(write),
                std::move(applied),
                [](Fixture &f, Side &side, const Census &c) { return modelShowsStory(side, c, f.project); },
                storyModelCanAct,
                acknowledgeConflict};
}

// A story edit sent through the model's one story write, which reads the story again after a
// reply it cannot take.
Flow storyMutationFlow(QString pattern, std::function<AudioStoryMutation(const Fixture &)> mutation,
                       std::function<Census(const Fixture &, Census)> applied)
{
    // The mutation is captured by value, because the flow sits in a static table long after the
    // argument is gone. It is made anew from the fixture on each attempt, and with the row
    // unchanged a retry sends the same edit.
    Flow flow = storyFlow(
        std::move(pattern),
        [mutation](Fixture &f, Side &side, int) {
            return storyOutcome(waited(side.model->applyStoryMutation(mutation(f))));
        },
        std::move(applied));
    flow.readsAgain = true;
    return flow;
}

// A beat edit of the edited story, which the model shows.
Flow beatEditFlow(QString pattern, std::function<void(Fixture &)> prepare,
                  std::function<AudioStoryMutation(const Fixture &)> mutation,
                  std::function<QStringList(const Fixture &, QStringList)> beats)
{
    // The given function turns the old list of entries into the expected one; the revision step is
    // added here, so the callers describe the beats alone.
    Flow flow =
        storyMutationFlow(std::move(pattern), std::move(mutation), [beats](const Fixture &f, Census c) {
            c[QStringLiteral("edited beats")] =
                beats(f, c.value(QStringLiteral("edited beats")).toStringList());
            return nextRevision(c);
        });
    flow.prepare = std::move(prepare);
    flow.shows = [](Fixture &f, Side &side, const Census &c) {
        return modelShowsEditedStory(side, c, f.project, f.editedStory);
    };
    // Makes the row seed its model with the edited story. With the default story on screen, the
    // comparison in modelShowsEditedStory would fail on the id.
    flow.shownStory = [](const Fixture &f) { return f.editedStory; };
    return flow;
}

bool composerIdle(Side &side)
{
    // Both conditions are needed: the state can have left generating while an operation of the
    // composer is still running. False after twenty seconds.
    return QTest::qWaitFor(
        [&] {
            const auto kind = side.composer->state().kind;
            return kind != ScenarioComposerState::Kind::generating && !side.composer->hasRunningOperation();
        },
        20000);
}

bool homeIdle(LiveWebsiteHomeController &home)
{
    // Waits for the tasks and for the shown state together, since a load may follow a mutation and
    // the screen is judged after both. False after ten seconds.
    return QTest::qWaitFor(
        [&] {
            return !home.mutationTask() && !home.loadTask() && !home.projectLoadTask() &&
                   home.mutationState().kind != WebsiteHomeMutationState::Kind::running;
        },
        10000);
}

bool homeShowsFolders(LiveWebsiteHomeController &home, const Census &census)
{
    if (!homeIdle(home) || !home.state().loadedSnapshot())
        return false;
    QStringList names;
    for (const auto &folder : home.state().loadedSnapshot()->folders)
        names << folder.name;
    // Matches the census, which sorts its folder names, so the home's own order plays no part in
    // the comparison.
    names.sort();
    return names == census.value(QStringLiteral("folders")).toStringList();
}

// The home shows the folders as the service holds them, the write as done: a failure beside them
// would ask the user to make the change again.
bool homeShowsFoldersDone(Fixture &, Side &side, const Census &census)
{
    return homeShowsFolders(*side.home, census) &&
           side.home->mutationState().kind != WebsiteHomeMutationState::Kind::failed;
}

// The home shows the project as the service holds it.
bool homeShowsProject(Fixture &f, Side &side, const Census &c)
{
    // Waits first, so that a reload still under way is not judged by what it is about to replace.
    if (!homeIdle(*side.home))
        return false;
    const auto project = side.home->loadedProject(f.project);
    return project && project->status == c.value(QStringLiteral("project status")).toString() &&
           project->folderId.value_or(QUuid()).toString() ==
               c.value(QStringLiteral("project folder")).toString();
}

bool homeCanAct(Side &side)
{
    return homeIdle(*side.home) && side.home->state().loadedSnapshot();
}

template<class T> Outcome modelOutcome(const std::expected<T, WebsiteHomeFailure> &result)
{
    return result ? Outcome{true, QStringLiteral("done")}
                  : Outcome{false, QStringLiteral("failure %1").arg(int(result.error()))};
}

// The home's calls return no result, so the outcome is read from its state once it is at rest.
// Anything but a failed state counts as success, and the row checks that claim against the census.
Outcome homeOutcome(LiveWebsiteHomeController &home)
{
    if (!homeIdle(home))
        return {false, QStringLiteral("still running")};
    const WebsiteHomeMutationState &state = home.mutationState();
    if (state.kind == WebsiteHomeMutationState::Kind::failed)
        return {false, QStringLiteral("failure %1").arg(int(state.failure))};
    return {true, QStringLiteral("idle")};
}

// A flow whose write, when its reply is lost, finds out what the service did and shows it.
Flow followingLostReply(Flow flow)
{
    flow.followsLostReply = true;
    return flow;
}

// The same for a write of the home, which shows it done: no failure beside what it lists.
Flow followingLostHomeReply(Flow flow)
{
    // The old check is moved into the new closure before the member is assigned, so the new one
    // can call it. The failure state is tested second, after the old check has waited for the home
    // to be idle.
    flow.shows = [shows = std::move(flow.shows)](Fixture &f, Side &side, const Census &c) {
        return shows(f, side, c) && side.home->mutationState().kind != WebsiteHomeMutationState::Kind::failed;
    };
    return followingLostReply(std::move(flow));
}

// A flow whose write, when the service may have applied it, reads what the service holds and
// shows it.
Flow readingAgain(Flow flow)
{
    flow.readsAgain = true;
    return flow;
}

// Built on the first call and kept for the whole run. QMap orders it by name, so the rows of one
// flow lie next to each other whatever the order below, and the alternating values depend on that.
const QMap<QString, Flow> &flows()
{
    static const QMap<QString, Flow> table{
        {QStringLiteral("beat insert"), storyMutationFlow(
                                            QStringLiteral("POST */beats/from-segment"),
                                            [](const Fixture &f) {
                                                // Picks one of the first three segments by row: row
                                                // 7 takes index 1. initTestCase makes sure that
                                                // there are at least three.
                                                return AudioStoryMutation::insertBeatFromSegment(
                                                    f.file, f.story, f.segments.value(f.row % 3), 0, false);
                                            },
                                            [](const Fixture &, Census c) {
                                                c[QStringLiteral("beats")] =
                                                    c.value(QStringLiteral("beats")).toLongLong() + 1;
                                                return nextRevision(c);
                                            })},
        // A quote found by the quote search, inserted as a beat of its own.
        {QStringLiteral("quote insert"),
         storyMutationFlow(
             QStringLiteral("POST */beats"),
             [](const Fixture &f) {
                 // The quotes are known to number two or more, so the remainder is defined. This
                 // flow's route ends in /beats, which keeps its pattern from matching the
                 // from-segment route of the flow above.
                 return AudioStoryMutation::insertBeat(f.file, f.story,
                                                       f.quotes.value(f.row % f.quotes.size()).id, 0);
             },
             [](const Fixture &, Census c) {
                 c[QStringLiteral("beats")] = c.value(QStringLiteral("beats")).toLongLong() + 1;
                 return nextRevision(c);
             })},
        {QStringLiteral("story rename"),
         storyMutationFlow(
             QStringLiteral("PATCH */stories/*"),
             [](const Fixture &f) { return AudioStoryMutation::rename(f.file, f.story, f.rowTitle()); },
             [](const Fixture &f, Census c) {
                 // The title contains the row number, so it differs from the one an earlier row
                 // left.
                 c[QStringLiteral("title")] = f.rowTitle();
                 return nextRevision(c);
             })},
        {QStringLiteral("story delete"),
         [] {
             // Built in a lambda called on the spot, because it starts from the common edit flow
             // and then needs its own prepare step and a stricter look at the screen.
             Flow flow = storyMutationFlow(
                 QStringLiteral("DELETE */stories/*"),
                 [](const Fixture &f) { return AudioStoryMutation::deleteStory(f.file, f.doomedStory); },
                 [](const Fixture &, Census c) {
                     c[QStringLiteral("stories")] = c.value(QStringLiteral("stories")).toLongLong() - 1;
                     c[QStringLiteral("doomed story")] = false;
                     return nextRevision(c);
                 });
             flow.prepare = [](Fixture &f) {
                 // Each row needs a story to lose, since the row before removed its own. It is
                 // made before the model is seeded and the first census taken, so the model lists
                 // it and its generation is already part of the starting counts.
                 f.doomedStory = QUuid(f.cloud->generateStory(f.token.toLatin1(),
                                                              f.project.toString(QUuid::WithoutBraces),
                                                              f.file.toString(QUuid::WithoutBraces)));
             };
             flow.shows = [](Fixture &f, Side &side, const Census &c) {
                 const auto &listed = side.model->audioStoriesState().stories;
                 // Besides the shown story, the list must have lost one entry, and that entry must
                 // be the right one.
                 return modelShowsStory(side, c, f.project) &&
                        qint64(listed.size()) == c.value(QStringLiteral("stories")).toLongLong() &&
                        std::ranges::none_of(listed, [&](const auto &s) { return s.id == f.doomedStory; });
             };
             return flow;
         }()},
        {QStringLiteral("beat delete"),
         beatEditFlow(
             QStringLiteral("DELETE */beats/*"),
             [](Fixture &f) { f.doomedBeat = f.insertBeatAsAnotherEditor(f.editedStory).value_or(QUuid()); },
             [](const Fixture &f) {
                 // The beat was inserted by the prepare step, before the model read the story, so
                 // the model shows it and holds the revision that includes it.
                 return AudioStoryMutation::deleteBeat(f.file, f.editedStory, f.doomedBeat);
             },
             [](const Fixture &f, QStringList beats) {
                 // The id's text ends in a closing brace, so the prefix matches a whole id and
                 // never part of another.
                 beats.removeIf(
                     [&](const QString &entry) { return entry.startsWith(f.doomedBeat.toString()); });
                 return beats;
             })},
        {QStringLiteral("beat replace"),
         beatEditFlow(
             QStringLiteral("PUT */beats/*"),
             [](Fixture &f) {
                 // The first beat takes a quote that starts elsewhere.
                 const auto shown = f.readStory(f.editedStory);
                 if (!shown || shown->beats.isEmpty())
                     return;
                 f.replacedBeat = shown->beats.first().id;
                 // Keeps the last quote with a different start. If the first beat starts at 4 and
                 // the quotes at 4, 9 and 15, the one at 15 is used. With an equal start the entry
                 // would look the same before and after.
                 for (const AudioQuote &quote : f.quotes) {
                     if (quote.startTime != shown->beats.first().startTime)
                         f.replacement = quote;
                 }
             },
             [](const Fixture &f) {
                 return AudioStoryMutation::replaceBeat(f.file, f.editedStory, f.replacedBeat,
                                                        f.replacement.id);
             },
             [](const Fixture &f, QStringList beats) {
                 // The beat is expected to keep its id and take over the quote's start.
                 if (!beats.isEmpty())
                     beats.first() = Fixture::beatEntry(f.replacedBeat, f.replacement.startTime);
                 return beats;
             })},
        {QStringLiteral("beat reorder"),
         beatEditFlow(
             QStringLiteral("PATCH */reorder"),
             [](Fixture &f) {
                 const auto shown = f.readStory(f.editedStory);
                 // The fixture outlives the row, so the order left by an earlier one has to go
                 // before the ids are collected.
                 f.reordered.clear();
                 for (const auto &beat : shown ? shown->beats : QList<AudioStoryBeat>())
                     f.reordered << beat.id;
                 // Exchanges the first two beats: a, b, c is sent as b, a, c. The write carries
                 // the complete order, and the prediction below makes the same exchange on the
                 // census's entries.
                 if (f.reordered.size() >= 2)
                     f.reordered.swapItemsAt(0, 1);
             },
             [](const Fixture &f) {
                 return AudioStoryMutation::reorderBeats(f.file, f.editedStory, f.reordered, {});
             },
             [](const Fixture &, QStringList beats) {
                 if (beats.size() >= 2)
                     beats.swapItemsAt(0, 1);
                 return beats;
             })},
        {QStringLiteral("alternative search"),
         [] {
             // The empty prepare step and mutation are never called: the row tests the first
             // before use, and the write that would call the second is replaced below.
             Flow flow = beatEditFlow(QStringLiteral("POST */find-alternative"), {}, {},
                                      [](const Fixture &, QStringList beats) { return beats; });
             flow.readsAgain = false;
             // Exempts the flow from the demand that the prediction differs from the starting
             // census. Old and predicted state are equal here, so whether a retry is needed
             // depends on the screen check alone.
             flow.changesNothing = true;
             flow.write = [](Fixture &f, Side &side, int) {
                 const auto shown = side.model->audioStoryDetailState().detail;
                 if (!shown || shown->beats.isEmpty())
                     return Outcome{false, QStringLiteral("no beat")};
                 auto found = waited(side.model->findStoryBeatAlternative(
                     f.file, f.editedStory, shown->beats.first().id, QString()));
                 // Cleared on failure, so a find from the first attempt cannot stand for the
                 // second.
                 side.alternative = found ? std::optional(*found) : std::nullopt;
                 return found ? Outcome{true, QStringLiteral("found")}
                              : Outcome{false, QStringLiteral("failure %1").arg(int(found.error()))};
             };
             // Replaces the prediction made by beatEditFlow, which would have raised the revision.
             flow.applied = [](const Fixture &, Census c) { return c; };
             flow.shows = [](Fixture &f, Side &side, const Census &c) {
                 return side.alternative && modelShowsEditedStory(side, c, f.project, f.editedStory);
             };
             return flow;
         }()},
        {QStringLiteral("legacy approval"),
         readingAgain(
             Flow{QStringLiteral("POST */legacy-audio-generator-inputs/approve"),
                  // The user's earlier correction of the transcript leaves its approval behind and a
                  // review receipt on this computer.
                  [](Fixture &f) {
                      // Dropped first, so that a prepare step that stops early leads to "nothing
                      // to review" and not to the context of an earlier row.
                      f.legacyReview.reset();
                      // The correction goes to the last segment, whose text the census does not
                      // record, and differs by row so that it is a real change each time.
                      const QUuid last = f.segments.last();
                      const auto edited = waited(
                          editSegmentText(f.plain, f.project, f.file, last,
                                          QStringLiteral("Closing line, take %1.").arg(f.row), f.token, {}));
                      if (!edited ||
                          !waited(f.client.transcriptReviewReceiptStore->recordReceipt(f.project, f.file)))
                          return;
                      const auto review =
                          waited(legacyAudioApprovalReview(f.plain, f.project, f.file, f.token, {}));
                      // The pointer is null when the reading failed or when the service asks for
                      // no approval; the context then stays empty.
                      if (const auto *required =
                              review ? review->template get<LegacyAudioApprovalReview::Required>() : nullptr)
                          f.legacyReview = required->context;
                  },
                  [](Fixture &f, Side &side, int attempt) {
                      using Kind = LegacyAudioApprovalState::Kind;
                      // Waits until neither an approval nor a check is running. It is used after
                      // the retry's refresh and again after the request, as both go on in the
                      // background.
                      const auto settled = [&] {
                          return QTest::qWaitFor(
                              [&] {
                                  const Kind kind = side.model->legacyAudioApprovalState().kind;
                                  return kind != Kind::approving && kind != Kind::checking &&
                                         !side.model->legacyAudioApprovalRefreshInProgress();
                              },
                              10000);
                      };
                      // The first attempt puts the model into the state the prepare step read. A
                      // retry starts from whatever the first one left and lets the model find out
                      // for itself.
                      if (attempt == 0) {
                          if (!f.legacyReview)
                              return Outcome{false, QStringLiteral("nothing to review")};
                          AppModelLegacyApprovalTestAccess::setApprovalState(
                              *side.model, LegacyAudioApprovalState::reviewRequired(*f.legacyReview));
                      } else {
                          // The approval panel's retry reads the review again.
                          side.model->refreshLegacyAudioApproval();
                          if (!settled())
                              return Outcome{false, QStringLiteral("still checking")};
                      }
                      // On a retry the refresh may already have found the approval in place.
                      // Nothing is sent then, and the approved state is reported as success.
                      if (side.model->legacyAudioApprovalState().kind == Kind::reviewRequired)
                          side.model->requestLegacyAudioApproval();
                      if (!settled())
                          return Outcome{false, QStringLiteral("still approving")};
                      const auto &state = side.model->legacyAudioApprovalState();
                      return state.kind == Kind::approved
                                 ? Outcome{true, QStringLiteral("approved")}
                                 : Outcome{false, QStringLiteral("approval state %1").arg(int(state.kind))};
                  },
                  [](const Fixture &, Census c) {
                      c[QStringLiteral("approval")] = QStringLiteral("current");
                      return c;
                  },
                  [](Fixture &, Side &side, const Census &c) {
                      // Both sides have to agree: the service calls its approval current and the
                      // model calls it approved.
                      return c.value(QStringLiteral("approval")) == QStringLiteral("current") &&
                             side.model->legacyAudioApprovalState().kind ==
                                 LegacyAudioApprovalState::Kind::approved;
                  },
                  [](Side &side) {
                      const auto kind = side.model->legacyAudioApprovalState().kind;
                      return kind == LegacyAudioApprovalState::Kind::blocked ||
                             kind == LegacyAudioApprovalState::Kind::reviewRequired;
                  }})},
        {QStringLiteral("story generation"),
         Flow{QStringLiteral("POST */stories/generate-stream"),
              {},
              [](Fixture &, Side &side, int attempt) {
                  // The user's way on is the stage's own: continue an interrupted run, else start again.
                  if (attempt > 0 && side.composer->canRetryGeneration())
                      side.composer->retryGeneration();
                  else
                      side.composer->generate();
                  // Waits for the composer to be idle before its state is read; up to that point
                  // the kind says nothing about how the run ended.
                  if (!composerIdle(side))
                      return Outcome{false, QStringLiteral("still generating")};
                  const auto &state = side.composer->state();
                  if (state.kind != ScenarioComposerState::Kind::completed)
                      return Outcome{false, QStringLiteral("composer %1").arg(int(state.kind))};
                  return Outcome{true, QStringLiteral("completed")};
              },
              [](const Fixture &, Census c) {
                  // Predicts one more story and one more ended generation, with the revision
                  // unchanged. A start sent twice would raise the second figure by two.
                  c[QStringLiteral("stories")] = c.value(QStringLiteral("stories")).toLongLong() + 1;
                  c[QStringLiteral("paid generations")] =
                      c.value(QStringLiteral("paid generations")).toLongLong() + 1;
                  return c;
              },
              [](Fixture &f, Side &side, const Census &) {
                  // Requires exactly one completion, so a user told twice of one generation fails
                  // the row. The acknowledgement empties the list before a retry, so just the
                  // later attempt counts.
                  if (!composerIdle(side) ||
                      side.composer->state().kind != ScenarioComposerState::Kind::completed ||
                      side.completions.size() != 1)
                      return false;
                  // Asks the service and not the composer, so a completion naming a story that
                  // does not exist is caught.
                  const auto listed = waited(stories(f.plain, f.project, f.file, f.token, {}));
                  const QUuid made = side.completions.first().storyID;
                  return listed && std::ranges::any_of(*listed, [&](const auto &s) { return s.id == made; });
              },
              [](Side &side) {
                  return composerIdle(side) &&
                         (side.composer->canRetryGeneration() || side.composer->canGenerate());
              },
              [](Side &side) { side.completions.clear(); },
              {},
              false,
              false,
              // The stream breaks after a few events, once, and then on every reconnection.
              {{QStringLiteral("stream-drop:3"), 1}, {QStringLiteral("stream-drop:2"), 3}},
              true}},
        {QStringLiteral("plan preferences"),
         storyFlow(
             QStringLiteral("PUT */story-plan-prefs"),
             [](Fixture &f, Side &side, int) {
                 GeneratedAPI::StoryPlanPrefsUpdateRequest prefs;
                 // The mode alternates with the row, so each save differs from the one before.
                 prefs.mode = f.row % 2 ? QStringLiteral("guide") : QStringLiteral("strict");
                 // Sends the revision the screen stands on, as a user's save would. After a
                 // conflict the acknowledgement has restored the guard, so the retry reads it
                 // anew.
                 const qint64 revision = side.model->audioStoryRevisionGuardState().revision;
                 const auto saved = waited(side.model->saveStoryPlanPrefs(f.file, revision, prefs));
                 return saved ? Outcome{true, QStringLiteral("saved")}
                              : Outcome{false, QStringLiteral("failure %1").arg(int(saved.error()))};
             },
             [](const Fixture &, Census c) { return nextRevision(c); })},
        {QStringLiteral("include override"),
         storyFlow(
             QStringLiteral("POST */include-overrides"),
             [](Fixture &f, Side &side, int) {
                 // The same choice of segment as the beat insertion; the census sees this write
                 // through the revision alone.
                 const auto set = waited(side.model->setStoryPlanIncludeOverride(
                     f.file, f.segments.value(f.row % 3), QStringLiteral("manual"), true));
                 return set ? Outcome{true, QStringLiteral("saved")}
                            : Outcome{false, QStringLiteral("failure %1").arg(int(set.error()))};
             },
             [](const Fixture &, Census c) { return nextRevision(c); })},
        {QStringLiteral("folder create"),
         followingLostReply(
             Flow{QStringLiteral("POST /api/folders"),
                  {},
                  [](Fixture &f, Side &side, int) {
                      // Returns before the service has answered, so homeOutcome does the waiting.
                      side.home->createFolder(f.folderName());
                      return homeOutcome(*side.home);
                  },
                  [](const Fixture &f, Census c) {
                      QStringList names = c.value(QStringLiteral("folders")).toStringList();
                      names << f.folderName();
                      // The census lists the names sorted, so the added name must be put in its
                      // place.
                      names.sort();
                      c[QStringLiteral("folders")] = names;
                      return c;
                  },
                  homeShowsFoldersDone,
                  [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }})},
        {QStringLiteral("project star"),
         followingLostHomeReply(
             Flow{QStringLiteral("PATCH /api/projects/*"),
                  {},
                  [](Fixture &f, Side &side, int) {
                      side.home->toggleProjectStar(f.project);
                      return homeOutcome(*side.home);
                  },
                  [](const Fixture &, Census c) {
                      // The expected flag is the opposite of the one just read, so the flow works
                      // from either state and successive rows star and unstar the project.
                      c[QStringLiteral("starred")] = !c.value(QStringLiteral("starred")).toBool();
                      return c;
                  },
                  [](Fixture &f, Side &side, const Census &c) {
                      if (!homeIdle(*side.home))
                          return false;
                      const auto project = side.home->loadedProject(f.project);
                      return project && project->isStarred == c.value(QStringLiteral("starred")).toBool();
                  },
                  [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }})},
        {QStringLiteral("project archive"),
         followingLostHomeReply(Flow{
             QStringLiteral("PATCH /api/projects/*"),
             [](Fixture &f) {
                 // An archived project cannot serve a second row, so each makes its own. This
                 // happens before the home is loaded, so the home lists it.
                 const auto made = waited(createProject(f.plain, QStringLiteral("Archived %1").arg(f.row), {},
                                                        AudioProjectType::documentary, f.token, {}));
                 f.archivedProject = made ? made->id : QUuid();
             },
             [](Fixture &f, Side &side, int) {
                 side.home->toggleProjectArchive(f.archivedProject);
                 return homeOutcome(*side.home);
             },
             [](const Fixture &, Census c) {
                 c[QStringLiteral("archived status")] = QStringLiteral("archived");
                 return c;
             },
             // The home lists the active projects: an archived one leaves the list.
             [](Fixture &f, Side &side, const Census &c) {
                 if (!homeIdle(*side.home))
                     return false;
                 const auto shown = side.home->loadedProject(f.archivedProject);
                 // If the service holds the archiving, the project may be gone from the home or be
                 // shown as archived. If not, it has to be there with the status the service
                 // reports.
                 return c.value(QStringLiteral("archived status")) == QStringLiteral("archived")
                            ? !shown || shown->status == QStringLiteral("archived")
                            : shown && shown->status == c.value(QStringLiteral("archived status")).toString();
             },
             homeCanAct})},
        {QStringLiteral("project move"),
         followingLostHomeReply(Flow{QStringLiteral("PATCH /api/projects/*"),
                                     {},
                                     [](Fixture &f, Side &side, int) {
                                         // The destination depends on the row alone, so a retry
                                         // moves the project to the same folder.
                                         side.home->moveProjectToFolder(f.project, f.destinationFolder());
                                         return homeOutcome(*side.home);
                                     },
                                     [](const Fixture &f, Census c) {
                                         c[QStringLiteral("project folder")] =
                                             f.destinationFolder().toString();
                                         return c;
                                     },
                                     homeShowsProject,
                                     homeCanAct})},
        {QStringLiteral("project rename"),
         followingLostReply(Flow{
             QStringLiteral("PATCH /api/projects/*"),
             {},
             [](Fixture &f, Side &side, int) {
                 return modelOutcome(waited(side.model->renameProject(f.project, f.renamedProjectTitle())));
             },
             [](const Fixture &f, Census c) {
                 QStringList titles = c.value(QStringLiteral("project titles")).toStringList();
                 // The old title is looked up here, before "project title" is overwritten below.
                 // The other way round the index would be -1 and the list would keep the old name.
                 titles.replace(titles.indexOf(c.value(QStringLiteral("project title")).toString()),
                                f.renamedProjectTitle());
                 titles.sort();
                 c[QStringLiteral("project titles")] = titles;
                 c[QStringLiteral("project title")] = f.renamedProjectTitle();
                 return c;
             },
             [](Fixture &f, Side &side, const Census &c) {
                 const auto shown = side.model->sessionProject(f.project);
                 return shown && shown->title == c.value(QStringLiteral("project title")).toString();
             },
             [](Side &side) { return side.model->sessionState().is<SessionState::Projects>(); }})},
        {QStringLiteral("project delete"),
         followingLostReply(
             Flow{QStringLiteral("DELETE /api/projects/*"),
                  [](Fixture &f) {
                      // Created before the model reads its projects, so the model knows the one it
                      // is asked to delete.
                      const auto made = waited(createProject(f.plain, QStringLiteral("Doomed %1").arg(f.row),
                                                             {}, AudioProjectType::documentary, f.token, {}));
                      f.doomedProject = made ? made->id : QUuid();
                  },
                  [](Fixture &f, Side &side, int) {
                      return modelOutcome(waited(side.model->deleteProject(f.doomedProject)));
                  },
                  [](const Fixture &f, Census c) {
                      QStringList titles = c.value(QStringLiteral("project titles")).toStringList();
                      titles.removeOne(QStringLiteral("Doomed %1").arg(f.row));
                      c[QStringLiteral("project titles")] = titles;
                      c[QStringLiteral("projects")] = c.value(QStringLiteral("projects")).toLongLong() - 1;
                      // The census sets this entry just when it finds the project, so after the
                      // deletion it is absent and not false.
                      c.remove(QStringLiteral("doomed project"));
                      return c;
                  },
                  [](Fixture &f, Side &side, const Census &) {
                      // Gone from the list is not enough: while its id is still among the pending
                      // deletions, the model has not settled the matter.
                      return !side.model->sessionProject(f.doomedProject) &&
                             !side.model->pendingProjectDeletionIDs().contains(f.doomedProject);
                  },
                  [](Side &side) { return side.model->sessionState().is<SessionState::Projects>(); }})},
        {QStringLiteral("transcript text"),
         storyFlow(
             QStringLiteral("PATCH */transcript/segments/*/text"),
             [](Fixture &f, Side &side, int) {
                 // Edits the segment as the model holds it and sends the guard's revision along,
                 // so the edit rests on what the user sees.
                 const auto &state = AppModelTestAccess::content(*side.model).transcriptState;
                 if (!state.transcript || state.transcript->segments.isEmpty())
                     return Outcome{false, QStringLiteral("no transcript")};
                 const auto edited = waited(side.model->editTranscriptText(AudioTranscriptTextEditRequest{
                     f.file, state.transcript->segments.first(), f.segmentText(),
                     side.model->audioStoryRevisionGuardState().revision}));
                 return edited ? Outcome{true, QStringLiteral("saved")}
                               : Outcome{false, QStringLiteral("failure %1").arg(int(edited.error()))};
             },
             [](const Fixture &f, Census c) {
                 c[QStringLiteral("first segment")] = f.segmentText();
                 return nextRevision(c);
             })},
        {QStringLiteral("speaker identities"),
         storyFlow(
             QStringLiteral("PATCH */speaker-identities"),
             [](Fixture &f, Side &side, int) {
                 const auto context = side.model->speakerIdentityContext();
                 if (!context)
                     return Outcome{false, QStringLiteral("no review")};
                 // The read goes first because the save needs a speaker's id and the source
                 // revision. It is no PATCH, so the row's fault does not strike it.
                 const auto envelope = waited(side.model->readSpeakerIdentities(*context));
                 if (!envelope || envelope->speakers.isEmpty())
                     return Outcome{false, QStringLiteral("no speakers")};
                 const auto saved = waited(side.model->saveSpeakerIdentities(
                     *context, envelope->sourceRevision,
                     {AudioSpeakerIdentityChange{envelope->speakers.first().id, f.speakerName(), {}, {}}},
                     std::nullopt));
                 return saved ? Outcome{true, QStringLiteral("saved")}
                              : Outcome{false, QStringLiteral("failed")};
             },
             [](const Fixture &f, Census c) {
                 QStringList names = c.value(QStringLiteral("speaker names")).toStringList();
                 // The write renames the first speaker, so the prediction changes the first name
                 // and leaves the rest in order.
                 if (!names.isEmpty())
                     names.first() = f.speakerName();
                 c[QStringLiteral("speaker names")] = names;
                 return nextRevision(c);
             })},
        {QStringLiteral("project create"),
         followingLostReply(
             Flow{QStringLiteral("POST /api/projects"),
                  {},
                  [](Fixture &f, Side &side, int) {
                      side.model->createProject(f.projectTitle(), QString(), AudioProjectType::documentary);
                      // Creation runs in the background and is over once the state leaves
                      // creating; the wait is limited to ten seconds.
                      const bool ended = QTest::qWaitFor(
                          [&] {
                              return side.model->projectCreationState().kind !=
                                     ProjectCreationState::Kind::creating;
                          },
                          10000);
                      const auto &state = side.model->projectCreationState();
                      if (!ended || state.kind != ProjectCreationState::Kind::created)
                          return Outcome{false, QStringLiteral("creation %1").arg(int(state.kind))};
                      return Outcome{true, QStringLiteral("created")};
                  },
                  [](const Fixture &f, Census c) {
                      QStringList titles = c.value(QStringLiteral("project titles")).toStringList();
                      titles << f.projectTitle();
                      titles.sort();
                      c[QStringLiteral("project titles")] = titles;
                      c[QStringLiteral("projects")] = c.value(QStringLiteral("projects")).toLongLong() + 1;
                      return c;
                  },
                  [](Fixture &f, Side &side, const Census &) {
                      // The pointer is null when the session is not showing projects, and the flow
                      // then counts as not shown.
                      const auto *listed = side.model->sessionState().as<SessionState::Projects>();
                      return listed && std::ranges::any_of(listed->projects, [&](const auto &project) {
                                 return project.title == f.projectTitle();
                             });
                  },
                  [](Side &side) { return side.model->canCreateProject(); }})},
        {QStringLiteral("folder rename"),
         followingLostReply(
             Flow{QStringLiteral("PATCH /api/folders/*"),
                  {},
                  [](Fixture &f, Side &side, int) {
                      side.home->renameFolder(f.folder, f.folderName());
                      return homeOutcome(*side.home);
                  },
                  [](const Fixture &f, Census c) {
                      QStringList names = c.value(QStringLiteral("folders")).toStringList();
                      // Looks up the old name before "renamed folder" is overwritten two steps
                      // below, in the same order as the project rename.
                      names.replace(names.indexOf(c.value(QStringLiteral("renamed folder")).toString()),
                                    f.folderName());
                      names.sort();
                      c[QStringLiteral("folders")] = names;
                      c[QStringLiteral("renamed folder")] = f.folderName();
                      return c;
                  },
                  homeShowsFoldersDone,
                  [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }})},
        {QStringLiteral("folder delete"),
         followingLostReply(
             Flow{QStringLiteral("DELETE /api/folders/*"),
                  [](Fixture &f) {
                      // Each row deletes a folder of its own, named after the row so that the
                      // prediction can take out exactly that name.
                      const auto made = waited(createFolder(f.plain, QStringLiteral("Doomed %1").arg(f.row),
                                                            5000 + f.row, f.token, {}));
                      f.doomedFolder = made ? made->id : QUuid();
                  },
                  [](Fixture &f, Side &side, int) {
                      side.home->deleteFolder(f.doomedFolder);
                      return homeOutcome(*side.home);
                  },
                  [](const Fixture &f, Census c) {
                      QStringList names = c.value(QStringLiteral("folders")).toStringList();
                      names.removeOne(QStringLiteral("Doomed %1").arg(f.row));
                      c[QStringLiteral("folders")] = names;
                      // Set to false and not removed, because the census writes this entry whether
                      // or not the folder exists.
                      c[QStringLiteral("doomed folder")] = false;
                      return c;
                  },
                  homeShowsFoldersDone,
                  [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }})},
        {QStringLiteral("export settings"),
         followingLostReply(Flow{
             QStringLiteral("PUT */export-settings"),
             {},
             [](Fixture &f, Side &side, int) {
                 side.exports->saveSettings(f.project, AudioExportDestination::resolve(), f.frameRate());
                 // The write task's end is the sign to look; whether it went well is read from the
                 // failure flag afterwards.
                 const bool ended =
                     QTest::qWaitFor([&] { return !side.exports->hasSettingsWriteTask(); }, 10000);
                 if (!ended)
                     return Outcome{false, QStringLiteral("still running")};
                 return side.exports->hasSettingsWriteFailure()
                            ? Outcome{false, QStringLiteral("write failed")}
                            : Outcome{true, QStringLiteral("saved")};
             },
             [](const Fixture &f, Census c) {
                 // The census reports "none" before the first save and a number afterwards, so the
                 // first row sees a change as well.
                 c[QStringLiteral("export fps")] = f.frameRate();
                 return c;
             },
             // The stage keeps the user's choice on screen whatever the write did; sending it
             // again is the way on.
             [](Fixture &, Side &side, const Census &) { return !side.exports->hasSettingsWriteFailure(); },
             [](Side &side) { return !side.exports->hasSettingsWriteTask(); }})},
    };
    return table;
}

} // namespace

// Every write flow of the client against the stand-in, under every fault a write can meet:
// the service applies it at most once, a success is never reported for a write the service
// does not hold, and the user is left with a state to act on that ends with the write applied
// once and shown.
class AppModelWriteFaultDevCloudTest : public QObject
{
    Q_OBJECT

    Fixture f_;

private Q_SLOTS:
    // Builds what the rows share, in an order where each step needs the one before: the process,
    // the clients, a processed file, two stories, and then the quotes, segments and folders. Each
    // step is verified, because a gap here would show up later as a puzzling failure in many rows.
    void initTestCase()
    {
        test::DevCloudProcess::Options options;
        options.tls = true;
        options.streamPauseMs = 0;
        f_.cloud = std::make_unique<test::DevCloudProcess>(options);
        QVERIFY2(f_.cloud->start(), qPrintable(f_.cloud->errorString()));
        f_.plain = test::DevCloudClient::api(*f_.cloud);
        f_.client.baseURL = f_.plain.baseURL;
        // Wraps the transport of the test's own client, so both clients reach the service in the
        // same way and differ just in the steering. The test's client has to exist first.
        f_.client.transport = std::make_shared<ShortTimeoutTransport>(f_.plain.transport);
        f_.client.transcriptReviewReceiptStore =
            std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();
        // Both clients share one receipt store, so a receipt recorded for one is visible to the
        // other.
        f_.plain.transcriptReviewReceiptStore = f_.client.transcriptReviewReceiptStore;
        const QByteArray token = f_.cloud->accessToken();
        f_.token = QString::fromLatin1(token);
        const QString project = f_.cloud->createProject(token, QStringLiteral("Write faults"));
        const QString file = f_.cloud->uploadFile(token, project, QStringLiteral("mix.m4a"),
                                                  QStringLiteral("audio/mp4"), QByteArray(4096, 'w'));
        QVERIFY(!file.isEmpty());
        QVERIFY(f_.cloud->waitForProcessing(token, project, file));
        const QString story = f_.cloud->generateStory(token, project, file);
        QVERIFY(!story.isEmpty());
        // A second story for the beat edits, so they do not disturb the beat count and title that
        // the other flows compare.
        const QString edited = f_.cloud->generateStory(token, project, file);
        QVERIFY(!edited.isEmpty());
        f_.project = QUuid::fromString(project);
        f_.file = QUuid::fromString(file);
        f_.story = QUuid(story);
        f_.editedStory = QUuid(edited);
        const auto editedBeats = f_.readStory(f_.editedStory);
        // The reorder flow exchanges the first two beats, and with fewer its write would change
        // nothing.
        QVERIFY(editedBeats && editedBeats->beats.size() >= 2);
        const auto quoted =
            waited(LiveAudioQuotesAPI(f_.plain).fetchAudioQuotes(f_.project, f_.file, f_.token, {}));
        QVERIFY(quoted && quoted->size() >= 2);
        f_.quotes = *quoted;
        const auto transcribed = waited(transcript(f_.plain, f_.project, f_.file, f_.token, {}));
        // Flows choose among the first three segments by row.
        QVERIFY(transcribed && transcribed->segments.size() >= 3);
        for (const auto &segment : transcribed->segments)
            f_.segments << segment.id;
        const auto folder =
            waited(createFolder(f_.plain, QStringLiteral("Renamed by the rows"), 1000, f_.token, {}));
        QVERIFY(folder);
        f_.folder = folder->id;
        const auto other = waited(createFolder(f_.plain, QStringLiteral("Moved into"), 1001, f_.token, {}));
        QVERIFY(other);
        f_.otherFolder = other->id;

        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = f_.token;
        // Generation streams do not go through the client's ordinary transport, so they get a
        // wrapper of their own. Without it their requests would be neither counted nor sent
        // through the relay, and generation rows would fail as never sent.
        f_.generations = std::make_shared<LiveScenarioGenerationService>(
            ScenarioEventStreamClient{f_.cloud->baseUrl(),
                                      std::make_shared<ShortTimeoutStreamTransport>(
                                          std::make_shared<URLSessionEventStreamByteTransport>(
                                              test::DevCloudClient::session(*f_.cloud))),
                                      {}},
            tokens);
        // Its listing of stories goes over the user's client and so follows the same route as the
        // rest of the user's requests.
        f_.generations->storyVersions = std::make_shared<LiveAudioStoriesAPI>(f_.client);
    }

    void init()
    {
        QVERIFY(f_.cloud->clearFaults());
        // The route holds a plain pointer to the relay and is therefore cleared before the relay
        // is destroyed below. This also cleans up after a row that stopped halfway with its route
        // still on.
        relayRoute = {};
        faultedRoute = {};
        f_.relay.reset();
    }

    void cleanupTestCase()
    {
        relayRoute = {};
        faultedRoute = {};
        // The relay goes before the process it connects to is stopped.
        f_.relay.reset();
        if (f_.cloud)
            QVERIFY(f_.cloud->stop());
    }

    void everyWriteUnderEveryFault_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("times");
        // Gives each flow eight rows, plus one for every fault of its own: story generation has
        // two of those and so ten rows. The row's flow and fault travel as strings and are looked
        // up again in the test.
        for (auto it = flows().cbegin(); it != flows().cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            QTest::newRow(name + ", 503") << it.key() << QStringLiteral("503") << 1;
            QTest::newRow(name + ", dropped before applying") << it.key() << QStringLiteral("drop") << 1;
            QTest::newRow(name + ", dropped after applying")
                << it.key() << QStringLiteral("applied-drop") << 1;
            QTest::newRow(name + ", closed silently before applying")
                << it.key() << QStringLiteral("silent-drop") << 1;
            QTest::newRow(name + ", closed silently after applying")
                << it.key() << QStringLiteral("applied-silent-drop") << 1;
            // The stand-in answers, but a relay in between closes the connection first.
            QTest::newRow(name + ", closed by a relay after applying") << it.key() << relayFault << 1;
            QTest::newRow(name + ", slow past the time-out") << it.key() << slowReply << 1;
            QTest::newRow(name + ", malformed reply") << it.key() << QStringLiteral("applied-cut") << 1;
            for (const auto &[fault, times] : it.value().ownFaults)
                QTest::newRow(name + ", " + fault.toUtf8() + " x" + QByteArray::number(times))
                    << it.key() << fault << times;
        }
    }

    // One row from start to end. What matters is the order: prepare, seed the screen, take the
    // census, arm the fault, write, lift the fault, take the census again. A census taken before
    // the prepare step would count that step's changes as the write's, and a fault armed before
    // the census could strike one of its reads.
    void everyWriteUnderEveryFault()
    {
        QFETCH(QString, flow);
        QFETCH(QString, fault);
        QFETCH(int, times);
        // The const map's operator returns a copy, and binding it to a const reference keeps that
        // copy alive until the row ends.
        const Flow &op = flows()[flow];
        // Before the prepare step, which names what it makes after the row.
        ++f_.row;
        // Set before the first census, since both have to contain the approval entry or neither.
        f_.watchesApproval = op.pattern.contains(u"legacy-audio");
        if (op.prepare)
            op.prepare(f_);

        Side side;
        // Made after the prepare step, so the model reads the service as that step left it.
        side.model = f_.storyModel(op.shownStory ? op.shownStory(f_) : f_.story);
        QVERIFY(side.model);
        if (op.pattern.contains(u"generate-stream")) {
            side.composer = f_.composer(side.completions);
            QVERIFY(side.composer && side.composer->canGenerate());
        }
        // The project rename shares the PATCH route and gets a home too, although it writes
        // through the model.
        if (op.pattern.contains(u"/api/folders") || op.pattern == u"PATCH /api/projects/*") {
            side.home = f_.loadedHome();
            QVERIFY(side.home);
        }
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = f_.token;
        side.exports =
            std::make_unique<AudioExportController>(std::make_shared<LiveAudioExportAPI>(f_.client), tokens);

        const Census before = f_.census();
        // The one state, besides the old one, that the service may be in afterwards.
        const Census once = op.applied(f_, before);
        // A prediction equal to the old state would let every later comparison pass whether or not
        // the write arrived.
        QVERIFY(op.changesNothing || once != before);

        const bool relayed = fault == relayFault;
        if (relayed)
            QVERIFY(f_.armedRelay(op.pattern.toUtf8()));
        else
            QVERIFY(f_.cloud->addFault(op.pattern, fault, times));
        // Switched on after the relay is armed, and after the census and the seeding have made
        // their reads directly.
        relayRoute.on = relayed;
        faultedRoute.pattern = op.pattern;
        faultedRoute.shortTimeout = fault == slowReply;
        const Outcome first = op.write(f_, side, 0);
        // Switched off at once, so the checks and the retry reach the service without the relay.
        relayRoute.on = false;
        // Saved before the route is cleared in the next step, which sets the count back to zero.
        const int faultedSent = faultedRoute.sent;
        faultedRoute = {};
        // Without this a row could pass because the write never reached the broken route, for
        // instance after a change of path.
        QVERIFY2(faultedSent > 0, "the faulted request was not sent");
        if (relayed)
            QVERIFY2(f_.relay->cut().size() == 1, "the relay closed no connection");
        // Until the stand-in has served the late request, when it reached it: the census reads
        // the service side by side and must not straddle a write.
        if (fault == slowReply)
            f_.cloud->waitForLateRequests(std::chrono::seconds(10));
        // A generation started late, or left to run without its client, ends first too.
        if (op.pattern.contains(u"generate"))
            QVERIFY2(QTest::qWaitFor([&] { return noGenerationRuns(*f_.cloud); }, 30000),
                     "a generation still runs");
        // Lifted before the second census and the retry: a rule that has not struck often enough
        // yet would otherwise hit one of them.
        QVERIFY(f_.cloud->clearFaults());
        const Census after = f_.census();
        // Applied at most once, and never reported as done when it was not.
        QVERIFY2(after == before || after == once,
                 qPrintable(QStringLiteral("the write was applied more than once or changed more: %1")
                                .arg(differences(once, after))));
        // The rule goes one way. A failure may be reported although the write was applied, and the
        // steps below deal with that case.
        if (first.succeeded)
            QVERIFY2(after == once,
                     qPrintable(QStringLiteral("reported done (%1) but not applied").arg(first.shown)));

        // A write the service applied before its reply broke is shown as soon as the write ends; one
        // it applied only after the client gave up and read again is the user's retry's to find.
        const bool appliedBeforeReplying = fault.startsWith(u"applied-") || relayed;
        // Narrower than the line above: the connection closed without a word. A malformed reply or
        // an "applied-drop" is left out, so a flow that follows lost replies is not held to this
        // promise for them.
        const bool replyLost = fault == u"applied-silent-drop" || relayed;
        if (((op.readsAgain && appliedBeforeReplying) || (op.followsLostReply && replyLost)) && after == once)
            QVERIFY2(op.shows(f_, side, after),
                     qPrintable(QStringLiteral("applied, but after \"%1\" the screen shows the old state")
                                    .arg(first.shown)));

        // The user's way on: nothing when the screen already shows the applied write, else the
        // write again after acknowledging what the screen says.
        const bool retried = !(after == once && op.shows(f_, side, after));
        if (retried) {
            QVERIFY2(op.canAct(side),
                     qPrintable(QStringLiteral("stranded after \"%1\": nothing to act on").arg(first.shown)));
            op.acknowledge(side);
            // The second attempt's own report is not judged, since a refusal can be right when the
            // first write is already in place. The census and the screen below decide.
            const Outcome again = op.write(f_, side, 1);
            Q_UNUSED(again);
        }
        // Without a retry nothing more was sent, so the earlier census still holds.
        const Census settled = retried ? f_.census() : after;
        QVERIFY2(settled == once,
                 qPrintable(QStringLiteral("after \"%1\" and the user's retry the service holds "
                                           "the write %2")
                                .arg(first.shown, settled == before ? QStringLiteral("not at all")
                                                                    : QStringLiteral("twice"))));
        QVERIFY2(op.shows(f_, side, settled), "the screen does not show what the service holds");
    }

    // A generation start the stand-in served while a relay closed the connection runs once: the
    // client does not send it on top of the finished generation, and shows the version it made
    // although no event of it arrived.
    void aGenerationStartClosedByARelayRunsOnce()
    {
        Side side;
        side.composer = f_.composer(side.completions);
        QVERIFY(side.composer && side.composer->canGenerate());
        // Taken after the composer was made, because making it approves inputs on the service.
        const Census before = f_.census();
        QVERIFY(f_.armedRelay("POST */stories/generate-stream"));
        relayRoute.on = true;
        side.composer->generate();
        QVERIFY(composerIdle(side));
        relayRoute.on = false;
        QCOMPARE(f_.relay->cut().size(), 1);
        // The relay closes the client's connection, not the work behind it, so the generation may
        // still be running when the composer is already idle.
        QTRY_VERIFY(noGenerationRuns(*f_.cloud));
        const Census after = f_.census();
        // Two figures are compared because they fail differently: a second run shows in the
        // generations, a second version in the stories.
        QCOMPARE(after.value(QStringLiteral("paid generations")).toLongLong(),
                 before.value(QStringLiteral("paid generations")).toLongLong() + 1);
        QCOMPARE(after.value(QStringLiteral("stories")).toLongLong(),
                 before.value(QStringLiteral("stories")).toLongLong() + 1);
        QCOMPARE(side.composer->state().kind, ScenarioComposerState::Kind::completed);
        QCOMPARE(side.completions.size(), 1);
        const auto listed = waited(stories(f_.plain, f_.project, f_.file, f_.token, {}));
        QVERIFY(listed);
        // Expects the newest version at the head of the service's list and the user's one
        // completion to name it.
        QCOMPARE(listed->first().id, side.completions.first().storyID);
    }

    // A folder deletion whose reply was lost and whose reading back failed too is shown failed;
    // the home read again no longer lists the folder, and the user's second deletion of it is
    // done, not refused, and removes nothing else.
    void aLostFolderDeletionAskedAgainAfterTheReloadIsDone()
    {
        ++f_.row;
        const auto made = waited(
            createFolder(f_.plain, QStringLiteral("Doomed %1").arg(f_.row), 5000 + f_.row, f_.token, {}));
        QVERIFY(made);
        f_.doomedFolder = made->id;
        // Loaded after the folder was created, so the home lists it and can be asked to delete it.
        const auto home = f_.loadedHome();
        QVERIFY(home && home->loadedFolderExists(made->id));
        const Census before = f_.census();
        QVERIFY(f_.armedRelay("DELETE /api/folders/*"));
        // Makes the first read of the folders after this point fail, which is the one the home
        // uses to find out about its lost deletion. It is set after the home's load and the
        // census, because both read the folders and would use it up.
        QVERIFY(f_.cloud->addFault(QStringLiteral("GET /api/folders"), QStringLiteral("503"), 1));
        relayRoute.on = true;
        home->deleteFolder(made->id);
        const Outcome first = homeOutcome(*home);
        relayRoute.on = false;
        QCOMPARE(f_.relay->cut().size(), 1);
        QVERIFY(f_.cloud->clearFaults());
        // With the reply and the read back both gone, the home cannot know how the deletion ended
        // and has to say that it failed.
        QVERIFY2(!first.succeeded, qPrintable(first.shown));
        QVERIFY(home->state().loadedSnapshot());
        // The home has since read its folders anew, so the deletion is visible although it was
        // reported as failed.
        QVERIFY(!home->loadedFolderExists(made->id));

        // The folder no longer exists on the service, so this asks for something already done. It
        // has to end as a success.
        home->deleteFolder(made->id);
        const Outcome again = homeOutcome(*home);
        QVERIFY2(again.succeeded, qPrintable(again.shown));
        QVERIFY(!home->loadedFolderExists(made->id));
        // The prediction is the starting census without this one folder; comparing the whole map
        // also catches a second deletion that removed something else.
        Census once = before;
        QStringList names = once.value(QStringLiteral("folders")).toStringList();
        names.removeOne(made->name);
        once[QStringLiteral("folders")] = names;
        once[QStringLiteral("doomed folder")] = false;
        const Census after = f_.census();
        QVERIFY2(after == once, qPrintable(differences(once, after)));
        QVERIFY(homeShowsFolders(*home, after));
    }

    // An upload reservation the stand-in answered while a relay closed the connection is held
    // once, and its reply is reported lost, neither as a second reservation nor as a refusal.
    void anUploadReservationClosedByARelayLandsOnce()
    {
        const Census before = f_.census();
        QVERIFY(f_.armedRelay("POST */files/upload"));
        relayRoute.on = true;
        // Calls the operation directly on the user's client, with no model in between, so the
        // result is the client's own answer.
        const auto reserved = waited(
            initiateFileUpload<AudioUploadReservation>(f_.client, f_.project, QStringLiteral("relayed.m4a"),
                                                       QStringLiteral("audio/mp4"), 4096, f_.token, {}));
        relayRoute.on = false;
        QCOMPARE(f_.relay->cut().size(), 1);
        // A reservation reported here could just come from a second request, since the answer to
        // the first was cut off.
        QVERIFY2(!reserved, "reported the reservation of a second copy");
        QVERIFY(isLostWriteReply(reserved.error()));
        // The route is off by now, so the reads are direct. One file more means the first request
        // was kept and no second one was made.
        QCOMPARE(f_.census().value(QStringLiteral("files")).toLongLong(),
                 before.value(QStringLiteral("files")).toLongLong() + 1);
    }
};

TAVLIN_TEST(AppModelWriteFaultDevCloudTest)

} // namespace app_model_write_fault_dev_cloud_test

#include "AppModelWriteFaultDevCloudTest.moc"
