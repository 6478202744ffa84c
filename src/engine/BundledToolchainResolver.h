#pragma once

#include "core/JSONValue.h"
#include "engine/BundledToolchain.h"
#include "engine/BundledToolchainError.h"

#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <map>
#include <optional>

namespace tavlin {

// Finds the engine to run: a developer override from the environment, or the engine and its
// tools in the resources folder once they match "toolchain-manifest.json". Keeps no state,
// writes nothing and may run on any thread; it reads and hashes files on the caller's thread.
namespace BundledToolchainResolver {

struct ToolchainIdentity
{
    QString clangVersion;
    QString deploymentFloor;
    QString sdkBuildVersion;
    QString sdkVersion;
    QString xcodeVersion;

    bool operator==(const ToolchainIdentity &) const = default;
};

struct EngineBuildIdentity
{
    QString artifactLockSHA256;
    QString deploymentTarget;
    QString engineDesign;
    QString pyinstallerVersion;
    QString pythonVersion;
    QString requirementsSHA256;
    std::map<QString, QString> sourceFiles;
    ToolchainIdentity toolchain;

    // The record as JSON: only the members above, keys sorted.
    JSONValue encoded() const;
    // SHA-256 of the compact encoding followed by a line feed, as 64 lower-case hex digits.
    std::expected<QString, JSONError> canonicalSHA256() const;

    bool operator==(const EngineBuildIdentity &) const = default;
};

struct FileEvidence
{
    QStringList architectures;
    QString sha256;

    bool operator==(const FileEvidence &) const = default;
};

struct Manifest
{
    EngineBuildIdentity engineBuildIdentity;
    QString engineBuildIdentitySHA256;
    std::map<QString, FileEvidence> files;
    qint64 schemaVersion = 0;
    QString t2UniversalIdentitySHA256;
    QString t3EngineManifestSHA256;

    // Every key required, keys not listed ignored; nothing when a key is missing or mistyped.
    static std::optional<Manifest> decode(const JSONValue &json);

    bool operator==(const Manifest &) const = default;
};

// Whether a path names a file that this process may execute (symbolic links followed).
using ExecutableFileTest = std::function<bool(const QString &path)>;
bool isExecutableFile(const QString &path);

// "<dir of the executable>/../share/tavlin".
QString applicationResourcesPath();

// The name of this machine's processor as the manifest writes it ("x86_64", "aarch64").
QString hostArchitecture();

std::expected<BundledToolchain, BundledToolchainError>
resolve(const QProcessEnvironment &environment, const QString &resourcesPath,
        const ExecutableFileTest &isExecutable = isExecutableFile);

// The resources folder alone, without looking at the environment.
std::expected<BundledToolchain, BundledToolchainError>
verifiedToolchain(const QString &root, const ExecutableFileTest &isExecutable = isExecutableFile);

// A regular file, not a symbolic link; false when its attributes cannot be read.
bool isRegularNonSymlinkFile(const QString &path);

// The processor of a 64-bit little-endian ELF executable, from the start of its bytes; nothing
// when the bytes are not such an executable for a known processor.
std::optional<QStringList> universalArchitectures(QByteArrayView content);

} // namespace BundledToolchainResolver

} // namespace tavlin
