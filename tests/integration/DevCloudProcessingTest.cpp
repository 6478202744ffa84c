// Processing of uploaded speech and the approval of its transcript as the generator's input,
// against the stand-in service over HTTPS.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/SpeechMix.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace dev_cloud_processing_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// The number in each entry picks the voice, and the test on the mix expects the turns 0, 1, 0, 1
// to come back as SPEAKER_00, SPEAKER_01, SPEAKER_00, SPEAKER_01. Reordering the lines, or giving
// two neighbours one voice, breaks that expectation. Each sentence starts with a capital and ends
// with a mark, as the segment pattern there demands.
const QList<SpokenLine> englishInterview{
    {0, QStringLiteral("Hello, thank you for coming in today. How did it all begin?")},
    {1, QStringLiteral("It started in a small garage. We had one table and two chairs.")},
    {0, QStringLiteral("What changed after that first winter?")},
    {1, QStringLiteral("People started coming. First the neighbours, then strangers from far away.")},
};

// Used only to show that Russian speech comes back as Russian text. Its test asks for at least two
// segments rather than four turns, so wording and order are less tightly bound here than in the
// English interview.
const QList<SpokenLine> russianInterview{
    {0, QStringLiteral("Здравствуйте. С чего всё началось?")},
    {1, QStringLiteral("Всё началось в маленьком гараже за домом.")},
    {0, QStringLiteral("Что изменилось потом?")},
    {1, QStringLiteral("Люди начали приходить к нам каждый день.")},
};

