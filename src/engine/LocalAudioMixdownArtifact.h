#pragma once

#include "engine/ArtifactRef.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin {

// A mixed file of the project's timeline audio.
struct LocalAudioMixdownArtifact
{
    ArtifactRef artifact;
    QUrl outputURL; // file URL

    bool operator==(const LocalAudioMixdownArtifact &) const = default;
};

// What the engine found wrong with a source file the timeline uses, where the file that was found
// is not the medium that was edited.
enum class LocalAudioMixdownSourceFault {
    unreadable,     // gone since it was found, damaged, empty or not a media file
    channelMissing, // fewer sound channels than the timeline takes from it
};

struct LocalAudioMixdownState
{
    enum class Kind { mixing, ready, idle, preparing, failed };
    Kind kind = Kind::idle;
    double progress = 0;                               // mixing only
    std::optional<LocalAudioMixdownArtifact> artifact; // ready only
    bool sourcesWithoutAudio = false;                  // failed only: the sources hold no audio
    bool diskFull = false;                             // failed only: no room for the output
    // failed only: a source file is at fault
    std::optional<LocalAudioMixdownSourceFault> sourceFault = std::nullopt;
    QString faultySourceName = {}; // failed on a source only: its file name, when the engine named it
    bool fileTooLarge = false;     // failed only: the output passed the file-size limit

    static LocalAudioMixdownState mixing(double progress) { return {Kind::mixing, progress, {}}; }
    static LocalAudioMixdownState ready(LocalAudioMixdownArtifact artifact)
    {
        return {Kind::ready, 0, std::move(artifact)};
    }
    static LocalAudioMixdownState idle() { return {}; }
    static LocalAudioMixdownState preparing() { return {Kind::preparing, 0, {}}; }
    static LocalAudioMixdownState failed() { return {Kind::failed, 0, {}}; }
    static LocalAudioMixdownState failedWithoutAudio() { return {Kind::failed, 0, {}, true}; }
    static LocalAudioMixdownState failedForWantOfSpace() { return {Kind::failed, 0, {}, false, true}; }
    static LocalAudioMixdownState failedOverFileSizeLimit()
    {
        LocalAudioMixdownState state = failed();
        state.fileTooLarge = true;
        return state;
    }
    static LocalAudioMixdownState failedOnSource(LocalAudioMixdownSourceFault fault, QString fileName = {})
    {
        return {Kind::failed, 0, {}, false, false, fault, std::move(fileName)};
    }

    // The ready artifact, none in every other case.
    const LocalAudioMixdownArtifact *readyArtifact() const
    {
        return kind == Kind::ready && artifact ? &*artifact : nullptr;
    }

    bool operator==(const LocalAudioMixdownState &) const = default;
};

} // namespace tavlin
