/*
 * Tests a local audio mixdown from timeline clips to the finished file: clip checks, bookmark
 * access, the command sent to the engine, the reading of its reply, and the clearing away of
 * output after a failure or cancellation. Most tests use a scripted engine that records its
 * commands and answers as told. Others launch the real engine on generated tones and follow its
 * progress on the shared event bus, cancelling or killing it part-way. The coordinator, the file
 * helper and the engine all work in one folder under a temporary root that is emptied before each
 * test, so its listing shows what a run left.
 */
#include "media/LocalAudioMixdownCoordinator.h"
#include "engine/EventBus.h"
#include "engine/FoundationLocalAudioMixdownFiles.h"
#include "engine/LocalAudioMixdownETAEstimator.h"
#include "engine/MixdownProgressEvent.h"
#include "engine/Sidecar.h"
#include "media/EphemeralLocalBookmarkStore.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace local_audio_mixdown_coordinator_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

const QUuid runID = QUuid::fromString(QStringLiteral("{6F1C0B0E-8A1E-4F3B-9C55-2D7A1C9E0B42}"));
// The same UUID as runID in lower case, the form that file names and artifact references must
// take. runID is written in upper case, but a QUuid does not keep the case of its text.
const QString runName = QStringLiteral("6f1c0b0e-8a1e-4f3b-9c55-2d7a1c9e0b42");

// Answers every command with a scripted reply; may write the output first, as a real engine does.
class ScriptedSidecar final : public EngineSidecar
{
public:
    // Must be set before a run that gets as far as a reply, since calling an empty std::function
    // throws. It may stay empty when the run is refused earlier or cancelsWhileMixing is set.
    std::function<SidecarResult<SidecarEvent>(const JSONValue::Object &)> answer;
    bool writesOutput = true;
    // Not owned. When set, it has to outlive the run, and send() then ignores the scripted answer.
    std::stop_source *cancelsWhileMixing = nullptr;
    QList<JSONValue::Object> payloads;
    // The two waits of each stop() call, in the order of the calls.
    QList<std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>> stops;

    QCoro::Task<SidecarResult<void>> start() override { co_return {}; }
    // Works in a fixed order: record the payload, write the output, then cancel or answer. The
    // output therefore already exists when a refusal or cancellation reaches the coordinator,
    // which is what the clean-up tests depend on.
    QCoro::Task<SidecarResult<SidecarEvent>> send(QString, JSONValue::Object payload) override
    {
        payloads.append(payload);
        if (writesOutput) {
            // Relies on every payload having a text "output"; at() throws when the key is absent.
            QFile output(*payload.at(QStringLiteral("output")).asString());
            if (output.open(QIODevice::WriteOnly))
                output.write("partial");
        }
        if (cancelsWhileMixing) {
            // The stop is requested from inside the engine call, so the coordinator is surely
            // waiting for a reply when it happens, with no timing involved.
            cancelsWhileMixing->request_stop();
            co_return std::unexpected(SidecarFailure::cancelled());
        }
        co_return answer(payload);
    }
    QCoro::Task<SidecarResult<SidecarEvent>> sendCancellable(QString command, JSONValue::Object payload,
                                                             std::stop_token) override
    {
        // The token is ignored, and both ways of sending share one record and one answer.
        co_return co_await send(std::move(command), std::move(payload));
    }
    QCoro::Task<void> stop(std::chrono::nanoseconds exitWait, std::chrono::nanoseconds terminateWait) override
    {
        stops.append({exitWait, terminateWait});
        co_return;
    }
};

// Takes any JSON value, not just text, so that a test can also build replies whose artifact has
// the wrong type.
SidecarEvent resultNaming(JSONValue artifact)
{
    return SidecarEvent{
        1, 1, SidecarEvent::Type::result, {{QStringLiteral("artifact"), std::move(artifact)}}};
}

// The reply of a well-behaved engine: it names the very artifact the command asked for.
SidecarResult<SidecarEvent> echoArtifact(const JSONValue::Object &payload)
{
    return resultNaming(payload.at(QStringLiteral("artifact")));
}

TimelineAssetID asset(const char *name)
{
    return {QStringLiteral("asset://") + QLatin1String(name)};
}

// The times are in milliseconds: where the clip starts on the timeline, where it starts in its
// source, and how long it plays.
TimelineAudioMixdownClip clip(const char *name, qint64 start, qint64 offset, qint64 duration,
                              std::optional<qint64> channel = {})
{
    return {asset(name), start, offset, duration, channel};
}

// Has FFmpeg synthesise a sine wave, so the tests need no media files. The low sample rate of 8000
// Hz keeps even an hour-long tone fairly small.
bool makeTone(const QString &path, int seconds, int frequency)
{
    return test::runBuiltFFmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=%1:sample_rate=8000:duration=%2").arg(frequency).arg(seconds), path});
}

// Kills the engine with SIGKILL at the first mixdown progress it reports.
QCoro::Task<void> killAtFirstProgress(SidecarEventStream *events, Sidecar *engine, std::stop_token done)
{
    // Ends when the stream yields nothing more, which a stop request on the token brings about.
    // The caller must keep the stream and the engine alive until then, as both are plain pointers.
    while (auto event = co_await events->next(done)) {
        // Without a process ID there is nothing to signal, so such an event is passed over and the
        // next one tried.
        if (MixdownProgressEvent::from(*event) && engine->processID()) {
            ::kill(pid_t(*engine->processID()), SIGKILL);
            co_return;
        }
    }
}

