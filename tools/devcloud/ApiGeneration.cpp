// Story generation over a server-sent event stream. One generation runs per file and pins, on a
// thread of its own; every stream of it replays its events from the first. A connection the
// service drops itself leaves the generation running, so its client can attach again and read on;
// a client that goes away before the end cancels it: the job stops, writes no story and changes no
// materials, and the next request starts afresh.
#include "Api.h"

#include "Content.h"
#include "Faults.h"
#include "Planner.h"

#include <QJsonDocument>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <thread>

namespace tavlin::devcloud {

namespace {

constexpr qsizetype maxTitleLength = 200;
constexpr double maxTargetSeconds = 10 * 24 * 3600;
constexpr qint64 minShortSeconds = 10;
constexpr qint64 maxShortSeconds = 60;

const char *const requiredTexts[] = {"direction",        "mode",          "title", "film_length",
                                     "dialogue_density", "focus_strength"};
const char *const requiredFlags[] = {"guarantee_speakers", "use_only_manual_selection",
                                     "maintain_chronological_order"};
const char *const optionalTexts[] = {"custom_focus", "project_type", "primary_theme", "moment_start",
                                     "moment_end"};
const char *const optionalLists[] = {"include_speakers", "themes",          "focus_areas",    "exclusions",
                                     "motifs",           "moments_include", "moments_exclude"};
const char *const pinNames[] = {"sync_run_id", "project_transcript_id", "audio_selects_version_id"};

} // namespace

// One generation. The fields up to the script are fixed when it starts; the rest is guarded by
// StoryGenerations::mutex.
struct StoryGeneration
{
    QString key;
    QString projectId;
    QString fileId;
    QJsonObject identity;                // the members every payload carries
    QJsonObject request;                 // the body, with absent optional members filled in
    QJsonArray segments;                 // the chosen transcript segments, in order
    QStringList quoteIds;                // the quote of each chosen segment, empty when it has none
    std::optional<QByteArray> errorCode; // the terminal event is an "error" with this code
    QJsonObject errorMembers;            // further members of that event
    std::vector<QByteArray> script;      // the events before the terminal one
    bool isShort = false;                // a Short: the story is marked as one
    QString title;                       // the story's title; the request's own when empty
    QString spine;                       // the story's narrative spine
    QJsonObject degradation;             // the story's degradation metadata, when any
    QJsonArray drops;                    // the quotes left out before writing
    QJsonArray planItems;                // the plan the story followed

    enum class State { running, ended, stopped, cancelled };
    std::vector<QByteArray> written; // the events so far, the terminal one included
    State state = State::running;
    bool attached = false;   // a stream is reading it
    size_t streamed = 0;     // the events the reading stream has sent
    bool delivered = false;  // a stream wrote its terminal event
    bool publishing = false; // its story is being written: too late to cancel
    bool threadDone = false; // its thread has taken its last step
};

struct StoryGenerations
{
    static constexpr size_t keptGenerations = 64;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::map<QString, std::shared_ptr<StoryGeneration>> byKey;
    std::vector<std::pair<std::shared_ptr<StoryGeneration>, std::thread>> threads;
    std::deque<std::shared_ptr<StoryGeneration>> recent; // the latest generations, for the control listing

    ~StoryGenerations()
    {
        stop();
        for (auto &[generation, thread] : threads)
            thread.join();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }

