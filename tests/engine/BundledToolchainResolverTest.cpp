/*
 * Checks how a bundled toolchain folder is accepted or refused, using real files. Most tests copy
 * the built folder, three executables plus a JSON manifest, into a temporary directory, alter the
 * copy, resolve it and compare the exact error text. The damage travels through the data table as
 * a function taking the copy's root, so one test body serves all its rows. A second table drives
 * the choice between override and bundle through environment variables. The last tests use no
 * files: they pass header bytes and identity values straight to the resolver.
 */
#include "engine/BundledToolchainResolver.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace bundled_toolchain_resolver_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace Resolver = tavlin::BundledToolchainResolver;

namespace {

using FolderChange = std::function<void(const QString &root)>;

// Paths relative to the toolchain root. The same strings are the keys under "files" in the
// manifest, slash included.
const QStringList toolNames = {u"engine"_s, u"bin/ffmpeg"_s, u"bin/ffprobe"_s};

QString builtToolchain()
{
    return test::binaryDir() + u"/share/tavlin"_s;
}

// Stops at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so
// the target must not hold these files yet.
bool copyToolchain(const QString &to)
{
    if (!QDir().mkpath(to + u"/bin"_s))
        return false;
    for (const QString &name : toolNames + QStringList{u"toolchain-manifest.json"_s}) {
        const QString source = builtToolchain() + u'/' + name;
        // The copy needs the source's executable bits, or even the untouched copy would be refused
        // as unsafe.
        if (!QFile::copy(source, to + u'/' + name) ||
            !QFile::setPermissions(to + u'/' + name, QFile::permissions(source)))
            return false;
    }
    return true;
}

// A file that cannot be opened, or that holds no JSON object, yields an empty object instead of an
// error.
QJsonObject readManifest(const QString &root)
{
    QFile file(root + u"/toolchain-manifest.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Truncating an existing file keeps its permissions, so an executable rewritten here stays
// executable and is refused for its content, not its mode. A failed open aborts the whole run,
// because the callers have no status to pass back.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// The layout need not match the built file: the row with an unknown identity key is accepted after
// such a rewrite.
void writeManifest(const QString &root, const QJsonObject &manifest)
{
    writeBytes(root + u"/toolchain-manifest.json"_s, QJsonDocument(manifest).toJson(QJsonDocument::Compact));
}

// Edits one member of the manifest's JSON, reached by a path of keys.
FolderChange setMember(QStringList keys, QJsonValue value)
{
    // Captured by value, since the returned function runs long after the table that built it has
    // gone out of scope.
    return [keys, value](const QString &root) {
        // QJsonObject::value returns a copy, so a nested object cannot be edited in place: each
        // level changes its copy and inserts it back into its parent. With the keys files, engine,
        // architectures, the calls at 0 and 1 descend and the call at 2 stores the value, as 2 + 1
        // equals the size. A missing key on the way becomes an empty object. The key list must not
        // be empty.
        const std::function<QJsonObject(QJsonObject, qsizetype)> set = [&](QJsonObject object, qsizetype at) {
            if (at + 1 == keys.size())
                object.insert(keys[at], value);
            else
                object.insert(keys[at], set(object.value(keys[at]).toObject(), at + 1));
            return object;
        };
        writeManifest(root, set(readManifest(root), 0));
    };
}

// Reaches top-level keys only; an absent key leaves the content as it was.
FolderChange removeMember(QString key)
{
    return [key](const QString &root) {
        QJsonObject manifest = readManifest(root);
        manifest.remove(key);
        writeManifest(root, manifest);
    };
}

// An unreadable file and an empty one give the same result.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces an executable's bytes and, when asked, records their digest in the manifest.
FolderChange replaceExecutable(QString name, std::function<QByteArray(QByteArray)> edit, bool recordDigest)
{
    return [=](const QString &root) {
        const QString path = root + u'/' + name;
        const QByteArray bytes = edit(fileBytes(path));
        writeBytes(path, bytes);
        // With the digest recorded, the hash check passes and the processor check is reached;
        // without it, the stale digest is what gets refused.
        if (recordDigest) {
            const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            // The name is one key even when it contains a slash, so "bin/ffmpeg" is not split into
            // two levels.
            setMember({u"files"_s, name, u"sha256"_s}, digest)(root);
        }
    };
}

// Works on its own copy of the bytes. The offset must lie inside them.
QByteArray patched(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

// Order matters: the second change sees the folder as the first left it.
FolderChange both(FolderChange first, FolderChange second)
{
    return [=](const QString &root) {
        first(root);
        second(root);
    };
}

// The link leads to the same bytes and permissions as before, so being a link is the only thing
// left to object to.
void symlinkToCopy(const QString &root, const QString &name)
{
    const QString path = root + u'/' + name;
    if (!QFile::rename(path, path + u".real"_s) || !QFile::link(path + u".real"_s, path))
        qFatal("cannot link %s", qPrintable(path));
}

// Builds 64 bytes, the size of a 64-bit ELF header, with zeros in the fields that are not set
// here.
QByteArray elfHeader(char elfClass, char data, quint16 machine)
{
    QByteArray header(64, '\0');
    // The literal is split because E is also a hex digit: written in one piece, the escape would
    // swallow it.
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, 1 for
    // little-endian and 2 for big-endian.
    header[4] = elfClass;
    header[5] = data;
    // The machine number is stored low byte first whatever the data argument says: 0xb7 becomes b7
    // 00. The big-endian row therefore differs from the x86_64 row in byte 5 alone.
    header[18] = char(machine & 0xff);
    header[19] = char(machine >> 8);
    return header;
}

// A host that is neither of the two gets x86_64, which still differs from its own.
QString otherArchitecture()
{
    return Resolver::hostArchitecture() == u"x86_64"_s ? u"aarch64"_s : u"x86_64"_s;
}

} // namespace

class BundledToolchainResolverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if it fails, so a missing build
    // gives one clear message instead of many odd ones.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(builtToolchain() + u"/toolchain-manifest.json"_s),
                 "build the engine target first");
    }

