/*
 * Chooses the engine and its two audio tools, either through an engine path from the environment
 * or by verifying the set in the resources folder. Verification goes from the manifest inwards:
 * its shape, the build identity it claims, the digest over that identity, then each executable's
 * type, hash and processor. Each step relies on the ones before it, and the first failure ends the
 * work with its own message. Nothing is cached, so each verifying call reads and hashes the files
 * again.
 */
#include "engine/BundledToolchainResolver.h"

#include "core/SHA256Digest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin::BundledToolchainResolver {

namespace {

using namespace Qt::StringLiterals;

using Result = std::expected<BundledToolchain, BundledToolchainError>;

const QString manifestName = u"toolchain-manifest.json"_s;
// These names are both the keys of the manifest's `files` and the paths below the resources
// folder, so a rename has to happen in both places.
const QString ffmpegName = u"bin/ffmpeg"_s;
const QString ffprobeName = u"bin/ffprobe"_s;
const QString engineName = u"engine"_s;

const QString gateVariable = u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN"_s;
const QString engineVariable = u"TAVLIN_ENGINE"_s;
const QString ffmpegVariable = u"TAVLIN_FFMPEG"_s;
const QString ffprobeVariable = u"TAVLIN_FFPROBE"_s;

// The build identity this application accepts.
const QString acceptedDeploymentTarget = u"2.36"_s; // glibc
const QString acceptedEngineDesign = u"cpp-qtcore-elf"_s;
// The Qt version this file is compiled against. hasValidIdentity compares it with
// pyinstallerVersion, and the language level with pythonVersion, so building with another Qt calls
// for a new manifest too.
const QString acceptedQtVersion = QStringLiteral(QT_VERSION_STR);
const QString acceptedLanguageLevel = u"C++23"_s;
// The manifest's source_files must have exactly these keys. Adding, renaming or removing an engine
// source means changing this list and its size together with the manifest.
const std::array<QString, 13> acceptedSourceFiles = {
    u"tools/engine/CMakeLists.txt"_s, u"tools/engine/EngineLog.cpp"_s,
    u"tools/engine/EngineLog.h"_s,    u"tools/engine/EngineServer.cpp"_s,
    u"tools/engine/EngineServer.h"_s, u"tools/engine/EngineWire.cpp"_s,
    u"tools/engine/EngineWire.h"_s,   u"tools/engine/MixdownJob.cpp"_s,
    u"tools/engine/MixdownJob.h"_s,   u"tools/engine/MixdownPlan.cpp"_s,
    u"tools/engine/MixdownPlan.h"_s,  u"tools/engine/ToolchainManifest.cmake"_s,
    u"tools/engine/main.cpp"_s,
};

constexpr qint64 largestManifest = 4 * 1024 * 1024;
constexpr qsizetype readChunk = 1024 * 1024;
// The size of a 64-bit ELF header.
constexpr qsizetype elfHeaderSize = 64;

BundledToolchainError refusal(QString message)
{
    return BundledToolchainError::invalid(std::move(message));
}

// Equal sizes plus the presence of each wanted key prove the two sets equal, provided `keys` holds
// no duplicate. An additional entry in the map fails the size test.
template<typename Value> bool hasExactlyKeys(const std::map<QString, Value> &map, const auto &keys)
{
    if (map.size() != std::size(keys))
        return false;
    for (const QString &key : keys) {
        if (!map.contains(key))
            return false;
    }
    return true;
}

// A missing key and a value that is not a string give the same empty result, so callers need one
// check for both.
std::optional<QString> stringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.asString())
        return std::nullopt;
    return *found->second.asString();
}

const JSONValue::Object *objectMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : found->second.asObject();
}

std::optional<ToolchainIdentity> decodeToolchain(const JSONValue::Object &object)
{
    const auto clang = stringMember(object, u"clang_version"_s);
    const auto floor = stringMember(object, u"deployment_floor"_s);
    const auto sdkBuild = stringMember(object, u"sdk_build_version"_s);
    const auto sdk = stringMember(object, u"sdk_version"_s);
    const auto buildTool = stringMember(object, u"xcode_version"_s);
    if (!clang || !floor || !sdkBuild || !sdk || !buildTool)
        return std::nullopt;
    return ToolchainIdentity{*clang, *floor, *sdkBuild, *sdk, *buildTool};
}

