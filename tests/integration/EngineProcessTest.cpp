#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The real engine from the application's resource folder, spoken to over its standard streams.
class EngineProcessTest : public QObject
{
    Q_OBJECT

    static QJsonObject exchange(QProcess &engine, const QByteArray &line)
    {
        engine.write(line + '\n');
        if (!engine.canReadLine() && !QTest::qWaitFor([&] { return engine.canReadLine(); }, 5000))
            return {};
        return QJsonDocument::fromJson(engine.readLine()).object();
    }

private Q_SLOTS:
    void answersPingAndSurvivesBadLines()
    {
        QProcess engine;
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(TAVLIN_ENGINE_PATH), {QStringLiteral("serve")});
        QVERIFY(engine.waitForStarted());

        const QJsonObject bad = exchange(engine, "{not json");
        QCOMPARE(bad.value(QStringLiteral("type")).toString(), QStringLiteral("error"));

        const QJsonObject unknown =
            exchange(engine, R"({"version":1,"id":2,"command":"no.such","payload":{}})");
        QCOMPARE(unknown.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        QCOMPARE(unknown.value(QStringLiteral("id")).toInteger(), 2);

        const QJsonObject pong = exchange(engine, R"({"version":1,"id":3,"command":"ping","payload":{}})");
        QCOMPARE(pong.value(QStringLiteral("version")).toInteger(), 1);
        QCOMPARE(pong.value(QStringLiteral("id")).toInteger(), 3);
        QCOMPARE(pong.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        const QJsonObject payload = pong.value(QStringLiteral("payload")).toObject();
        QCOMPARE(payload.value(QStringLiteral("ok")), QJsonValue(true));
        QVERIFY(!payload.value(QStringLiteral("engineVersion")).toString().isEmpty());

        // End of input ends the engine cleanly.
        engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(5000));
        QCOMPARE(engine.exitStatus(), QProcess::NormalExit);
        QCOMPARE(engine.exitCode(), 0);
    }
};

TAVLIN_TEST(EngineProcessTest)
#include "EngineProcessTest.moc"