    // False when the service stops or the generation is cancelled during the pause.
    bool pause(const StoryGeneration &generation, int ms)
    {
        std::unique_lock lock(mutex);
        return !changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            return stopping || generation.state == StoryGeneration::State::cancelled;
        });
    }

    // The next event of a running generation; nothing once it was cancelled.
    void append(StoryGeneration &generation, QByteArray block)
    {
        {
            std::lock_guard lock(mutex);
            if (generation.state != StoryGeneration::State::running)
                return;
            generation.written.push_back(std::move(block));
        }
        changed.notify_all();
    }

    // Whether the story may be written: false once the generation was cancelled or the service stops.
    // A generation a stream reads writes it once the stream has sent every event before it, as a
    // service that streams as it works does: a client gone before then (a request that waited past
    // its client's time-out) is seen by the stream's writes first, and the generation is cancelled.
    bool beginPublishing(StoryGeneration &generation)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return stopping || generation.state != StoryGeneration::State::running || !generation.attached ||
                   generation.streamed >= generation.written.size();
        });
        if (stopping || generation.state != StoryGeneration::State::running)
            return false;
        generation.publishing = true;
        return true;
    }

    // The thread's last step: the terminal event, unless the generation was cancelled meanwhile.
    void end(StoryGeneration &generation, std::optional<QByteArray> block, StoryGeneration::State state)
    {
        {
            std::lock_guard lock(mutex);
            if (generation.state != StoryGeneration::State::cancelled) {
                if (block)
                    generation.written.push_back(std::move(*block));
                generation.state = state;
            }
            generation.threadDone = true;
        }
        changed.notify_all();
    }

    // The client of a running generation went away: the job stops and is forgotten, so the next
    // request starts a new one. A generation whose story is written already keeps it.
    void cancelLocked(StoryGeneration &generation)
    {
        if (generation.state != StoryGeneration::State::running || generation.publishing)
            return;
        generation.state = StoryGeneration::State::cancelled;
        if (const auto it = byKey.find(generation.key); it != byKey.end() && it->second.get() == &generation)
            byKey.erase(it);
    }

    void rememberLocked(std::shared_ptr<StoryGeneration> generation)
    {
        recent.push_back(std::move(generation));
        while (recent.size() > keptGenerations)
            recent.pop_front();
    }

    // Joins the threads that have taken their last step; none of them needs the lock any more.
    void reapLocked()
    {
        std::erase_if(threads, [](auto &entry) {
            if (!entry.first->threadDone)
                return false;
            entry.second.join();
            return true;
        });
    }
};

std::shared_ptr<StoryGenerations> makeStoryGenerations()
{
    return std::make_shared<StoryGenerations>();
}

namespace {

// How often a stream that waits for its next event asks whether its client is still there.
constexpr auto clientCheckInterval = std::chrono::milliseconds(100);

// One stream of a generation: its events from the first, then its end, or a dropped connection
// after dropAfter events. A stream that ends without the service closing it (its client went away)
// cancels the generation.
class GenerationStream final : public BodyStream
{
public:
    GenerationStream(std::shared_ptr<StoryGenerations> all, std::shared_ptr<StoryGeneration> generation,
                     std::optional<int> dropAfter)
        : all_(std::move(all)), generation_(std::move(generation)), dropAfter_(dropAfter)
    {
    }

    ~GenerationStream() override
    {
        {
            std::lock_guard lock(all_->mutex);
            generation_->attached = false;
            if (!closedByService_ && !all_->stopping)
                all_->cancelLocked(*generation_);
        }
        all_->changed.notify_all();
    }

    Step next(QByteArray &bytes, const std::function<bool()> &clientConnected) override
    {
        std::unique_lock lock(all_->mutex);
        if (dropAfter_ && sent_ >= size_t(*dropAfter_))
            return closeByService(Step::abort);
        const auto ready = [this] {
            return all_->stopping || sent_ < generation_->written.size() ||
                   generation_->state != StoryGeneration::State::running;
        };
        while (!all_->changed.wait_for(lock, clientCheckInterval, ready)) {
            lock.unlock();
            const bool connected = !clientConnected || clientConnected();
            lock.lock();
            if (!connected)
                return Step::abort; // the destructor cancels the generation
        }
        if (all_->stopping)
            return closeByService(Step::abort);
        if (sent_ < generation_->written.size()) {
            bytes = generation_->written[sent_++];
            generation_->streamed = sent_;
            all_->changed.notify_all();
            return Step::write;
        }
        if (generation_->state != StoryGeneration::State::ended)
            return closeByService(Step::abort);
        // Every event reached this client: the next request starts a new generation.
        generation_->delivered = true;
        if (const auto it = all_->byKey.find(generation_->key);
            it != all_->byKey.end() && it->second == generation_)
            all_->byKey.erase(it);
        return closeByService(Step::finish);
    }