// Checks presence and type only; hasValidIdentity judges the values. Members other than those read
// here are ignored, and they do not enter the digest, which encoded() builds from the decoded
// fields.
std::optional<EngineBuildIdentity> decodeIdentity(const JSONValue::Object &object)
{
    EngineBuildIdentity identity;
    // Pairs each key with the field it fills. A new text field needs an entry here and one in
    // encoded(), or the digest will not cover it.
    const std::pair<const char16_t *, QString *> texts[] = {
        {u"artifact_lock_sha256", &identity.artifactLockSHA256},
        {u"deployment_target", &identity.deploymentTarget},
        {u"engine_design", &identity.engineDesign},
        {u"pyinstaller_version", &identity.pyinstallerVersion},
        {u"python_version", &identity.pythonVersion},
        {u"requirements_sha256", &identity.requirementsSHA256},
    };
    for (const auto &[key, member] : texts) {
        const std::optional<QString> value = stringMember(object, QString::fromUtf16(key));
        if (!value)
            return std::nullopt;
        *member = *value;
    }
    const JSONValue::Object *sources = objectMember(object, u"source_files"_s);
    const JSONValue::Object *toolchain = objectMember(object, u"toolchain"_s);
    if (!sources || !toolchain)
        return std::nullopt;
    for (const auto &[path, digest] : *sources) {
        if (!digest.asString())
            return std::nullopt;
        identity.sourceFiles.emplace(path, *digest.asString());
    }
    const std::optional<ToolchainIdentity> decodedToolchain = decodeToolchain(*toolchain);
    if (!decodedToolchain)
        return std::nullopt;
    identity.toolchain = *decodedToolchain;
    return identity;
}

// Keeps the architectures in manifest order, since verifiedToolchain compares them as a list. One
// element that is not a string rejects the whole entry.
std::optional<FileEvidence> decodeEvidence(const JSONValue &json)
{
    const JSONValue::Object *object = json.asObject();
    if (!object)
        return std::nullopt;
    const auto architectures = object->find(u"architectures"_s);
    const std::optional<QString> sha256 = stringMember(*object, u"sha256"_s);
    if (architectures == object->end() || !architectures->second.asArray() || !sha256)
        return std::nullopt;
    FileEvidence evidence;
    for (const JSONValue &architecture : *architectures->second.asArray()) {
        if (!architecture.asString())
            return std::nullopt;
        evidence.architectures.append(*architecture.asString());
    }
    evidence.sha256 = *sha256;
    return evidence;
}

// Compares the decoded manifest with what this application accepts. It touches no file and
// computes no digest, so it can turn down a wrong build before any executable is read.
bool hasValidIdentity(const Manifest &manifest)
{
    const EngineBuildIdentity &identity = manifest.engineBuildIdentity;
    const std::array<QString, 3> fileNames = {ffmpegName, ffprobeName, engineName};
    if (manifest.schemaVersion != 1 || !hasExactlyKeys(manifest.files, fileNames))
        return false;
    // Only the form is tested here; verifiedToolchain compares engineBuildIdentitySHA256 with the
    // digest it computes.
    if (!isLowerHexDigest(manifest.t2UniversalIdentitySHA256) ||
        !isLowerHexDigest(manifest.t3EngineManifestSHA256) ||
        !isLowerHexDigest(manifest.engineBuildIdentitySHA256))
        return false;
    if (identity.deploymentTarget != acceptedDeploymentTarget ||
        identity.engineDesign != acceptedEngineDesign || identity.pyinstallerVersion != acceptedQtVersion ||
        identity.pythonVersion != acceptedLanguageLevel)
        return false;
    if (!isLowerHexDigest(identity.artifactLockSHA256) || !isLowerHexDigest(identity.requirementsSHA256))
        return false;
    if (!hasExactlyKeys(identity.sourceFiles, acceptedSourceFiles))
        return false;
    for (const auto &[path, digest] : identity.sourceFiles) {
        if (!isLowerHexDigest(digest))
            return false;
    }
    // The floor recorded for the toolchain must agree with the deployment target checked above;
    // both have to be 2.36.
    return identity.toolchain.deploymentFloor == acceptedDeploymentTarget;
}

