#pragma once

#include "model/ProjectMaterialsState.h"

#include <QByteArray>
#include <QStringList>
#include <QUuid>
#include <QtMessageHandler>

#include <functional>

namespace tavlin::test {

using DraftEdit = std::function<void(ProjectMaterialsState::Draft &)>;

inline const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
inline const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
inline const QUuid fileF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
inline const QUuid fileG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};
inline const QUrl mixURL = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/a/mix.wav"));

inline LocalAudioMixdownState readyMix(QUrl url = mixURL)
{
    return LocalAudioMixdownState::ready(
        {ArtifactRef::artifact(QStringLiteral("mixdown/1")), std::move(url)});
}

// A ready, recovered mixdown of file F in project A with its exact waveform identity.
inline void exactLocalAudio(ProjectMaterialsState::Draft &draft, QUuid project = projectA, QUuid file = fileF)
{
    draft.mixdown = readyMix();
    draft.mixdownOwnership = AudioMixdownOwnership{project, 1, file, 3};
    draft.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
    draft.exactWaveformIdentity =
        ExactLocalAudioWaveformIdentity{project, file, mixURL, 10, QString(64, u'a')};
}

// A camera clip heard with its own sound, 10 seconds of sequence "Main edit" at the frame duration
// given: one clip to the overview, a picture beside a sound to the service.
inline QByteArray cameraClipTimeline(const QByteArray &frameDuration = "1/25s")
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" frameDuration="RATE" width="1920" height="1080"/>
<asset id="r2" name="Cam" start="0s" duration="100s" hasVideo="1" hasAudio="1" format="r1"/></resources>
<library><event name="E"><project name="Main edit"><sequence format="r1" duration="10s"><spine>
<asset-clip ref="r2" name="Cam" offset="0s" start="0s" duration="10s" format="r1"/>
</spine></sequence></project></event></library></fcpxml>)";
    return xml.replace("RATE", frameDuration);
}

// Collects the messages of the "app" category while it lives.
class AppLogCapture
{
public:
    AppLogCapture()
    {
        s_lines = {};
        m_previous = qInstallMessageHandler(&AppLogCapture::handle);
    }
    ~AppLogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArrayView(context.category) == "pro.tavlin.Tavlin.app")
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace tavlin::test
