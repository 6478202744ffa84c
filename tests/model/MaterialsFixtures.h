#pragma once

#include "model/ProjectMaterialsState.h"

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