// A file opened without following a final symbolic link; -1 when that fails or it is no
// regular file.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat status
        {
        };
        // fstat asks about the open descriptor, so the type tested is that of the file that will
        // be read, even if the path is replaced meanwhile.
        if (m_fd >= 0 && (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(m_fd);
            // Makes isOpen false and keeps the destructor from closing the same number again.
            m_fd = -1;
        }
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isOpen() const { return m_fd >= 0; }

    // Up to `buffer.size()` bytes; 0 at the end, -1 on an error.
    qsizetype read(QByteArray &buffer)
    {
        // A signal can interrupt read before a byte arrives; EINTR therefore means try again,
        // while other errors are passed on as -1.
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer.data(), size_t(buffer.size()));
            if (count >= 0 || errno != EINTR)
                return qsizetype(count);
        }
    }

private:
    int m_fd = -1;
};

std::optional<QByteArray> readManifest(const QString &path)
{
    ReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    QByteArray content;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qsizetype count = file.read(buffer);
        // Tested before appending, so the content in memory stays within the limit: a file of
        // exactly 4,194,304 bytes is returned, one byte more gives nothing.
        if (count < 0 || content.size() + count > largestManifest)
            return std::nullopt;
        if (count == 0)
            return content;
        content.append(buffer.constData(), count);
    }
}

struct ExecutableDigest
{
    QString sha256;
    QByteArray header; // the first bytes, for the processor check
};

// Streams the file once: its digest and the start of its bytes.
std::optional<ExecutableDigest> digestExecutable(const QString &path)
{
    ReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    SHA256Digest digest;
    ExecutableDigest result;
    QByteArray buffer(readChunk, Qt::Uninitialized);
    for (;;) {
        const qsizetype count = file.read(buffer);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        // Only the first `count` bytes belong to this read; the rest of the buffer is
        // uninitialized or left from an earlier one.
        const QByteArrayView chunk(buffer.constData(), count);
        // A read may return less than the header, so the header can fill over several: after a
        // read of 40 bytes, one of 1000 adds min(1000, 24) = 24. A file under 64 bytes leaves it
        // short, which universalArchitectures refuses.
        if (result.header.size() < elfHeaderSize)
            result.header.append(chunk.first(std::min(count, elfHeaderSize - result.header.size())));
        digest.update(chunk);
    }
    result.sha256 = sha256HexString(digest.finish());
    return result;
}

} // namespace

// Builds the JSON that is hashed, so its keys and nesting must mirror what decodeIdentity reads. A
// change here changes the digest of every identity.
JSONValue EngineBuildIdentity::encoded() const
{
    JSONValue::Object sources;
    for (const auto &[path, digest] : sourceFiles)
        sources.emplace(path, JSONValue(digest));
    return JSONValue::Object{
        {u"artifact_lock_sha256"_s, artifactLockSHA256},
        {u"deployment_target"_s, deploymentTarget},
        {u"engine_design"_s, engineDesign},
        {u"pyinstaller_version"_s, pyinstallerVersion},
        {u"python_version"_s, pythonVersion},
        {u"requirements_sha256"_s, requirementsSHA256},
        {u"source_files"_s, std::move(sources)},
        {u"toolchain"_s, JSONValue::Object{{u"clang_version"_s, toolchain.clangVersion},
                                           {u"deployment_floor"_s, toolchain.deploymentFloor},
                                           {u"sdk_build_version"_s, toolchain.sdkBuildVersion},
                                           {u"sdk_version"_s, toolchain.sdkVersion},
                                           {u"xcode_version"_s, toolchain.xcodeVersion}}},
    };
}

std::expected<QString, JSONError> EngineBuildIdentity::canonicalSHA256() const
{
    std::expected<QByteArray, JSONError> json = encoded().toJson();
    if (!json)
        return std::unexpected(json.error());
    // The newline is part of the hashed bytes. Whatever computes engine_build_identity_sha256 has
    // to add it too, or the digests will not match.
    json->append('\n');
    SHA256Digest digest;
    digest.update(*json);
    return sha256HexString(digest.finish());
}