    void keepWorkingWithoutClient() override { closedByService_ = true; }

private:
    Step closeByService(Step step)
    {
        closedByService_ = true;
        return step;
    }

    std::shared_ptr<StoryGenerations> all_;
    std::shared_ptr<StoryGeneration> generation_;
    std::optional<int> dropAfter_;
    size_t sent_ = 0;
    bool closedByService_ = false;
};

QByteArray eventBlock(const QString &type, QJsonObject payload, const QJsonObject &identity)
{
    for (auto it = identity.begin(); it != identity.end(); ++it)
        payload.insert(it.key(), it.value());
    payload.insert(QStringLiteral("type"), type);
    return "event: " + type.toUtf8() + "\ndata: " + QJsonDocument(payload).toJson(QJsonDocument::Compact) +
           "\n\n";
}

QByteArray errorBlock(const QByteArray &code, const QJsonObject &identity, QJsonObject payload = {})
{
    if (!code.isEmpty())
        payload.insert(QStringLiteral("code"), QString::fromLatin1(code));
    return eventBlock(QStringLiteral("error"), payload, identity);
}

HttpReply refusal(const QString &code)
{
    return json(409, QJsonObject{{QStringLiteral("detail"), QJsonObject{{QStringLiteral("code"), code}}}});
}

// The body of a generation request with its optional members filled in (absent, null and empty
// lists alike), so that two requests compare by what they ask for.
QJsonObject generationRequest(const QJsonObject &body, Validation &validation)
{
    QJsonObject request;
    for (const char *key : requiredTexts) {
        if (const auto text = validation.requiredText(body, key))
            request.insert(QLatin1String(key), *text);
    }
    for (const char *key : requiredFlags) {
        const auto value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            validation.missing(key);
        else if (const auto flag = validation.optionalBool(body, key))
            request.insert(QLatin1String(key), *flag);
    }
    for (const char *key : optionalTexts) {
        const auto text = validation.optionalText(body, key);
        request.insert(QLatin1String(key), text ? QJsonValue(*text) : QJsonValue());
    }
    for (const char *key : optionalLists)
        request.insert(
            QLatin1String(key),
            QJsonArray::fromStringList(validation.optionalTextList(body, key).value_or(QStringList())));
    const auto emphasis = body.value(QStringLiteral("motif_emphasis"));
    QJsonObject emphasisObject;
    if (emphasis.isObject()) {
        emphasisObject = emphasis.toObject();
        if (!std::ranges::all_of(emphasisObject, [](const QJsonValue &value) { return value.isString(); }))
            validation.wrongType("motif_emphasis", "type_error.str");
    } else if (!emphasis.isUndefined() && !emphasis.isNull()) {
        validation.wrongType("motif_emphasis", "type_error.dict");
    }
    request.insert(QStringLiteral("motif_emphasis"), emphasisObject);
    const auto target = validation.optionalNumber(body, "target_seconds", 0, maxTargetSeconds);
    request.insert(QStringLiteral("target_seconds"), target ? QJsonValue(*target) : QJsonValue());
    return request;
}

// The four pins of the query as the identity members name them; empty members when invalid.
QJsonObject queryPins(const HttpRequest &request, Validation &validation)
{
    QJsonObject pins;
    for (const char *name : pinNames) {
        const auto value = request.queryValue(name);
        if (!value)
            validation.query(name, "field required");
        else if (!isUuid(QString::fromUtf8(*value)))
            validation.query(name, "value is not a valid uuid");
        else
            pins.insert(QLatin1String(name), canonicalUuid(QString::fromUtf8(*value)));
    }
    const auto revision = request.queryValue("project_transcript_revision");
    bool ok = false;
    const qint64 number = revision ? revision->toLongLong(&ok) : 0;
    if (!revision)
        validation.query("project_transcript_revision", "field required");
    else if (!ok || number < 0 || revision->startsWith('+') || revision->trimmed() != *revision)
        validation.query("project_transcript_revision", "value is not a valid integer");
    else
        pins.insert(QStringLiteral("project_transcript_revision"), number);
    return pins;
}

QString quoteOfSegment(const QJsonObject &content, const QString &segmentId)
{
    for (const auto &value : content.value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        if (quote.value(QStringLiteral("_segment_id")).toString() == segmentId)
            return quote.value(QStringLiteral("id")).toString();
    }
    return {};
}

// The planned events as the stream writes them, and what the story will hold.
void script(StoryGeneration &generation, GenerationPlan plan, const QJsonObject &content)
{
    for (auto &event : plan.events) {
        const bool planEvent = event.type == u"story_plan";
        generation.script.push_back(eventBlock(event.type, std::move(event.payload), generation.identity));
        if (planEvent)
            generation.script.push_back(": keep-alive\n\n");
    }
    generation.segments = plan.segments;
    for (const auto &segment : plan.segments)
        generation.quoteIds.append(
            quoteOfSegment(content, segment.toObject().value(QStringLiteral("id")).toString()));
    if (!plan.error.isEmpty() && !generation.errorCode) {
        generation.errorCode = plan.error.take(QStringLiteral("code")).toString().toUtf8();
        generation.errorMembers = plan.error;
    }
    generation.title = plan.title;
    generation.spine = plan.spine;
    generation.degradation = plan.degradation;
    generation.drops = plan.drops;
    generation.planItems = plan.planItems;
}

} // namespace

