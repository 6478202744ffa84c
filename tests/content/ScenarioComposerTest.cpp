#include "content/ScenarioComposer.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavlin;

namespace {

using Policy = ScenarioComposer::MissingAuthoritativeRefreshCompletionPolicy;

const QUuid project{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid fileF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid fileG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};

ScenarioTranscriptContext contextOf(QUuid file, QStringList speakers = {})
{
    ScenarioTranscriptContext context;
    context.projectID = project;
    context.fileID = file;
    context.speakers = std::move(speakers);
    context.hasTranscriptSegments = true;
    return context;
}

AudioMaterialSummary summaryOf(QUuid file)
{
    AudioMaterialSummary summary;
    summary.id = QUuid::createUuid();
    summary.fileID = file;
    return summary;
}

QStringList s_appLines;
QtMessageHandler s_previousHandler = nullptr;

void captureApp(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "pro.tavlin.Tavlin.app")
        s_appLines << message;
}

} // namespace

Q_DECLARE_METATYPE(Policy)
Q_DECLARE_METATYPE(std::optional<quint64>)

class ScenarioComposerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        s_appLines.clear();
        s_previousHandler = qInstallMessageHandler(captureApp);
    }
    void cleanup() { qInstallMessageHandler(s_previousHandler); }

    void completingARefresh_data()
    {
        QTest::addColumn<std::optional<quint64>>("window"); // the open refresh's generation
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("logLine");

        const QString mismatch =
            QStringLiteral("authoritative refresh completion rejected: generation mismatch");
        const QString noWindow =
            QStringLiteral("authoritative refresh completion rejected: no eligible window");
        const auto open = std::optional<quint64>(7);
        const auto none = std::optional<quint64>();
        QTest::newRow("matching window, reject")
            << open << true << quint64(7) << Policy::reject << true << "";
        QTest::newRow("matching window, publish")
            << open << true << quint64(7) << Policy::publish << true << "";
        QTest::newRow("other generation, reject")
            << open << true << quint64(8) << Policy::reject << false << mismatch;
        QTest::newRow("other generation, publish")
            << open << true << quint64(6) << Policy::publish << false << mismatch;
        QTest::newRow("no window, reject")
            << none << false << quint64(7) << Policy::reject << false << noWindow;
        QTest::newRow("no window, publish") << none << false << quint64(7) << Policy::publish << true << "";
        QTest::newRow("flag without a generation, publish")
            << none << true << quint64(7) << Policy::publish << false << noWindow;
    }
    void completingARefresh()
    {
        QFETCH(std::optional<quint64>, window);
        QFETCH(bool, inProgress);
        QFETCH(quint64, generation);
        QFETCH(Policy, policy);
        QFETCH(bool, taken);
        QFETCH(QString, logLine);

        ScenarioComposer composer(true);
        const ScenarioTranscriptContext before = contextOf(fileF, {QStringLiteral("Anna")});
        composer.updateContext(before);
        composer.setAuthoritativeRefresh(window, inProgress);
        const ScenarioTranscriptContext after = contextOf(fileF, {QStringLiteral("Boris")});

        QCOMPARE(composer.completeAuthoritativeRefresh(after, generation, policy), taken);
        QCOMPARE(composer.context(), std::optional(taken ? after : before));
        QCOMPARE(s_appLines, logLine.isEmpty() ? QStringList{} : QStringList{logLine});
        if (taken) {
            QVERIFY(!composer.isAuthoritativeRefreshInProgress());
            QCOMPARE(composer.authoritativeRefreshGeneration(), std::nullopt);
        } else {
            QCOMPARE(composer.isAuthoritativeRefreshInProgress(), inProgress);
            QCOMPARE(composer.authoritativeRefreshGeneration(), window);
        }
    }

    void aCompletionCanTakeNoContext()
    {
        ScenarioComposer composer(true);
        composer.updateContext(contextOf(fileF));
        composer.updateMaterialSummary(summaryOf(fileF));
        composer.setAuthoritativeRefresh(2, true);
        QVERIFY(composer.completeAuthoritativeRefresh(std::nullopt, 2, Policy::reject));
        QCOMPARE(composer.context(), std::nullopt);
        QCOMPARE(composer.materialSummary(), std::nullopt);
        QVERIFY(s_appLines.isEmpty());
    }

    void onlyTheContextsSummaryIsHeld()
    {
        ScenarioComposer composer(true);
        int changes = 0;
        connect(&composer, &ScenarioComposer::changed, this, [&] { ++changes; });

        composer.updateMaterialSummary(summaryOf(fileF));
        QCOMPARE(composer.materialSummary(), std::nullopt); // no context yet
        QCOMPARE(changes, 0);

        composer.updateContext(contextOf(fileF));
        const AudioMaterialSummary summary = summaryOf(fileF);
        changes = 0;
        composer.updateMaterialSummary(summary);
        QCOMPARE(composer.materialSummary(), std::optional(summary));
        QCOMPARE(changes, 1);
        composer.updateMaterialSummary(summary);
        QCOMPARE(changes, 1); // an equal summary publishes nothing

        composer.updateMaterialSummary(summaryOf(fileG));
        QCOMPARE(composer.materialSummary(), std::nullopt);

        // A new context of the same file keeps the summary; another file drops it.
        composer.updateMaterialSummary(summary);
        composer.updateContext(contextOf(fileF, {QStringLiteral("Anna")}));
        QCOMPARE(composer.materialSummary(), std::optional(summary));
        composer.updateContext(contextOf(fileG));
        QCOMPARE(composer.materialSummary(), std::nullopt);
    }
};

TAVLIN_TEST(ScenarioComposerTest)
#include "ScenarioComposerTest.moc"