// Turns JSON into a Manifest or gives nothing; there is no partial result. It checks shape only,
// so any integer schema version and any file names pass here and are left to hasValidIdentity.
std::optional<Manifest> Manifest::decode(const JSONValue &json)
{
    const JSONValue::Object *object = json.asObject();
    if (!object)
        return std::nullopt;
    const JSONValue::Object *identity = objectMember(*object, u"engine_build_identity"_s);
    const JSONValue::Object *files = objectMember(*object, u"files"_s);
    const auto identityDigest = stringMember(*object, u"engine_build_identity_sha256"_s);
    const auto t2 = stringMember(*object, u"t2_universal_identity_sha256"_s);
    const auto t3 = stringMember(*object, u"t3_engine_manifest_sha256"_s);
    const auto schema = object->find(u"schema_version"_s);
    // All lookups are tested together before the first one is dereferenced below.
    if (!identity || !files || !identityDigest || !t2 || !t3 || schema == object->end() ||
        !schema->second.asInteger())
        return std::nullopt;

    Manifest manifest;
    const std::optional<EngineBuildIdentity> decodedIdentity = decodeIdentity(*identity);
    if (!decodedIdentity)
        return std::nullopt;
    manifest.engineBuildIdentity = *decodedIdentity;
    manifest.engineBuildIdentitySHA256 = *identityDigest;
    // Inside the loop `json` is the entry of one file and hides the parameter.
    for (const auto &[name, json] : *files) {
        std::optional<FileEvidence> evidence = decodeEvidence(json);
        if (!evidence)
            return std::nullopt;
        manifest.files.emplace(name, std::move(*evidence));
    }
    manifest.schemaVersion = *schema->second.asInteger();
    manifest.t2UniversalIdentitySHA256 = *t2;
    manifest.t3EngineManifestSHA256 = *t3;
    return manifest;
}

// stat follows symbolic links, so a link to an executable passes here, unlike in
// isRegularNonSymlinkFile. The regular-file test is needed because directories usually carry the
// execute permission as well.
bool isExecutableFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    return !native.isEmpty() && ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(native.constData(), X_OK) == 0;
}

QString applicationResourcesPath()
{
    // An application in /opt/tavlin/bin gives /opt/tavlin/share/tavlin. cleanPath removes the ".."
    // by text alone, without looking at the disk.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../share/tavlin"_s);
}

// The names must match those of universalArchitectures and of the manifest. On another processor
// the name is empty, which universalArchitectures never returns, so no toolchain verifies there.
QString hostArchitecture()
{
#if defined(__x86_64__)
    return u"x86_64"_s;
#elif defined(__aarch64__)
    return u"aarch64"_s;
#else
    return QString();
#endif
}

// The cases are tried in order: an empty environment, the gate, then the engine override. The gate
// has to come before the override, since its purpose is to rule the override out.
Result resolve(const QProcessEnvironment &environment, const QString &resourcesPath,
               const ExecutableFileTest &isExecutable)
{
    if (environment.isEmpty())
        return verifiedToolchain(resourcesPath, isExecutable);

    if (environment.contains(gateVariable) && environment.value(gateVariable) == u"1"_s) {
        // Presence alone is refused, even with an empty value, and the message names the first
        // variable found.
        for (const QString &variable : {engineVariable, ffmpegVariable, ffprobeVariable}) {
            if (environment.contains(variable))
                return std::unexpected(refusal(variable + u" is disabled by the bundled-toolchain gate"_s));
        }
        return verifiedToolchain(resourcesPath, isExecutable);
    }

    const QString engine = environment.value(engineVariable);
    // Without the gate, an unset variable and an empty one mean the same: use the bundled set.
    if (engine.isEmpty())
        return verifiedToolchain(resourcesPath, isExecutable);
    // A relative path would depend on the current directory, so it is refused before the file is
    // tested.
    if (!engine.startsWith(u'/') || !isExecutable(engine))
        return std::unexpected(refusal(u"TAVLIN_ENGINE is not an executable absolute path"_s));
    // The override replaces the engine alone. The tools and the manifest are still named under the
    // resources folder, and this branch neither opens nor hashes them.
    const QDir root(resourcesPath);
    return BundledToolchain{engine, root.filePath(ffmpegName), root.filePath(ffprobeName),
                            root.filePath(manifestName)};
}

