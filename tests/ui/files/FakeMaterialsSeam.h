/*
 * Stands in for the files stage's reads and operations, giving a test one state value to set and
 * one ordered list of calls to check. A test assigns `value`, calls `publish()` to make listeners
 * read it again, and then compares `calls` with the operations it expects. No operation alters
 * `value`, so any follow-up state has to be set by the test.
 */
#pragma once

#include "ui/files/MaterialsActions.h"
#include "ui/files/MaterialsSource.h"

#include <QStringList>

namespace tavlin::test {

// The files stage's reads as one value the test sets; `publish()` announces a change. Each
// operation is recorded by its name and changes nothing.
class FakeMaterialsSeam final : public MaterialsSource, public MaterialsActions
{
public:
    void publish() { Q_EMIT changed(); }

    MaterialsStageState state() const override
    {
        // Counts reads, so a test can tell how often the state was fetched; the counter is mutable
        // because this method is const.
        ++reads;
        return value;
    }

    void refreshMaterialsFromServer() override { record(QStringLiteral("refresh")); }
    void startExistingAudioRecovery() override { record(QStringLiteral("recover")); }
    void cancelExistingAudioRecovery(bool resetState) override
    {
        // The flag is part of the entry, so the two kinds of cancel can be told apart.
        record(resetState ? QStringLiteral("cancelRecovery:true") : QStringLiteral("cancelRecovery:false"));
    }
    void chooseExistingAudio(QUuid fileID) override
    {
        // `QUuid::toString()` includes the braces, so an entry reads `choose:{…}` and an expected
        // string needs them too.
        calls.append(QStringLiteral("choose:") + fileID.toString());
    }
    void returnToSignIn() override { record(QStringLiteral("signIn")); }
    void uploadProjectXML() override { record(QStringLiteral("uploadXML")); }
    void confirmProjectXMLReplacement() override { record(QStringLiteral("confirmXML")); }
    void keepCurrentProjectXML() override { record(QStringLiteral("keepXML")); }
    void startTimelineAudioMixdown(TimelinePreview) override { record(QStringLiteral("mix")); }
    void startAudioUpload(LocalAudioMixdownArtifact, QUuid, std::optional<double>) override
    {
        record(QStringLiteral("upload"));
    }
    void resumeAudioUpload() override { record(QStringLiteral("resumeUpload")); }
    // The four flags are not recorded, so a test sees that a reset happened but not which kind.
    void resetAudioUpload(bool, bool, bool, bool) override { record(QStringLiteral("resetUpload")); }
    void startCanonicalAudioDownload() override { record(QStringLiteral("download")); }
    void startPortableXMLTokenRequest() override { record(QStringLiteral("portableXML")); }
    void startLocalAudioPlaybackRecovery() override { record(QStringLiteral("playbackRecovery")); }
    bool beginTimelineChoice() override
    {
        // Recorded before the answer, so a refused choice appears in `calls` as well.
        record(QStringLiteral("beginChoice"));
        return choiceAllowed;
    }
    void beginMaterialsReconnect() override { record(QStringLiteral("reconnect")); }
    void attachTimeline(QUrl url) override { calls.append(QStringLiteral("attach:") + url.fileName()); }
    void rejectTimeline(QString) override { record(QStringLiteral("reject")); }
    void cancelLocalTimelineSelection() override { record(QStringLiteral("cancelSelection")); }
    void stopLocalMediaSearch() override { record(QStringLiteral("stopSearch")); }
    void cancelLocalMixdown() override { record(QStringLiteral("cancelMix")); }
    void selectAudioUploadLanguage(std::optional<AudioUploadLanguage> language) override
    {
        // Records the enum's number, or `none` for no language, so a value of 0 stays distinct
        // from a cleared choice.
        calls.append(QStringLiteral("language:") +
                     (language ? QString::number(int(*language)) : QStringLiteral("none")));
    }
    QCoro::Task<std::optional<QByteArray>> openPortableXMLArtifact(PortableXMLArtifactRecord) override
    {
        // A `QCoro::Task` starts running when it is called, so the entry appears even before the
        // result is awaited. The result is empty each time.
        record(QStringLiteral("openPortableXML"));
        co_return std::nullopt;
    }

    MaterialsStageState value;
    bool choiceAllowed = true;
    mutable int reads = 0;
    // One list for all operations, so it also shows the order in which different operations were
    // called.
    QStringList calls;

private:
    void record(const QString &name) { calls.append(name); }
};

} // namespace tavlin::test
