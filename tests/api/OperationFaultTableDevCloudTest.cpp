#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AccountOperations.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace operation_fault_table_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// The real transport with a short time-out, so that a slow reply outlasts it within the test.
class ShortTimeoutTransport final : public HTTPTransport
{
public:
    explicit ShortTimeoutTransport(std::shared_ptr<HTTPTransport> inner) : inner_(std::move(inner)) {}

    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                     std::stop_token stop) override
    {
        // Overrides whatever time-out the operation set. The slow fault holds a reply for 4000 ms,
        // so at 1500 ms the request gives up first and the row sees a transport error.
        request.timeout = std::chrono::milliseconds(1500);
        return keepBody(inner_->send(std::move(request), maximumBytes, unbounded, std::move(stop)));
    }

    // The body of the last reply that arrived whole.
    QByteArray lastBody() const { return *lastBody_; }

private:
    QCoro::Task<HTTPSendResult> keepBody(QCoro::Task<HTTPSendResult> sending)
    {
        // The coroutine keeps its own share of the buffer, so after the await it no longer touches
        // this object, only the buffer and the result.
        const std::shared_ptr<QByteArray> kept = lastBody_;
        HTTPSendResult sent = co_await std::move(sending);
        // A failed send leaves the earlier body in place, so lastBody() may be older than the
        // latest request.
        if (sent)
            *kept = sent->body;
        co_return sent;
    }

    std::shared_ptr<HTTPTransport> inner_;
    // Created with the transport and never replaced, so lastBody() can dereference it even before
    // the first reply, when it gives an empty array.
    std::shared_ptr<QByteArray> lastBody_ = std::make_shared<QByteArray>();
};

// Everything the table's calls need. It is filled in initTestCase() and handed to the calls as
// const, so no row can change what the next one sees.
struct Context
{
    APIClient client;
    // The same object that client.transport points to, kept under its own type because lastBody()
    // is not reachable through the base class.
    std::shared_ptr<ShortTimeoutTransport> transport; // the client's
    QString email;
    QString password;
    QString token;
    QUuid project;
    QUuid file;
    QUuid story;
};

// A call's failure, or nothing when it succeeded.
using Failure = std::optional<APICallError>;

// Waits for the task to finish and drops its value, keeping only the error. The result reads the
// other way round from an outcome: it is true when the call failed, so !op.call(...) means
// success.
template<class T> Failure failureOf(QCoro::Task<APICallOutcome<T>> task)
{
    auto outcome = QCoro::waitFor(std::move(task));
    return outcome ? Failure() : Failure(outcome.error());
}

struct Operation
{
    QString pattern; // of the route the operation calls, for the stand-in's faults
    std::function<Failure(const Context &)> call;
    // A row for an oversized reply is made only when this is above 0. A limit of 0 stands for no
    // limit here, not for an empty reply.
    qsizetype byteLimit = 0; // the most the operation reads of a reply; 0 when it reads any
};

