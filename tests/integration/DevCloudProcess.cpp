/*
 * Runs the tavlin-devcloud program as a child process and drives it over HTTP for the tests.
 * start() reads the address from the program's first output line into root_, from which the
 * request addresses are built, so the request methods need a successful start() first. Password,
 * options and state folder stay with the object while the process comes and goes: a restart keeps
 * the data but may change the port, so addresses taken earlier go stale. Control requests share
 * one client, dropped at each stop, while the project and story methods make their own from the
 * caller's token. Failures come back as false, empty values or a failed status.
 */
#include "DevCloudProcess.h"

#include "SyncHttpClient.h"
#include "support/TestPaths.h"
#include "support/TestTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

#include <unistd.h>

namespace tavlin::test {

namespace {

// On an idle machine; each wait takes the run's time scale.
constexpr int startTimeoutMs = 15'000;
// stop() may wait this long twice, once after asking and once after killing.
constexpr int stopTimeoutMs = 5'000;

} // namespace

DevCloudProcess::DevCloudProcess() : DevCloudProcess(Options{})
{
}

// The password is random for each object but fixed for its life, so accounts seeded by one start
// still accept it after a restart.
DevCloudProcess::DevCloudProcess(Options options)
    : options_(std::move(options)), password_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Without a given folder the state lives in the object's own work folder; a given one lets two
    // objects aim at the same state.
    stateDir_ = options_.stateDir.isEmpty() ? workDir_.filePath(QStringLiteral("state")) : options_.stateDir;
}

// The process must be gone before the members are destroyed, among them the work folder it may be
// writing to. Whether it ended cleanly is not reported here; a test that cares calls stop()
// itself.
DevCloudProcess::~DevCloudProcess()
{
    stop();
}

// The path is a string literal fixed when the tests are built.
QString DevCloudProcess::programPath()
{
    return QStringLiteral(TAVLIN_DEVCLOUD_PATH);
}

QUrl DevCloudProcess::baseUrl() const
{
    auto url = root_;
    url.setPath(QStringLiteral("/api"));
    return url;
}

// Takes a path without a query: a "?" in it would be encoded as part of the path, so callers set
// the query on the result.
QUrl DevCloudProcess::url(const QString &apiPath) const
{
    auto url = root_;
    url.setPath(QStringLiteral("/api") + apiPath);
    return url;
}

QString DevCloudProcess::caCertificatePath() const
{
    return workDir_.filePath(QStringLiteral("certs/ca.pem"));
}

// The authority's certificate is added to the system's defaults, and its file is read during this
// call. With HTTPS on, call this after start() has made the certificates, or the result will not
// trust the server.
QSslConfiguration DevCloudProcess::sslConfiguration() const
{
    auto configuration = QSslConfiguration::defaultConfiguration();
    if (options_.tls)
        configuration.addCaCertificates(caCertificatePath());
    return configuration;
}

// A process that is still starting up counts as running.
bool DevCloudProcess::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

bool DevCloudProcess::makeCertificates()
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/scripts/make-dev-certs"),
                                          workDir_.filePath(QStringLiteral("certs"))});
    // The wait also fails when bash cannot be started. The exit code means something only after a
    // normal exit, so that is checked first.
    if (!script.waitForFinished(test::scaledMs(startTimeoutMs)) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        error_ = QStringLiteral("make-dev-certs failed");
        return false;
    }
    return true;
}