void Api::stopStoryGenerations()
{
    generations_->stop();
}

HttpReply Api::generateStoryStream(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    auto request = generationRequest(*object, validation);
    const auto pins = queryPins(call.request, validation);
    if (!validation.ok())
        return validation.reply();
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    return attachGeneration(call, pins, std::move(request), *content, QString(),
                            [](StoryGeneration &generation, const QJsonObject &content) {
                                script(generation, planStory(content, generation.request), content);
                            });
}

HttpReply Api::generateShortStream(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    QJsonObject request;
    const auto shortId = validation.requiredInteger(*object, "short_id", 0, std::numeric_limits<int>::max());
    const auto duration =
        validation.requiredInteger(*object, "target_duration_seconds", minShortSeconds, maxShortSeconds);
    for (const char *key : {"short_category", "direction", "title", "project_type"}) {
        const auto text = validation.optionalText(*object, key);
        request.insert(QLatin1String(key), text ? QJsonValue(*text) : QJsonValue());
    }
    const auto excluded = validation.optionalTextList(*object, "excluded_speakers");
    const auto pins = queryPins(call.request, validation);
    if (!validation.ok())
        return validation.reply();
    request.insert(QStringLiteral("short_id"), *shortId);
    request.insert(QStringLiteral("target_duration_seconds"), *duration);
    request.insert(QStringLiteral("excluded_speakers"),
                   QJsonArray::fromStringList(excluded.value_or(QStringList())));
    // A story's mode is its project type; a Short of a file of no type reads as a documentary.
    const auto projectType = request.value(QStringLiteral("project_type"));
    request.insert(QStringLiteral("mode"),
                   projectType.isString() ? projectType : QJsonValue(QStringLiteral("documentary")));
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    if (*shortId >= qint64(shortCandidateSegments(*content).size()))
        return detail(404, QStringLiteral("Short candidate not found"));
    return attachGeneration(call, pins, std::move(request), *content, QStringLiteral("short|"),
                            [](StoryGeneration &generation, const QJsonObject &content) {
                                generation.isShort = true;
                                script(generation, planShort(content, generation.request), content);
                            });
}

