/*
 * Runs the engine as a child process and checks its line-based JSON protocol from outside, through
 * standard input and output. Each test, and each data row, starts a fresh process, so no engine
 * state carries over. startEngine must come first because it also consumes the unsolicited
 * announcement; after that, one request line is matched with the next line read. Tests finish by
 * closing the engine's input, or in one case by a terminate signal, and wait for the process to
 * exit.
 */
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace engine_process_test {

// The real engine from the application's resource folder, spoken to over its standard streams.
class EngineProcessTest : public QObject
{
    Q_OBJECT

    static QJsonObject readMessage(QProcess &engine)
    {
        // Waiting runs the event loop, which is how QProcess takes in new output. A timeout gives
        // an empty object, so the caller's field checks fail rather than the test hanging.
        if (!engine.canReadLine() && !QTest::qWaitFor([&] { return engine.canReadLine(); }, 5000))
            return {};
        // Consumes exactly one line, leaving later ones buffered for the next call. A line that
        // isn't a JSON object also comes back as an empty object.
        return QJsonDocument::fromJson(engine.readLine()).object();
    }

    static QJsonObject exchange(QProcess &engine, const QByteArray &line)
    {
        // The line feed is added here, so callers pass a request without one; it is what completes
        // the request.
        engine.write(line + '\n');
        return readMessage(engine);
    }

    // Starts the engine and takes its process-group announcement, which comes first.
    static bool startEngine(QProcess &engine, QJsonObject *announcement = nullptr)
    {
        // Has to be set before the start. The engine's error output goes to the test's own, so it
        // can't mix with the protocol lines being read.
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(TAVLIN_ENGINE_PATH), {QStringLiteral("serve")});
        if (!engine.waitForStarted())
            return false;
        // If this line were left unread, the first exchange would take it for its reply.
        const QJsonObject first = readMessage(engine);
        if (announcement)
            *announcement = first;
        // A missing payload or name yields an undefined value, which compares unequal, so a
        // timeout also ends in false.
        return first.value(QStringLiteral("payload")).toObject().value(QStringLiteral("name")) ==
               QStringLiteral("sidecar.process-group");
    }

private Q_SLOTS:
    void announcesItsOwnProcessGroup()
    {
        // A failed check returns from the test at once; destroying this local then kills an engine
        // that is still running.
        QProcess engine;
        QJsonObject announcement;
        QVERIFY(startEngine(engine, &announcement));
        QCOMPARE(announcement.value(QStringLiteral("version")).toInteger(), 1);
        QCOMPARE(announcement.value(QStringLiteral("type")).toString(), QStringLiteral("event"));
        // An event answers no request, so there is no id to echo.
        QVERIFY(!announcement.contains(QStringLiteral("id")));
        // The engine leads the group its children run in, never the test's own.
        const qint64 group = announcement.value(QStringLiteral("payload"))
                                 .toObject()
                                 .value(QStringLiteral("processGroupID"))
                                 .toInteger();
        // A process leads its group when the group's ID equals its own process ID.
        QCOMPARE(group, engine.processId());
        QVERIFY(group != ::getpgrp());
        // End of input is the engine's cue to exit by itself.
        engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(tavlin::test::scaledMs(5000)));
    }

    void answersPing()
    {
        QProcess engine;
        QVERIFY(startEngine(engine));
        const QJsonObject pong = exchange(engine, R"({"version":1,"id":3,"command":"ping","payload":{}})");
        QCOMPARE(pong.value(QStringLiteral("version")).toInteger(), 1);
        QCOMPARE(pong.value(QStringLiteral("id")).toInteger(), 3);
        QCOMPARE(pong.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        const QJsonObject payload = pong.value(QStringLiteral("payload")).toObject();
        // Compared as a JSON value so that only a real boolean passes, not 1 or "true".
        QCOMPARE(payload.value(QStringLiteral("ok")), QJsonValue(true));
        QVERIFY(!payload.value(QStringLiteral("engineVersion")).toString().isEmpty());
        engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(tavlin::test::scaledMs(5000)));
    }

    void refusesBadLinesAndKeepsServing_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("id"); // -1: the reply carries no id

        // The id is echoed only if it could be read as an integer: the first four rows have none
        // to return, while the later ones are refused for another reason and keep theirs.
        QTest::newRow("not JSON") << QByteArray("{not json") << "invalid-request" << qint64(-1);
        QTest::newRow("not an object") << QByteArray("[1,2]") << "invalid-request" << qint64(-1);
        QTest::newRow("text id") << QByteArray(R"({"version":1,"id":"7","command":"ping","payload":{}})")
                                 << "invalid-request" << qint64(-1);
        QTest::newRow("fractional id")
            << QByteArray(R"({"version":1,"id":1.5,"command":"ping","payload":{}})") << "invalid-request"
            << qint64(-1);
        QTest::newRow("no payload") << QByteArray(R"({"version":1,"id":7,"command":"ping"})")
                                    << "invalid-request" << qint64(7);
        QTest::newRow("array payload") << QByteArray(R"({"version":1,"id":8,"command":"ping","payload":[]})")
                                       << "invalid-request" << qint64(8);
        QTest::newRow("no command") << QByteArray(R"({"version":1,"id":9,"payload":{}})") << "invalid-request"
                                    << qint64(9);
        // The command is valid here, so only the version can cause the refusal.
        QTest::newRow("version 2") << QByteArray(R"({"version":2,"id":10,"command":"ping","payload":{}})")
                                   << "unsupported-version" << qint64(10);
        QTest::newRow("unknown command")
            << QByteArray(R"({"version":1,"id":11,"command":"no.such","payload":{}})") << "unknown-command"
            << qint64(11);
        // This id is 2^53 + 1, which a double can't hold: passed through one, it would come back
        // as 9007199254740992. The unknown command merely provokes an error reply that carries the
        // id.
        QTest::newRow("large id") << QByteArray(
                                         R"({"version":1,"id":9007199254740993,"command":"x","payload":{}})")
                                  << "unknown-command" << qint64(9007199254740993);
    }

    void refusesBadLinesAndKeepsServing()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, code);
        QFETCH(qint64, id);
        QProcess engine;
        QVERIFY(startEngine(engine));

        const QJsonObject reply = exchange(engine, line);
        QCOMPARE(reply.value(QStringLiteral("version")).toInteger(), 1);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        // Tests for the key itself, since reading a missing id as an integer would give 0 and hide
        // the difference.
        if (id < 0)
            QVERIFY(!reply.contains(QStringLiteral("id")));
        else
            QCOMPARE(reply.value(QStringLiteral("id")).toInteger(), id);
        const QJsonObject payload = reply.value(QStringLiteral("payload")).toObject();
        QCOMPARE(payload.value(QStringLiteral("code")).toString(), code);
        QVERIFY(payload.value(QStringLiteral("message")).isString());

        // Blank lines are skipped, a carriage return before the line feed is whitespace, and the
        // engine still answers.
        const QJsonObject pong = exchange(engine, "\n\n"
                                                  R"({"version":1,"id":12,"command":"ping","payload":{}})"
                                                  "\r");
        // Had a blank line drawn a reply of its own, that reply would have been read first and
        // this id wouldn't be 12.
        QCOMPARE(pong.value(QStringLiteral("id")).toInteger(), 12);
        QCOMPARE(pong.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(tavlin::test::scaledMs(5000)));
    }

    void linesSplitAcrossWritesAreJoined()
    {
        QProcess engine;
        QVERIFY(startEngine(engine));
        // Cuts the request in the middle of the "command" key, so neither part is valid JSON
        // alone.
        engine.write(R"({"version":1,"id":21,"comm)");
        // Hands the first part to the pipe now; otherwise QProcess could buffer it and send both
        // parts together.
        QVERIFY(engine.waitForBytesWritten());
        // Gives the engine time to read the fragment on its own before the rest arrives.
        QTest::qWait(50);
        // Completes request 21 and carries the whole of 22 in the same write, so the engine must
        // also split one chunk into two lines.
        engine.write(R"(and":"ping","payload":{}})"
                     "\n"
                     R"({"version":1,"id":22,"command":"ping","payload":{}})"
                     "\n");
        // Replies are expected in request order, one line each.
        QCOMPARE(readMessage(engine).value(QStringLiteral("id")).toInteger(), 21);
        QCOMPARE(readMessage(engine).value(QStringLiteral("id")).toInteger(), 22);
        engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(tavlin::test::scaledMs(5000)));
    }

    void endsCleanly_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("end of input") << false;
        QTest::newRow("terminate signal") << true;
    }

    void endsCleanly()
    {
        QFETCH(bool, terminate);
        QProcess engine;
        QVERIFY(startEngine(engine));
        if (terminate)
            engine.terminate();
        else
            engine.closeWriteChannel();
        QVERIFY(engine.waitForFinished(tavlin::test::scaledMs(5000)));
        if (terminate) {
            // QProcess reports death by a signal as a crash, so the engine must be ended by the
            // signal itself; catching it and exiting with a code would fail here.
            QCOMPARE(engine.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(engine.exitStatus(), QProcess::NormalExit);
            QCOMPARE(engine.exitCode(), 0);
        }
        // Nothing but protocol lines ever reaches standard output.
        QVERIFY(engine.readAllStandardOutput().isEmpty());
    }
};

TAVLIN_TEST(EngineProcessTest)

} // namespace engine_process_test

#include "EngineProcessTest.moc"
#include "support/TestTime.h"
