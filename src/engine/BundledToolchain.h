#pragma once

#include <QString>

namespace tavlin {

// The verified engine and its two audio tools, by path.
struct BundledToolchain
{
    QString engine;
    QString ffmpeg;   // "bin/ffmpeg" under the resources folder
    QString ffprobe;  // "bin/ffprobe" under the resources folder
    QString manifest; // "toolchain-manifest.json" under the resources folder

    bool operator==(const BundledToolchain &) const = default;
};

} // namespace tavlin
