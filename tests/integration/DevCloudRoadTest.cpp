// The road of one project through the application's own cloud operations, over HTTPS against the
// stand-in service: the timeline's preview and upload, a spoken interview mixed and uploaded,
// its processing and transcript, the approval the service's lifecycle hands out, a generated
// story with its events, a Short, plan edits that build on each other, and the story's narrative
// timelines for every editor. The slots run in order and share the project.
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AccountOperations.h"
#include "api/operations/AudioShortGenerationOperations.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"
#include "api/operations/TimelineXMLOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "content/AudioShortGenerationStore.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "media/TimelineSanitizer.h"
#include "session/VolatileTokenStore.h"

#include "DevCloudProcess.h"
#include "GenerationStreamReading.h"
#include "NarrativeTimelineChecks.h"
#include "support/DevCloudClient.h"
#include "support/SpeechMix.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace dev_cloud_road_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Event = ScenarioGenerationEvent;
using Reading = GenerationStreamReading;

// The number is the speaker, and it changes with every line, so each line is one turn; two
// neighbouring lines of one speaker would merge and break the turn count checked after processing.
// Later slots also need speaker 1 to have at least three lines and the last word, and speaker 0 to
// open.
const QList<SpokenLine> interview{
    {0, u"Hello, thank you for coming in today. How did it all begin?"_s},
    {1, u"It started in a small garage behind my parents' house. We had one table and two chairs."_s},
    {0, u"Was there a moment when you wanted to give up?"_s},
    {1, u"There was a winter when we could not pay the rent. My sister drove through the snow to help."_s},
    {0, u"And what changed after that?"_s},
    {1, u"People started coming. First the neighbours, then strangers from far away."_s},
    {0, u"What would you tell someone who is just starting out?"_s},
    {1, u"Do not wait until you are ready. You will never feel ready."_s},
};

// Each of the editor timeline's two interview clips lasts longer than half of the spoken mix.
constexpr qint64 clipSeconds = 20;

} // namespace