    void verifiesTheBuiltToolchain()
    {
        const auto toolchain = Resolver::verifiedToolchain(builtToolchain());
        // The condition in the message keeps error() from being called on a success, where there
        // is no error to read.
        QVERIFY2(toolchain, qPrintable(toolchain ? QString() : toolchain.error().message));
        const QDir root(builtToolchain());
        QCOMPARE(*toolchain, (BundledToolchain{root.filePath(u"engine"_s), root.filePath(u"bin/ffmpeg"_s),
                                               root.filePath(u"bin/ffprobe"_s),
                                               root.filePath(u"toolchain-manifest.json"_s)}));
    }

    // Rows follow the order of the checks: manifest file, JSON shape, identity, file evidence,
    // then each executable's presence, hash and processor. A change must pass the earlier checks
    // to show the message of a later one.
    void refusesTheFirstFailedCheck_data()
    {
        QTest::addColumn<FolderChange>("change");
        QTest::addColumn<QString>("message");
        // A row with an empty message expects the folder to be accepted.
        const QString ok;
        const QString missingManifest = u"bundled toolchain manifest is missing or unsafe"_s;
        const QString unreadable = u"bundled toolchain manifest is unreadable"_s;
        const QString malformed = u"bundled toolchain manifest is malformed"_s;
        const QString identity = u"bundled toolchain manifest identity is invalid"_s;
        const QString evidence = u"bundled toolchain file evidence is invalid"_s;
        const QString unsafe = u"bundled toolchain executable is missing or unsafe"_s;
        const QString drifted = u"bundled toolchain executable hash drifted"_s;
        const QString notNative = u"bundled toolchain executable is not universal2"_s;
        // Upper case keeps the digest's value and changes only its spelling, so a refusal shows
        // that the comparison is by exact text.
        const QString upperDigest =
            readManifest(builtToolchain())[u"t2_universal_identity_sha256"_s].toString().toUpper();
        const QString ffmpegDigest =
            readManifest(builtToolchain())[u"files"_s][u"bin/ffmpeg"_s][u"sha256"_s].toString();

        // Lambdas are wrapped explicitly because the column holds FolderChange, and a bare lambda
        // would be stored under its own type.
        QTest::newRow("untouched copy") << FolderChange([](const QString &) {}) << ok;
        QTest::newRow("manifest missing")
            << FolderChange([](const QString &root) { QFile::remove(root + u"/toolchain-manifest.json"_s); })
            << missingManifest;
        QTest::newRow("manifest is a symbolic link")
            << FolderChange([](const QString &root) { symlinkToCopy(root, u"toolchain-manifest.json"_s); })
            << missingManifest;
        QTest::newRow("manifest is a folder") << FolderChange([](const QString &root) {
            QFile::remove(root + u"/toolchain-manifest.json"_s);
            QDir(root).mkdir(u"toolchain-manifest.json"_s);
        }) << missingManifest;
        // Five MiB of spaces is not valid JSON either; the "unreadable" message shows that size is
        // refused before parsing.
        QTest::newRow("manifest far too large") << FolderChange([](const QString &root) {
            writeBytes(root + u"/toolchain-manifest.json"_s, QByteArray(5 * 1024 * 1024, ' '));
        }) << unreadable;
        QTest::newRow("not JSON") << FolderChange([](const QString &root) {
            writeBytes(root + u"/toolchain-manifest.json"_s, "{\"schema_version\": 1,");
        }) << malformed;
        QTest::newRow("missing key") << removeMember(u"t3_engine_manifest_sha256"_s) << malformed;
        QTest::newRow("schema version as text") << setMember({u"schema_version"_s}, u"1"_s) << malformed;
        QTest::newRow("architectures not an array")
            << setMember({u"files"_s, u"engine"_s, u"architectures"_s}, Resolver::hostArchitecture())
            << malformed;
        // A number of the right type but the wrong value fails as identity, while the text "1"
        // above already fails as malformed.
        QTest::newRow("schema version 2") << setMember({u"schema_version"_s}, 2) << identity;
        // The entry is copied from the engine's, so it is well formed and only the additional name
        // can be at fault.
        QTest::newRow("fourth file") << setMember({u"files"_s, u"bin/sox"_s},
                                                  readManifest(builtToolchain())[u"files"_s][u"engine"_s])
                                     << identity;
        // The ffmpeg digest serves here merely as a well-formed value for the additional path.
        QTest::newRow("extra source file")
            << setMember({u"engine_build_identity"_s, u"source_files"_s, u"tools/engine/Extra.cpp"_s},
                         ffmpegDigest)
            << identity;
        QTest::newRow("deployment target 2.36.0")
            << setMember({u"engine_build_identity"_s, u"deployment_target"_s}, u"2.36.0"_s) << identity;
        QTest::newRow("other Qt version")
            << setMember({u"engine_build_identity"_s, u"pyinstaller_version"_s}, u"6.0.0"_s) << identity;
        QTest::newRow("upper-case manifest digest")
            << setMember({u"t2_universal_identity_sha256"_s}, upperDigest) << identity;
        // The compiler version is part of the canonical identity, so a digest recorded for the old
        // text no longer matches.
        QTest::newRow("compiler changed, digest not")
            << setMember({u"engine_build_identity"_s, u"toolchain"_s, u"clang_version"_s}, u"GNU 13.1.0"_s)
            << identity;
        // Unlike an additional entry under "files" or "source_files", an unknown key in the
        // identity object itself is tolerated.
        QTest::newRow("unknown identity key ignored")
            << setMember({u"engine_build_identity"_s, u"signed_by"_s}, u"someone"_s) << ok;
        QTest::newRow("architectures repeated")
            << setMember({u"files"_s, u"engine"_s, u"architectures"_s},
                         QJsonArray{Resolver::hostArchitecture(), Resolver::hostArchitecture()})
            << evidence;
        QTest::newRow("other architecture listed")
            << setMember({u"files"_s, u"bin/ffprobe"_s, u"architectures"_s}, QJsonArray{otherArchitecture()})
            << evidence;
        QTest::newRow("upper-case file digest")
            << setMember({u"files"_s, u"bin/ffmpeg"_s, u"sha256"_s}, ffmpegDigest.toUpper()) << evidence;
        QTest::newRow("executable missing")
            << FolderChange([](const QString &root) { QFile::remove(root + u"/bin/ffprobe"_s); }) << unsafe;
        QTest::newRow("executable is a symbolic link")
            << FolderChange([](const QString &root) { symlinkToCopy(root, u"engine"_s); }) << unsafe;
        // The bytes still match their digest; only the missing execute permission causes the
        // refusal.
        QTest::newRow("executable bit cleared") << FolderChange([](const QString &root) {
            QFile::setPermissions(root + u"/bin/ffmpeg"_s, QFile::ReadOwner | QFile::WriteOwner);
        }) << unsafe;
        // One appended zero byte leaves the ELF header intact, so the stale digest is the only
        // mismatch.
        QTest::newRow("bytes changed")
            << replaceExecutable(
                   u"engine"_s, [](QByteArray bytes) { return bytes + '\0'; }, false)
            << drifted;
        // A script would fail both the digest and the processor check; the expected message fixes
        // which comes first.
        QTest::newRow("digest compared before the processor")
            << replaceExecutable(
                   u"engine"_s, [](QByteArray) { return QByteArray("#!/bin/sh\n"); }, false)
            << drifted;
        // Engine is missing too, yet the drifted hash of bin/ffmpeg is reported: its hash is
        // compared before engine's presence is looked at.
        QTest::newRow("first failing executable wins")
            << both(replaceExecutable(
                        u"bin/ffmpeg"_s, [](QByteArray bytes) { return bytes + '\0'; }, false),
                    [](const QString &root) { QFile::remove(root + u"/engine"_s); })
            << drifted;
        QTest::newRow("script, digest recorded")
            << replaceExecutable(
                   u"engine"_s, [](QByteArray) { return QByteArray("#!/bin/sh\n"); }, true)
            << notNative;
        QTest::newRow("other processor, digest recorded")
            << replaceExecutable(
                   u"bin/ffprobe"_s,
                   [](QByteArray bytes) {
                       // Bytes 18 and 19 hold the machine number, and the high byte is zero for
                       // both processors, so patching one byte is enough. On an x86_64 host the
                       // patch writes 0xb7.
                       const char machine = otherArchitecture() == u"x86_64"_s ? char(0x3e) : char(0xb7);
                       return patched(bytes, 18, machine);
                   },
                   true)
            << notNative;
        QTest::newRow("32-bit ELF, digest recorded")
            << replaceExecutable(
                   u"bin/ffmpeg"_s, [](QByteArray bytes) { return patched(bytes, 4, 1); }, true)
            << notNative;
    }

