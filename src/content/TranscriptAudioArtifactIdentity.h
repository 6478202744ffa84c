#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// The local audio file that the transcript player may play. Window eligibility rides along but
// is no part of the identity.
struct TranscriptAudioArtifactIdentity
{
    std::optional<QUuid> projectID;
    std::optional<QUuid> audioFileID;
    std::optional<QUuid> transcriptFileID;
    std::optional<QString> artifactID;
    std::optional<QUrl> fileURL;
    std::optional<double> transcriptDuration; // seconds
    bool isPlaybackPresented = false;
    bool isWindowEligible = false;
    bool hasAuthoritativeLocalPlayback = false;

    friend bool operator==(const TranscriptAudioArtifactIdentity &a, const TranscriptAudioArtifactIdentity &b)
    {
        return a.projectID == b.projectID && a.audioFileID == b.audioFileID &&
               a.transcriptFileID == b.transcriptFileID && a.artifactID == b.artifactID &&
               a.fileURL == b.fileURL && a.transcriptDuration == b.transcriptDuration &&
               a.isPlaybackPresented == b.isPlaybackPresented &&
               a.hasAuthoritativeLocalPlayback == b.hasAuthoritativeLocalPlayback;
    }
};

size_t qHash(const TranscriptAudioArtifactIdentity &identity, size_t seed = 0);

} // namespace tavlin
