// How the stand-in's story generation answers the request: which lines it keeps or leaves out,
// the events it streams and the failures it ends with, read over HTTPS as raw event streams.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

namespace dev_cloud_generation_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// Runs story generations against the service and checks both what the stream says and what is
// stored afterwards. A request comes from body(), defaults plus a test's changes; generate() posts
// it with the approved inputs and splits the reply into events like this one, and story() follows
// the done event to the stored version. initTestCase prepares one file and its transcript for most
// tests, so stories, overrides and plan preferences on that file outlive the test that made them.
// Tests that need an empty story list or known counts make a project of their own.
struct StreamEvent
{
    QString type;
    QJsonObject data;
};

// Reads a finished stream line by line; blank lines and other fields are passed over. The line
// data: {"type":"beat"} becomes an event of type beat whose data is the whole object.
QList<StreamEvent> eventsOf(const QByteArray &body)
{
    QList<StreamEvent> events;
    for (const auto &block : body.split('\n')) {
        if (block.startsWith("data: ")) {
            // 6 is the length of "data: ". This works because each event holds its JSON on a
            // single line; text that does not parse gives an empty object and an empty type.
            const auto data = QJsonDocument::fromJson(block.mid(6)).object();
            events.append({data[u"type"_s].toString(), data});
        }
    }
    return events;
}

// Keeps the order of the stream, so the result can be compared with stored beats index by index.
QList<QJsonObject> ofType(const QList<StreamEvent> &events, const QString &type)
{
    QList<QJsonObject> found;
    for (const auto &event : events) {
        if (event.type == type)
            found.append(event.data);
    }
    return found;
}

} // namespace

// The members are filled once by initTestCase and then read by the tests and also by their _data
// slots, which Qt Test runs after it.
class DevCloudGenerationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Carries the server's TLS settings and the token, so the tests need not repeat either.
    std::unique_ptr<SyncHttpClient> http_;
    QString project_;
    QString file_;
    // Names and values that approveGenerationInputs gave for the shared file; generate() sends
    // them as the query of each request.
    QJsonObject pins_;
    // The transcript as the service tells it. Tests derive their expectations from it instead of
    // fixed texts or times.
    QJsonArray segments_;

    // rest is appended as it stands, so it has to begin with a slash; a query is set on the URL
    // afterwards, as generate() does.
    QUrl fileUrl(const QString &rest) const
    {
        return cloud_->url(u"/projects/%1/files/%2"_s.arg(project_, file_) + rest);
    }

    // The defaults ask for a short story with no limits on speakers or lines, so a test names only
    // the settings it is about.
    QJsonObject body(const QJsonObject &changes = {}) const
    {
        QJsonObject request{{u"direction"_s, u"The garage years"_s},
                            {u"mode"_s, u"chronological"_s},
                            {u"title"_s, QString()},
                            {u"film_length"_s, u"short"_s},
                            {u"guarantee_speakers"_s, false},
                            {u"dialogue_density"_s, u"balanced"_s},
                            {u"use_only_manual_selection"_s, false},
                            {u"focus_strength"_s, u"moderate"_s},
                            {u"maintain_chronological_order"_s, false},
                            {u"project_type"_s, u"documentary"_s}};
        // insert() replaces a key that exists and adds one that does not: film_length overrides
        // the default above, while include_speakers is a new key.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            request.insert(it.key(), it.value());
        return request;
    }

    // Returns once the reply is complete, not event by event. Any status other than 200 gives an
    // empty list, which callers notice as missing events.
    QList<StreamEvent> generate(const QJsonObject &request)
    {
        QUrl url = fileUrl(u"/stories/generate-stream"_s);
        QUrlQuery query;
        // Integers need their own conversion, because toString() on a JSON number gives an empty
        // string.
        for (auto it = pins_.begin(); it != pins_.end(); ++it)
            query.addQueryItem(it.key(), it.value().isString() ? it.value().toString()
                                                               : QString::number(it.value().toInteger()));
        url.setQuery(query);
        const auto reply = http_->post(url, request);
        return reply.status == 200 ? eventsOf(reply.body) : QList<StreamEvent>{};
    }

    // Gives an empty object unless the stream had exactly one done event, so a failed generation
    // shows as an empty story in the caller's checks.
    QJsonObject story(const QList<StreamEvent> &events) const
    {
        const auto done = ofType(events, u"done"_s);
        if (done.size() != 1)
            return {};
        return http_->get(fileUrl(u"/stories/"_s + done[0][u"story_id"_s].toString())).object();
    }

    QJsonObject drops(const QJsonObject &story) const
    {
        return http_->get(fileUrl(u"/stories/%1/pre-llm-drops"_s.arg(story[u"id"_s].toString()))).object();
    }

    // One entry per beat in story order, with repeats kept.
    QStringList speakersOf(const QJsonObject &story) const
    {
        QStringList speakers;
        for (const auto &beat : story[u"beats"_s].toArray())
            speakers.append(beat[u"speaker"_s].toString());
        return speakers;
    }

    // Sends only the given keys and returns the service's answer, or an empty object when the
    // change is refused; tests use that to check refusals.
    QJsonObject savePrefs(const QJsonObject &change)
    {
        // Read anew before each save: the request must name the revision it was based on, and a
        // number kept from earlier might no longer be the current one.
        const auto revision = http_->get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project_)))
                                  .object()[u"revision"_s]
                                  .toInteger();
        const auto reply = http_->send("PUT", fileUrl(u"/story-plan-prefs"_s), QJsonDocument(change).toJson(),
                                       {{"Content-Type", "application/json"},
                                        {"X-Expected-Material-Revision", QByteArray::number(revision)}});
        return reply.status == 200 ? reply.object() : QJsonObject{};
    }