    // Each row gets a fresh folder and copy, so damage cannot leak from one row into the next.
    void refusesTheFirstFailedCheck()
    {
        QFETCH(FolderChange, change);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString root = folder.filePath(u"share/tavlin"_s);
        QVERIFY(copyToolchain(root));
        change(root);

        // An empty environment is passed, so variables set on the developer's machine cannot
        // change the outcome.
        const auto toolchain = Resolver::resolve(QProcessEnvironment(), root);
        if (message.isEmpty()) {
            QVERIFY2(toolchain, qPrintable(toolchain ? QString() : toolchain.error().message));
            QCOMPARE(toolchain->engine, root + u"/engine"_s);
        } else {
            QVERIFY(!toolchain);
            QCOMPARE(toolchain.error(), BundledToolchainError::invalid(message));
            QCOMPARE(toolchain.error().description(), message);
        }
    }

    // Variables are NAME=value strings. The temporary paths are unknown while the table is built,
    // so @override and @plain stand for them until the test body fills them in.
    void honoursTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("bundled");   // whether the resources folder holds a valid toolchain
        QTest::addColumn<QString>("engine"); // "@bundled", "@override" or empty on failure
        QTest::addColumn<QString>("message");
        const QString gated = u" is disabled by the bundled-toolchain gate"_s;
        const QString notExecutable = u"TAVLIN_ENGINE is not an executable absolute path"_s;
        const QString noManifest = u"bundled toolchain manifest is missing or unsafe"_s;