// Does nothing if the server already runs. Otherwise it makes certificates if needed, starts the
// program and waits for the line that tells the address; on failure errorString() has the reason
// and no process is left.
bool DevCloudProcess::start()
{
    if (isRunning())
        return true;
    if (!workDir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // Made once for each object: a restart finds the file and keeps the same authority, so clients
    // set up earlier go on trusting the server.
    if (options_.tls && !QFile::exists(caCertificatePath()) && !makeCertificates())
        return false;

    // Port 0 lets the system pick a free port, so servers of tests running side by side do not
    // collide.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"),
                          stateDir_};
    if (options_.tls) {
        arguments << QStringLiteral("--tls-cert") << workDir_.filePath(QStringLiteral("certs/server.pem"))
                  << QStringLiteral("--tls-key") << workDir_.filePath(QStringLiteral("certs/server.key"));
    }
    for (const auto &account : options_.accounts)
        arguments << QStringLiteral("--seed-account") << account.email + u':' + account.name;
    for (const auto &fault : options_.faults)
        arguments << QStringLiteral("--fail") << fault;
    arguments << QStringLiteral("--job-reads") << QString::number(options_.jobReads);
    arguments << QStringLiteral("--stream-pause-ms") << QString::number(options_.streamPauseMs);
    arguments << options_.extraArguments;

    auto environment = QProcessEnvironment::systemEnvironment();
    // Passed in the environment, which keeps the password out of the command line that process
    // listings show.
    environment.insert(QStringLiteral("TAVLIN_DEVCLOUD_PASSWORD"), password_);
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    // Error output goes straight to the test's own; standard output stays captured, because the
    // address is read from it.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef __linux__
    // A test that crashes must not leave the server behind.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process_->start(programPath(), arguments);

    const QDeadlineTimer deadline(test::scaledMs(startTimeoutMs));
    // Output may arrive in pieces, so the loop waits for a whole line, the end of the program or
    // the deadline. The lower bound of 1 ms keeps the wait positive if the deadline passes between
    // the check and the call.
    while (!process_->canReadLine() && process_->state() != QProcess::NotRunning && !deadline.hasExpired())
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    const auto line = QString::fromUtf8(process_->readLine()).trimmed();
    // Anchored at both ends, so a line with anything before or after the address counts as a
    // failed start.
    static const QRegularExpression listening(
        QStringLiteral(R"(^listening on (https?://127\.0\.0\.1:\d+)$)"));
    const auto match = listening.match(line);
    if (!match.hasMatch()) {
        // Set before stop(), which leaves the error text alone, so the caller sees why the start
        // failed.
        error_ = QStringLiteral("tavlin-devcloud did not start (first line: \"%1\")").arg(line);
        stop();
        return false;
    }
    root_ = QUrl(match.captured(1));
    // Drops a client that was made while no server ran; its configuration may date from before the
    // certificates.
    control_.reset();
    return true;
}

// True means that there was no process or that it ended normally with code 0; a kill, a crash or
// another code gives false. In each case no process is left and start() may follow.
bool DevCloudProcess::stop()
{
    control_.reset();
    if (!process_)
        return true;
    if (process_->state() != QProcess::NotRunning) {
        // On Unix this sends SIGTERM. A program that simply died of the signal would count as
        // crashed below, so a clean stop requires it to handle the signal and exit with 0.
        process_->terminate();
        if (!process_->waitForFinished(test::scaledMs(stopTimeoutMs))) {
            process_->kill();
            process_->waitForFinished(test::scaledMs(stopTimeoutMs));
            process_.reset();
            return false;
        }
    }
    // Read before the process object is dropped. A server that had ended by itself earlier is
    // judged here as well.
    const bool clean = process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
    process_.reset();
    return clean;
}

// After an unclean stop the server is not started again, so the failure cannot go unnoticed. If
// nothing was running, this is just a start.
bool DevCloudProcess::restart()
{
    if (!stop()) {
        error_ = QStringLiteral("tavlin-devcloud did not stop cleanly");
        return false;
    }
    return start();
}

// Made on first use and kept for later requests. The reference is good until the next stop() or
// start(), which destroy the client.
SyncHttpClient &DevCloudProcess::controlClient()
{
    if (!control_)
        control_ = std::make_unique<SyncHttpClient>(sslConfiguration());
    return *control_;
}

