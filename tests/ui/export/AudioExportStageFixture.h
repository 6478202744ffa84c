/*
 * Supplies the world in which the export stage's tests run: constant ids, small timeline
 * documents, ready-made states, and fakes that record what they are asked. A test sets the answers
 * on the fakes, takes a context() from AudioExportStageWorld and passes it to a stage routine,
 * then reads the records. A fake that holds its answer waits for one of its own signals, so
 * reply() or release() must come after the request has started waiting; an earlier one is lost.
 * The context points into the world, which must outlive the routines using it.
 */
#pragma once

#include "FakeExportSeam.h"

#include "api/operations/ExportOperations.h"
#include "session/VolatileTokenStore.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "platform/UserDefaults.h"
#include "support/FakeStageWindow.h"
#include "ui/export/AudioExportStageContext.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace tavlin::test {

// The settings test writes this id out as text in the expected task identity, so the two have to
// change together.
inline const QUuid exportProject = QUuid::fromString(u"11111111-0000-4000-8000-000000000001");
inline const QUuid otherProject = QUuid::fromString(u"11111111-0000-4000-8000-000000000002");
inline const QUuid exportAudio = QUuid::fromString(u"22222222-0000-4000-8000-000000000001");
inline const QUuid exportXML = QUuid::fromString(u"33333333-0000-4000-8000-000000000001");
inline const QUuid storyA = QUuid::fromString(u"44444444-0000-4000-8000-00000000000a");
inline const QUuid storyB = QUuid::fromString(u"44444444-0000-4000-8000-00000000000b");

inline QByteArray xmemlTimelineDocument()
{
    // One video and one audio clip of the same master clip, joined by a single link element from
    // v1 to a1. timelinePayload() removes just the first link, so a second one would stay in the
    // Resolve document.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Story</name><media><video><track><clipitem id=\"v1\"><name>Take"
           "</name><masterclipid>m1</masterclipid><link linkclipref=\"a1\"><mediatype>audio</mediatype>"
           "<trackindex>1</trackindex><clipindex>1</clipindex><groupindex>1</groupindex></link></clipitem>"
           "</track></video><audio><track><clipitem id=\"a1\"><name>Take</name><masterclipid>m1"
           "</masterclipid><sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"
           "</clipitem></track></audio></media></sequence>\n</xmeml>\n";
}

inline QByteArray fcpxmlTimelineDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources/>\n<library><event><project name=\"Cut\"><sequence><spine/>"
           "</sequence></project></event></library>\n</fcpxml>\n";
}

inline FCPXMLDeliveryPayload timelinePayload(TimelineDeliveryTarget target)
{
    QByteArray data =
        target == TimelineDeliveryTarget::finalCut ? fcpxmlTimelineDocument() : xmemlTimelineDocument();
    if (target == TimelineDeliveryTarget::resolve) {
        // Resolve takes the clips unlinked.
        const qsizetype link = data.indexOf("<link ");
        // 7 is the length of "</link>", so the cut runs from the opening tag through the closing
        // one and the rest of the clip stays well formed.
        data.remove(link, data.indexOf("</link>") + 7 - link);
    }
    auto made = FCPXMLDeliveryPayload::make(data, u"Story", target);
    // make() can refuse a document. Aborting here points at the fixture, where dereferencing a
    // failed result would be undefined.
    if (!made)
        qFatal("fixture timeline refused");
    return *made;
}

inline AudioStorySummary storySummary(QUuid id, QString title, qint64 beats = 2)
{
    AudioStorySummary summary;
    summary.id = id;
    // The same audio file that exportSnapshot() names as the selected story's, so stories made
    // here belong to that snapshot.
    summary.fileID = exportAudio;
    summary.title = std::move(title);
    summary.beatsCount = beats;
    return summary;
}

inline AudioStoryBeat storyBeat(int index, QString text, std::optional<QString> speaker, double start,
                                double end)
{
    AudioStoryBeat beat;
    // Pads the index with zeros to the 12 digits of a UUID's last group: index 3 ends in
    // 000000000003. The id is therefore predictable from the index and differs from beat to beat.
    beat.id = QUuid::fromString(QStringLiteral("55555555-0000-4000-8000-%1").arg(index, 12, 10, QChar(u'0')));
    beat.position = index;
    beat.text = std::move(text);
    beat.speaker = std::move(speaker);
    beat.startTime = start;
    beat.endTime = end;
    return beat;
}

inline AudioStoryDetail storyDetail(QUuid id, QList<AudioStoryBeat> beats = {})
{
    AudioStoryDetail detail;
    detail.id = id;
    detail.fileID = exportAudio;
    detail.beats = std::move(beats);
    return detail;
}

inline AudioStoriesState loadedStories(QList<AudioStorySummary> stories)
{
    return {AudioStoriesState::Kind::loaded, std::move(stories)};
}