        // Under the gate a variable that is set but empty still counts as set; without the gate,
        // an empty override is ignored.
        QTest::newRow("gate with empty ffprobe")
            << QStringList{u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN=1"_s, u"TAVLIN_FFPROBE="_s} << true << QString()
            << u"TAVLIN_FFPROBE"_s + gated;
        // ffmpeg is listed first but the engine is reported, so the message does not depend on the
        // order of the list.
        QTest::newRow("gate names the engine first")
            << QStringList{u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN=1"_s, u"TAVLIN_FFMPEG=/usr/bin/ffmpeg"_s,
                           u"TAVLIN_ENGINE=@override"_s}
            << true << QString() << u"TAVLIN_ENGINE"_s + gated;
        QTest::newRow("gate alone verifies the folder")
            << QStringList{u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN=1"_s} << true << u"@bundled"_s << QString();
        QTest::newRow("gate alone, nothing bundled")
            << QStringList{u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN=1"_s} << false << QString() << noManifest;
        // The gate does not react to "true", so the override is used even though nothing is
        // bundled.
        QTest::newRow("gate 'true' allows the override")
            << QStringList{u"TAVLIN_REQUIRE_BUNDLED_TOOLCHAIN=true"_s, u"TAVLIN_ENGINE=@override"_s} << false
            << u"@override"_s << QString();
        QTest::newRow("override without anything bundled")
            << QStringList{u"TAVLIN_ENGINE=@override"_s} << false << u"@override"_s << QString();
        QTest::newRow("empty override ignored")
            << QStringList{u"TAVLIN_ENGINE="_s} << false << QString() << noManifest;
        // A valid bundle is present in this and the next three rows, so their failures show that a
        // bad override is an error and does not fall back to it.
        QTest::newRow("relative override")
            << QStringList{u"TAVLIN_ENGINE=bin/engine"_s} << true << QString() << notExecutable;
        QTest::newRow("missing override")
            << QStringList{u"TAVLIN_ENGINE=/nonexistent/engine"_s} << true << QString() << notExecutable;
        QTest::newRow("override not executable")
            << QStringList{u"TAVLIN_ENGINE=@plain"_s} << true << QString() << notExecutable;
        // Folders usually carry execute bits as well, so a permission check alone would let this
        // one through.
        QTest::newRow("override is a folder")
            << QStringList{u"TAVLIN_ENGINE=/usr/bin"_s} << true << QString() << notExecutable;
        QTest::newRow("ffmpeg without the gate changes nothing")
            << QStringList{u"TAVLIN_FFMPEG=/nonexistent"_s} << true << u"@bundled"_s << QString();
        QTest::newRow("empty environment") << QStringList() << true << u"@bundled"_s << QString();
    }

    void honoursTheEnvironment()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, bundled);
        QFETCH(QString, engine);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString root = folder.filePath(u"share/tavlin"_s);
        // Without a bundle the folder exists but is empty, which leads to the missing-manifest
        // message.
        QVERIFY(bundled ? copyToolchain(root) : QDir().mkpath(root));
        const QString override = folder.filePath(u"override-engine"_s);
        const QString plain = folder.filePath(u"plain-file"_s);
        // Both files hold the same script, and only the execute permission set below tells them
        // apart.
        writeBytes(override, "#!/bin/sh\n");
        writeBytes(plain, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(override, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner));

        QProcessEnvironment environment;
        for (QString variable : variables) {
            variable.replace(u"@override"_s, override).replace(u"@plain"_s, plain);
            // Splits at the first equals sign, so each entry needs one. "TAVLIN_FFPROBE=" splits
            // at 14 into the name and an empty value.
            const qsizetype equals = variable.indexOf(u'=');
            environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        const auto toolchain = Resolver::resolve(environment, root);
        if (engine.isEmpty()) {
            QVERIFY(!toolchain);
            QCOMPARE(toolchain.error().message, message);
            return;
        }
        QVERIFY2(toolchain, qPrintable(toolchain ? QString() : toolchain.error().message));
        QCOMPARE(toolchain->engine, engine == u"@override"_s ? override : root + u"/engine"_s);
        // These paths come from the folder even with an override and nothing bundled, so receiving
        // them does not prove that the files exist.
        QCOMPARE(toolchain->ffmpeg, root + u"/bin/ffmpeg"_s);
        QCOMPARE(toolchain->ffprobe, root + u"/bin/ffprobe"_s);
        QCOMPARE(toolchain->manifest, root + u"/toolchain-manifest.json"_s);
    }

    void readsTheProcessorOfAnELFHeader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("architectures"); // empty: refused
        QTest::newRow("x86_64") << elfHeader(2, 1, 0x3e) << QStringList{u"x86_64"_s};
        QTest::newRow("aarch64") << elfHeader(2, 1, 0xb7) << QStringList{u"aarch64"_s};
        // The 63 bytes still contain the class, byte order and machine fields, but anything
        // shorter than a full header is refused.
        QTest::newRow("header cut short") << elfHeader(2, 1, 0x3e).left(63) << QStringList();
        QTest::newRow("32-bit") << elfHeader(1, 1, 0x3e) << QStringList();
        QTest::newRow("big-endian") << elfHeader(2, 2, 0x3e) << QStringList();
        QTest::newRow("unknown processor") << elfHeader(2, 1, 0x28) << QStringList();
        // Turns the E of the magic number into a lower-case e and leaves the rest valid.
        QTest::newRow("not ELF") << patched(elfHeader(2, 1, 0x3e), 1, 'e') << QStringList();
    }