// Logs in anew on each call. An empty email means the default account, and all seeded accounts
// share the one password. The result is empty if the login is refused.
QByteArray DevCloudProcess::accessToken(const QString &email)
{
    const auto reply =
        controlClient().post(url(QStringLiteral("/auth/login")),
                             QJsonObject{{QStringLiteral("email"), email.isEmpty() ? this->email() : email},
                                         {QStringLiteral("password"), password_}});
    if (reply.status != 200)
        return {};
    return reply.object().value(QStringLiteral("access_token")).toString().toUtf8();
}

// Adds a rule to the running server, so it does not outlast a restart the way the faults in the
// options do, which are passed at each start. An example is the pattern "/api/auth/me" with the
// action "delay:" and a number of milliseconds.
bool DevCloudProcess::addFault(const QString &pattern, const QString &action, std::optional<int> times)
{
    QJsonObject body{{QStringLiteral("pattern"), pattern}, {QStringLiteral("action"), action}};
    // Without a count the key is left out altogether instead of being sent as null or 0.
    if (times)
        body.insert(QStringLiteral("times"), *times);
    // Control paths lie outside "/api", so url() cannot build them.
    auto url = root_;
    url.setPath(QStringLiteral("/_control/faults"));
    return controlClient().post(url, body).status == 201;
}

// Uses the same rule list as addFault(), with the status in the action: 503 is sent as
// "reply:503". clearFaults() therefore clears both kinds.
bool DevCloudProcess::addReply(const QString &pattern, const CannedReply &reply, std::optional<int> times)
{
    QJsonObject headers;
    for (const auto &[name, value] : reply.headers)
        headers.insert(name, value);
    // The body travels as text inside JSON, so it has to be valid UTF-8; other bytes would be
    // replaced on the way.
    QJsonObject body{{QStringLiteral("pattern"), pattern},
                     {QStringLiteral("action"), QStringLiteral("reply:%1").arg(reply.status)},
                     {QStringLiteral("headers"), headers},
                     {QStringLiteral("body"), QString::fromUtf8(reply.body)},
                     {QStringLiteral("pad_to"), double(reply.padTo)}};
    if (times)
        body.insert(QStringLiteral("times"), *times);
    auto url = root_;
    url.setPath(QStringLiteral("/_control/faults"));
    return controlClient().post(url, body).status == 201;
}

