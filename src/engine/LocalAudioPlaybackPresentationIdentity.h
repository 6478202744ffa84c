#pragma once

#include <QHashFunctions>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// Which surface presents which local audio file, and whether it may play it locally.
struct LocalAudioPlaybackPresentationIdentity
{
    enum class Surface { materials, transcript };

    Surface surface = Surface::materials;
    std::optional<QUuid> projectID;
    std::optional<QUuid> fileID;
    std::optional<QUrl> fileURL;
    bool isPresented = false;
    bool hasAuthoritativeLocalPlayback = false;

    bool operator==(const LocalAudioPlaybackPresentationIdentity &) const = default;
};

size_t qHash(const LocalAudioPlaybackPresentationIdentity &identity, size_t seed = 0) noexcept;

} // namespace tavlin
