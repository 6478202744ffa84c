#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <expected>

namespace tavlin {

// Outcome codes of keychain calls. Stores react to a few of them by number, so the values
// are fixed: not found, interaction not allowed (locked or no keyring), authentication
// failed, cancelled by the user, and a general failure.
namespace KeychainStatus {
inline constexpr std::int32_t itemNotFound = -25300;
inline constexpr std::int32_t interactionNotAllowed = -25308;
inline constexpr std::int32_t authFailed = -25293;
inline constexpr std::int32_t userCanceled = -128;
inline constexpr std::int32_t notAvailable = -25291;

// The keychain cannot be used right now (locked, no keyring, access refused or cancelled).
inline constexpr bool isUnavailable(std::int32_t status)
{
    return status == interactionNotAllowed || status == authFailed || status == userCanceled;
}
} // namespace KeychainStatus

struct KeychainFailure
{
    std::int32_t status = KeychainStatus::notAvailable;
    friend bool operator==(const KeychainFailure &, const KeychainFailure &) = default;
};

template<typename T> using KeychainResult = std::expected<T, KeychainFailure>;

// Generic-password items addressed by service and account. Writing replaces an item's data;
// removing a missing item fails with itemNotFound (callers decide whether that matters).
class KeychainItems
{
public:
    virtual ~KeychainItems() = default;
    virtual QCoro::Task<KeychainResult<QByteArray>> read(QString service, QString account) = 0;
    virtual QCoro::Task<KeychainResult<void>> write(QString service, QString account, QByteArray data) = 0;
    virtual QCoro::Task<KeychainResult<void>> remove(QString service, QString account) = 0;
};

// The desktop's secret service. Never falls back to storing secrets in plain files.
class SecretServiceKeychainItems final : public KeychainItems
{
public:
    QCoro::Task<KeychainResult<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<KeychainResult<void>> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult<void>> remove(QString service, QString account) override;
};

class VolatileKeychainItems final : public KeychainItems
{
public:
    QCoro::Task<KeychainResult<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<KeychainResult<void>> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult<void>> remove(QString service, QString account) override;

    // Makes every later call fail with the given status (0 restores normal behaviour).
    void setFailure(std::int32_t status);

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_items;
    std::int32_t m_failure = 0;
};

// Fails every call as a keychain that cannot be reached.
class UnavailableKeychainItems final : public KeychainItems
{
public:
    QCoro::Task<KeychainResult<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<KeychainResult<void>> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult<void>> remove(QString service, QString account) override;
};

} // namespace tavlin
