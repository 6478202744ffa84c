// A project's audio artifact bindings file read back from arbitrary bytes, through the store's own
// loads (the project's, and the catalogue's of every project): no crash; the read leaves the folder
// and the file as they were; a file it refuses is invalid data; what it takes keeps the store's rules,
// is never taken for another project's bindings, and writes out as a file that reads back the same.

#include "FuzzRequire.h"
#include "FuzzStoreFolder.h"
#include "media/FileProjectAudioArtifactBindingStore.h"

#include <QByteArray>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::AudioProcessingIdentityStoreError;
using tavlin::FileProjectAudioArtifactBindingStore;
using tavlin::fuzz::require;

// The project of the seeds in corpus/audio_artifact_bindings.
const QUuid project{QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22")};
const QUuid otherProject{QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11")};

const FileProjectAudioArtifactBindingStore &store()
{
    static const FileProjectAudioArtifactBindingStore instance = [] {
        FileProjectAudioArtifactBindingStore made(tavlin::fuzz::storeFolder(), {}, nullptr);
        tavlin::fuzz::makePrivateFolder(QFileInfo(made.bindingsFileURL(project)).path());
        tavlin::fuzz::makePrivateFolder(QFileInfo(made.bindingsFileURL(otherProject)).path());
        return made;
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const FileProjectAudioArtifactBindingStore &bindings = store();
    const QString path = bindings.bindingsFileURL(project);
    const QString otherPath = bindings.bindingsFileURL(otherProject);
    tavlin::fuzz::putPrivateFile(path, document);
    ::unlink(QFile::encodeName(otherPath).constData());
    const QString &root = tavlin::fuzz::storeFolder();
    const QStringList before = tavlin::fuzz::folderState(root);

    const auto envelope = bindings.loadEnvelope(project);
    const auto catalogue = bindings.loadAllEnvelopes();
    require(tavlin::fuzz::folderState(root) == before);
    require(tavlin::fuzz::fileBytes(path) == document);
    if (!envelope) {
        require(envelope.error() == AudioProcessingIdentityStoreError::invalidData());
        require(!catalogue);
        return 0;
    }
    require(FileProjectAudioArtifactBindingStore::validateEnvelope(*envelope, project).has_value());
    require(catalogue.has_value());
    const auto listed = catalogue->find(project);
    if (envelope->bindings.isEmpty())
        require(listed == catalogue->end());
    else
        require(listed != catalogue->end() && listed->second == *envelope);

    // The same bytes in another project's folder are that project's only when they bind nothing.
    tavlin::fuzz::putPrivateFile(otherPath, document);
    const auto other = bindings.loadEnvelope(otherProject);
    require(other.has_value() == envelope->bindings.isEmpty());
    ::unlink(QFile::encodeName(otherPath).constData());

    const auto encoded = FileProjectAudioArtifactBindingStore::encodeEnvelope(*envelope);
    require(encoded.has_value());
    require(bindings.writeEnvelope(*envelope, project).has_value());
    require(tavlin::fuzz::fileBytes(path) == *encoded);
    const auto again = bindings.loadEnvelope(project);
    require(again && *again == *envelope);
    return 0;
}