inline AudioStoryDetailState loadedDetail(AudioStoryDetail detail)
{
    // The middle field names the story while a detail is loading. Once loaded it is left empty, as
    // the detail carries its own id.
    return {AudioStoryDetailState::Kind::loaded, {}, std::move(detail)};
}

// A workspace with the selected story of the open project's local audio and XML, exported to
// `target`.
inline AudioWorkspaceSnapshot exportSnapshot(QUuid story, TimelineDeliveryTarget target)
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = exportProject;
    // The project, its XML and its audio all carry generation 3 and the same project id, so they
    // agree with one another. A test that wants one of them out of date changes just that field.
    s.timelineGeneration = 3;
    s.projectXMLProjectID = exportProject;
    s.projectXMLTimelineGeneration = 3;
    s.projectXMLFileID = exportXML;
    s.audioProjectID = exportProject;
    s.audioTimelineGeneration = 3;
    s.audioFileID = exportAudio;
    s.selectedStoryFileID = exportAudio;
    s.selectedStoryID = story;
    s.selectedExportTarget = target;
    s.exportCapabilityTarget = target;
    return s;
}

// A save panel that answers when the test says so, or at once with `answer` when it is set.
class ScriptedSavePanel final : public QObject, public TimelineSavePanelPresenting
{
    Q_OBJECT

public:
    QCoro::Task<std::optional<QUrl>> choose(QString suggestedFilename, TimelineDeliveryTarget target,
                                            std::optional<QUuid> project) override
    {
        // Recorded before the wait, so a test can check the request while the panel is still open.
        requests.append({suggestedFilename, target});
        projects.append(project);
        if (answer)
            co_return *answer;
        // Without a preset answer the panel stays open until reply(). One reply answers each
        // request that is waiting at that moment.
        const QUrl chosen = co_await qCoro(this, &ScriptedSavePanel::answered);
        // The signal carries a plain QUrl, so reply() sends a cancellation as an empty one. An
        // empty URL can therefore not be given as a chosen file.
        if (chosen.isEmpty())
            co_return std::nullopt;
        co_return chosen;
    }

    // Answers the open panel; none cancels it.
    void reply(std::optional<QUrl> chosen) { Q_EMIT answered(chosen.value_or(QUrl())); }

    // Two levels: unset waits for reply(), set to an empty optional cancels at once, and set to a
    // URL chooses that file at once.
    std::optional<std::optional<QUrl>> answer;
    QList<std::pair<QString, TimelineDeliveryTarget>> requests;
    // The project each request was for.
    QList<std::optional<QUuid>> projects;

Q_SIGNALS:
    void answered(QUrl chosen);
};

// Records the side files it is asked to open, and opens them.
class RecordingSideFileOpener final : public SideFileOpening
{
public:
    explicit RecordingSideFileOpener(QList<QUrl> &opened) : m_opened(opened) {}
    bool open(const QUrl &file) override
    {
        m_opened.append(file);
        return true;
    }

private:
    // The list belongs to the world rather than to the opener, so it must outlive the opener, and
    // openers made for different contexts write to the same record.
    QList<QUrl> &m_opened;
};

class RecordingFileOpener final : public FCPXMLFileOpening
{
public:
    QCoro::Task<bool> open(QUrl file, TimelineDeliveryTarget target) override
    {
        // Recorded even when `opens` is false, so a test of a failed opening still sees what was
        // asked for.
        opened.append({file, target});
        co_return opens;
    }

    bool opens = true;
    QList<std::pair<QUrl, TimelineDeliveryTarget>> opened;
};

// The export service with answers the test sets; settings reads wait for release() while held.
class ScriptedExportAPI final : public QObject, public AudioExportAPI
{
    Q_OBJECT

public:
    QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>> exportSettings(QUuid projectID, QString,
                                                                                   std::stop_token) override
    {
        // Counted before the wait, so a held read already shows here.
        settingsReads.append(projectID);
        if (holdSettings)
            co_await qCoro(this, &ScriptedExportAPI::released);
        // Read only after the wait, so an answer changed while the read is held is the one
        // returned. The stop token is not looked at: a cancelled read still answers, and dropping
        // that answer is the caller's task.
        auto answer = settingsAnswer;
        co_return answer;
    }

    QCoro::Task<APICallOutcome<void>> updateExportSettings(AudioExportSettings settings, QString,
                                                           std::stop_token) override
    {
        // Keeps the settings and reports success. It does not change `settingsAnswer`, so a later
        // read does not see what was written.
        written.append(settings);
        co_return APICallOutcome<void>{};
    }

    QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(QUuid projectID, QUuid fileID, QUuid storyID,
                                                                AudioExportAdditionalFile kind, double fps,
                                                                bool allowStale, QString,
                                                                std::stop_token) override
    {
        // The arguments are kept in the order of FileRequest's fields, which the braces fill by
        // position.
        fileRequests.append({projectID, fileID, storyID, kind, fps, allowStale});
        if (holdFiles)
            co_await qCoro(this, &ScriptedExportAPI::released);
        auto answer = fileAnswer;
        co_return answer;
    }

    // Settings and file reads wait for the same signal, so one call frees both kinds.
    void release() { Q_EMIT released(); }

    struct FileRequest
    {
        QUuid projectID, fileID, storyID;
        AudioExportAdditionalFile kind = AudioExportAdditionalFile::srt;
        double fps = 0;
        bool allowStale = false;
        // Lets a test compare a whole recorded request with an expected one.
        bool operator==(const FileRequest &) const = default;
    };

    // By default a successful read that found no saved settings, which is not the same as a failed
    // one.
    APICallOutcome<std::optional<AudioExportSettings>> settingsAnswer = std::optional<AudioExportSettings>();
    bool holdSettings = false;
    QList<QUuid> settingsReads;
    QList<AudioExportSettings> written;
    // One short caption, returned whatever kind of file is asked for. A test that cares about the
    // content sets its own.
    APICallResult<QByteArray> fileAnswer = APIExecutionResult<QByteArray>{
        "1\n00:00:00,000 --> 00:00:01,000\nHi\n", 200, QStringLiteral("Story.srt"), {}};
    bool holdFiles = false;
    QList<FileRequest> fileRequests;

Q_SIGNALS:
    void released();
};

inline std::shared_ptr<TokenStore> signedInTokens()
{
    auto tokens = std::make_shared<VolatileTokenStore>();
    // Saving is a coroutine, so it is awaited here and the store already holds its token when the
    // model receives it.
    QCoro::waitFor(tokens->save(QStringLiteral("token")));
    return tokens;
}

// The stage's world: a fake model, the root view's export state, the presentation owner, a
// connector workspace over a temporary folder and the root view's routines.
struct AudioExportStageWorld
{
    AudioExportStageWorld()
        : model(exportAPI, signedInTokens()),
          connectors(dir.filePath(QStringLiteral("Connectors")), LocalConnectorWorkspace::FolderChooser{},
                     std::nullopt, [] { return std::optional<QString>(); })
    {
        model.project = exportProject;
        // Copies the snapshot each time it is asked, so changes made by a test show at the next
        // call. The lambda holds `this`, so a world must stay where it was built and not be copied
        // or moved.
        window.snapshot = [this] { return snapshot; };
        window.timelineImportAllowed = true;
    }

    AudioExportStageContext context()
    {
        AudioExportStageContext c;
        // The plain pointers lead to members of this world, while the panel and the openers are
        // shared. Two contexts from one world therefore act on the same state.
        c.source = &model;
        c.actions = StageActionsRef<ExportActions>(model, model);
        c.state = &state;
        c.presentation = &presentation;
        c.connectors = &connectors;
        c.settings = &settings;
        c.window = &window;
        c.windowLifetime = &window;
        c.sideFileOpener = std::make_shared<RecordingSideFileOpener>(openedFiles);
        c.timelineSavePanel = panel;
        c.fileOpener = opener;
        // Reports success without touching the disk. A test of a failed sync replaces it in its
        // own context.
        c.syncDirectory = [](const QUrl &) { return true; };
        return c;
    }

    // Chooses the editor for the open project.
    void chooseEditor(TimelineDeliveryTarget target)
    {
        // The selection, the project it was made for and the presentation's target are set
        // together so that they agree. With no project open, the selection is bound to none.
        state.setExportDestinationSelection(AudioExportDestinationSelection::selected(target));
        state.setExportDestinationSelectionProjectID(model.project);
        presentation.selectDeliveryTarget(target);
    }

    // Members are built in the order they are declared and destroyed in reverse. The folder comes
    // before the connectors that live in it, `defaults` before the settings, and `exportAPI`
    // before the model that receives it, so moving one of them up or down can hand out something
    // not yet built.
    QTemporaryDir dir;
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults};
    std::shared_ptr<ScriptedExportAPI> exportAPI = std::make_shared<ScriptedExportAPI>();
    FakeExportSeam model;
    AudioExportStageState state{TimelineDeliveryTarget::premiere};
    AudioWorkspacePresentationLifecycleOwner presentation{TimelineDeliveryTarget::premiere};
    LocalConnectorWorkspace connectors;
    AudioWorkspaceSnapshot snapshot;
    FakeStageWindow window;
    std::shared_ptr<ScriptedSavePanel> panel = std::make_shared<ScriptedSavePanel>();
    std::shared_ptr<RecordingFileOpener> opener = std::make_shared<RecordingFileOpener>();
    QList<QUrl> openedFiles;
};

} // namespace tavlin::test