    void readsTheProcessorOfAnELFHeader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, architectures);
        const std::optional<QStringList> found = Resolver::universalArchitectures(content);
        // A refusal holds no list and is turned into the empty one that the refused rows expect.
        QCOMPARE(found.value_or(QStringList()), architectures);
    }

    void canonicalDigestSortsKeysAndKeepsSlashes()
    {
        Resolver::EngineBuildIdentity identity;
        identity.artifactLockSHA256 = u"a"_s;
        identity.deploymentTarget = u"2.36"_s;
        identity.engineDesign = u"d"_s;
        identity.pyinstallerVersion = u"q"_s;
        identity.pythonVersion = u"C++23"_s;
        identity.requirementsSHA256 = u"r"_s;
        // Given in reverse order, so the expected text matches only if the paths are sorted.
        identity.sourceFiles = {{u"tools/b"_s, u"2"_s}, {u"tools/a"_s, u"1"_s}};
        // The first value combines a slash, a non-ASCII letter and quotes, the characters where
        // JSON writers tend to differ.
        identity.toolchain = {u"x/y \u00e9 \"q\""_s, u"2.36"_s, u"12"_s, u"debian 12"_s, u"CMake"_s};
        // The digest covers these exact bytes: keys in alphabetical order, no spaces between
        // tokens, slashes unescaped, the accented letter as two UTF-8 bytes, and a final newline.
        // Changing any of them changes the digest.
        const QByteArray expected =
            "{\"artifact_lock_sha256\":\"a\",\"deployment_target\":\"2.36\",\"engine_design\":\"d\","
            "\"pyinstaller_version\":\"q\",\"python_version\":\"C++23\",\"requirements_sha256\":\"r\","
            "\"source_files\":{\"tools/a\":\"1\",\"tools/b\":\"2\"},\"toolchain\":{\"clang_version\":"
            "\"x/y \xc3\xa9 \\\"q\\\"\",\"deployment_floor\":\"2.36\",\"sdk_build_version\":\"12\","
            "\"sdk_version\":\"debian 12\",\"xcode_version\":\"CMake\"}}\n";
        // If no digest is returned, the empty string fails against the 64 hex digits.
        QCOMPARE(identity.canonicalSHA256().value_or(QString()),
                 QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
    }
};

TAVLIN_TEST(BundledToolchainResolverTest)

} // namespace bundled_toolchain_resolver_test

#include "BundledToolchainResolverTest.moc"
