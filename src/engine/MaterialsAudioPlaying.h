#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

namespace tavlin {

// A local audio file ready to play, as the materials playback owner drives it. Main thread.
class MaterialsAudioPlaying
{
public:
    // Called on the main thread when playback ends: true when it reached the end, false
    // when the player gave up.
    using CompletionHandler = std::function<void(bool successfully)>;

    virtual ~MaterialsAudioPlaying() = default;

    virtual CompletionHandler completionHandler() const = 0;
    virtual void setCompletionHandler(CompletionHandler handler) = 0;

    virtual bool isPlaying() const = 0;
    virtual double duration() const = 0; // seconds

    virtual double currentTime() const = 0; // seconds
    virtual void setCurrentTime(double seconds) = 0;

    // Returns whether playback started.
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

enum class SystemMaterialsAudioPlayerError { preparationFailed };

// The platform player's own refusal to open a file, passed on unchanged.
struct PlatformAudioPlayerError
{
    int code = 0;
    QString description;

    bool operator==(const PlatformAudioPlayerError &) const = default;
};

using MaterialsAudioPlayerFailure =
    std::variant<SystemMaterialsAudioPlayerError, PlatformAudioPlayerError, Cancelled>;

using MaterialsAudioPlayerResult =
    std::expected<std::shared_ptr<MaterialsAudioPlaying>, MaterialsAudioPlayerFailure>;

// Prepares a player for a local file; the token ends a preparation early with `Cancelled`.
// Main thread.
using MaterialsAudioPlayerFactory =
    std::function<QCoro::Task<MaterialsAudioPlayerResult>(QUrl fileURL, std::stop_token stop)>;

} // namespace tavlin