// Returns paths only after all three executables have passed; a failure in the last one discards
// the earlier results. The cheap manifest checks come first, so the large files are not hashed for
// a manifest that is refused anyway.
Result verifiedToolchain(const QString &rootPath, const ExecutableFileTest &isExecutable)
{
    const QDir root(rootPath);
    const QString manifestPath = root.filePath(manifestName);
    // Gives a missing file or a link its own message. readManifest makes the same demands again
    // when it opens the path.
    if (!isRegularNonSymlinkFile(manifestPath))
        return std::unexpected(refusal(u"bundled toolchain manifest is missing or unsafe"_s));
    const std::optional<QByteArray> bytes = readManifest(manifestPath);
    if (!bytes)
        return std::unexpected(refusal(u"bundled toolchain manifest is unreadable"_s));
    const std::expected<JSONValue, JSONError> json = JSONValue::fromJson(*bytes);
    // Text that is no JSON and JSON of the wrong shape end in the same refusal.
    const std::optional<Manifest> manifest = json ? Manifest::decode(*json) : std::nullopt;
    if (!manifest)
        return std::unexpected(refusal(u"bundled toolchain manifest is malformed"_s));
    if (!hasValidIdentity(*manifest))
        return std::unexpected(refusal(u"bundled toolchain manifest identity is invalid"_s));
    const std::expected<QString, JSONError> identityDigest = manifest->engineBuildIdentity.canonicalSHA256();
    if (!identityDigest)
        return std::unexpected(refusal(identityDigest.error().description));
    // Ties the fields to the recorded digest: changing sdk_version alone, which hasValidIdentity
    // does not compare, makes the two differ.
    if (*identityDigest != manifest->engineBuildIdentitySHA256)
        return std::unexpected(refusal(u"bundled toolchain manifest identity is invalid"_s));

    // A list of exactly one name. Evidence that lists two architectures is refused even when the
    // host's is among them.
    const QStringList expectedArchitectures{hostArchitecture()};
    std::map<QString, QString> locations;
    // The order decides which refusal is reported when several files are bad: ffmpeg, ffprobe,
    // then the engine.
    for (const QString &name : {ffmpegName, ffprobeName, engineName}) {
        const auto evidence = manifest->files.find(name);
        if (evidence == manifest->files.end() || evidence->second.architectures != expectedArchitectures ||
            !isLowerHexDigest(evidence->second.sha256))
            return std::unexpected(refusal(u"bundled toolchain file evidence is invalid"_s));
        const QString location = root.filePath(name);
        // Both tests are needed: the first refuses a link, which isExecutableFile would follow,
        // and the second is the caller's own test for execution.
        if (!isRegularNonSymlinkFile(location) || !isExecutable(location))
            return std::unexpected(refusal(u"bundled toolchain executable is missing or unsafe"_s));
        const std::optional<ExecutableDigest> content = digestExecutable(location);
        if (!content)
            return std::unexpected(refusal(u"bundled toolchain executable is unreadable"_s));
        if (content->sha256 != evidence->second.sha256)
            return std::unexpected(refusal(u"bundled toolchain executable hash drifted"_s));
        // Uses the header kept while hashing, so the processor check and the digest come from the
        // same read of the file. The manifest's claim alone is not enough; the ELF header has to
        // name the host too.
        const std::optional<QStringList> architectures = universalArchitectures(content->header);
        if (!architectures || *architectures != expectedArchitectures)
            return std::unexpected(refusal(u"bundled toolchain executable is not universal2"_s));
        locations.emplace(name, location);
    }

    // Guards the at() calls below, which throw for a missing name.
    if (!locations.contains(engineName) || !locations.contains(ffmpegName) ||
        !locations.contains(ffprobeName))
        return std::unexpected(refusal(u"bundled toolchain file inventory is incomplete"_s));
    return BundledToolchain{locations.at(engineName), locations.at(ffmpegName), locations.at(ffprobeName),
                            manifestPath};
}

// lstat looks at the last path component itself, so a link there is refused; links in parent
// folders are still followed.
bool isRegularNonSymlinkFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    return !native.isEmpty() && ::lstat(native.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Names the processor of a 64-bit little-endian ELF file, as a list so that it compares directly
// with the manifest's. The magic is written as two literals because in one the hex escape would
// take in the E. The size test makes the indexing below valid.
std::optional<QStringList> universalArchitectures(QByteArrayView content)
{
    // e_ident: magic, class (2 = 64-bit), data (1 = little-endian); e_machine at 18.
    if (content.size() < elfHeaderSize ||
        content.first(4) != QByteArrayView("\x7f"
                                           "ELF",
                                           4) ||
        content[4] != 2 || content[5] != 1)
        return std::nullopt;
    // The low byte comes first: b7 00 gives 0x00b7. Without the quint8 casts a signed char of b7
    // would be extended to a negative number and spoil the high byte.
    const quint16 machine = quint16(quint8(content[18]) | (quint8(content[19]) << 8));
    switch (machine) {
    case 0x3e:
        return QStringList{u"x86_64"_s};
    case 0xb7:
        return QStringList{u"aarch64"_s};
    default:
        return std::nullopt;
    }
}

} // namespace tavlin::BundledToolchainResolver