HttpReply Api::attachGeneration(Call &call, const QJsonObject &pins, QJsonObject request,
                                const QJsonObject &content, const QString &keyPrefix,
                                void (*planner)(StoryGeneration &, const QJsonObject &))
{
    const QString fileId = call.id("file_id");
    // Inputs other than the file's approved ones: the request was prepared against other material.
    if (pins != approvalPins(content))
        return refusal(QStringLiteral("story_idempotency_conflict"));
    const QByteArray path = call.request.path;
    if (const auto refused = faults_.takeStream(call.request.method, path, FaultAction::Kind::streamConflict))
        return refusal(QString::fromLatin1(refused->code));

    QJsonObject identity = pins;
    identity.insert(QStringLiteral("project_id"), call.project->id);
    identity.insert(QStringLiteral("file_id"), fileId);
    const QString key =
        keyPrefix + fileId + u'|' + QString::fromUtf8(QJsonDocument(pins).toJson(QJsonDocument::Compact));

    auto &all = *generations_;
    std::unique_lock lock(all.mutex);
    if (all.stopping)
        return detail(503, QStringLiteral("shutting down"));
    std::shared_ptr<StoryGeneration> generation;
    if (const auto it = all.byKey.find(key); it != all.byKey.end()) {
        const auto &existing = it->second;
        const bool replayable = !existing->attached && !existing->delivered && existing->request == request &&
                                existing->state != StoryGeneration::State::stopped;
        if (existing->attached || (existing->state == StoryGeneration::State::running && !replayable))
            return refusal(QStringLiteral("story_generation_in_progress"));
        if (replayable)
            generation = existing;
    }
    if (!generation) {
        generation = std::make_shared<StoryGeneration>();
        generation->key = key;
        generation->projectId = call.project->id;
        generation->fileId = fileId;
        generation->identity = identity;
        generation->request = std::move(request);
        if (const auto failure =
                faults_.takeStream(call.request.method, path, FaultAction::Kind::streamError))
            generation->errorCode = failure->code;
        planner(*generation, content);
        all.byKey.insert_or_assign(key, generation);
        all.rememberLocked(generation);
        all.reapLocked();
        all.threads.emplace_back(generation,
                                 std::thread([this, generation] { runStoryGeneration(generation); }));
    }
    generation->attached = true;
    generation->streamed = 0;
    std::optional<int> dropAfter;
    if (const auto drop = faults_.takeStream(call.request.method, path, FaultAction::Kind::streamDrop))
        dropAfter = drop->value;
    lock.unlock();

    HttpReply reply{200, {}, {}, false, false, {}};
    reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/event-stream"));
    reply.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "no-cache"));
    reply.stream = std::make_shared<GenerationStream>(generations_, generation, dropAfter);
    return reply;
}

void Api::runStoryGeneration(std::shared_ptr<StoryGeneration> generation)
{
    auto &all = *generations_;
    for (const auto &block : generation->script) {
        if (!all.pause(*generation, settings_.streamPauseMs)) {
            all.end(*generation, std::nullopt, StoryGeneration::State::stopped);
            return;
        }
        all.append(*generation, block);
    }
    if (!all.pause(*generation, settings_.streamPauseMs) || !all.beginPublishing(*generation)) {
        all.end(*generation, std::nullopt, StoryGeneration::State::stopped);
        return;
    }
    all.end(*generation, publishGeneratedStory(*generation), StoryGeneration::State::ended);
}

