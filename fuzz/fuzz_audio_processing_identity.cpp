// The confirmed audio processing identity read back from arbitrary bytes as the keychain item's
// data, through the store's own load over keychain items that hold those bytes: no crash; the load
// writes and removes nothing; data it refuses is invalid data; an identity it takes saves as data
// that loads back as the same identity.

#include "FuzzRequire.h"
#include "media/KeychainAudioProcessingIdentityStore.h"
#include "platform/KeychainItems.h"

#include <QByteArray>
#include <QCoreApplication>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using tavlin::AudioProcessingIdentityStoreError;
using tavlin::KeychainAudioProcessingIdentityStore;
using tavlin::KeychainFailure;
using tavlin::KeychainResult;
using tavlin::fuzz::require;

// One item: the data it holds, and how often it was changed.
class OneItem final : public tavlin::KeychainItems
{
public:
    QByteArray data;
    int changes = 0;

    QCoro::Task<KeychainResult<QByteArray>> read(QString, QString) override { co_return data; }
    QCoro::Task<KeychainResult<void>> write(QString, QString, QByteArray written) override
    {
        ++changes;
        data = std::move(written);
        co_return {};
    }
    QCoro::Task<KeychainResult<void>> remove(QString, QString) override
    {
        ++changes;
        co_return std::unexpected(KeychainFailure{tavlin::KeychainStatus::itemNotFound});
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto item = std::make_shared<OneItem>();
    item->data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    KeychainAudioProcessingIdentityStore store(item, QStringLiteral("fuzz.service"));

    const auto identity = QCoro::waitFor(store.loadIdentity());
    require(item->changes == 0);
    if (!identity) {
        require(identity.error() == AudioProcessingIdentityStoreError::invalidData());
        return 0;
    }
    // The item is there, so an identity is.
    require(identity->has_value());

    require(QCoro::waitFor(store.saveIdentity(**identity)).has_value());
    const auto again = QCoro::waitFor(store.loadIdentity());
    require(again && *again == *identity);
    return 0;
}