// Length of a media file in seconds, measured by ffprobe and not by the service, so that it can
// serve as an independent yardstick for the times the service reports. Output that is no number
// gives 0.
double probedDuration(const QString &path)
{
    QProcess probe;
    probe.start(binaryDir() + QStringLiteral("/share/tavlin/bin/ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // A program that could not be started also ends here, since waiting for it fails. No real
    // duration is negative, so -1 cannot be mistaken for one.
    if (!probe.waitForFinished(tavlin::test::scaledMs(30000)) || probe.exitCode() != 0)
        return -1;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// The whole file in memory; a file that cannot be opened gives an empty array, just as an empty
// file does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The mixes are synthesised once in initTestCase and kept as bytes, while the tests that talk to a
// service start one of their own. An edit, an approval or a forced outcome in one test therefore
// cannot reach another, and the tests do not depend on their order.
class DevCloudProcessingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    // The uploads are made from these bytes, not from the file, so two uploads within a test are
    // identical to the last byte, which the comparison of repeated transcripts rests on.
    QByteArray english_;
    QByteArray russian_;
    // In seconds, from probedDuration. The service's own durations must agree with it to within
    // 0.05 s, and no segment may end more than 0.01 s after it.
    double englishDuration_ = 0;

    // Everything a test needs to address one uploaded file. It owns the running program, so it can
    // be moved but not copied, and the program stops when it goes out of scope. Tests hold it as
    // const and can still restart the program, because a const unique_ptr does not make the object
    // it points to const.
    struct Service
    {
        std::unique_ptr<DevCloudProcess> cloud;
        QByteArray token;
        QString project;
        QString file;

        // Builds a new client for each call, with the token held now. In a chained call such as
        // http()->get(...) the temporary client lives until the end of the full expression, so it
        // outlasts the request.
        std::unique_ptr<SyncHttpClient> http() const
        {
            auto client = std::make_unique<SyncHttpClient>(cloud->sslConfiguration());
            client->setBearerToken(token);
            return client;
        }
        // `rest` has to bring its own leading slash: "/files" in project P gives
        // "/projects/P/files". The address is worked out from the process at each call, so it
        // stays right when a restart changes the port. `rest` is appended after arg() has run, so
        // a percent sign in it is not taken for a placeholder.
        QUrl url(const QString &rest) const
        {
            return cloud->url(QStringLiteral("/projects/%1").arg(project) + rest);
        }
        // Adds the file's part before handing over to url(): "/transcript" for file F becomes
        // "/projects/P/files/F/transcript".
        QUrl fileUrl(const QString &rest) const { return url(QStringLiteral("/files/%1").arg(file) + rest); }
        // Drops the HTTP status and keeps only the JSON object. Where the status itself is under
        // test, the tests call http() and read it from the result.
        QJsonObject get(const QUrl &address) const { return http()->get(address).object(); }
    };

    // A service with the given options, one project and the English mix uploaded and processed.
    Service processed(const QStringList &arguments, const QByteArray &audio,
                      const QString &language = u"en"_qs)
    {
        Service service;
        DevCloudProcess::Options options;
        options.tls = true;
        options.extraArguments = arguments;
        service.cloud = std::make_unique<DevCloudProcess>(options);
        // This helper returns a value, and QVERIFY leaves a function with a bare return, so it
        // cannot be used here. qFatal ends the whole test program instead, with the reason the
        // process gave.
        if (!service.cloud->start())
            qFatal("%s", qPrintable(service.cloud->errorString()));
        // The order is fixed: the project needs the token, and the upload needs both. Each of
        // these calls reports failure as an empty value, which is stored as it is.
        service.token = service.cloud->accessToken();
        service.project = service.cloud->createProject(service.token, QStringLiteral("Interview"));
        service.file = service.cloud->uploadFile(service.token, service.project, QStringLiteral("mix.m4a"),
                                                 QStringLiteral("audio/mp4"), audio,
                                                 {{QStringLiteral("language"), language}});
        for (int read = 0; read < 3; ++read)
            service.get(service.fileUrl(QStringLiteral("/jobs/latest")));
        return service;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, so none of them runs with empty
        // audio.
        if (!haveSpeechSynthesis())
            QSKIP("espeak-ng is not installed (scripts/setup installs it)");
        QVERIFY(work_.isValid());
        QVERIFY(makeSpeechMix(work_.filePath(QStringLiteral("en.m4a")), englishInterview));
        QVERIFY(makeSpeechMix(work_.filePath(QStringLiteral("ru.m4a")), russianInterview, true));
        english_ = readFile(work_.filePath(QStringLiteral("en.m4a")));
        russian_ = readFile(work_.filePath(QStringLiteral("ru.m4a")));
        englishDuration_ = probedDuration(work_.filePath(QStringLiteral("en.m4a")));
        // Catches the -1 of a failed probe and the 0 of unreadable output as well as a mix that is
        // too short; without it the later comparisons would measure against a meaningless length.
        QVERIFY(englishDuration_ > 5);
    }

    // The transcript is timed within the uploaded mix, in turns of two named speakers, and the
    // same upload is heard the same way again.
    void transcriptFollowsTheMix()
    {
        const auto service = processed({}, english_);
        // Read again here because processed() does not hand out the job's state.
        const auto job = service.get(service.fileUrl(QStringLiteral("/jobs/latest")));
        QCOMPARE(job[u"status"_s].toString(), u"complete"_s);
        const auto files = service.http()->get(service.url(QStringLiteral("/files"))).array();
        QCOMPARE(files.size(), 1);
        // The service's figure need not equal ffprobe's exactly; 50 ms either way is accepted.
        QVERIFY(qAbs(files[0].toObject()[u"duration_seconds"_s].toDouble() - englishDuration_) < 0.05);

        const auto transcript = service.get(service.fileUrl(QStringLiteral("/transcript")));
        const auto segments = transcript[u"segments"_s].toArray();
        // At least, not exactly, four: a spoken line holds more than one sentence and may be split
        // into several segments. The turns are counted separately, through `speakers`.
        QVERIFY(segments.size() >= 4);
        // End of the segment before. Segments may touch but not overlap: after one that ends at
        // 2.1, a start of 2.1 passes and a start of 2.0 fails.
        double previousEnd = 0;
        QStringList speakers;
        for (const auto &value : segments) {
            const auto segment = value.toObject();
            const double start = segment[u"start_time"_s].toDouble();
            const double end = segment[u"end_time"_s].toDouble();
            QVERIFY2(start >= previousEnd && end > start && end <= englishDuration_ + 0.01,
                     qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));
            previousEnd = end;
            // One capital Latin letter at the start and a sentence mark at the end, which suits
            // the English mix only; the Russian test has a pattern of its own.
            QVERIFY(
                segment[u"text"_s].toString().contains(QRegularExpression(QStringLiteral("^[A-Z].*[.?!]$"))));
            QCOMPARE(segment[u"language"_s].toString(), u"en"_s);
            // Records a speaker only when it differs from the last one, so segments become turns:
            // 00, 00, 01, 00, 01 is kept as 00, 01, 00, 01.
            if (speakers.isEmpty() || speakers.last() != segment[u"speaker"_s].toString())
                speakers.append(segment[u"speaker"_s].toString());
        }
        // Four spoken lines, four turns: the pauses between voices change the speaker.
        QCOMPARE(speakers, (QStringList{u"SPEAKER_00"_s, u"SPEAKER_01"_s, u"SPEAKER_00"_s, u"SPEAKER_01"_s}));

        // The names the speakers give are the ones identification proposes.
        const auto identified =
            service.http()->post(service.fileUrl(QStringLiteral("/speakers/identify")), {}).object();
        const auto proposals = identified[u"proposals"_s].toArray();
        // One proposal for each of the two voices, however many turns each of them has.
        QCOMPARE(proposals.size(), 2);
        for (const auto &proposal : proposals) {
            const auto name = proposal.toObject()[u"display_name"_s].toString();
            QVERIFY(std::ranges::any_of(segments, [&](const QJsonValue &segment) {
                return segment.toObject()[u"text"_s].toString().contains(name);
            }));
        }

        // The summary and the quotes come from these words.
        const auto summary = service.get(service.fileUrl(QStringLiteral("/story-summary")));
        QVERIFY(!summary[u"themes"_s].toArray().isEmpty());
        // A moment has to repeat the whole text of some segment, unlike the proposed names above,
        // which only need to occur inside one.
        for (const auto &moment : summary[u"standout_moments"_s].toArray())
            QVERIFY(std::ranges::any_of(segments, [&](const QJsonValue &segment) {
                return segment.toObject()[u"text"_s] == moment.toObject()[u"text"_s];
            }));
        const auto quotes = service.http()->get(service.fileUrl(QStringLiteral("/quotes"))).array();
        // One quote for each segment, so this count moves with the segmentation and is not a fixed
        // number.
        QCOMPARE(quotes.size(), segments.size());

        // The same bytes in another project: the same words at the same times.
        const auto project = service.cloud->createProject(service.token, QStringLiteral("Again"));
        // This upload gives no language, whereas processed() confirmed "en". The transcript must
        // come out the same all the same.
        const auto again = service.cloud->uploadFile(service.token, project, QStringLiteral("mix.m4a"),
                                                     QStringLiteral("audio/mp4"), english_, {});
        // The transcript may be read only once the job has completed, so the test polls here
        // before asking for it.
        QVERIFY(service.cloud->waitForProcessing(service.token, project, again));
        const auto repeated = service.http()
                                  ->get(service.cloud->url(
                                      QStringLiteral("/projects/%1/files/%2/transcript").arg(project, again)))
                                  .object()[u"segments"_s]
                                  .toArray();
        // Has to come before the loop: it ends the test on a mismatch, which keeps the index valid
        // for both arrays.
        QCOMPARE(repeated.size(), segments.size());
        // Compares what was heard: times, words and speaker. The segments' ids are left out of the
        // comparison.
        for (qsizetype i = 0; i < segments.size(); ++i)
            for (const auto &key : {u"start_time"_s, u"end_time"_s, u"text"_s, u"speaker"_s})
                QCOMPARE(repeated[i].toObject()[key], segments[i].toObject()[key]);
    }

    void russianProjectIsHeardInRussian()
    {
        const auto service = processed({}, russian_, u"ru"_s);
        const auto segments =
            service.get(service.fileUrl(QStringLiteral("/transcript")))[u"segments"_s].toArray();
        QVERIFY(segments.size() >= 2);
        for (const auto &segment : segments) {
            // One Cyrillic letter is enough, so digits or Latin words in a segment do not fail it.
            // Ё and ё are listed separately because Unicode places them outside the ranges А-Я and
            // а-я.
            QVERIFY(segment.toObject()[u"text"_s].toString().contains(QRegularExpression(u"[А-Яа-яЁё]"_s)));
            QCOMPARE(segment.toObject()[u"language"_s].toString(), u"ru"_s);
        }
        const auto summary = service.get(service.fileUrl(QStringLiteral("/story-summary")));
        QVERIFY(summary[u"full_summary"_s].toString().contains(QRegularExpression(u"[А-Яа-я]"_s)));
    }

    // A voice the transcript never hears is named nowhere in the summary: a short mix of the host
    // alone gives the guest no turn, and the summary speaks of the host only.
    void theSummaryNamesOnlyVoicesTheTranscriptHears()
    {
        for (const bool russian : {false, true}) {
            // Names of their own, so that the shared mixes made in initTestCase are not
            // overwritten.
            const auto path = work_.filePath(russian ? u"alone-ru.m4a"_s : u"alone-en.m4a"_s);
            QVERIFY(makeSpeechMix(path,
                                  {{0, russian ? u"Здравствуйте, спасибо, что пришли."_s
                                               : u"Hello, thank you for coming in today."_s}},
                                  russian));
            // Each pass has its own service, stopped at the end of the pass, so the Russian
            // summary cannot contain anything from the English one.
            const auto service = processed({}, readFile(path), russian ? u"ru"_s : u"en"_s);
            const auto transcript = service.get(service.fileUrl(QStringLiteral("/transcript")));
            // All the transcript's words in one string. The space after each segment keeps the
            // last word of one from running into the first word of the next.
            QString heard;
            for (const auto &segment : transcript[u"segments"_s].toArray())
                heard += segment.toObject()[u"text"_s].toString() + u' ';
            const auto summary = service.get(service.fileUrl(QStringLiteral("/story-summary")));
            const auto spine = summary[u"narrative_spine"_s].toString();
            // Checked first, because splitting an empty spine would leave no name to look for.
            QVERIFY2(!spine.isEmpty(), qPrintable(spine));
            // Every name the spine gives before its verb is one the transcript's own words carry.
            const auto named = spine.section(russian ? u" говор"_s : u" talk"_s, 0, 0);
            // From "A and B talk about ..." the cut before " talk" leaves "A and B", and the split
            // gives "A" and "B". Both cuts use stems, so singular and plural verbs match alike. If
            // the verb is missing, section() returns the whole sentence, which the transcript will
            // hardly contain, so a changed wording shows up as a failure.
            for (const auto &name : named.split(russian ? u" и "_s : u" and "_s))
                QVERIFY2(heard.contains(name.trimmed()), qPrintable(spine + u" | "_s + heard));
            // The keys of this object are the speakers' names, so a voice that was not heard must
            // not have an entry either.
            const auto contributions = summary[u"speaker_contributions"_s].toObject();
            for (const auto &name : contributions.keys())
                QVERIFY2(heard.contains(name), qPrintable(name));
            // One line carries one theme, named once ("beginnings and beginnings" is no summary), and is
            // counted as one.
            const auto full = summary[u"full_summary"_s].toString();
            // The back reference \1 finds a word joined to itself just before the full stop.
            // Without the Unicode option \w matches ASCII letters only, and the Russian pass could
            // never find a repeated word.
            const QRegularExpression twice(russian ? u"(\\w+) и \\1\\."_s : u"(\\w+) and \\1\\."_s,
                                           QRegularExpression::UseUnicodePropertiesOption);
            QVERIFY2(!full.contains(twice), qPrintable(full));
            // Holds only if the single spoken line stays a single segment; the text given to
            // makeSpeechMix above is therefore one sentence.
            QVERIFY2(full.contains(russian ? u"из 1 реплики."_s : u"over 1 segment."_s), qPrintable(full));
        }
    }

    void outcomes_data()
    {
        // Qt Test pairs this function with outcomes() by its name, and each column must match a
        // QFETCH there in name and type. `outcome` is the value passed to --processing; the other
        // columns are what the service is expected to answer.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("jobStatus");
        QTest::addColumn<QString>("lifecycle");
        QTest::addColumn<int>("transcriptStatus");
        QTest::addColumn<QString>("failureCode");
        // A degraded job still leaves a transcript that can be read, hence 200, but one that may
        // not be approved.
        QTest::newRow("degraded") << u"degraded"_s << u"degraded"_s << u"degraded"_s << 200
                                  << u"legacy_audio_transcript_degraded"_s;
        // A failed job leaves no transcript at all, hence 404 and a different failure code.
        QTest::newRow("failed") << u"failed"_s << u"failed"_s << u"failed"_s << 404
                                << u"legacy_audio_transcript_not_completed"_s;
    }

    // A job made to end degraded or failed says so everywhere, and its transcript is not approved.
    void outcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, jobStatus);
        QFETCH(QString, lifecycle);
        QFETCH(int, transcriptStatus);
        QFETCH(QString, failureCode);
        const auto service = processed({u"--processing"_s, outcome}, english_);
        const auto job = service.get(service.fileUrl(QStringLiteral("/jobs/latest")));
        QCOMPARE(job[u"status"_s].toString(), jobStatus);
        // Both outcomes have to carry an explanation, not just a status.
        QVERIFY(!job[u"error"_s].toString().isEmpty());
        const auto materials = service.get(service.url(QStringLiteral("/current-materials")));
        QCOMPARE(materials[u"audio"_s].toObject()[u"lifecycle_status"_s].toString(), lifecycle);
        QCOMPARE(service.http()->get(service.fileUrl(QStringLiteral("/transcript"))).status,
                 transcriptStatus);
        // Only a transcript that exists waits for review.
        const auto dashboard =
            service.http()->get(service.cloud->url(QStringLiteral("/dashboard/summary"))).object();
        // Follows from the row: degraded has a transcript (200) and counts as 1, failed has none
        // (404) and counts as 0.
        QCOMPARE(dashboard[u"workflow"_s][u"need_review"_s].toInt(), transcriptStatus == 200 ? 1 : 0);
        const auto summary = service.get(service.url(QStringLiteral("/workspace/summary")));
        // isNull() is true for an explicit JSON null and false for a missing key, so the summary
        // must name the approval and say that there is none.
        QVERIFY(summary[u"approved_sync_run"_s].isNull());
        QUrl preflight = service.url(QStringLiteral("/legacy-audio-generator-inputs/preflight"));
        preflight.setQuery(u"expected_content_revision=1&file_id="_s + service.file);
        // The preflight reports the obstacle in its answer, while the approval below is refused
        // with 422. Both must give the same code, so a client can explain the refusal before
        // trying.
        const auto answer = service.get(preflight);
        QCOMPARE(answer[u"approvable"_s].toBool(), false);
        QCOMPARE(answer[u"failure_code"_s].toString(), failureCode);
        const auto approve =
            service.http()->post(service.url(QStringLiteral("/legacy-audio-generator-inputs/approve")),
                                 {{u"file_id"_s, service.file}, {u"expected_content_revision"_s, 1}});
        QCOMPARE(approve.status, 422);
        QCOMPARE(approve.object()[u"detail"_s].toObject()[u"code"_s].toString(), failureCode);
    }

    // Processing approves the first transcript; an edit outdates that approval until the user
    // approves the edited transcript against the versions they saw.
    void approvalLifecycle()
    {
        const auto service = processed({}, english_);
        auto summary = service.get(service.url(QStringLiteral("/workspace/summary")));
        // The approval that processing made by itself. Its id is kept because the later approval
        // has to name it as the version it replaces.
        const auto run = summary[u"approved_sync_run"_s].toObject();
        auto selects = summary[u"approved_audio_selects"_s].toObject();
        QCOMPARE(run[u"review_state"_s].toString(), u"approved"_s);
        QVERIFY(run.contains(u"approved_by_user_id"_s) && run.contains(u"approved_at"_s));
        QCOMPARE(selects[u"project_transcript_revision"_s].toInt(), 1);
        QCOMPARE(selects[u"outdated"_s].toBool(), false);
        // With no --capabilities option every flag listed is on; capabilitiesOff covers the other
        // setting.
        for (const auto &flag : summary[u"capabilities"_s].toObject())
            QVERIFY(flag.toBool());

        // Only the id of the first segment is needed, to address the edit.
        const auto segment = service.get(service.fileUrl(QStringLiteral("/transcript")))[u"segments"_s]
                                 .toArray()[0]
                                 .toObject();
        QCOMPARE(
            service.http()
                ->send("PATCH",
                       service.fileUrl(
                           QStringLiteral("/transcript/segments/%1/text").arg(segment[u"id"_s].toString())),
                       R"({"text":"Hello, and thank you for coming."})",
                       {{"Content-Type", "application/json"}})
                .status,
            200);
        summary = service.get(service.url(QStringLiteral("/workspace/summary")));
        // The edit does not withdraw the approval, it only marks it as outdated; `run` and
        // `selects` still hold the ids read before the edit, and the approval below depends on
        // those still being current.
        QCOMPARE(summary[u"approved_audio_selects"_s].toObject()[u"outdated"_s].toBool(), true);

        const auto approveUrl = service.url(QStringLiteral("/legacy-audio-generator-inputs/approve"));
        // Expectations that miss the held versions are refused and change nothing.
        const auto stale = service.http()->post(
            approveUrl, {{u"file_id"_s, service.file},
                         {u"expected_content_revision"_s, 1},
                         {u"expected_approved_sync_run_id"_s, QJsonValue()},
                         {u"expected_approved_audio_selects_version_id"_s, QJsonValue()}});
        // The null ids claim that nothing has been approved yet, while an approval is held. That
        // is a conflict of versions, 409, as distinct from the 422 given for a transcript that
        // cannot be approved.
        QCOMPARE(stale.status, 409);
        // The same request with the held ids in place of the nulls. The expected content revision
        // is still 1 after the edit: changing the text raises the transcript's revision, not this
        // one.
        const auto approved = service.http()->post(
            approveUrl, {{u"file_id"_s, service.file},
                         {u"expected_content_revision"_s, 1},
                         {u"expected_approved_sync_run_id"_s, run[u"id"_s]},
                         {u"expected_approved_audio_selects_version_id"_s, selects[u"id"_s]}});
        QCOMPARE(approved.status, 200);
        // Revision 1 was approved by processing; the single edit makes this one 2.
        QCOMPARE(approved.object()[u"project_transcript_revision"_s].toInt(), 2);
        // Approving again makes a new run and does not alter the old one, so pins taken from the
        // earlier approval can be told apart from these.
        QVERIFY(approved.object()[u"sync_run_id"_s] != run[u"id"_s]);
        summary = service.get(service.url(QStringLiteral("/workspace/summary")));
        // Read anew, so that the comparison after the restart is made with the second approval.
        selects = summary[u"approved_audio_selects"_s].toObject();
        QCOMPARE(selects[u"outdated"_s].toBool(), false);
        QCOMPARE(selects[u"id"_s], approved.object()[u"audio_selects_version_id"_s]);
        QCOMPARE(summary[u"approved_sync_run"_s].toObject()[u"approved_by_user_id"_s].toString().isEmpty(),
                 false);

        // The approval and the processed state outlast a restart.
        QVERIFY(service.cloud->restart());
        // Compares the whole object, ids and flags included. The address is built after the
        // restart, and the token issued before it is still used.
        QCOMPARE(service.get(service.url(QStringLiteral("/workspace/summary")))[u"approved_audio_selects"_s],
                 selects);
    }

    // Audio processed before approved versions existed waits for the user's approval.
    void legacyTranscriptWaitsForApproval()
    {
        const auto service = processed({u"--legacy-transcripts"_s}, english_);
        const auto summary = service.get(service.url(QStringLiteral("/workspace/summary")));
        // Both must be present as explicit nulls, although the job itself went through.
        QVERIFY(summary[u"approved_sync_run"_s].isNull() && summary[u"approved_audio_selects"_s].isNull());
        QUrl preflight = service.url(QStringLiteral("/legacy-audio-generator-inputs/preflight"));
        preflight.setQuery(u"expected_content_revision=1&file_id="_s + service.file);
        const auto answer = service.get(preflight);
        // The difference from the degraded and failed outcomes: nothing stands in the way here,
        // only the user's approval is missing.
        QCOMPARE(answer[u"approvable"_s].toBool(), true);
        QVERIFY(answer[u"failure_code"_s].isNull());
        // The summary holds no pins at this point, so this call has to take its other road and
        // make a fresh approval.
        const auto pins =
            service.cloud->approveGenerationInputs(service.token, service.project, service.file);
        QCOMPARE(pins[u"project_transcript_revision"_s].toInt(), 1);
        const auto after = service.get(service.url(QStringLiteral("/workspace/summary")));
        // Shows that the pins came from an approval the service has stored, not merely from the
        // reply.
        QCOMPARE(after[u"approved_sync_run"_s].toObject()[u"id"_s], pins[u"sync_run_id"_s]);
    }

    void capabilitiesOff()
    {
        const auto service = processed({u"--capabilities"_s, u"off"_s}, english_);
        const auto capabilities =
            service.get(service.url(QStringLiteral("/workspace/summary")))[u"capabilities"_s].toObject();
        // The switch is not a blanket one: the two downstream flags go off, while reading the
        // material stays on.
        QCOMPARE(capabilities[u"approved_downstream_pin"_s].toBool(), false);
        QCOMPARE(capabilities[u"downstream_audio_writes"_s].toBool(), false);
        QCOMPARE(capabilities[u"material_read"_s].toBool(), true);
        QUrl preflight = service.url(QStringLiteral("/legacy-audio-generator-inputs/preflight"));
        preflight.setQuery(u"expected_content_revision=1&file_id="_s + service.file);
        // The same query that is answered in the other tests finds no endpoint here.
        QCOMPARE(service.http()->get(preflight).status, 404);
    }

    // A job still running when the service stops completes after it starts again.
    void processingOutlastsARestart()
    {
        DevCloudProcess::Options options;
        // Set up without processed(), which takes no jobReads and reads the job several times
        // itself, using up the reads this test has to count.
        options.jobReads = 3;
        DevCloudProcess cloud(options);
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const auto token = cloud.accessToken();
        const auto project = cloud.createProject(token, QStringLiteral("Restart"));
        const auto file =
            cloud.uploadFile(token, project, QStringLiteral("mix.m4a"), QStringLiteral("audio/mp4"), english_,
                             {{QStringLiteral("language"), QStringLiteral("en")}});
        SyncHttpClient http(cloud.sslConfiguration());
        http.setBearerToken(token);
        // A function and not a stored address, because the port may change in the restart between
        // the calls.
        const auto jobUrl = [&] {
            return cloud.url(QStringLiteral("/projects/%1/files/%2/jobs/latest").arg(project, file));
        };
        // The first of the three reads that see the job running; the two after the restart are the
        // second and third. A further read of the job anywhere before them would use one up and
        // could make the last one fail.
        QCOMPARE(http.get(jobUrl()).object()[u"status"_s].toString(), u"running"_s);
        QVERIFY(cloud.restart());
        QCOMPARE(http.get(jobUrl()).object()[u"status"_s].toString(), u"running"_s);
        QCOMPARE(http.get(jobUrl()).object()[u"status"_s].toString(), u"running"_s);
        // Past the reads told to see it running, the analysis itself may still be running.
        QVERIFY(cloud.waitForProcessing(token, project, file));
        QCOMPARE(http.get(jobUrl()).object()[u"status"_s].toString(), u"complete"_s);
        const auto transcript =
            http.get(cloud.url(QStringLiteral("/projects/%1/files/%2/transcript").arg(project, file)))
                .object();
        // As long as the audio, trailing silence included.
        QVERIFY(qAbs(transcript[u"duration_seconds"_s].toDouble() - englishDuration_) < 0.05);
    }

    void helpNamesEveryOption()
    {
        QProcess program;
        program.start(DevCloudProcess::programPath(), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(scaledMs(10'000)));
        QCOMPARE(program.exitCode(), 0);
        const auto help = QString::fromUtf8(program.readAllStandardOutput());
        // Looks up these six options; --port and --state, used below, are not among them.
        for (const auto &option : {u"--processing"_s, u"--legacy-transcripts"_s, u"--capabilities"_s,
                                   u"--media-tools"_s, u"--job-reads"_s, u"--stream-pause-ms"_s})
            QVERIFY2(help.contains(option), qPrintable(option));
        // An option's value is checked.
        program.start(DevCloudProcess::programPath(),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), work_.path(),
                       QStringLiteral("--processing"), QStringLiteral("sometimes")});
        // The process object can be used again because its first run has ended. Apart from
        // "sometimes" the arguments are usable, so the refusal must be due to that value. Had the
        // program accepted it, it would go on serving and this wait would run out.
        QVERIFY(program.waitForFinished(scaledMs(10'000)));
        // A code of its own for a refused command line, distinct from the 0 of --help.
        QCOMPARE(program.exitCode(), 2);
    }
};

TAVLIN_TEST(DevCloudProcessingTest)

} // namespace dev_cloud_processing_test

#include "DevCloudProcessingTest.moc"
#include "support/TestTime.h"