HttpReply Api::controlGenerations()
{
    const auto stateName = [](StoryGeneration::State state) {
        switch (state) {
        case StoryGeneration::State::running:
            return QStringLiteral("running");
        case StoryGeneration::State::ended:
            return QStringLiteral("ended");
        case StoryGeneration::State::stopped:
            return QStringLiteral("stopped");
        case StoryGeneration::State::cancelled:
            break;
        }
        return QStringLiteral("cancelled");
    };
    QJsonArray listed;
    auto &all = *generations_;
    std::lock_guard lock(all.mutex);
    for (const auto &generation : all.recent)
        listed.append(QJsonObject{
            {QStringLiteral("project_id"), generation->projectId},
            {QStringLiteral("file_id"), generation->fileId},
            {QStringLiteral("is_short"), generation->isShort},
            {QStringLiteral("state"), stateName(generation->state)},
            {QStringLiteral("events_written"), qint64(generation->written.size())},
        });
    return json(200, QJsonObject{{QStringLiteral("generations"), listed}});
}

// Creates the story the generation wrote, as the other stories are kept, and answers with its
// terminal event.
QByteArray Api::publishGeneratedStory(const StoryGeneration &generation)
{
    if (generation.errorCode)
        return errorBlock(*generation.errorCode, generation.identity, generation.errorMembers);
    std::lock_guard lock(stateMutex_);
    auto stored = content(generation.fileId);
    if (!stored)
        return errorBlock("story_publication_failed", generation.identity);
    const QString storyId = newId();
    QJsonArray beats;
    for (qsizetype i = 0; i < generation.segments.size(); ++i)
        beats.append(beatFromSegment(storyId, generation.segments[i].toObject(), int(i),
                                     generation.quoteIds[i], beatRoleAt(i, generation.segments.size())));
    auto title = generation.request.value(QStringLiteral("title")).toString().trimmed().left(maxTitleLength);
    if (title.isEmpty())
        title = generation.title.left(maxTitleLength);
    if (title.isEmpty())
        title = QStringLiteral("Generated story");
    title = distinctTitle(title, stored->value(QStringLiteral("stories")).toArray());
    QJsonObject story{
        {QStringLiteral("id"), storyId},
        {QStringLiteral("file_id"), generation.fileId},
        {QStringLiteral("mode"), generation.request.value(QStringLiteral("mode"))},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), QJsonValue()},
        {QStringLiteral("is_short"), generation.isShort},
        {QStringLiteral("sync_run_id"), generation.identity.value(QStringLiteral("sync_run_id"))},
        {QStringLiteral("narrative_spine"), generation.spine},
        {QStringLiteral("generator_meta"),
         QJsonObject{{QStringLiteral("provider"), QStringLiteral("stand_in")},
                     {QStringLiteral("generator"), generation.isShort ? QStringLiteral("short_planner")
                                                                      : QStringLiteral("story_planner")}}},
        {QStringLiteral("created_at"), now()},
        {QStringLiteral("_drops"), generation.drops},
        {QStringLiteral("_plan_items"), generation.planItems},
        {QStringLiteral("source_revision"),
         std::max<qint64>(1, stored->value(QStringLiteral("transcript_revision")).toInteger())},
        {QStringLiteral("beats"), beats},
    };
    if (!generation.degradation.isEmpty())
        story.insert(QStringLiteral("degradation_meta"), generation.degradation);
    if (generation.isShort && generation.request.value(QStringLiteral("short_category")).isString())
        story.insert(QStringLiteral("short_category"),
                     generation.request.value(QStringLiteral("short_category")));
    renumberBeats(story);
    auto stories = stored->value(QStringLiteral("stories")).toArray();
    stories.append(story);
    stored->insert(QStringLiteral("stories"), stories);
    // A generated version adds a story but leaves the material it was written from as it was, so
    // the revision stays: the terminal event has no field to carry a new one, and a client that
    // edits the new version right away writes with the revision it already holds.
    if (!saveContent(generation.fileId, *stored))
        return errorBlock("story_publication_failed", generation.identity);
    return eventBlock(
        QStringLiteral("done"),
        {{QStringLiteral("story_id"), storyId}, {QStringLiteral("beats_count"), int(beats.size())}},
        generation.identity);
}

} // namespace tavlin::devcloud