private slots:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        // No pause between streamed events, so a generation does not take longer than the test
        // needs.
        options.streamPauseMs = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        const auto token = cloud_->accessToken();
        project_ = cloud_->createProject(token, u"Garage"_s);
        // Bytes the tools cannot read are heard as a minute of conversation.
        file_ = cloud_->uploadFile(token, project_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(120'000, '\x41'),
                                   {{u"language"_s, u"en"_s}});
        QVERIFY(cloud_->waitForProcessing(token, project_, file_));
        // Needs the processed file, hence the wait above; without these values generate() would
        // send no inputs in its query.
        pins_ = cloud_->approveGenerationInputs(token, project_, file_);
        QVERIFY(!pins_.isEmpty());
        http_ = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http_->setBearerToken(token);
        segments_ = http_->get(fileUrl(u"/transcript"_s)).object()[u"segments"_s].toArray();
        // Tests pick lines by index, up to the fifth, and need others left over, so a shorter
        // transcript stops the run here.
        QVERIFY(segments_.size() >= 6);
    }

    void failures_data()
    {
        // code is the error event's code. detail is the first conflict's constraint, left empty in
        // rows that check no conflict.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("detail");
        const auto text = [&](qsizetype i) { return segments_[i][u"text"_s].toString(); };
        // A choice of speakers that fits no line leaves nothing to build from.
        QTest::newRow("nobody left") << QJsonObject{{u"include_speakers"_s, QJsonArray{u"SPEAKER_09"_s}}}
                                     << u"CONSTRAINTS_EMPTY_POOL"_s << QString();
        // Starts at the fifth line and ends at the second, so the range runs backwards.
        QTest::newRow("range reversed")
            << QJsonObject{{u"moment_start"_s, text(4)}, {u"moment_end"_s, text(1)}}
            << u"range_requirements_conflict"_s << u"plan_order_against_chronology"_s;
        // Starting at the last line leaves a single line, far less than the 60 seconds of a short
        // story.
        QTest::newRow("range too small") << QJsonObject{{u"moment_start"_s, text(segments_.size() - 1)}}
                                         << u"range_insufficient_material"_s << QString();
        // Ghost is in no line; with guarantee_speakers on, that is a conflict and not just an
        // empty choice.
        QTest::newRow("speaker missing")
            << QJsonObject{{u"include_speakers"_s, QJsonArray{u"SPEAKER_01"_s, u"Ghost"_s}},
                           {u"guarantee_speakers"_s, true}}
            << u"range_requirements_conflict"_s << u"required_speaker_absent"_s;
        // Pins the first line while the choice of speakers takes that same line out, so the two
        // settings contradict each other.
        QTest::newRow("pinned line left out")
            << QJsonObject{{u"include_speakers"_s, QJsonArray{u"SPEAKER_01"_s}},
                           {u"moments_include"_s, QJsonArray{text(0)}}}
            << u"range_requirements_conflict"_s << u"required_line_removed"_s;
    }

    // Settings that no story can meet end the stream with an error naming why, and write nothing.
    void failures()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, code);
        QFETCH(QString, detail);
        // Stories from other tests are on this file too, so the check at the end compares with
        // this count and not with zero.
        const auto before = http_->get(fileUrl(u"/stories"_s)).array().size();
        const auto events = generate(body(changes));
        QVERIFY(!events.isEmpty());
        // Even a request that must fail opens a stream: the failure arrives as its last event and
        // not as an HTTP status.
        QCOMPARE(events.first().type, u"preparing"_s);
        QCOMPARE(events.last().type, u"error"_s);
        QCOMPARE(events.last().data[u"code"_s].toString(), code);
        if (!detail.isEmpty())
            QCOMPARE(events.last().data[u"conflicts"_s].toArray()[0][u"constraint"_s].toString(), detail);
        // This error alone also carries the seconds there are and the seconds wanted, 60 for a
        // short film, and comes after a single progress event.
        if (code == u"range_insufficient_material") {
            QVERIFY(events.last().data[u"available_seconds"_s].toDouble() > 0);
            QCOMPARE(events.last().data[u"requested_seconds"_s].toDouble(), 60.0);
            QCOMPARE(ofType(events, u"progress"_s).size(), 1);
        }
        // No beat may be streamed before the error, or a client would have drawn part of a story
        // that does not exist.
        QVERIFY(ofType(events, u"beat"_s).isEmpty());
        QCOMPARE(http_->get(fileUrl(u"/stories"_s)).array().size(), before);
    }

    // The wanted length against the speech there is. A long film of a minute's talk is cut to the talk
    // (the material is the limit, not the pool); a pool that the settings cut below half the talk warns,
    // with the share of it the guests speak.
    void poolWarning_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("oneVoice");
        // Which limit applies: none, clamp when the whole talk is shorter than the wanted length,
        // or pool when the settings leave too little of the talk.
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << u"short"_s << false << u"none"_s;
        QTest::newRow("episode") << u"episodelength"_s << false << u"clamp"_s;
        QTest::newRow("episode of the quieter voice") << u"episodelength"_s << true << u"pool"_s;
    }

    void poolWarning()
    {
        QFETCH(QString, length);
        QFETCH(bool, oneVoice);
        QFETCH(QString, expected);
        // Seconds of speech per speaker, added up from the transcript, so that the figures
        // reported by the service are checked against an independent sum.
        QHash<QString, double> spoken;
        double total = 0;
        for (const auto &value : segments_) {
            const auto segment = value.toObject();
            const double seconds = segment[u"end_time"_s].toDouble() - segment[u"start_time"_s].toDouble();
            spoken[segment[u"speaker"_s].toString()] += seconds;
            total += seconds;
        }
        QJsonObject changes{{u"film_length"_s, length}};
        QString voice;
        if (oneVoice) {
            // Finds the speaker with the least speech. The empty check takes the first entry and
            // also keeps spoken[voice] from inserting an empty key during the iteration.
            for (auto it = spoken.cbegin(); it != spoken.cend(); ++it)
                if (voice.isEmpty() || it.value() < spoken[voice])
                    voice = it.key();
            // The pool row depends on this: with 60 seconds of talk, a voice of 20 is below the
            // half of 30 and warns, while one of 35 would not.
            QVERIFY2(spoken[voice] < total / 2, "the fixture's quieter voice speaks less than half the talk");
            changes.insert(u"include_speakers"_s, QJsonArray{voice});
        }
        const auto events = generate(body(changes));
        const auto warnings = ofType(events, u"pool_warning"_s);
        QCOMPARE(warnings.size(), expected == u"pool" ? 1 : 0);
        const auto made = story(events);
        QVERIFY(!made.isEmpty());
        // The key is absent from a story that met no limit, not present and empty.
        QCOMPARE(made.contains(u"degradation_meta"_s), expected != u"none");
        const auto meta = made[u"degradation_meta"_s].toObject();
        if (expected == u"clamp") {
            const auto clamped = meta[u"target_seconds_clamped"_s].toObject();
            // An episode asks for 1500 seconds, 25 minutes, which a minute of talk cannot fill, so
            // the target drops to the total.
            QCOMPARE(clamped[u"requested"_s].toDouble(), 1500.0);
            // Compared within a hundredth of a second, as both sides are sums of floating-point
            // times.
            QVERIFY(qAbs(clamped[u"available"_s].toDouble() - total) < 0.01);
            QCOMPARE(clamped[u"reason"_s].toString(), u"insufficient_material"_s);
            // The two limits exclude each other: a clamp has no pool_health, and the pool case
            // below has no clamp.
            QVERIFY(!meta.contains(u"pool_health"_s));
        }
        if (expected == u"pool") {
            QCOMPARE(warnings[0][u"code"_s].toString(), u"critical_pool_health"_s);
            // The pool holds one voice only, so the share is all or nothing: 0 when that voice is
            // SPEAKER_00, the host, and 1 for a guest.
            const double share = voice == u"SPEAKER_00" ? 0 : 1;
            QCOMPARE(warnings[0][u"public_voice_share"_s].toDouble(), share);
            QCOMPARE(meta[u"pool_health"_s][u"reason"_s].toString(), u"critical_pool_health"_s);
            QVERIFY(qAbs(meta[u"pool_health"_s][u"usable_seconds"_s].toDouble() - spoken[voice]) < 0.01);
            QCOMPARE(meta[u"pool_health"_s][u"pool_report"_s][u"role_shares"_s][u"public"_s].toDouble(),
                     share);
            QVERIFY(!meta.contains(u"target_seconds_clamped"_s));
        }
    }

    // Left-out lines are in the version's journal; an include override brings one back.
    void exclusionsAndOverrides()
    {
        // With only SPEAKER_01 chosen, each line of SPEAKER_00 is a user exclusion and should be
        // in this version's journal.
        const auto guestOnly = story(generate(body({{u"include_speakers"_s, QJsonArray{u"SPEAKER_01"_s}}})));
        QVERIFY(!guestOnly[u"beats"_s].toArray().isEmpty());
        QVERIFY(!speakersOf(guestOnly).contains(u"SPEAKER_00"_s));
        const auto journal = drops(guestOnly);
        QCOMPARE(journal[u"ledger_scope"_s].toString(), u"user_exclusions_only"_s);
        QVERIFY(journal[u"total_dropped"_s].toInt() >= 2);
        // The first left-out line is the one brought back below, and its start time identifies it
        // later.
        const auto record = journal[u"records"_s].toArray()[0].toObject();
        QCOMPARE(record[u"reason_key"_s].toString(), u"speaker_not_selected"_s);
        QCOMPARE(record[u"override_active"_s].toBool(), false);

        const auto revision = http_->get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project_)))
                                  .object()[u"revision"_s]
                                  .toInteger();
        // The override names the line and also the reason it was left out for, which must match
        // the reason_key in the journal. Nothing in this test takes it back, so it stays on the
        // shared file.
        const auto set =
            http_->send("POST", fileUrl(u"/include-overrides"_s),
                        QJsonDocument(QJsonObject{{u"segment_id"_s, record[u"segment_id"_s]},
                                                  {u"source_reason_key"_s, u"speaker_not_selected"_s}})
                            .toJson(),
                        {{"Content-Type", "application/json"},
                         {"X-Expected-Material-Revision", QByteArray::number(revision)}});
        QCOMPARE(set.status, 200);
        // Reads the journal of the same, older version again: an override set after the generation
        // still shows there as active.
        QCOMPARE(drops(guestOnly)[u"records"_s].toArray()[0][u"override_active"_s].toBool(), true);
        // The same speaker choice as before but a long film, so that the returned line is not left
        // out merely for lack of room.
        const auto withOverride = story(generate(
            body({{u"include_speakers"_s, QJsonArray{u"SPEAKER_01"_s}}, {u"film_length"_s, u"long"_s}})));
        // Start time is what the beat and the journal record have in common.
        QVERIFY(std::ranges::any_of(withOverride[u"beats"_s].toArray(), [&](const QJsonValue &beat) {
            return beat[u"start_time"_s] == record[u"start_time"_s];
        }));

        // Words of an excluded topic are left out.
        const auto noGarage = story(
            generate(body({{u"exclusions"_s, QJsonArray{u"garage"_s}}, {u"film_length"_s, u"long"_s}})));
        for (const auto &beat : noGarage[u"beats"_s].toArray())
            QVERIFY(!beat[u"text"_s].toString().contains(u"garage"_s, Qt::CaseInsensitive));
    }

    // The analysis reads the version's beats and stays with it; an alternative follows the hint.
    void analysisAndAlternatives()
    {
        const auto made = story(generate(body({{u"include_speakers"_s, QJsonArray{u"SPEAKER_01"_s}}})));
        const auto id = made[u"id"_s].toString();
        const auto beats = made[u"beats"_s].toArray();
        // One beat is replaced below, and the story should be more than that single beat.
        QVERIFY(beats.size() >= 2);
        const auto analysed = http_->post(fileUrl(u"/stories/%1/analyze"_s.arg(id)), {}).object();
        QCOMPARE(analysed[u"status"_s].toString(), u"ready"_s);
        const auto summary = analysed[u"insights"_s][u"summary"_s].toString();
        // The summary opens with the number of beats, for example "5 beats" for a story of five,
        // which ties the analysis to this version.
        QVERIFY2(summary.startsWith(u"%1 beats"_s.arg(beats.size())), qPrintable(summary));
        // The strengths quote the opening of the first beat, and 40 characters are enough to
        // recognise it.
        QVERIFY(analysed[u"insights"_s][u"strengths"_s].toString().contains(
            beats[0][u"text"_s].toString().left(40)));
        // Fetched again to show that the analysis was stored with the story and not just returned.
        QCOMPARE(http_->get(fileUrl(u"/stories/"_s + id)).object()[u"analysis_insights"_s],
                 analysed[u"insights"_s]);

        // A hint picks an unused line that holds it.
        QString hint, unused;
        // Texts already in the story; an alternative must not repeat any of them.
        QStringList usedTexts;
        for (const auto &beat : beats)
            usedTexts.append(beat[u"text"_s].toString());
        // Takes the first line that is not in the story and has at least four words, and uses its
        // third word as the hint. "We started in a garage" would give "in".
        for (const auto &segment : segments_) {
            const auto text = segment[u"text"_s].toString();
            if (!usedTexts.contains(text) && text.split(u' ').size() > 3) {
                unused = text;
                hint = text.split(u' ')[2];
                break;
            }
        }
        QVERIFY(!hint.isEmpty());
        const auto alternative = http_->send(
            "POST", fileUrl(u"/stories/%1/beats/%2/find-alternative"_s.arg(id, beats[0][u"id"_s].toString())),
            QJsonDocument(QJsonObject{{u"hint"_s, hint}}).toJson(), {{"Content-Type", "application/json"}});
        QCOMPARE(alternative.status, 200);
        // The hint may occur in several lines, so the test asks only for a line that holds it and
        // is not in the story, not for one particular line.
        QVERIFY(alternative.object()[u"text"_s].toString().contains(hint, Qt::CaseInsensitive));
        QVERIFY(!usedTexts.contains(alternative.object()[u"text"_s].toString()));
    }

    // A generated version leaves the material revision where it was: its terminal event carries no
    // revision, so the client's first edit of the new version goes out with the one it holds.
    void theNewVersionCanBeEditedAtTheRevisionBeforeIt()
    {
        const auto materials = cloud_->url(u"/projects/%1/current-materials"_s.arg(project_));
        // -1 stands for a missing revision, so the next check tells that apart from a real
        // revision 0.
        const qint64 before = http_->get(materials).object()[u"revision"_s].toInteger(-1);
        QVERIFY(before >= 0);
        const auto events = generate(body({{u"film_length"_s, u"medium"_s}}));
        const auto done = ofType(events, u"done"_s);
        QCOMPARE(done.size(), 1);
        // If the event carried a revision, the client would have to take it over; without one, the
        // client's own number has to stay valid.
        QVERIFY(!done[0].contains(u"material_revision"_s));
        QCOMPARE(http_->get(materials).object()[u"revision"_s].toInteger(-1), before);

        const auto made = story(events);
        QStringList order;
        // Prepending reverses the beats, which keeps every id and yet changes the order.
        for (const auto &beat : made[u"beats"_s].toArray())
            order.prepend(beat[u"id"_s].toString());
        // Reversing a single beat would change nothing, and the edit would prove nothing.
        QVERIFY(order.size() >= 2);
        const auto reordered = http_->send(
            "PATCH", fileUrl(u"/stories/%1/reorder"_s.arg(made[u"id"_s].toString())),
            QJsonDocument(QJsonObject{{u"beat_ids"_s, QJsonArray::fromStringList(order)}}).toJson(),
            {{"Content-Type", "application/json"},
             {"X-Expected-Material-Revision", QByteArray::number(before)}});
        QCOMPARE(reordered.status, 200);
        // The edit goes through with the number read before the generation and is what raises it,
        // by exactly one.
        QCOMPARE(reordered.header("X-Material-Revision"), QByteArray::number(before + 1));
    }

    // The story a generation writes keeps what its stream said of each beat, so that its arc is the
    // shape the client drew while the story was written; a host's question scores below the
    // guest's strong lines.
    void storedBeatsKeepWhatTheStreamSaid()
    {
        const QList<StreamEvent> events = generate(body({{u"film_length"_s, u"medium"_s}}));
        const QList<QJsonObject> streamed = ofType(events, u"beat"_s);
        const QJsonArray beats = story(events)[u"beats"_s].toArray();
        // One stored beat for each streamed one, in the same order; the loop below relies on that
        // when it pairs them by index.
        QCOMPARE(beats.size(), streamed.size());
        QVERIFY(beats.size() >= 3);
        // A set, so that its size tells how many different scores there are.
        QSet<double> scores;
        for (qsizetype i = 0; i < beats.size(); ++i) {
            const QJsonObject beat = beats[i].toObject();
            QCOMPARE(beat[u"start_time"_s], streamed[i][u"start_time"_s]);
            QCOMPARE(beat[u"emotion_tier"_s].toString(), streamed[i][u"emotion_tier"_s].toString());
            QCOMPARE(beat[u"narrative_role"_s].toString(), streamed[i][u"narrative_role"_s].toString());
            const double score = beat[u"score"_s].toDouble(-1);
            QVERIFY2(score >= 0 && score <= 1, qPrintable(QString::number(score)));
            scores.insert(score);
            // Ties the two fields together: a beat marked as high must also score at least 0.8.
            if (beat[u"emotion_tier"_s].toString() == u"high"_s)
                QVERIFY2(score >= 0.8, qPrintable(QString::number(score)));
        }
        QVERIFY2(scores.size() > 1, "every beat has the same score: the story's arc is a flat line");
    }

    // The dashboard counts a project by its work: a transcript waits for a story (and the attention
    // list says to generate one), a generated story waits for an export, an exported one completes
    // the project; the activity names the generated story.
    void newUserDashboardFollowsTheWork()
    {
        const auto token = cloud_->accessToken();
        // A project of its own, so that its stage is known; the shared project already has stories
        // from other tests.
        const auto project = cloud_->createProject(token, u"Dashboard walk"_s);
        const auto file = cloud_->uploadFile(token, project, u"mix.m4a"_s, u"audio/mp4"_s,
                                             QByteArray(120'000, '\x42'), {{u"language"_s, u"en"_s}});
        QVERIFY(cloud_->waitForProcessing(token, project, file));
        // The export at the end names this timeline as xml_file_id, so it is uploaded before the
        // walk begins.
        const auto xml = cloud_->uploadFile(token, project, u"cut.fcpxml"_s, u"application/xml"_s,
                                            DevCloudProcess::coveringTimeline());
        QVERIFY(!xml.isEmpty());
        const auto pins = cloud_->approveGenerationInputs(token, project, file);
        QVERIFY(!pins.isEmpty());
        // Fetched anew at each stage; the tests below compare one snapshot with the next.
        const auto dashboard = [&] { return http_->get(cloud_->url(u"/dashboard/summary"_s)).object(); };
        // The workflow counts cover the whole account, other projects included, so only
        // differences between snapshots say anything about this one.
        const auto count = [](const QJsonObject &summary, const char *key) {
            return summary[u"workflow"_s][QLatin1String(key)].toInt();
        };
        // Picks out this project's lines, since the dashboard lists the others' as well.
        const auto linesAbout = [&](const QJsonObject &summary, const char *list) {
            QStringList lines;
            for (const auto &line : summary[QLatin1String(list)].toArray())
                if (line[u"project_id"_s].toString() == project)
                    lines.append(line[u"text"_s].toString());
            return lines;
        };

        // Processing's own first drafts leave the transcript waiting.
        const auto processed = dashboard();
        QCOMPARE(linesAbout(processed, "recommendations"),
                 QStringList{u"Generate a story: Dashboard walk"_s});

        // Built by hand, because generate() is tied to the shared file and its pins.
        QUrl url = cloud_->url(u"/projects/%1/files/%2/stories/generate-stream"_s.arg(project, file));
        QUrlQuery query;
        for (auto it = pins.begin(); it != pins.end(); ++it)
            query.addQueryItem(it.key(), it.value().isString() ? it.value().toString()
                                                               : QString::number(it.value().toInteger()));
        url.setQuery(query);
        const auto done =
            ofType(eventsOf(http_->post(url, body({{u"title"_s, u"Garage cut"_s}})).body), u"done"_s);
        QCOMPARE(done.size(), 1);
        const auto generated = dashboard();
        // The project moves from one count to the next: with 3 waiting for review and 1 ready
        // before, 2 and 2 are expected now, and completed stays as it was.
        QCOMPARE(count(generated, "need_review"), count(processed, "need_review") - 1);
        QCOMPARE(count(generated, "ready_export"), count(processed, "ready_export") + 1);
        QCOMPARE(count(generated, "completed"), count(processed, "completed"));
        // The advice to generate a story goes away once there is one.
        QCOMPARE(linesAbout(generated, "recommendations"), QStringList{});
        QVERIFY2(linesAbout(generated, "activity").contains(u"Story generated: Garage cut"_s),
                 qPrintable(linesAbout(generated, "activity").join(u" | "_s)));

        QUrl exportUrl = cloud_->url(u"/projects/%1/files/%2/export/narrative-fcpxml"_s.arg(project, file));
        exportUrl.setQuery(
            u"buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(done[0][u"story_id"_s].toString(), xml));
        // Fetching the export is itself the step that completes the project; there is no separate
        // request to mark it as done.
        QCOMPARE(http_->get(exportUrl).status, 200);
        const auto exported = dashboard();
        QCOMPARE(count(exported, "need_review"), count(generated, "need_review"));
        // The project leaves ready_export and enters completed, so it is counted in one place at a
        // time.
        QCOMPARE(count(exported, "ready_export"), count(generated, "ready_export") - 1);
        QCOMPARE(count(exported, "completed"), count(generated, "completed") + 1);
    }

    // Plan preferences are a patch; the preview and a strict generation follow the saved edits.
    void planPreferences()
    {
        const auto preview = http_->get(fileUrl(u"/story-plan-preview"_s)).object();
        QCOMPARE(preview[u"status"_s].toString(), u"ready"_s);
        // The plan before any edit; the later ids and the expected number of beats are taken from
        // it.
        const auto rows = preview[u"plan"_s][u"items"_s].toArray();
        // The edits below use the first three rows.
        QVERIFY(rows.size() >= 3);
        const auto id = [&](qsizetype i) { return rows[i][u"segment_id"_s].toString(); };
        QCOMPARE(rows.first()[u"role"_s].toString(), u"opening"_s);
        QCOMPARE(rows.last()[u"role"_s].toString(), u"destination"_s);

        // Takes out the second row, the one change that all later checks on order and coverage
        // build on.
        savePrefs({{u"removed_segment_ids"_s, QJsonArray{id(1)}}});
        auto saved = savePrefs({{u"ordered_segment_ids"_s, QJsonArray{id(2), id(0), id(1)}}});
        // The second save named only the order, so the removal from the first must still be there.
        QCOMPARE(saved[u"prefs"_s][u"removed_segment_ids"_s].toArray(), QJsonArray{id(1)});
        saved = savePrefs({{u"mode"_s, u"strict"_s}});
        QCOMPARE(saved[u"prefs"_s][u"ordered_segment_ids"_s].toArray().size(), 3);
        // The rows come in the saved order 2, 0, 1. The removed one keeps its place with a flag,
        // so the user can still see it and bring it back.
        const auto items = saved[u"plan"_s][u"items"_s].toArray();
        QCOMPARE(items[0][u"segment_id"_s].toString(), id(2));
        QCOMPARE(items[1][u"segment_id"_s].toString(), id(0));
        QVERIFY(items[2][u"removed"_s].toBool());

        // A segment that is not in the transcript and an unknown mode are refused, changing nothing.
        QVERIFY(savePrefs({{u"added_segment_ids"_s, QJsonArray{u"00000000-0000-4000-8000-000000000001"_s}}})
                    .isEmpty());
        QVERIFY(savePrefs({{u"mode"_s, u"loose"_s}}).isEmpty());

        const auto strict = story(generate(body()));
        const auto beats = strict[u"beats"_s].toArray();
        // A strict story has one beat per row that was not removed: six rows with one removed give
        // five beats.
        QCOMPARE(beats.size(), rows.size() - 1);
        // The beats begin in the saved order too, compared by start time with the first two rows.
        QCOMPARE(beats[0][u"start_time"_s], items[0][u"start_time"_s]);
        QCOMPARE(beats[1][u"start_time"_s], items[1][u"start_time"_s]);
        const auto plan =
            http_->get(fileUrl(u"/stories/%1/story-plan"_s.arg(strict[u"id"_s].toString()))).object();
        // Covered equals the total, so the removed row does not count as a gap in the plan.
        QCOMPARE(plan[u"covered"_s].toInt(), plan[u"items_total"_s].toInt());
        QCOMPARE(plan[u"opening_covered"_s].toBool(), true);

        savePrefs({{u"enabled"_s, false}});
        QCOMPARE(http_->get(fileUrl(u"/story-plan-preview"_s)).object()[u"status"_s].toString(),
                 u"disabled"_s);
        // Switches the shared file back to an enabled plan in guide mode, since the preferences
        // outlive this test; the removal and the order are not reset here.
        savePrefs({{u"enabled"_s, true}, {u"mode"_s, u"guide"_s}});
    }

    // A new file holds no story the user did not generate, and the stories it gets are titled in
    // its own language, one title per version.
    void storiesAreTheUsersAndTitledInTheirLanguage()
    {
        const auto token = cloud_->accessToken();
        // A new project and file, because the test begins by asking for an empty list of stories.
        const QString project = cloud_->createProject(token, u"Titles"_s);
        const QString russian = cloud_->uploadFile(token, project, u"mix.m4a"_s, u"audio/mp4"_s,
                                                   QByteArray(120'000, '\x52'), {{u"language"_s, u"ru"_s}});
        QVERIFY(cloud_->waitForProcessing(token, project, russian));
        const auto listed = [&](const QString &file) {
            return http_->get(cloud_->url(u"/projects/%1/files/%2/stories"_s.arg(project, file))).array();
        };
        // Processing alone must not leave a story in the list.
        QVERIFY(listed(russian).isEmpty());

        // The preset's own words are English; the title of a Russian interview is Russian.
        const QJsonObject preset{{u"direction"_s, u"Chronological documentary recap. Follow the timeline of "
                                                  u"events; minimal reordering."_s}};
        QStringList titles;
        // Three runs with identical settings must give three versions, so a request whose earlier
        // run was answered in full starts a new one.
        for (int k = 0; k < 3; ++k)
            QVERIFY(!cloud_->generateStory(token, project, russian, preset).isEmpty());
        for (const auto &story : listed(russian))
            titles.append(story[u"title"_s].toString());
        QCOMPARE(titles.size(), 3);
        // U+0400 to U+04FF is the Cyrillic block; one such letter is enough to show that the title
        // is not the English preset.
        static const QRegularExpression cyrillic(u"[\u0400-\u04FF]"_s);
        for (const QString &title : titles) {
            QVERIFY2(title.contains(cyrillic), qPrintable(title));
            QVERIFY2(!title.contains(u"documentary"_s, Qt::CaseInsensitive), qPrintable(title));
        }
        // Turning the list into a set drops repeats, so a size of 3 means that no two versions
        // share a title.
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 3);
        // A direction typed in Russian titles the story itself.
        const QString typed = cloud_->generateStory(token, project, russian,
                                                    {{u"direction"_s, u"Годы в гараже. Без спешки."_s}});
        QVERIFY(!typed.isEmpty());
        // The title is the direction's first sentence without its full stop; the second sentence
        // is left out.
        QCOMPARE(http_->get(cloud_->url(u"/projects/%1/files/%2/stories/%3"_s.arg(project, russian, typed)))
                     .object()[u"title"_s]
                     .toString(),
                 u"Годы в гараже"_s);

        // An English interview keeps the direction's words, numbered when they repeat.
        const QString english = cloud_->uploadFile(token, project, u"mix-en.m4a"_s, u"audio/mp4"_s,
                                                   QByteArray(120'000, '\x45'), {{u"language"_s, u"en"_s}});
        QVERIFY(cloud_->waitForProcessing(token, project, english));
        QVERIFY(listed(english).isEmpty());
        // Two runs with the same preset, so the second title would repeat the first if it were not
        // numbered.
        for (int k = 0; k < 2; ++k)
            QVERIFY(!cloud_->generateStory(token, project, english, preset).isEmpty());
        QStringList englishTitles;
        for (const auto &story : listed(english))
            englishTitles.append(story[u"title"_s].toString());
        // Sorted so that the check does not depend on the order of the list; the plain title sorts
        // before the one with (2), as it is a prefix of it.
        englishTitles.sort();
        // Again only the direction's first sentence becomes the title; the part about the timeline
        // is dropped.
        QCOMPARE(englishTitles, (QStringList{u"Chronological documentary recap"_s,
                                             u"Chronological documentary recap (2)"_s}));
    }
};

TAVLIN_TEST(DevCloudGenerationTest)

} // namespace dev_cloud_generation_test

#include "DevCloudGenerationTest.moc"