template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class LocalAudioMixdownCoordinatorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Shared with every coordinator the test makes, so its access log covers all of their openings
    // and closings.
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> m_bookmarks;
    std::shared_ptr<EphemeralLocalBookmarkStore> m_store;
    // Counts how often a coordinator asked for a new run ID, which shows whether an ID passed by
    // the caller was used instead.
    int m_madeIDs = 0;

    QString folder() const { return m_root.filePath(QStringLiteral("project/audio-mixdowns")); }
    QString output() const { return folder() + u'/' + runName + QStringLiteral(".m4a"); }

    // Binds the asset to a file of that name in the temporary folder.
    QUrl bind(const char *name, bool createFile = true)
    {
        // An asset named "a" becomes a.wav in the root folder, outside the mixdown folder, so
        // sources do not show up in folderEntries().
        const QString path = m_root.filePath(QLatin1String(name) + QStringLiteral(".wav"));
        if (createFile) {
            QFile file(path);
            (void)file.open(QIODevice::WriteOnly);
        }
        const QUrl url = QUrl::fromLocalFile(path);
        // The bookmark is saved whether or not the file exists. With createFile false, the caller
        // has to produce the file before mixing.
        wait(m_store->saveBookmark(*m_bookmarks->makeBookmark(url), asset(name)));
        return url;
    }

    // Builds a coordinator around this test's own bookmark client and store, so it can resolve
    // just the assets given to bind(). Several coordinators may be made in one test, and they
    // share bookmarks and output folder.
    LocalAudioMixdownCoordinator coordinator(std::shared_ptr<EngineSidecar> sidecar)
    {
        LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
        resolver.bookmarks = m_bookmarks;
        resolver.store = m_store;
        return {resolver, std::move(sidecar), folder(), std::make_shared<FoundationLocalAudioMixdownFiles>(),
                [this] {
                    // The ID is the same every time, so the output path is known beforehand even
                    // when the coordinator picks the ID.
                    ++m_madeIDs;
                    return runID;
                }};
    }

    // Hidden entries are included because partial files and parts folders begin with a dot. A
    // folder that does not exist gives an empty list too, so an empty answer alone does not prove
    // that the folder was made.
    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_root.isValid());
        // The temporary directory lives as long as the test object, so it is emptied for each test
        // and data row. removeRecursively() deletes the root as well, hence the mkpath() after it.
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        m_bookmarks = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        m_store = std::make_shared<EphemeralLocalBookmarkStore>();
        m_madeIDs = 0;
    }

    void sendsOneElementPerClipAndOpensEachAssetOnce()
    {
        const QUrl a = bind("a"), b = bind("b");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        sidecar->answer = echoArtifact;
        // Asset "a" appears in two clips with "b" between them, which tells one opening per asset
        // from one opening per clip.
        const QList<TimelineAudioMixdownClip> clips{clip("a", 0, 0, 1000), clip("b", 500, 20, 300, 2),
                                                    clip("a", 2000, 1000, 40)};
        // Passing no run ID makes the coordinator ask for one, and the counter must then stand at
        // exactly 1.
        const auto result = wait(coordinator(sidecar).mixdown(clips, std::nullopt, {}));
        QVERIFY(result);
        QCOMPARE(m_madeIDs, 1);
        QCOMPARE(result->artifact, ArtifactRef::artifact(QStringLiteral("mixdown/") + runName));
        QCOMPARE(result->outputURL, QUrl::fromLocalFile(output()));
        // Access to "a" starts once although two clips use it, and access is given up in the
        // reverse of the order in which it was gained.
        QCOMPARE(
            m_bookmarks->accessLog(),
            (QStringList{QStringLiteral("start ") + a.toString(), QStringLiteral("start ") + b.toString(),
                         QStringLiteral("stop ") + b.toString(), QStringLiteral("stop ") + a.toString()}));

        QCOMPARE(sidecar->payloads.size(), 1);
        const JSONValue::Object &payload = sidecar->payloads.first();
        QCOMPARE(payload.size(), size_t(3));
        QCOMPARE(payload.at(QStringLiteral("artifact")),
                 JSONValue(QStringLiteral("artifact://mixdown/") + runName));
        QCOMPARE(payload.at(QStringLiteral("output")), JSONValue(output()));
        const JSONValue::Array &sent = *payload.at(QStringLiteral("clips")).asArray();
        QCOMPARE(sent.size(), size_t(3));
        const JSONValue::Object first = *sent[0].asObject(), second = *sent[1].asObject(),
                                third = *sent[2].asObject();
        // A clip without a channel has four keys. The second clip names channel 2, so it carries
        // sourceChannel as a fifth; an absent channel is left out rather than sent as null.
        QCOMPARE(first.size(), size_t(4));
        QCOMPARE(second.size(), size_t(5));
        QCOMPARE(second.at(QStringLiteral("sourceChannel")), JSONValue(2.0));
        QCOMPARE(second.at(QStringLiteral("startMs")), JSONValue(500.0));
        QCOMPARE(second.at(QStringLiteral("offsetMs")), JSONValue(20.0));
        QCOMPARE(second.at(QStringLiteral("durationMs")), JSONValue(300.0));
        QCOMPARE(first.at(QStringLiteral("source")), JSONValue(a.toLocalFile()));
        QCOMPARE(third.at(QStringLiteral("source")), JSONValue(a.toLocalFile()));
        QCOMPARE(second.at(QStringLiteral("source")), JSONValue(b.toLocalFile()));
        // The finished file stays.
        QVERIFY(QFile::exists(output()));
    }

    // Editors write file URLs with and without "localhost"; the engine gets the decoded path of either.
    void sendsThePathOfEveryFileURLForm_data()
    {
        QTest::addColumn<QUrl>("source");
        QTest::addColumn<QString>("path");
        QTest::newRow("no host") << QUrl(QStringLiteral("file:///media/Take%201.wav"))
                                 << QStringLiteral("/media/Take 1.wav");
        // The host is dropped and the escapes are decoded once: %20 becomes a space and %25 a
        // percent sign, so "Take%201%25.wav" must arrive as "Take 1%.wav".
        QTest::newRow("localhost") << QUrl(QStringLiteral("file://localhost/media/Take%201%25.wav"))
                                   << QStringLiteral("/media/Take 1%.wav");
    }

    void sendsThePathOfEveryFileURLForm()
    {
        QFETCH(QUrl, source);
        // The payload is built without a coordinator, so no file of that name has to exist.
        const JSONValue::Object payload = LocalAudioMixdownCoordinator::commandPayload(
            QStringLiteral("artifact://mixdown/x"), QStringLiteral("/out.m4a"), {{source, 0, 0, 10, {}}});
        const JSONValue::Array &clips = *payload.at(QStringLiteral("clips")).asArray();
        QCOMPARE(clips.size(), size_t(1));
        QTEST(*clips[0].asObject()->at(QStringLiteral("source")).asString(), "path");
    }

    // A clip the editor set no level for goes out exactly as before; one with a level carries its
    // points and fades.
    void carriesALevelOnlyWhereTheClipHasOne()
    {
        const QUrl source = QUrl::fromLocalFile(QStringLiteral("/media/a.wav"));
        LocalMixdownInput plain{source, 0, 0, 4000, {}};
        LocalMixdownInput levelled = plain;
        // Three gain points, -20 dB at 0 and 1500 ms and 0 dB at 2000 ms, followed by a fade-in of
        // 250 ms and a fade-out of 500 ms.
        levelled.level = {{{0, -20}, {1500, -20}, {2000, 0}}, 250, 500};
        const JSONValue::Object payload = LocalAudioMixdownCoordinator::commandPayload(
            QStringLiteral("artifact://mixdown/x"), QStringLiteral("/out.m4a"), {plain, levelled});
        const JSONValue::Array &clips = *payload.at(QStringLiteral("clips")).asArray();
        QCOMPARE(clips.size(), size_t(2));
        QStringList keys;
        for (const auto &[key, value] : *clips[0].asObject())
            keys.append(key);
        // The whole key list is compared, so a gain or fade key added to a plain clip, even with a
        // neutral value, would fail here.
        QCOMPARE(keys, (QStringList{QStringLiteral("durationMs"), QStringLiteral("offsetMs"),
                                    QStringLiteral("source"), QStringLiteral("startMs")}));
        const JSONValue::Object &clip = *clips[1].asObject();
        const JSONValue::Array &gain = *clip.at(QStringLiteral("gain")).asArray();
        QCOMPARE(gain.size(), size_t(3));
        QCOMPARE(gain[1].asObject()->at(QStringLiteral("atMs")).asInteger(), std::optional<qint64>(1500));
        QCOMPARE(gain[0].asObject()->at(QStringLiteral("dB")).asNumber(), std::optional<double>(-20));
        QCOMPARE(clip.at(QStringLiteral("fadeInMs")).asInteger(), std::optional<qint64>(250));
        QCOMPARE(clip.at(QStringLiteral("fadeOutMs")).asInteger(), std::optional<qint64>(500));
    }

    void refusesUnmixableClipsBeforeTouchingTheDisk_data()
    {
        QTest::addColumn<QList<TimelineAudioMixdownClip>>("clips");
        QTest::newRow("empty") << QList<TimelineAudioMixdownClip>{};
        // The first clip is fine, which shows that a single bad clip refuses the whole timeline.
        QTest::newRow("zero duration") << QList{clip("a", 0, 0, 1000), clip("a", 10, 0, 0)};
        QTest::newRow("negative start") << QList{clip("a", -1, 0, 10)};
        QTest::newRow("negative offset") << QList{clip("a", 0, -1, 10)};
    }
    void refusesUnmixableClipsBeforeTouchingTheDisk()
    {
        QFETCH(QList<TimelineAudioMixdownClip>, clips);
        // The asset is bound, so the refusal can only come from the clips' times and not from a
        // missing bookmark.
        bind("a");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        const auto result = wait(coordinator(sidecar).mixdown(clips, runID, {}));
        QCOMPARE(result.error(), LocalAudioMixdownFailure(LocalAudioMixdownError::invalidTimeline));
        // The folder must not even have been created, so the clips have to be checked before the
        // folder is prepared.
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(sidecar->payloads.isEmpty());
    }

    void tightensAnExistingFolder()
    {
        QVERIFY(QDir().mkpath(folder()));
        // Set explicitly because the mode mkpath() leaves depends on the process's umask. Group
        // and others can now read and enter the folder, so there is something to take away.
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0755) == 0);
        bind("a");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        sidecar->answer = echoArtifact;
        QVERIFY(wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {})));
        // In Qt's permission flags the low two hex digits stand for group and others. Mode 0755
        // gives 0x0055 under this mask, and after the run it must give 0.
        QCOMPARE(QFileInfo(folder()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(m_madeIDs, 0);
    }

    // Every refused reply removes the output the engine had already written.
    void refusesReplies_data()
    {
        QTest::addColumn<SidecarResult<SidecarEvent>>("reply");
        QTest::addColumn<LocalAudioMixdownFailure>("expected");
        const auto invalid = LocalAudioMixdownFailure(LocalAudioMixdownError::invalidResponse);
        // The same UUID in capitals is still a mismatch: the reference has to match the requested
        // text exactly, not just name an equal UUID.
        QTest::newRow("upper-case uuid")
            << SidecarResult<SidecarEvent>(
                   resultNaming(QStringLiteral("artifact://mixdown/") + runName.toUpper()))
            << LocalAudioMixdownFailure(LocalAudioMixdownError::artifactMismatch);
        QTest::newRow("another run") << SidecarResult<SidecarEvent>(resultNaming(QStringLiteral(
                                            "artifact://mixdown/00000000-0000-4000-8000-000000000000")))
                                     << LocalAudioMixdownFailure(LocalAudioMixdownError::artifactMismatch);
        QTest::newRow("artifact as number") << SidecarResult<SidecarEvent>(resultNaming(7)) << invalid;
        QTest::newRow("no artifact") << SidecarResult<SidecarEvent>(
                                            SidecarEvent{1, 1, SidecarEvent::Type::result, {}})
                                     << invalid;
        QTest::newRow("not a reference") << SidecarResult<SidecarEvent>(resultNaming("mixdown/x")) << invalid;
        QTest::newRow("error without texts")
            << SidecarResult<SidecarEvent>(
                   SidecarEvent{1, 1, SidecarEvent::Type::error, {{QStringLiteral("code"), 3}}})
            << invalid;
        // An engine error with no meaning of its own to the coordinator must come out unchanged,
        // code and text included.
        const SidecarFailure remote =
            SidecarFailure::remote(QStringLiteral("mix-failed"), QStringLiteral("no"));
        QTest::newRow("engine error")
            << SidecarResult<SidecarEvent>(std::unexpected(remote)) << LocalAudioMixdownFailure(remote);
        // A full disk is the one output failure told apart; the others pass on as the engine said.
        QTest::newRow("engine out of space")
            << SidecarResult<SidecarEvent>(std::unexpected(
                   SidecarFailure::remote(QStringLiteral("output-unwritable"),
                                          QStringLiteral("no space left on the output's device"))))
            << LocalAudioMixdownFailure(LocalAudioMixdownError::diskFull);
        QTest::newRow("engine past the file-size limit")
            << SidecarResult<SidecarEvent>(std::unexpected(
                   SidecarFailure::remote(QStringLiteral("output-too-large"),
                                          QStringLiteral("the output passes the file-size limit"))))
            << LocalAudioMixdownFailure(LocalAudioMixdownError::fileTooLarge);
        // Has the same code as the full-disk row above but another message, so the code alone does
        // not decide that case; the text has to be looked at too.
        const SidecarFailure unwritable = SidecarFailure::remote(
            QStringLiteral("output-unwritable"), QStringLiteral("the output's folder does not exist"));
        QTest::newRow("engine cannot write") << SidecarResult<SidecarEvent>(std::unexpected(unwritable))
                                             << LocalAudioMixdownFailure(unwritable);
        // The artifact in these replies is the right one, so the malformed silentSources value is
        // the sole reason to refuse them.
        const auto silentAs = [](JSONValue silent) {
            SidecarEvent event = resultNaming(QStringLiteral("artifact://mixdown/") + runName);
            event.payload.emplace(QStringLiteral("silentSources"), std::move(silent));
            return SidecarResult<SidecarEvent>(std::move(event));
        };
        QTest::newRow("silent sources not a list") << silentAs(QStringLiteral("/Media/a.mov")) << invalid;
        // One entry that is not text spoils the list, even though the first entry is a proper
        // path.
        QTest::newRow("a silent source not a path")
            << silentAs(JSONValue::Array{JSONValue(QStringLiteral("/Media/a.mov")), JSONValue(2)}) << invalid;
        QTest::newRow("engine ended") << SidecarResult<SidecarEvent>(std::unexpected(SidecarFailure::eof()))
                                      << LocalAudioMixdownFailure(SidecarFailure::eof());
    }
    void refusesReplies()
    {
        QFETCH(SidecarResult<SidecarEvent>, reply);
        QFETCH(LocalAudioMixdownFailure, expected);
        bind("a");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        sidecar->answer = [reply](const JSONValue::Object &) { return reply; };
        const auto result = wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {}));
        QCOMPARE(result.error(), expected);
        // The scripted engine wrote its output before replying, so an empty folder means that the
        // coordinator removed it.
        QVERIFY(folderEntries().isEmpty());
        // A refused reply is no reason to stop the engine; it stays available for the next run.
        QVERIFY(sidecar->stops.isEmpty());
    }

    // The engine's word that the mix is silent where the timeline sounds reaches the caller with the
    // mix; a reply without it has nothing silent.
    void passesOnTheSourcesTheMixIsSilentFor()
    {
        bind("a");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        sidecar->answer = [](const JSONValue::Object &payload) -> SidecarResult<SidecarEvent> {
            SidecarEvent event = resultNaming(payload.at(QStringLiteral("artifact")));
            event.payload.emplace(
                QStringLiteral("silentSources"),
                JSONValue::Array{JSONValue(QStringLiteral("/Media/Card 2/A003_C012.mov")),
                                 JSONValue(QStringLiteral("/Media/Zoom/ZOOM0007_Tr2.WAV"))});
            return event;
        };
        const auto silent = wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {}));
        QVERIFY(silent);
        // The paths come back complete and in the engine's order.
        QCOMPARE(silent->silentSourcePaths, (QStringList{QStringLiteral("/Media/Card 2/A003_C012.mov"),
                                                         QStringLiteral("/Media/Zoom/ZOOM0007_Tr2.WAV")}));
        QCOMPARE(silent->outputURL, QUrl::fromLocalFile(output()));

        // The second run uses the same engine and run ID, so an empty list here also shows that
        // nothing is carried over from the run before.
        sidecar->answer = echoArtifact;
        const auto heard = wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {}));
        QVERIFY(heard);
        QVERIFY(heard->silentSourcePaths.isEmpty());
    }

    // What the window is told about a failed run: a source file that is not the medium the timeline
    // describes is named apart from the failures a retry may mend.
    void failedStateNamesTheSourceAtFault_data()
    {
        QTest::addColumn<LocalAudioMixdownFailure>("failure");
        QTest::addColumn<LocalAudioMixdownState>("expected");
        using Fault = LocalAudioMixdownSourceFault;
        // Builds an engine failure without a file path, so the expected states of these rows carry
        // no file name.
        const auto engine = [](const char *code) {
            return LocalAudioMixdownFailure(
                SidecarFailure::remote(QString::fromLatin1(code), QStringLiteral("x")));
        };
        QTest::newRow("damaged, empty or not media")
            << engine("source-unreadable") << LocalAudioMixdownState::failedOnSource(Fault::unreadable);
        // A file that vanished after it was resolved is reported in the same way as one that
        // cannot be read.
        QTest::newRow("gone since the search")
            << engine("source-missing") << LocalAudioMixdownState::failedOnSource(Fault::unreadable);
        QTest::newRow("fewer channels than the timeline takes")
            << engine("source-channel-missing")
            << LocalAudioMixdownState::failedOnSource(Fault::channelMissing);
        // Named by the file's name alone, as the media folder shows it.
        const auto named = [](const char *code) {
            // The third argument is the full path of the source. The folders in it, one with a
            // space and one in Cyrillic letters, must not appear in the state: just
            // "A003_C012.mov" remains.
            return LocalAudioMixdownFailure(
                SidecarFailure::remote(QString::fromLatin1(code), QStringLiteral("x"),
                                       QStringLiteral("/Volumes/Card 2/Съёмка/A003_C012.mov")));
        };
        QTest::newRow("a damaged file named")
            << named("source-unreadable")
            << LocalAudioMixdownState::failedOnSource(Fault::unreadable, QStringLiteral("A003_C012.mov"));
        QTest::newRow("a file with fewer channels named")
            << named("source-channel-missing")
            << LocalAudioMixdownState::failedOnSource(Fault::channelMissing, QStringLiteral("A003_C012.mov"));
        QTest::newRow("no sound where the clips play")
            << engine("source-without-audio") << LocalAudioMixdownState::failedWithoutAudio();
        QTest::newRow("full disk") << LocalAudioMixdownFailure(LocalAudioMixdownError::diskFull)
                                   << LocalAudioMixdownState::failedForWantOfSpace();
        QTest::newRow("file-size limit") << LocalAudioMixdownFailure(LocalAudioMixdownError::fileTooLarge)
                                         << LocalAudioMixdownState::failedOverFileSizeLimit();
        // Codes that do not blame a source file fall back to the general failed state, as do the
        // end of the engine and a stale bookmark below.
        QTest::newRow("ffmpeg failed") << engine("mix-failed") << LocalAudioMixdownState::failed();
        QTest::newRow("a malformed clip") << engine("invalid-clip") << LocalAudioMixdownState::failed();
        QTest::newRow("engine ended")
            << LocalAudioMixdownFailure(SidecarFailure::eof()) << LocalAudioMixdownState::failed();
        QTest::newRow("bookmark stale") << LocalAudioMixdownFailure(LocalMediaResolutionError::staleBookmark)
                                        << LocalAudioMixdownState::failed();
    }
    void failedStateNamesTheSourceAtFault()
    {
        QFETCH(LocalAudioMixdownFailure, failure);
        QFETCH(LocalAudioMixdownState, expected);
        QCOMPARE(LocalAudioMixdownCoordinator::failedState(failure), expected);
    }

    void closesOpenedAccessWhenALaterBookmarkIsMissing()
    {
        const QUrl a = bind("a");
        auto sidecar = std::make_shared<ScriptedSidecar>();
        // Asset "b" was never bound. The coordinator opens "a" first, then fails on "b", and has
        // to close "a" again before it returns.
        const auto result =
            wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10), clip("b", 0, 0, 10)}, runID, {}));
        QCOMPARE(result.error(), LocalAudioMixdownFailure(LocalMediaResolutionError::bookmarkMissing));
        QCOMPARE(m_bookmarks->accessLog(), (QStringList{QStringLiteral("start ") + a.toString(),
                                                        QStringLiteral("stop ") + a.toString()}));
        QVERIFY(sidecar->payloads.isEmpty());
    }

    void refusesStaleAndDeniedBookmarks_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::addColumn<LocalAudioMixdownFailure>("expected");
        QTest::newRow("stale") << true << LocalAudioMixdownFailure(LocalMediaResolutionError::staleBookmark);
        QTest::newRow("denied") << false << LocalAudioMixdownFailure(LocalMediaResolutionError::accessDenied);
    }
    void refusesStaleAndDeniedBookmarks()
    {
        QFETCH(bool, stale);
        QFETCH(LocalAudioMixdownFailure, expected);
        const QUrl a = bind("a");
        // The bookmark exists in both rows. One fails because it is out of date and the other when
        // access is asked for, and each must keep its own error.
        if (stale)
            m_bookmarks->setStale(a);
        else
            m_bookmarks->setAccessDenied(a);
        auto sidecar = std::make_shared<ScriptedSidecar>();
        QCOMPARE(wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {})).error(), expected);
        QVERIFY(sidecar->payloads.isEmpty());
    }

    void cancellationWhileMixingStopsTheEngineAndRemovesTheOutput()
    {
        bind("a");
        std::stop_source source;
        auto sidecar = std::make_shared<ScriptedSidecar>();
        sidecar->cancelsWhileMixing = &source;
        const auto result =
            wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, source.get_token()));
        QVERIFY(!result && result.error().isCancelled());
        // The engine must be stopped exactly once, with a wait of 50 ms for it to exit and 250 ms
        // after asking it to terminate.
        QCOMPARE(sidecar->stops.size(), 1);
        QCOMPARE(sidecar->stops.first().first, std::chrono::nanoseconds(50'000'000));
        QCOMPARE(sidecar->stops.first().second, std::chrono::nanoseconds(250'000'000));
        // "partial" had already been written to the output when the stop was requested, so the
        // coordinator has to delete the file on the way out.
        QVERIFY(folderEntries().isEmpty());
    }

    // The real engine from the build's resource folder.

    void mixesRealFilesWithProgressAndEstimate()
    {
        // The files are not created here because makeTone() writes them.
        const QUrl a = bind("a", false), b = bind("b", false);
        QVERIFY(makeTone(a.toLocalFile(), 20, 440));
        QVERIFY(makeTone(b.toLocalFile(), 20, 660));
        auto sidecar = *Sidecar::create(test::binaryDir() + QStringLiteral("/share/tavlin/engine"),
                                        {QStringLiteral("serve")}, 30s);
        // Subscribed before the run starts, so that its first progress events are not missed.
        const auto events = EventBus::shared().subscribe();
        // On the timeline "a" plays from 0 to 15 s, "b" from 5 to 17 s and "a" again from 16 to 20
        // s, so clips overlap twice. "b" is read from 2 to 14 s of its source, and each clip stays
        // within its 20-second tone.
        const auto result = wait(coordinator(sidecar).mixdown(
            {clip("a", 0, 0, 15000), clip("b", 5000, 2000, 12000, 1), clip("a", 16000, 0, 4000)}, runID, {}));
        QVERIFY2(result, "the mixdown failed");
        QCOMPARE(result->outputURL.toLocalFile(), output());
        // The finished file must be the sole entry, hidden ones included, so no partial file or
        // parts folder may remain.
        QCOMPARE(folderEntries(), QStringList{runName + QStringLiteral(".m4a")});
        QVERIFY(QFileInfo(output()).size() > 0);

        // Progress events of this run, fed to the estimate as the model does.
        LocalAudioMixdownETAEstimator estimator;
        // With no minimum interval, no reading is dropped for following too closely on the one
        // before.
        estimator.minimumSampleInterval = 0;
        estimator.artifact = result->artifact;
        estimator.generation = 1;
        QList<double> progress;
        bool estimated = false;
        // A made-up clock that advances by 1 per reading, so the estimate does not depend on how
        // fast the machine mixes.
        double clock = 0;
        // Every progress event was published before the reply; read them until the bus is quiet.
        std::stop_source quiet;
        // Without this stop request the loop below would wait for ever once the last event had
        // been read.
        QTimer::singleShot(500, [&quiet] { quiet.request_stop(); });
        while (const auto event = wait(events->next(quiet.get_token()))) {
            const auto reading = MixdownProgressEvent::from(*event);
            // The bus is shared by the whole process, so events that are not progress, or that
            // belong to another artifact, are skipped.
            if (!reading || !(reading->artifact == result->artifact))
                continue;
            progress.append(reading->progress);
            clock += 1;
            const auto outcome = estimator.update(reading->artifact, 1, reading->progress, clock);
            estimated = estimated || outcome.kind == LocalAudioMixdownETAEstimator::Outcome::Kind::estimate;
        }
        QVERIFY(!progress.isEmpty());
        // Progress may repeat a value but must not go back.
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        // A single reading gives no speed to estimate from, so an estimate is demanded only when
        // there are at least two.
        QVERIFY(progress.size() < 2 || estimated);
        wait(sidecar->stop(1s, 2s));
    }

    void cancellingARealMixdownEndsTheEngineAndLeavesNoFile()
    {
        const QUrl a = bind("a", false);
        // An hour of sound keeps the engine busy long enough for the stop to arrive in the middle
        // of the mix.
        QVERIFY(makeTone(a.toLocalFile(), 3600, 440));
        auto sidecar = *Sidecar::create(test::binaryDir() + QStringLiteral("/share/tavlin/engine"),
                                        {QStringLiteral("serve")}, 30s);
        const auto events = EventBus::shared().subscribe();
        std::stop_source source, done;
        QString answer;
        bool sawProgress = false;
        auto mixing = coordinator(sidecar).mixdown({clip("a", 0, 0, 3'600'000)}, runID, source.get_token());
        // Cancel at the first progress of the run; the engine's own answer is read from the bus.
        auto watching = [](SidecarEventStream *events, std::stop_source *source, bool *sawProgress,
                           QString *answer, std::stop_token done) -> QCoro::Task<void> {
            // The coroutine gets its state as parameters, which are copied into its frame. Lambda
            // captures would be gone after this statement, as the lambda is a temporary.
            while (auto event = co_await events->next(done)) {
                // The flag limits this to the first progress event; later ones are read and passed
                // over while the loop waits for the engine's answer.
                if (MixdownProgressEvent::from(*event) && !*sawProgress) {
                    *sawProgress = true;
                    source->request_stop();
                }
                if (event->type == SidecarEvent::Type::error) {
                    const auto code = event->payload.find(QStringLiteral("code"));
                    // The code is copied only if it is present and is text; otherwise the answer
                    // stays empty and the comparison further down fails.
                    if (code != event->payload.end() && code->second.asString())
                        *answer = *code->second.asString();
                    co_return;
                }
                // A result means that the mix finished before the cancellation took hold. Leaving
                // here keeps the watcher from waiting for an error that will not come.
                if (event->type == SidecarEvent::Type::result)
                    co_return;
            }
        }(events.get(), &source, &sawProgress, &answer, done.get_token());
        const auto result = wait(std::move(mixing));
        QVERIFY(sawProgress);
        QVERIFY(!result && result.error().isCancelled());
        // No process ID means that the engine process has ended by the time the cancelled run
        // returns.
        QVERIFY(!sidecar->processID());
        QElapsedTimer timer;
        timer.start();
        // The run's result and the event on the bus arrive separately, so the answer may come a
        // little later. qWait() keeps the event loop turning so that the watcher can receive it.
        while (answer.isEmpty() && timer.elapsed() < test::scaledMs(2000))
            QTest::qWait(20);
        QCOMPARE(answer, QStringLiteral("cancelled"));
        QCOMPARE(folderEntries(), QStringList());
        // Ends a watcher that is still waiting and gives the event loop a moment to let it finish,
        // because it holds pointers to local variables of this test.
        done.request_stop();
        QTest::qWait(20);
        Q_UNUSED(watching);
    }

    void aKilledEngineFailsTheRunAndRemovesTheOutput()
    {
        const QUrl a = bind("a", false);
        QVERIFY(makeTone(a.toLocalFile(), 3600, 440));
        auto sidecar = *Sidecar::create(test::binaryDir() + QStringLiteral("/share/tavlin/engine"),
                                        {QStringLiteral("serve")}, 30s);
        const auto events = EventBus::shared().subscribe();
        std::stop_source done;
        // The task starts running as soon as it is created, so the mix is under way before anyone
        // waits for it. The killer is started next and works while the test waits below.
        auto mixing = coordinator(sidecar).mixdown({clip("a", 0, 0, 3'600'000)}, runID, {});
        auto killing = killAtFirstProgress(events.get(), sidecar.get(), done.get_token());
        const auto result = wait(std::move(mixing));
        QVERIFY(!result);
        const auto *failure = std::get_if<SidecarFailure>(&result.error().value);
        QVERIFY(failure);
        // Which of the two is reported depends on whether the end of the output or the missing
        // process is noticed first.
        QVERIFY(failure->kind == SidecarFailure::Kind::eof ||
                failure->kind == SidecarFailure::Kind::notRunning);
        // SIGKILL leaves the engine no chance to tidy up, so whatever it had written must have
        // been removed on the application's side.
        QVERIFY2(folderEntries().isEmpty(), qPrintable(folderEntries().join(u", ")));
        done.request_stop();
        QTest::qWait(20);
        Q_UNUSED(killing);
        // Stopping must also work on an engine whose process is already dead.
        wait(sidecar->stop(1s, 2s));
    }

    // Only partial files of mixdown outputs that no engine holds any more are swept, and the folders
    // of parts of a long mix whose partial file went with them or was never left.
    void removesOnlyAbandonedPartialFiles()
    {
        const FoundationLocalAudioMixdownFiles files;
        QVERIFY(files.prepareDirectory(folder()));
        const QString stale = u'.' + runName + QStringLiteral(".m4a.partial");
        const QString held = QStringLiteral(".11111111-2222-4333-8444-555555555555.m4a.partial");
        // Each name misses being sweepable by one trait: a lock held on it, no leading dot,
        // capitals in the UUID, no UUID at all, an extra ending, and last, being a link and not a
        // file.
        QStringList kept{held,
                         runName + QStringLiteral(".m4a"),
                         u'.' + runName.toUpper() + QStringLiteral(".m4a.partial"),
                         QStringLiteral(".not-a-uuid.m4a.partial"),
                         QStringLiteral(".22222222-2222-4333-8444-555555555555.m4a.partial.txt"),
                         QStringLiteral(".33333333-2222-4333-8444-555555555555.m4a.partial")};
        // Creates the stale file and every kept one but the last, which is made as a link below.
        for (const QString &name : QStringList{stale} + kept.mid(0, kept.size() - 1)) {
            QFile file(folder() + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A link shaped like a partial file is not followed, and neither it nor its target goes.
        const QString target = m_root.filePath(QStringLiteral("target"));
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(target, folder() + u'/' + kept.last()));
        // A running engine holds its partial file locked.
        const int lock = ::open(QFile::encodeName(folder() + u'/' + held).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lock >= 0);
        // An flock belongs to the open file description, so the sweep meets the lock even though
        // it opens the file in this same process. LOCK_NB makes the test fail rather than hang if
        // the lock cannot be had.
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);

        // Parts folders: the stale mix's and one whose partial file is gone go, with what they hold
        // (a link in one goes, not what it points at); the running mix's stays, and so does a
        // link shaped like a parts folder.
        const auto partsFolder = [&](const QString &identity) {
            const QString path = folder() + u'/' + u'.' + identity + QStringLiteral(".m4a.parts");
            QDir().mkpath(path);
            QFile part(path + QStringLiteral("/part-0.f32"));
            // "samples" is 7 bytes long, so the helper succeeds only if the whole part was
            // accepted. A folder with content also shows that the sweep does more than delete
            // empty folders.
            return part.open(QIODevice::WriteOnly) && part.write("samples") == 7;
        };
        QVERIFY(partsFolder(runName));
        QVERIFY(partsFolder(QStringLiteral("44444444-2222-4333-8444-555555555555")));
        QVERIFY(QFile::link(
            target,
            folder() + QStringLiteral("/.44444444-2222-4333-8444-555555555555.m4a.parts/part-1.f32")));
        // Belongs to the partial file locked above. Its part file must survive too, which is
        // checked after the sweep.
        QVERIFY(partsFolder(QStringLiteral("11111111-2222-4333-8444-555555555555")));
        const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile(elsewhere + QStringLiteral("/part-0.f32")).open(QIODevice::WriteOnly));
        const QString linkedParts = QStringLiteral(".55555555-2222-4333-8444-555555555555.m4a.parts");
        QVERIFY(QFile::link(elsewhere, folder() + u'/' + linkedParts));
        kept << QStringLiteral(".11111111-2222-4333-8444-555555555555.m4a.parts") << linkedParts;

        // Has to run while the lock is still held. Closing the descriptor first would release it
        // and make the running mix look abandoned.
        files.removeAbandonedPartialFiles(folder());
        ::close(lock);
        // The link to this folder is kept, and the part inside must not have been deleted through
        // it.
        QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/part-0.f32")));
        QVERIFY(QFileInfo::exists(
            folder() + QStringLiteral("/.11111111-2222-4333-8444-555555555555.m4a.parts/part-0.f32")));
        // Both lists are sorted the same way before they are compared, so the order in which the
        // directory is listed does not matter.
        QStringList expected = kept;
        expected.sort();
        QStringList entries = folderEntries();
        entries.sort();
        QCOMPARE(entries, expected);
        QVERIFY(QFileInfo::exists(target));
        // A folder that does not exist is simply nothing to sweep; the call must return without
        // creating it or failing.
        files.removeAbandonedPartialFiles(m_root.filePath(QStringLiteral("missing")));
    }

    // An engine killed outside any run (the application died with it) leaves its partial file;
    // the next run removes it and leaves its own output alone.
    void theNextRunRemovesWhatAKilledEngineLeft()
    {
        const QUrl a = bind("a", false);
        QVERIFY(makeTone(a.toLocalFile(), 3600, 440));
        const QString engine = test::binaryDir() + QStringLiteral("/share/tavlin/engine");
        const QUuid earlier = QUuid::fromString(QStringLiteral("{0D6E4C1A-3B2F-4E5D-8A9B-7C6D5E4F3A2B}"));
        const QString earlierName = earlier.toString(QUuid::WithoutBraces).toLower();
        // The engine is given its command directly below, so the folder that a coordinator would
        // have prepared has to exist beforehand.
        QVERIFY(FoundationLocalAudioMixdownFiles().prepareDirectory(folder()));
        {
            auto killed = *Sidecar::create(engine, {QStringLiteral("serve")}, 30s);
            const auto events = EventBus::shared().subscribe();
            std::stop_source done;
            // Sent straight to the engine and not through a coordinator, because a coordinator
            // would clear away the partial file that this test needs to be left behind.
            auto mixing = killed->send(QStringLiteral("audio.mixdown"),
                                       LocalAudioMixdownCoordinator::commandPayload(
                                           LocalAudioMixdownCoordinator::artifactText(earlier),
                                           folder() + u'/' + earlierName + QStringLiteral(".m4a"),
                                           {{a, 0, 0, 3'600'000, {}}}));
            auto killing = killAtFirstProgress(events.get(), killed.get(), done.get_token());
            // The killed engine cannot have produced a result, so the command has to come back as
            // a failure before the folder is examined.
            QVERIFY(!wait(std::move(mixing)));
            done.request_stop();
            QTest::qWait(20);
            Q_UNUSED(killing);
            wait(killed->stop(1s, 2s));
        }
        // While mixing, the engine writes to the output's name with a dot before it and ".partial"
        // after it. The final name is absent, so an unfinished mix cannot be mistaken for a
        // finished one.
        QCOMPARE(folderEntries(), QStringList{u'.' + earlierName + QStringLiteral(".m4a.partial")});

        auto sidecar = *Sidecar::create(engine, {QStringLiteral("serve")}, 30s);
        // This run has another ID than the killed one, so the old partial file is not simply
        // overwritten; the sweep has to remove it.
        const auto result = wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 2000)}, runID, {}));
        QVERIFY2(result, "the mixdown failed");
        QCOMPARE(folderEntries(), QStringList{runName + QStringLiteral(".m4a")});
        wait(sidecar->stop(1s, 2s));
    }

    void aMissingEngineFailsTyped()
    {
        bind("a");
        // Creating the sidecar succeeds although the folder is missing. The failure is expected
        // from the run itself, as a typed error.
        auto sidecar =
            *Sidecar::create(m_root.filePath(QStringLiteral("no-engine")), {QStringLiteral("serve")}, 30s);
        const auto result = wait(coordinator(sidecar).mixdown({clip("a", 0, 0, 10)}, runID, {}));
        const auto *failure = std::get_if<SidecarFailure>(&result.error().value);
        QVERIFY(failure);
        // Either kind is accepted, as a missing engine may be noticed when looking for it or when
        // starting it.
        QVERIFY(failure->kind == SidecarFailure::Kind::launchFailed ||
                failure->kind == SidecarFailure::Kind::notFound);
        QVERIFY(folderEntries().isEmpty());
    }
};

TAVLIN_TEST(LocalAudioMixdownCoordinatorTest)

} // namespace local_audio_mixdown_coordinator_test

#include "LocalAudioMixdownCoordinatorTest.moc"