// Built on the first call and shared after that. The calls capture nothing and take the context as
// an argument, so the table does not depend on when the context is filled. QMap sorts by key, so
// the rows run in the order of the names, not in the order written here.
const QMap<QString, Operation> &operations()
{
    static const QMap<QString, Operation> table{
        {QStringLiteral("sign-in"),
         {QStringLiteral("/api/auth/login"),
          [](const Context &c) { return failureOf(login(c.client, c.email, c.password, {})); }}},
        {QStringLiteral("current user"),
         {QStringLiteral("/api/auth/me"),
          [](const Context &c) { return failureOf(currentUser(c.client, c.token, {})); }}},
        {QStringLiteral("projects"),
         {QStringLiteral("/api/projects"),
          [](const Context &c) { return failureOf(listProjects(c.client, c.token, {})); }}},
        {QStringLiteral("folders"),
         {QStringLiteral("/api/folders"),
          [](const Context &c) { return failureOf(listFolders(c.client, c.token, {})); }}},
        {QStringLiteral("current materials"),
         {QStringLiteral("*/current-materials"),
          [](const Context &c) { return failureOf(currentMaterials(c.client, c.project, c.token, {})); }}},
        {QStringLiteral("processing poll"),
         {QStringLiteral("*/jobs/latest"),
          [](const Context &c) { return failureOf(latestJob(c.client, c.project, c.file, c.token, {})); }}},
        {QStringLiteral("transcript"),
         {QStringLiteral("*/transcript"),
          [](const Context &c) { return failureOf(transcript(c.client, c.project, c.file, c.token, {})); }}},
        {QStringLiteral("stories"),
         {QStringLiteral("*/stories"),
          [](const Context &c) { return failureOf(stories(c.client, c.project, c.file, c.token, {})); }}},
        {QStringLiteral("story detail"),
         {QStringLiteral("*/stories/*"),
          [](const Context &c) {
              return failureOf(storyDetail(c.client, c.project, c.file, c.story, c.token, {}));
          }}},
        {QStringLiteral("story plan preview"),
         {QStringLiteral("*/story-plan-preview"),
          [](const Context &c) {
              return failureOf(storyPlanPreview(c.client, c.project, c.file, false, c.token, {}));
          }}},
        {QStringLiteral("story analysis"),
         {QStringLiteral("*/analyze"),
          [](const Context &c) {
              return failureOf(storyAnalysis(c.client, c.project, c.file, c.story, c.token, {}));
          },
          262'144}},
        {QStringLiteral("dashboard summary"),
         {QStringLiteral("/api/dashboard/summary"),
          [](const Context &c) { return failureOf(dashboardSummary(c.client, c.token, {})); }, 1'048'576}},
    };
    return table;
}

// Every file below the folder with its contents.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are asked for as well, since a plain listing would pass over a dot
    // file that an operation had written.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened still gets an entry with empty contents, so its appearance
        // changes the map.
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

} // namespace

// Each cloud operation against the stand-in with each fault that applies to it: a typed
// failure, nothing written on this machine, and a retry that succeeds once the fault is gone.
class OperationFaultTableDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    Context context_;
    QTemporaryDir home_; // the test's data folder: no operation may write there

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        // Set before the service and the transport are created, so that code looking up the data
        // folder from here on finds the temporary one.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path()));
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        Context &c = context_;
        c.client.baseURL = cloud_->baseUrl();
        c.transport = std::make_shared<ShortTimeoutTransport>(
            std::make_shared<URLSessionTransport>(DevCloudClient::session(*cloud_)));
        c.client.transport = c.transport;
        c.email = cloud_->email();
        c.password = cloud_->password();
        c.token = QString::fromLatin1(cloud_->accessToken());
        const QString project = cloud_->createProject(cloud_->accessToken(), QStringLiteral("Faults"));
        const QString file = cloud_->uploadFile(cloud_->accessToken(), project, QStringLiteral("mix.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(4096, 'f'));
        QVERIFY(!file.isEmpty());
        // The order matters: the file must be processed before a story is generated from it, and
        // the story must exist before its id can be read below.
        QVERIFY(cloud_->waitForProcessing(cloud_->accessToken(), project, file));
        QVERIFY(!cloud_->generateStory(cloud_->accessToken(), project, file).isEmpty());
        c.project = QUuid::fromString(project);
        c.file = QUuid::fromString(file);
        // Reads the story's id back through the client under test, which also proves that an
        // unfaulted call works before the first fault is planted.
        const auto versions = QCoro::waitFor(stories(c.client, c.project, c.file, c.token, {}));
        QVERIFY(versions && !versions->isEmpty());
        c.story = versions->first().id;
    }

    // Runs before each row. A row that stops early may leave its fault unused, and without this
    // the next row would meet it.
    void init() { QVERIFY(cloud_->clearFaults()); }

    void cleanupTestCase()
    {
        // Null when setup stopped before the service was created.
        if (cloud_)
            QVERIFY(cloud_->stop());
    }

    void everyOperationUnderEveryFault_data()
    {
        QTest::addColumn<QString>("operation");
        // The stand-in's fault, or a canned reply: "malformed" (a cut record) or "oversized" (one
        // byte over what the operation reads).
        QTest::addColumn<QString>("fault");
        QTest::addColumn<APIError>("failure");

        // Every operation gets four rows, and one with a byte limit gets a fifth. Twelve
        // operations, two of them limited, make 12 * 4 + 2 = 50 rows.
        for (auto it = operations().cbegin(); it != operations().cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            QTest::newRow(name + ", 503") << it.key() << QStringLiteral("503") << APIError::httpStatus(503);
            QTest::newRow(name + ", dropped") << it.key() << QStringLiteral("drop") << APIError::transport;
            QTest::newRow(name + ", slow") << it.key() << QStringLiteral("delay:4000") << APIError::transport;
            QTest::newRow(name + ", malformed")
                << it.key() << QStringLiteral("malformed") << APIError::decoding;
            if (it->byteLimit > 0)
                QTest::newRow(name + ", oversized")
                    << it.key() << QStringLiteral("oversized") << APIError::invalidResponse;
        }
    }

    void everyOperationUnderEveryFault()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(APIError, failure);
        // Indexing a const QMap returns a copy, and binding it to a const reference keeps that
        // copy alive to the end of the function.
        const Operation &op = operations()[operation];
        // Taken before any call of this row, so the unfaulted calls of the oversized case are
        // covered by the comparison too.
        const QMap<QString, QByteArray> before = filesBelow(home_.path());

        if (fault == u"malformed") {
            // The status is 200, so the failure has to come from reading the body, which breaks
            // off after the member name.
            const DevCloudProcess::CannedReply cut{
                200, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, "{\"id\": ", 0};
            QVERIFY(cloud_->addReply(op.pattern, cut, 1));
        } else if (fault == u"oversized") {
            // The operation's own reply, padded with spaces: read whole at the limit, refused for
            // its size one byte over it.
            QVERIFY2(!op.call(context_), "the unfaulted call failed");
            // The call itself reports only failure or success, so the body is fetched from the
            // transport that saw it pass.
            const QByteArray reply = context_.transport->lastBody();
            // Padding can only lengthen a reply, so the real one has to be shorter than the limit
            // to be brought to it exactly.
            QVERIFY(!reply.isEmpty() && reply.size() < op.byteLimit);
            DevCloudProcess::CannedReply padded{
                200,
                {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                reply,
                op.byteLimit};
            QVERIFY(cloud_->addReply(op.pattern, padded, 1));
            // This call uses up the first padded reply. With a limit of 262'144 bytes that size
            // must pass, and the 262'145 bytes queued next must be refused.
            QVERIFY2(!op.call(context_), "a reply of exactly the limit was refused");
            padded.padTo = op.byteLimit + 1;
            QVERIFY(cloud_->addReply(op.pattern, padded, 1));
        } else {
            QVERIFY(cloud_->addFault(op.pattern, fault, 1));
        }
        const Failure failed = op.call(context_);
        QVERIFY2(failed, "the faulted call succeeded");
        // Checked before the comparisons below, which dereference it.
        QVERIFY2(failed->apiError(), "the failure is not an API error");
        // A body that is not the record may also be refused as an undocumented reply.
        if (failure == APIError::decoding)
            QVERIFY2(*failed->apiError() == APIError::decoding ||
                         *failed->apiError() == APIError::invalidResponse,
                     qPrintable(failed->apiError()->errorDescription()));
        else
            QCOMPARE(*failed->apiError(), failure);
        // Compares names and contents, so a changed or deleted file shows up as well as a new one.
        QCOMPARE(filesBelow(home_.path()), before);

        // Nothing is cleared in between: the fault was planted for a single request, so the same
        // client and token must now get through.
        const Failure retried = op.call(context_);
        QVERIFY2(!retried, "the retry failed");
    }
};

TAVLIN_TEST(OperationFaultTableDevCloudTest)

} // namespace operation_fault_table_dev_cloud_test

#include "OperationFaultTableDevCloudTest.moc"