// Creates missing parent folders and replaces an existing file. A path with ".." anywhere in it is
// refused, which keeps the write below the state folder but also rules out a name such as "a..b".
bool DevCloudProcess::writeStateFile(const QString &relativePath, const QByteArray &data) const
{
    const QString path = stateDir_ + u'/' + relativePath;
    if (relativePath.contains(QStringLiteral("..")) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Replaces the beats of one stored story with the given lines by editing the record while the
// server is down. An empty result means success, otherwise it tells the problem. The server comes
// back even if the edit failed, possibly on another port, so addresses must be asked for again.
QString DevCloudProcess::storyBeatsGiven(const QString &fileId, const QString &storyId,
                                         const QJsonArray &lines)
{
    if (!stop())
        return QStringLiteral("the stand-in does not stop");
    // Records are looked up under the id in lower case, so an id "AB12" leads to
    // "content/ab12.json".
    const QString stored = QStringLiteral("content/") + fileId.toLower() + QStringLiteral(".json");
    QFile storedFile(stateDir_ + u'/' + stored);
    QString problem;
    if (storedFile.open(QIODevice::ReadOnly)) {
        QJsonObject content = QJsonDocument::fromJson(storedFile.readAll()).object();
        storedFile.close();
        QJsonArray stories = content[QStringLiteral("stories")].toArray();
        bool given = false;
        for (qsizetype k = 0; k < stories.size(); ++k) {
            QJsonObject each = stories[k].toObject();
            if (each[QStringLiteral("id")].toString() != storyId)
                continue;
            // The first old beat lends its other keys to each new one. A story without beats gives
            // an empty object, and its new beats hold just the keys set below.
            const QJsonObject shape = each[QStringLiteral("beats")].toArray().first().toObject();
            QJsonArray all;
            for (qsizetype line = 0; line < lines.size(); ++line) {
                QJsonObject beat = shape;
                // A key missing from the line is removed from the beat, since inserting an
                // undefined value does that; the first beat's text or speaker does not leak into
                // it.
                for (const QString &key : {QStringLiteral("start_time"), QStringLiteral("end_time"),
                                           QStringLiteral("text"), QStringLiteral("speaker")})
                    beat.insert(key, lines[line].toObject()[key]);
                beat.insert(QStringLiteral("position"), int(line));
                // A fresh id for each beat, or all of them would share the one copied from the
                // first.
                beat.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
                all.append(beat);
            }
            each.insert(QStringLiteral("beats"), all);
            // Qt's JSON values are copies, so the changed story has to be put back into the array,
            // and the array into the record below.
            stories[k] = each;
            given = true;
        }
        content.insert(QStringLiteral("stories"), stories);
        if (!given)
            problem = QStringLiteral("the story is not stored");
        else if (!writeStateFile(stored, QJsonDocument(content).toJson(QJsonDocument::Compact)))
            problem = QStringLiteral("the story's record cannot be written");
    } else {
        problem = QStringLiteral("no stored record of the file");
    }
    // If the server does not come back, that is reported in place of a problem with the edit.
    if (!start())
        return QStringLiteral("the stand-in does not start again: ") + errorString();
    return problem;
}

// Gives the new project's id, or an empty string for any status but 201.
QString DevCloudProcess::createProject(const QByteArray &token, const QString &title)
{
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    const auto reply = http.post(url(QStringLiteral("/projects")), {{QStringLiteral("title"), title}});
    return reply.status == 201 ? reply.object().value(QStringLiteral("id")).toString() : QString();
}

// A timeline with one clip that runs from 0 to 36000 seconds, ten hours at 25 frames a second, so
// recordings up to that length fit within it.
QByteArray DevCloudProcess::coveringTimeline()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" frameDuration="1/25s" width="1920" height="1080"/>
<asset id="r2" name="Interview" start="0s" duration="36000s" hasVideo="1" hasAudio="1" format="r1" audioChannels="2" audioRate="48000">
<media-rep kind="original-media" src="asset://7d1f5c3e-0b6a-4c1e-9a57-3f0e8d2b6c41"/></asset></resources>
<library><event name="Interviews"><project name="Interview"><sequence format="r1" duration="36000s" tcStart="0s">
<spine><asset-clip ref="r2" offset="0s" name="Interview" start="0s" duration="36000s"/></spine>
</sequence></project></event></library></fcpxml>
)";
}

// Uploads in three steps that must keep this order: reserve a file id and an address, send the
// bytes there, confirm. Returns the id after the confirmation succeeds; an earlier failure gives
// an empty string and may leave a reserved file behind.
QString DevCloudProcess::uploadFile(const QByteArray &token, const QString &projectId,
                                    const QString &filename, const QString &contentType,
                                    const QByteArray &data, const QJsonObject &confirmation)
{
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    const auto reserved = http.post(url(QStringLiteral("/projects/%1/files/upload").arg(projectId)),
                                    {{QStringLiteral("filename"), filename},
                                     {QStringLiteral("content_type"), contentType},
                                     {QStringLiteral("size_bytes"), double(data.size())}});
    if (reserved.status != 201)
        return {};
    const auto fileId = reserved.object().value(QStringLiteral("file_id")).toString();
    // The upload address comes complete from the service and is used without the bearer token,
    // hence a second client.
    SyncHttpClient presigned(sslConfiguration());
    const auto put =
        presigned.send("PUT", QUrl(reserved.object().value(QStringLiteral("upload_url")).toString()), data,
                       {{"Content-Type", contentType.toUtf8()}});
    if (put.status != 200)
        return {};
    const auto confirmed =
        http.post(url(QStringLiteral("/projects/%1/files/%2/confirm").arg(projectId, fileId)), confirmation);
    return confirmed.status == 200 ? fileId : QString();
}