// State passes from slot to slot through the members: login and project first, then the uploaded
// files, the transcript, the pins and the first story. Qt Test runs the slots in the order they
// are declared, so moving one, or running one alone, leaves it with null ids or an empty
// transcript.
class DevCloudRoadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    // Created in initTestCase, once speech synthesis is known to be there. Declared before the
    // clients, it is destroyed after them.
    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    // Assigned in initTestCase with the service's address and a byte transport over the same
    // session as the ordinary requests.
    ScenarioEventStreamClient streams_;
    QString token_;
    QUuid project_;
    QUuid xmlFile_;
    QUuid audioFile_;
    // Kept because stories are checked against it: beats are matched to segments by exact times
    // and exact text.
    AudioTranscript transcript_;
    // Filled by the approval slot; generate() and identity() read it, so neither is of use before
    // that slot has run.
    ScenarioGenerationPins pins_;
    // The first generated story, which the exports at the end fetch. The ids of later stories stay
    // local to their slots, so they don't replace it.
    QUuid story_;
    // Holds the sanitized XML and the map from asset identity to local media. The export checks
    // need that map to see that the editor gets its own files back.
    SanitizedTimeline timeline_;

    // For calls that have to succeed for the road to go on. A QtTest check leaves its function
    // with a plain return, which does not fit a function that returns a value, so a failure here
    // ends the whole process. Slots that check the outcome themselves call waitFor directly.
    template<class T, class E> static T value(QCoro::Task<std::expected<T, E>> task)
    {
        auto outcome = QCoro::waitFor(std::move(task));
        if (!outcome)
            qFatal("operation failed");
        // Moved out of the expected, so large results such as the transcript are not copied.
        return std::move(*outcome);
    }

    // Sends the bytes straight to the address a reservation handed out, with a content type and no
    // token. It belongs between reserving an upload and confirming it.
    static bool put(const APIClient &client, const QUrl &address, const QByteArray &body,
                    const QByteArray &type)
    {
        HTTPRequest request;
        request.url = address;
        request.method = "PUT";
        request.headers = {{QByteArray("Content-Type"), type}};
        request.body = body;
        const auto stored = QCoro::waitFor(client.transport->send(request, 0, true, {}));
        // Integer division keeps the hundreds: 204 gives 2 and passes, 304 gives 3 and does not. A
        // transport error also reads as false, so the caller sees one kind of failure.
        return stored && stored->statusCode / 100 == 2;
    }

    // Built anew for each stream from the current pins. The values are matched to the fields by
    // position, so their order here must follow the struct's.
    ScenarioEventStreamIdentity identity() const
    {
        return {project_,
                audioFile_,
                pins_.syncRunID,
                pins_.projectTranscriptID,
                pins_.projectTranscriptRevision,
                pins_.audioSelectsVersionID};
    }

    // Runs one generation from request to end of stream and returns what was read. The project and
    // file go in as parameters, and the pins go in twice: as identity fields of the request and
    // inside the identity for the stream.
    Reading generate(const GeneratedAPI::StoryGenerateRequest &request)
    {
        auto opened =
            QCoro::waitFor(streams_.openStream(request, token_,
                                               {{u"project_id"_s, project_.toString(QUuid::WithoutBraces)},
                                                {u"file_id"_s, audioFile_.toString(QUuid::WithoutBraces)}},
                                               pins_.identityFields(), identity(), {}));
        // An answer that opened but is no event stream counts as a failure too. Both cases give a
        // reading with no events and a failure set, so a caller should check the failure before it
        // takes the first or last event.
        if (!opened || !std::holds_alternative<ScenarioEventStreamOpenResult::Events>(opened->value))
            return {{}, ScenarioGenerationEventStreamFailure{}};
        return readGenerationStream(std::get<ScenarioEventStreamOpenResult::Events>(opened->value).stream,
                                    30'000);
    }

    // Compares the doubles exactly, which works as long as a beat carries its segment's times
    // unchanged; any rounding on the way would give null. The pointer leads into transcript_ and
    // holds until that is assigned again.
    const AudioTranscriptSegment *segmentAt(double start, double end) const
    {
        for (const auto &segment : transcript_.segments) {
            if (segment.startTime == start && segment.endTime == end)
                return &segment;
        }
        return nullptr;
    }

    // The common starting request. Slots that need more, such as a speaker or a pinned moment,
    // change their own copy, so what they set does not reach the next generation.
    static GeneratedAPI::StoryGenerateRequest request()
    {
        GeneratedAPI::StoryGenerateRequest body;
        body.direction = u"From the garage to the first guests"_s;
        body.title = u"Garage"_s;
        body.projectType = u"documentary"_s;
        body.filmLength = u"short"_s;
        // The chained assignment gives each of these fields an empty list, so they are set but ask
        // for nothing. momentStart is left alone and stays unset.
        body.includeSpeakers = body.themes = body.focusAreas = body.exclusions = body.motifs =
            body.momentsInclude = body.momentsExclude = QStringList();
        body.motifEmphasis = QMap<QString, QString>();
        return body;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, which is right here because the slots
        // after the timeline's depend on the spoken mix.
        if (!haveSpeechSynthesis())
            QSKIP("espeak-ng is not installed (scripts/setup installs it)");
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        auto session = DevCloudClient::session(*cloud_);
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(session);
        // Receipts of transcript reviews stay in memory, so a run leaves none behind for the next.
        client_.transcriptReviewReceiptStore = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();
        streams_ = {cloud_->baseUrl(), std::make_shared<URLSessionEventStreamByteTransport>(session), {}};
        // Login comes first because creating the project already takes the token.
        token_ = value(login(client_, cloud_->email(), cloud_->password(), {})).accessToken;
        project_ =
            value(createProject(client_, u"Garage"_s, {u"Anna"_s}, AudioProjectType::documentary, token_, {}))
                .id;
    }

    // The editor's timeline over local media, sanitized as the application uploads it: the media
    // locators become asset identities.
    void timelinePreviewAndUpload()
    {
        const QString path = work_.filePath(u"Garage.fcpxml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(editorTimeline(u"fcpxml"_s, work_.path(), clipSeconds));
        // Closing writes out what QFile still buffers. The sanitizer opens the file by its path
        // and could otherwise read a cut-off document.
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        timeline_ = *sanitized;
        // A reference to the kept XML, so the preview and the upload send the very same bytes.
        const QByteArray &timeline = timeline_.xml;

        const auto preview = value(parseTimelinePreview(client_, timeline, u"Garage.fcpxml"_s, token_, {}));
        QCOMPARE(preview.sequenceName, std::optional(u"Interview"_s));
        // Two clips of 20 seconds, one after the other, make 40.
        QCOMPARE(preview.durationSeconds, 2.0 * clipSeconds);
        // Each clip is heard with its own sound and shown with its own picture.
        QCOMPARE(preview.clips.size(), 4);
        // The preview has to name the asset identity that replaced the path of interview-a.mov,
        // not the file name itself.
        QCOMPARE(preview.clips[0].sourceFile,
                 std::optional(identityOf(timeline_.locatorByAssetID, u"interview-a.mov"_s)));

        // An upload takes three steps: the reservation gives the file id and the address, the
        // bytes are put there, and the confirmation names the same id. The size announced is that
        // of the bytes sent next.
        const auto reservation = value(initiateFileUpload<ProjectFileUploadReservation>(
            client_, project_, u"Garage.fcpxml"_s, u"application/xml"_s, timeline.size(), token_, {}));
        QVERIFY(put(client_, reservation.uploadURL, timeline, "application/xml"));
        const auto confirmed = value(confirmFileUpload(client_, project_, reservation.fileID, token_, {}));
        QCOMPARE(confirmed.fileID, reservation.fileID);
        xmlFile_ = reservation.fileID;
    }

    void spokenMixIsProcessed()
    {
        const QString path = work_.filePath(u"mix.m4a"_s);
        // The mix stays in the temporary directory, where the slot for older transcripts reads it
        // again.
        QVERIFY(makeSpeechMix(path, interview));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray mix = file.readAll();
        const auto reservation = value(initiateFileUpload<AudioUploadReservation>(
            client_, project_, u"mix.m4a"_s, u"audio/mp4"_s, mix.size(), token_, {}));
        QVERIFY(put(client_, reservation.uploadURL, mix, "audio/mp4"));
        value(confirmFileUpload(client_, project_, reservation.fileID, u"en"_s, 25.0, token_, {}));
        audioFile_ = reservation.fileID;

        // Starting from unknown makes the first read happen. The loop stops at completed or after
        // 20 reads, and it does not wait between them; a job that never completes fails the
        // comparison below with its last status.
        JobRunStatus::Kind status = JobRunStatus::Kind::unknown;
        for (int read = 0; read < 20 && status != JobRunStatus::Kind::completed; ++read)
            status = value(latestJob(client_, project_, audioFile_, token_, {})).status.kind;
        QCOMPARE(status, JobRunStatus::Kind::completed);

        transcript_ = value(transcript(client_, project_, audioFile_, token_, {}));
        // Eight spoken lines, eight turns of two speakers.
        QSet<QString> speakers;
        int turns = 0;
        // Empty at the start, so the first segment with a speaker counts as a new turn. Segments
        // of speakers A, A, B give two turns.
        std::optional<QString> previous;
        for (const auto &segment : transcript_.segments) {
            QVERIFY(!segment.text.isEmpty());
            speakers.insert(segment.speaker.value_or(QString()));
            turns += segment.speaker != previous ? 1 : 0;
            previous = segment.speaker;
        }
        QCOMPARE(speakers.size(), 2);
        // Turns are compared rather than segments, because one spoken line may come back as
        // several segments.
        QCOMPARE(turns, int(interview.size()));
    }

    // No approval call: the service approved the processed transcript itself.
    void approvalAsTheLifecycleGivesIt()
    {
        const auto readiness = QCoro::waitFor(scenarioGenerationPins(client_, project_, token_, {}));
        QVERIFY(readiness);
        QCOMPARE(readiness->kind, ScenarioGenerationPinReadiness::Kind::available);
        // The pins are read only after the kind is known to be available; for other kinds the
        // optional may be empty.
        pins_ = *readiness->pins;
        QCOMPARE(pins_.projectTranscriptRevision, 1);
        const auto review =
            QCoro::waitFor(legacyAudioApprovalReview(client_, project_, audioFile_, token_, {}));
        QVERIFY(review);
        // Yields null when the review holds another alternative, so the next check also proves
        // which answer came.
        const auto *approved = review->get<LegacyAudioApprovalReview::AlreadyApproved>();
        QVERIFY(approved);
        // The readiness and the review are separate requests, and both must name the same approved
        // version.
        QCOMPARE(approved->pins, pins_);
    }

    // Checks the stream first and then the stored story against it, so the events and the saved
    // result cannot drift apart unnoticed. It also sets story_ for the exports.
    void storyGeneratedWithItsEvents()
    {
        const Reading reading = generate(request());
        QVERIFY(!reading.failure);
        QVERIFY(reading.events.first().as<Event::Preparing>());
        QVERIFY(!reading.all<Event::Phase>().isEmpty());
        QVERIFY(!reading.all<Event::Thinking>().isEmpty());
        // The counted nouns agree with their counts.
        const QString thinking = reading.all<Event::Thinking>().first().text.toString();
        QVERIFY2(thinking.contains(u" film of about 1 minute"_s) && !thinking.contains(u"1 minutes"_s),
                 qPrintable(thinking));
        // The pattern takes "1 transcript segment", and the plural after 0, 7 or 12. "1 transcript
        // segments" fails, since the single digit before the plural must not be 1.
        QVERIFY2(thinking.contains(QRegularExpression(
                     u"^Reading (1 transcript segment|([02-9]|\\d\\d+) transcript segments) "_s)),
                 qPrintable(thinking));
        // The direction from request() must come back word for word, closed with a full stop.
        QVERIFY2(thinking.endsWith(u" minute: From the garage to the first guests."_s), qPrintable(thinking));
        QCOMPARE(reading.all<Event::StoryPlan>().size(), 1);
        // A minute's film asked of well under a minute of speech: the wanted length is cut to the speech
        // there is, which is no critically small pool.
        QVERIFY(reading.all<Event::PoolWarning>().isEmpty());
        const auto beats = reading.all<Event::Beat>();
        QVERIFY(beats.size() >= 3);
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);
        story_ = QUuid(done->storyID);

        const auto detail = value(storyDetail(client_, project_, audioFile_, story_, token_, {}));
        QCOMPARE(detail.title, u"Garage"_s);
        QCOMPARE(detail.beats.size(), beats.size());
        QVERIFY(detail.quality.degradation);
        // The stored story has to agree with the stream: no pool warning was sent, so no pool
        // health is recorded.
        QVERIFY(!detail.quality.degradation->poolHealth);
        const auto &clamped = detail.quality.degradation->targetSecondsClamped;
        QVERIFY(clamped);
        // The short film asks for 60 seconds. The new target must lie strictly between 0 and 60,
        // with the material named as the reason.
        QCOMPARE(clamped->from, 60.0);
        QVERIFY(clamped->to > 0 && clamped->to < 60);
        QVERIFY(clamped->limitedByMaterial);
        for (const auto &beat : detail.beats) {
            // Both ends must match one segment, so a beat is a whole segment and not a part of one
            // or several joined.
            const auto *segment = segmentAt(beat.startTime, beat.endTime);
            QVERIFY(segment);
            QCOMPARE(beat.text, segment->text);
        }
    }

    void requestShapesTheStory()
    {
        // Only the guest, from the second of their lines on: the range is selected on the stream
        // and the host's lines are left out, as the version's journal shows.
        auto body = request();
        // The interview ends with the guest's answer, so the last segment's speaker is the guest,
        // whatever label the service gave.
        const auto guest = transcript_.segments.last().speaker.value_or(QString());
        const auto guestLines = [&] {
            QList<AudioTranscriptSegment> lines;
            for (const auto &segment : transcript_.segments) {
                if (segment.speaker == guest)
                    lines.append(segment);
            }
            return lines;
        }();
        // With three lines, the start (index 1) and the pinned last line (index 2) are different
        // segments, so each requirement is tested by itself.
        QVERIFY(guestLines.size() >= 3);
        body.includeSpeakers = QStringList{guest};
        body.momentStart = guestLines[1].text;
        body.momentsInclude = QStringList{guestLines.last().text};
        const Reading reading = generate(body);
        QVERIFY(!reading.failure);
        QCOMPARE(reading.all<Event::RangeSelection>().size(), 1);
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);
        const auto detail =
            value(storyDetail(client_, project_, audioFile_, QUuid(done->storyID), token_, {}));
        QVERIFY(!detail.beats.isEmpty());
        QCOMPARE(detail.beats.first().text, guestLines[1].text);
        QVERIFY(std::ranges::any_of(
            detail.beats, [&](const AudioStoryBeat &beat) { return beat.text == guestLines.last().text; }));
        for (const auto &beat : detail.beats)
            QCOMPARE(beat.speaker, std::optional(guest));
        const auto drops =
            value(preLlmDrops(client_, project_, audioFile_, QUuid(done->storyID), token_, {}));
        // The host speaks four of the eight lines, and each gives at least one segment, which
        // makes four the least number of drops.
        QVERIFY(drops.totalDropped >= 4);

        // A pinned line of a speaker left out cannot be kept: the stream ends with the conflict.
        body.momentStart.reset();
        // The first segment is the host's, while the body still includes the guest alone. The
        // start was reset above, so the conflict can come from this pin only.
        body.momentsInclude = QStringList{transcript_.segments[0].text};
        const Reading refused = generate(body);
        // The refusal arrives as the last event of a stream that was read properly, so the reading
        // itself has no failure.
        QVERIFY(!refused.failure);
        const auto *error = refused.events.last().as<Event::Error>();
        QVERIFY(error);
        QCOMPARE(error->failure.kind, ScenarioGenerationFailure::Kind::rangeRequirementsConflict);
    }

    // Goes through the application's store instead of calling the stream directly: select a
    // candidate, set the length, generate, and take the new id from the confirmation callback.
    void shortFromAMoment()
    {
        const auto summary = value(storySummary(client_, project_, audioFile_, token_, {}));
        QVERIFY(summary && summary->shortsCandidates && !summary->shortsCandidates->isEmpty());
        AudioShortGenerationOwner owner;
        owner.sessionGeneration = 1;
        owner.projectID = project_;
        owner.fileID = audioFile_;
        owner.generationPins = pins_;
        owner.candidates = *summary->shortsCandidates;
        auto tokens = std::make_shared<VolatileTokenStore>();
        // The store is given the token store and not a token, so the token must be saved before
        // generation starts.
        QVERIFY(QCoro::waitFor(tokens->save(token_)).has_value());
        AudioShortGenerationStore store(std::make_shared<LiveAudioShortGenerationAPI>(streams_), tokens);
        // Copied, because the list it is taken from is a temporary that ends with this statement.
        // Its text is compared with the finished Short below.
        const auto candidate = AudioShortCandidate::candidates(owner.candidates)[0];
        store.select({owner, candidate, u"documentary"_s, {}});
        store.setDurationSeconds(10);
        // The callbacks hold this and owner by reference, so both must live until generation has
        // ended.
        std::optional<QUuid> created;
        AudioShortGenerationCallbacks callbacks;
        callbacks.isOwnerCurrent = [&](const AudioShortGenerationOwner &current) { return current == owner; };
        callbacks.confirmShort = [&](AudioShortGenerationOwner, QUuid id,
                                     std::stop_token) -> QCoro::Task<bool> {
            created = id;
            co_return true;
        };
        // QFAIL returns from the lambda only. The failure is recorded, but the slot goes on to the
        // wait below.
        callbacks.onUnauthorized = [](const AudioShortGenerationOwner &) {
            QFAIL("unexpected unauthorized");
        };
        store.generate(callbacks);
        // Waits up to 20 seconds while Qt keeps handling events, which a plain sleep would hold
        // up.
        QVERIFY(QTest::qWaitFor([&] { return !store.isGenerating(); }, 20'000));
        // The store also stops generating when it fails, so the end of the wait proves nothing;
        // the id set by the confirmation does.
        QVERIFY(created);
        const auto detail = value(storyDetail(client_, project_, audioFile_, *created, token_, {}));
        QVERIFY(detail.isShort);
        QCOMPARE(detail.title, candidate.text);
        QVERIFY(!detail.beats.isEmpty());
        QVERIFY(std::ranges::any_of(detail.beats,
                                    [&](const AudioStoryBeat &beat) { return beat.text == candidate.text; }));
    }

    // A removal and then a reorder: the second edit keeps the first.
    void planEditsBuildOnEachOther()
    {
        const auto preview = value(storyPlanPreview(client_, project_, audioFile_, false, token_, {}));
        // With three rows, two remain after the removal, the fewest for which an order can be
        // seen.
        QVERIFY(preview.plan && preview.plan->items && preview.plan->items->size() >= 3);
        const auto rows = *preview.plan->items;
        // Each save names the revision it builds on and returns the next one: the preview's goes
        // into the removal, the removal's into the reorder, the reorder's into the strict mode.
        // Zero stands in when the preview carries none.
        qint64 revision = preview.materialRevision.value_or(0);
        GeneratedAPI::StoryPlanPrefsUpdateRequest removal;
        removal.removedSegmentIds = QList<QUuid>{*rows[0].segmentId};
        const auto removed =
            value(saveStoryPlanPrefs(client_, project_, audioFile_, removal, revision, token_, {}));
        revision = removed.revisionEvidence.revision;

        GeneratedAPI::StoryPlanPrefsUpdateRequest reorder;
        // The removed row is in the new order as well: rows A, B, C with A removed become C, B, A.
        QList<QUuid> reversed;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            reversed.append(*it->segmentId);
        reorder.orderedSegmentIds = reversed;
        const auto reordered =
            value(saveStoryPlanPrefs(client_, project_, audioFile_, reorder, revision, token_, {}));
        const auto &prefs = *reordered.preview.prefs;
        // The reorder request did not mention the removal, so finding it in the answer shows that
        // unset fields leave earlier choices alone.
        QCOMPARE(prefs.removedSegmentIds, std::optional(QList<QUuid>{*rows[0].segmentId}));
        QCOMPARE(prefs.orderedSegmentIds, std::optional(reversed));
        const auto items = *reordered.preview.plan->items;
        // A removed row stays in the plan with a mark, so the number of rows does not change.
        QCOMPARE(items.size(), rows.size());
        QCOMPARE(items.last().segmentId, rows.first().segmentId);
        QVERIFY(items.last().removed);
        QVERIFY(!items.first().removed);

        // A strict plan is followed row by row, without the removed one.
        GeneratedAPI::StoryPlanPrefsUpdateRequest strict;
        strict.mode = u"strict"_s;
        value(saveStoryPlanPrefs(client_, project_, audioFile_, strict, reordered.revisionEvidence.revision,
                                 token_, {}));
        const Reading reading = generate(request());
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);
        const auto detail =
            value(storyDetail(client_, project_, audioFile_, QUuid(done->storyID), token_, {}));
        // From C, B and the removed A, the story gets two beats, C and B. Since the removed row is
        // last, beat i and item i line up without skipping.
        QCOMPARE(detail.beats.size(), rows.size() - 1);
        for (qsizetype i = 0; i < detail.beats.size(); ++i)
            QCOMPARE(std::optional(detail.beats[i].startTime), items[i].startTime);
        const auto followed =
            value(storyPlan(client_, project_, audioFile_, QUuid(done->storyID), token_, {}));
        // The plan read back for this story must count each of its items as covered.
        QCOMPARE(followed.covered, followed.itemsTotal);
    }

    // Audio processed before approved versions existed: the review asks for the user's approval
    // (the window's approve action), and the approval hands out the pins generation then uses.
    void olderTranscriptIsApprovedFromTheReview()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        options.extraArguments = {u"--legacy-transcripts"_s};
        DevCloudProcess older(options);
        QVERIFY2(older.start(), qPrintable(older.errorString()));
        // The copy keeps the receipt store and gets its own address and transport. The second
        // service has its own login and project, so token_ and project_ are not used in this slot.
        APIClient client = client_;
        client.baseURL = older.baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(DevCloudClient::session(older));
        const auto token = value(login(client, older.email(), older.password(), {})).accessToken;
        const auto project =
            value(createProject(client, u"Older"_s, {}, AudioProjectType::documentary, token, {})).id;
        // The mix made by spokenMixIsProcessed, so that slot must have run before.
        QFile file(work_.filePath(u"mix.m4a"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto mix = file.readAll();
        const auto reservation = value(initiateFileUpload<AudioUploadReservation>(
            client, project, u"mix.m4a"_s, u"audio/mp4"_s, mix.size(), token, {}));
        QVERIFY(put(client, reservation.uploadURL, mix, "audio/mp4"));
        value(confirmFileUpload(client, project, reservation.fileID, u"en"_s, std::nullopt, token, {}));
        JobRunStatus::Kind status = JobRunStatus::Kind::unknown;
        for (int read = 0; read < 20 && status != JobRunStatus::Kind::completed; ++read)
            status = value(latestJob(client, project, reservation.fileID, token, {})).status.kind;
        QCOMPARE(status, JobRunStatus::Kind::completed);

        const auto before = QCoro::waitFor(scenarioGenerationPins(client, project, token, {}));
        QVERIFY(before);
        // The request succeeds and the lack of an approval comes as a kind of readiness, not as an
        // error.
        QCOMPARE(before->kind, ScenarioGenerationPinReadiness::Kind::missingApprovedSyncRun);
        const auto review =
            QCoro::waitFor(legacyAudioApprovalReview(client, project, reservation.fileID, token, {}));
        QVERIFY(review);
        const auto *required = review->get<LegacyAudioApprovalReview::Required>();
        QVERIFY(required);
        // Nothing has been approved yet, so the review expects no earlier approved run. The
        // context then goes into the approval unchanged.
        QVERIFY(!required->context.expectedApprovedSyncRunID);
        const auto approved = QCoro::waitFor(approveLegacyAudio(client, required->context, token, {}));
        QVERIFY(approved);
        const auto after = QCoro::waitFor(scenarioGenerationPins(client, project, token, {}));
        QVERIFY(after);
        QCOMPARE(after->kind, ScenarioGenerationPinReadiness::Kind::available);
        // Generation would use the pins from the readiness, so these must equal the ones the
        // approval returned.
        QCOMPARE(*after->pins, *approved);
        // Reviewed again, the transcript reads as approved.
        const auto again =
            QCoro::waitFor(legacyAudioApprovalReview(client, project, reservation.fileID, token, {}));
        QVERIFY(again && again->get<LegacyAudioApprovalReview::AlreadyApproved>());
    }

    void narrativeExportsAreDeliverable_data()
    {
        // The target travels as an int, which Qt's meta-type system knows without a declaration
        // for the enum; the test casts it back.
        QTest::addColumn<int>("target");
        QTest::newRow("first editor") << int(TimelineDeliveryTarget::finalCut);
        QTest::newRow("second editor") << int(TimelineDeliveryTarget::premiere);
        QTest::newRow("third editor") << int(TimelineDeliveryTarget::resolve);
    }

    // The first story, after the plan edits, fetched for each editor as the export does: the
    // client's delivery check passes, its re-derivation gives back the editor's local media, and
    // every beat starts where the uploaded timeline plays it.
    void narrativeExportsAreDeliverable()
    {
        QFETCH(int, target);
        const auto deliveryTarget = TimelineDeliveryTarget(target);
        // Used for both the export and the check of source points. Different values would move the
        // expected positions away from the exported ones.
        constexpr double buffer = 0.5;
        const auto reply = value(narrativeExport(client_, project_, audioFile_, story_, xmlFile_,
                                                 deliveryTarget, 25.0, buffer, false, {}, token_, {}));
        QCOMPARE(reply.statusCode, 200);
        const QByteArray &body = reply.body;
        // The helper returns an empty text when the export is good and otherwise the reason, which
        // the check prints.
        const QString fault =
            narrativeExportFault(body, deliveryTarget, timeline_.locatorByAssetID, work_.path());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        const auto detail = value(storyDetail(client_, project_, audioFile_, story_, token_, {}));
        QList<double> starts;
        for (const auto &beat : detail.beats)
            starts.append(beat.startTime);
        // Final Cut gets fcpxml, and the other two targets share xmeml. The clip length must be
        // the one the uploaded timeline was made with, or the starts would be sought in the wrong
        // clip.
        const QString misplaced = sourcePointsFault(
            body, deliveryTarget == TimelineDeliveryTarget::finalCut ? u"fcpxml"_s : u"xmeml"_s, starts,
            buffer, clipSeconds, timeline_.locatorByAssetID);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }
};

TAVLIN_TEST(DevCloudRoadTest)

} // namespace dev_cloud_road_test

#include "DevCloudRoadTest.moc"
