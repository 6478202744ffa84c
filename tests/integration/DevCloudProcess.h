#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>

#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>

#include <memory>
#include <optional>
#include <utility>

namespace tavlin::test {

class SyncHttpClient;
struct HttpResult;

// Runs the real tavlin-devcloud on a free port of 127.0.0.1 with its own state folder and
// seeded accounts (all with password()), optionally over HTTPS with a certificate authority
// made for the run. Stops the program when destroyed.
class DevCloudProcess
{
public:
    struct Account
    {
        QString email;
        QString name;
    };

    struct Options
    {
        QList<Account> accounts{{QStringLiteral("editor@example.test"), QStringLiteral("Test Editor")}};
        bool tls = false;
        QStringList faults;         // PATTERN=ACTION, active from the start
        QString stateDir;           // empty: a fresh temporary folder
        int jobReads = 1;           // reads of a new job that still see it running
        int streamPauseMs = 40;     // between the events of a generation stream: a fast pace
        QStringList extraArguments; // further options, "--capabilities off" and the like
    };

    DevCloudProcess();
    explicit DevCloudProcess(Options options);
    ~DevCloudProcess();
    DevCloudProcess(const DevCloudProcess &) = delete;
    DevCloudProcess &operator=(const DevCloudProcess &) = delete;

    static QString programPath();

    // False, with errorString(), when the program does not come up.
    bool start();
    // Asks the program to stop; true when it exited cleanly or was not running.
    bool stop();
    // Stops and starts again on the same state folder; the port may change.
    bool restart();
    bool isRunning() const;
    QString errorString() const { return error_; }
    // The processor time the running stand-in has spent so far, every thread together; -1 when it
    // does not run.
    std::chrono::milliseconds processorTime() const;
    // The most memory the running stand-in has held at once so far, in bytes; -1 when it does not run.
    qint64 peakMemory() const;
    // The memory the running stand-in holds now, in bytes; -1 when it does not run.
    qint64 residentMemory() const;

    QUrl rootUrl() const { return root_; }  // scheme://127.0.0.1:port
    QUrl baseUrl() const;                   // the API base, ending in /api
    QUrl url(const QString &apiPath) const; // baseUrl() + "/auth/me" and the like
    QString stateDir() const { return stateDir_; }

    QString email() const { return options_.accounts.value(0).email; }
    QString name() const { return options_.accounts.value(0).name; }
    QString password() const { return password_; }

    // With tls: the authority's certificate, and the default configuration plus that authority.
    QString caCertificatePath() const;
    QSslConfiguration sslConfiguration() const;

    // Signs in as a seeded account (the first when email is empty); empty on failure.
    QByteArray accessToken(const QString &email = {});

    // Through the control endpoint; times empty means until cleared.
    bool addFault(const QString &pattern, const QString &action, std::optional<int> times = {});
    bool clearFaults();
    // Waits until every delay rule has been taken and every request one held has been answered;
    // false when that is not so in time (a request that never reached the service leaves its rule).
    bool waitForLateRequests(std::chrono::milliseconds within);
    // A canned reply for the matching paths: headers exactly as given, the body padded with
    // spaces to padTo bytes.
    struct CannedReply
    {
        int status = 200;
        QList<std::pair<QString, QString>> headers;
        QByteArray body;
        qsizetype padTo = 0;
    };
    bool addReply(const QString &pattern, const CannedReply &reply, std::optional<int> times = {});
    // The service's latest story and Short generations, oldest first, as the control endpoint lists
    // them ("state", "events_written" and their file); empty when it cannot be read.
    QList<QJsonObject> generations();

    // A file in the state folder (a transcript fixture, say), written before or while running.
    bool writeStateFile(const QString &relativePath, const QByteArray &data) const;

    // Gives the stored story `storyId` of the file `fileId` a beat for each of `lines` (their times,
    // words and speaker), as an editor who keeps a long stretch leaves it: no generation writes a
    // story that long, so the record is rewritten while the program is down, then it starts again
    // (sign in anew: the port may change). Empty where the story has them, else what went wrong.
    QString storyBeatsGiven(const QString &fileId, const QString &storyId, const QJsonArray &lines);

    // The main road through the service, for tests that need a project or a stored file.
    // Empty on any failure.
    QString createProject(const QByteArray &token, const QString &title);
    // Reserves, uploads to the presigned address and confirms with the given body; the file's id.
    QString uploadFile(const QByteArray &token, const QString &projectId, const QString &filename,
                       const QString &contentType, const QByteArray &data,
                       const QJsonObject &confirmation = {});
    // The service's preview of a timeline, sent as the client's preview operation sends it.
    HttpResult previewTimeline(const QByteArray &token, const QByteArray &timeline);
    // A timeline as the client uploads it (its locator already an asset identity): one clip with
    // sound and picture that covers the first ten hours of the mix at 25 frames per second.
    static QByteArray coveringTimeline();
    // Reads the file's latest job until it completes (audio files), or stops running.
    bool waitForProcessing(const QByteArray &token, const QString &projectId, const QString &fileId);
    // The generation pins of a processed file's approved transcript ("sync_run_id" and the rest):
    // the ones the workspace summary holds, else those of a fresh approval; empty on failure.
    QJsonObject approveGenerationInputs(const QByteArray &token, const QString &projectId,
                                        const QString &fileId);
    // Generates a story of a processed file through the event stream, with a documentary request
    // of about 25 s (which leaves quotes of a minute's talk unused) and `changes` over it; the new story's
    // id, empty on failure. A new file holds no story until one is generated.
    QString generateStory(const QByteArray &token, const QString &projectId, const QString &fileId,
                          const QJsonObject &changes = {});
    // Generates a Short of a processed file around its `shortId`-th candidate moment, of about
    // `seconds`; the new story's id, empty on failure.
    QString generateShort(const QByteArray &token, const QString &projectId, const QString &fileId,
                          int shortId, int seconds);

private:
    QString streamStory(const QByteArray &token, const QString &projectId, const QString &fileId,
                        const QString &stream, const QJsonObject &pins, const QJsonObject &request);
    bool makeCertificates();
    SyncHttpClient &controlClient();

    Options options_;
    QTemporaryDir workDir_;
    QString stateDir_;
    QString password_;
    QUrl root_;
    QString error_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<SyncHttpClient> control_;
};

} // namespace tavlin::test