// Hands back the raw result, refusals included, so the caller has to check the status.
HttpResult DevCloudProcess::previewTimeline(const QByteArray &token, const QByteArray &timeline)
{
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    // 32 random hexadecimal digits make it practically impossible for the boundary to turn up
    // inside the timeline.
    const QByteArray boundary = "preview-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body = "--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"timeline.xml\"\r\n"
                            "Content-Type: application/xml\r\n\r\n" +
                            timeline + "\r\n--" + boundary + "--\r\n";
    // Asked uncompressed: the preview of a long timeline is large.
    return http.send(
        "POST", url(QStringLiteral("/xml/parse-preview")), body,
        {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"Accept-Encoding", "identity"}});
}

// True once the latest job is "complete". A failed read gives false at once; another status or the
// deadline does so only after the reads that the options ask for.
bool DevCloudProcess::waitForProcessing(const QByteArray &token, const QString &projectId,
                                        const QString &fileId)
{
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    // The reads the service is told to answer "running" to, and past them as long as the analysis of
    // a long mix keeps it running.
    const QDeadlineTimer deadline(test::scaledMs(120'000));
    for (int attempt = 0;; ++attempt) {
        const auto job =
            http.get(url(QStringLiteral("/projects/%1/files/%2/jobs/latest").arg(projectId, fileId)));
        if (job.status != 200)
            return false;
        const QString status = job.object().value(QStringLiteral("status")).toString();
        if (status == u"complete")
            return true;
        // With jobReads at 2, attempts 0, 1 and 2 go on whatever the status; from attempt 3 a
        // status other than "running" ends the wait, and so does the deadline.
        if (attempt > options_.jobReads && (status != u"running" || deadline.hasExpired()))
            return false;
        // Past the reads answered "running" on purpose, the analysis itself is running: a pause
        // between reads leaves the cores to it.
        if (attempt > options_.jobReads)
            QThread::msleep(20);
    }
}

// Finds the four ids and revisions that a generation request has to name. Approvals already in the
// summary are reused unless outdated; otherwise the service is asked to approve the inputs, and
// its answer is returned as it came. Empty on failure.
QJsonObject DevCloudProcess::approveGenerationInputs(const QByteArray &token, const QString &projectId,
                                                     const QString &fileId)
{
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    const auto summary = http.get(url(QStringLiteral("/projects/%1/workspace/summary").arg(projectId)));
    if (summary.status != 200)
        return {};
    const auto syncRun = summary.object().value(QStringLiteral("approved_sync_run")).toObject();
    const auto selects = summary.object().value(QStringLiteral("approved_audio_selects")).toObject();
    if (!syncRun.isEmpty() && !selects.isEmpty() && !selects.value(QStringLiteral("outdated")).toBool())
        return {
            {QStringLiteral("sync_run_id"), syncRun.value(QStringLiteral("id"))},
            {QStringLiteral("project_transcript_id"), selects.value(QStringLiteral("project_transcript_id"))},
            {QStringLiteral("project_transcript_revision"),
             selects.value(QStringLiteral("project_transcript_revision"))},
            {QStringLiteral("audio_selects_version_id"), selects.value(QStringLiteral("id"))}};
    // Tells the service which approvals the summary showed, with null where there was none.
    const auto orNull = [](const QJsonObject &object) {
        return object.isEmpty() ? QJsonValue() : object.value(QStringLiteral("id"));
    };
    const auto approval =
        http.post(url(QStringLiteral("/projects/%1/legacy-audio-generator-inputs/approve").arg(projectId)),
                  {{QStringLiteral("file_id"), fileId},
                   {QStringLiteral("expected_content_revision"), 1},
                   {QStringLiteral("expected_approved_sync_run_id"), orNull(syncRun)},
                   {QStringLiteral("expected_approved_audio_selects_version_id"), orNull(selects)}});
    return approval.status == 200 ? approval.object() : QJsonObject();
}

// Gets the approved inputs first, then streams the generation. Returns the story's id, or an empty
// string if either step fails.
QString DevCloudProcess::generateStory(const QByteArray &token, const QString &projectId,
                                       const QString &fileId, const QJsonObject &changes)
{
    const QJsonObject pins = approveGenerationInputs(token, projectId, fileId);
    if (pins.isEmpty())
        return {};
    QJsonObject request{{QStringLiteral("direction"), QStringLiteral("The garage years")},
                        {QStringLiteral("mode"), QStringLiteral("chronological")},
                        {QStringLiteral("title"), QString()},
                        {QStringLiteral("film_length"), QStringLiteral("short")},
                        {QStringLiteral("target_seconds"), 25},
                        {QStringLiteral("guarantee_speakers"), false},
                        {QStringLiteral("dialogue_density"), QStringLiteral("balanced")},
                        {QStringLiteral("use_only_manual_selection"), false},
                        {QStringLiteral("focus_strength"), QStringLiteral("moderate")},
                        {QStringLiteral("maintain_chronological_order"), false},
                        {QStringLiteral("project_type"), QStringLiteral("documentary")}};
    // A key in the changes replaces the default and the rest stay: passing "target_seconds" as 40
    // changes the 25 and nothing else. Unknown keys are sent along too.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        request.insert(it.key(), it.value());
    return streamStory(token, projectId, fileId, QStringLiteral("generate-stream"), pins, request);
}

QString DevCloudProcess::generateShort(const QByteArray &token, const QString &projectId,
                                       const QString &fileId, int shortId, int seconds)
{
    const QJsonObject pins = approveGenerationInputs(token, projectId, fileId);
    if (pins.isEmpty())
        return {};
    const QJsonObject request{{QStringLiteral("short_id"), shortId},
                              {QStringLiteral("target_duration_seconds"), seconds},
                              {QStringLiteral("short_category"), QStringLiteral("emotional")}};
    return streamStory(token, projectId, fileId, QStringLiteral("generate-short-stream"), pins, request);
}

// Sends the approved inputs in the query and the request as the body, then searches the finished
// reply for the "done" event.
QString DevCloudProcess::streamStory(const QByteArray &token, const QString &projectId, const QString &fileId,
                                     const QString &stream, const QJsonObject &pins,
                                     const QJsonObject &request)
{
    QUrl address = url(QStringLiteral("/projects/%1/files/%2/stories/%3").arg(projectId, fileId, stream));
    QUrlQuery query;
    for (const char *key : {"sync_run_id", "project_transcript_id", "audio_selects_version_id"})
        query.addQueryItem(QLatin1String(key), pins.value(QLatin1String(key)).toString());
    // The revision is a number, for which QJsonValue::toString() would give an empty string, so it
    // is converted apart from the ids.
    query.addQueryItem(
        QStringLiteral("project_transcript_revision"),
        QString::number(pins.value(QStringLiteral("project_transcript_revision")).toInteger()));
    address.setQuery(query);
    SyncHttpClient http(sslConfiguration());
    http.setBearerToken(token);
    const auto reply = http.post(address, request);
    if (reply.status != 200)
        return {};
    // A status of 200 means just that the stream began; a generation that failed midway has no
    // "done" event and ends in the empty result below.
    for (const QByteArray &line : reply.body.split('\n')) {
        if (!line.startsWith("data: "))
            continue;
        // Skips the six characters of "data: ", which leaves the event's JSON.
        const auto event = QJsonDocument::fromJson(line.mid(6)).object();
        if (event.value(QStringLiteral("type")).toString() == u"done")
            return event.value(QStringLiteral("story_id")).toString();
    }
    return {};
}

// An empty list can mean no generations or a failed request.
QList<QJsonObject> DevCloudProcess::generations()
{
    auto url = root_;
    url.setPath(QStringLiteral("/_control/generations"));
    const auto reply = controlClient().get(url);
    QList<QJsonObject> listed;
    if (reply.status != 200)
        return listed;
    for (const auto &value : reply.object().value(QStringLiteral("generations")).toArray())
        listed.append(value.toObject());
    return listed;
}

bool DevCloudProcess::clearFaults()
{
    auto url = root_;
    url.setPath(QStringLiteral("/_control/faults"));
    return controlClient().send("DELETE", url).status == 200;
}

// Returns once no delay rule is waiting to be used and no request is being held. The state is read
// at least once, even with no time allowed, and the time given is scaled like the other waits.
bool DevCloudProcess::waitForLateRequests(std::chrono::milliseconds within)
{
    auto faults = root_, late = root_;
    faults.setPath(QStringLiteral("/_control/faults"));
    late.setPath(QStringLiteral("/_control/late-requests"));
    const QDeadlineTimer deadline(test::scaled(within));
    for (;;) {
        // The rules first: the service counts a request late as it takes the rule away.
        const auto rules = controlClient().get(faults);
        const bool taken =
            rules.status == 200 && std::ranges::none_of(rules.array(), [](const QJsonValue &rule) {
                return rule.toObject().value(QStringLiteral("action")).toString().startsWith(u"delay:");
            });
        const auto held = controlClient().get(late);
        // A reply without the "late" key reads as -1, so it is not mistaken for zero.
        if (taken && held.status == 200 && held.object().value(QStringLiteral("late")).toInt(-1) == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// Processor time used since this process started, so a test compares two readings from the same
// run. Gives -1 if the server is not running or the figures cannot be read.
std::chrono::milliseconds DevCloudProcess::processorTime() const
{
    if (!process_ || process_->state() != QProcess::Running)
        return std::chrono::milliseconds(-1);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process_->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return std::chrono::milliseconds(-1);
    // The fields after the command's name, which is in parentheses and may hold spaces: user and
    // system time are the 12th and 13th of them, in clock ticks.
    const QByteArray line = stat.readAll();
    // Cut at the last parenthesis, since the name may contain one itself. From "7 (a b) S 1" this
    // leaves "S 1", so the state is fields[0] and the 12th field is fields[11].
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::chrono::milliseconds(-1);
    const long ticks = sysconf(_SC_CLK_TCK);
    const qint64 used = fields[11].toLongLong() + fields[12].toLongLong();
    // With 100 ticks a second, 250 ticks are 250 * 1000 / 100 = 2500 ms. Multiplying first keeps
    // the part below a second.
    return std::chrono::milliseconds(ticks > 0 ? used * 1000 / ticks : -1);
}

namespace {

// A figure of /proc/<pid>/status ("VmHWM:     162616 kB"), in bytes.
qint64 statusFigure(const QProcess *process, QByteArrayView field)
{
    if (!process || process->state() != QProcess::Running)
        return -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(process->processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon must follow the name directly, so a longer name with the same beginning does not
    // match. The kernel gives kB: 162616 becomes 162616 * 1024 = 166518784 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.size() > field.size() && line[field.size()] == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

// Covers the life of the current process and does not fall while it runs; a restart begins a new
// count. Gives -1 if no figure can be read.
qint64 DevCloudProcess::peakMemory() const
{
    // The resident set's high-water mark.
    return statusFigure(process_.get(), "VmHWM");
}

// The memory held at this moment, which may rise and fall between calls; -1 as for the peak.
qint64 DevCloudProcess::residentMemory() const
{
    return statusFigure(process_.get(), "VmRSS");
}

} // namespace tavlin::test
