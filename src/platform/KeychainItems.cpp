/*
 * Implements keychain items three ways: through QtKeychain, in memory, and as a constant refusal.
 * In the first, a call builds its own job, sets the key and passes it to run, which checks for a
 * usable keyring, starts the job, waits for it and turns its error into a status number. Status 0
 * means success here and becomes a value or an empty result; other numbers reach the caller inside
 * a KeychainFailure.
 */
#include "platform/KeychainItems.h"

#include "platform/LogCategories.h"
#include "platform/SecretServiceReachability.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace tavlin {
namespace {

std::int32_t statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return 0;
    case QKeychain::EntryNotFound:
        return KeychainStatus::itemNotFound;
    case QKeychain::AccessDeniedByUser:
        return KeychainStatus::userCanceled;
    case QKeychain::AccessDenied:
        return KeychainStatus::authFailed;
    // Gives a status that isUnavailable accepts, unlike the general failure at the end, so callers
    // can tell a keyring out of reach from a broken call.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainStatus::interactionNotAllowed;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return KeychainStatus::notAvailable;
}

// A session without a usable keyring (no bus, no Secret Service, no default collection, or a
// locked one) is one in which the keyring cannot be used now: the call is not made, so the keyring
// never prompts to create or unlock a collection, and the keyring library never reports the
// missing pieces as a general failure.
template<typename Job>
QCoro::Task<std::int32_t> run(Job &job)
{
    // The job is held by reference across the suspensions here, so the caller must keep it alive
    // until run completes; the callers below own it in a unique_ptr.
    const bool usable = co_await secretServiceCanKeepItems();
    if (!usable) {
        qCDebug(lcPlatform, "no usable keyring in this session");
        co_return KeychainStatus::interactionNotAllowed;
    }
    // A job deletes itself after finishing by default. That would clash with the caller's
    // unique_ptr, and the error and data are still read afterwards.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    const std::int32_t status = statusOf(job.error());
    // A missing item is an ordinary answer, so it is returned without a log entry.
    if (status != 0 && status != KeychainStatus::itemNotFound)
        qCDebug(lcPlatform) << "keychain call failed with status" << status;
    co_return status;
}

QString itemKey(const QString &service, const QString &account)
{
    // The NUL keeps pairs apart: without it, "ab" with "c" and "a" with "bc" would both give
    // "abc".
    return service + QChar(u'\0') + account;
}

} // namespace

// The strings are taken by value so that the coroutine keeps its own copies while suspended.
QCoro::Task<KeychainResult<QByteArray>> SecretServiceKeychainItems::read(QString service, QString account)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(account);
    const std::int32_t status = co_await run(*job);
    if (status != 0)
        co_return std::unexpected(KeychainFailure{status});
    co_return job->binaryData();
}

QCoro::Task<KeychainResult<void>> SecretServiceKeychainItems::write(QString service, QString account,
                                                                    QByteArray data)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(account);
    job->setBinaryData(data);
    const std::int32_t status = co_await run(*job);
    if (status != 0)
        co_return std::unexpected(KeychainFailure{status});
    co_return {};
}

QCoro::Task<KeychainResult<void>> SecretServiceKeychainItems::remove(QString service, QString account)
{
    // The Secret Service reports success for an item that is not there: look first.
    const KeychainResult<QByteArray> existing = co_await read(service, account);
    // Any read failure ends the removal before a delete is tried: a missing item gives
    // itemNotFound, a locked keyring interactionNotAllowed.
    if (!existing)
        co_return std::unexpected(existing.error());
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(account);
    const std::int32_t status = co_await run(*job);
    if (status != 0)
        co_return std::unexpected(KeychainFailure{status});
    co_return {};
}

QCoro::Task<KeychainResult<QByteArray>> VolatileKeychainItems::read(QString service, QString account)
{
    // Held to the end of the coroutine, which works only because the body never suspends. With a
    // co_await added, the mutex would stay locked while suspended and might be released on another
    // thread.
    QMutexLocker lock(&m_mutex);
    // Tested before the lookup, so a set failure hides even items that exist.
    if (m_failure != 0)
        co_return std::unexpected(KeychainFailure{m_failure});
    const auto it = m_items.constFind(itemKey(service, account));
    if (it == m_items.cend())
        co_return std::unexpected(KeychainFailure{KeychainStatus::itemNotFound});
    co_return *it;
}

QCoro::Task<KeychainResult<void>> VolatileKeychainItems::write(QString service, QString account,
                                                               QByteArray data)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure != 0)
        co_return std::unexpected(KeychainFailure{m_failure});
    // Replaces the data of an item already stored under this key.
    m_items.insert(itemKey(service, account), data);
    co_return {};
}

QCoro::Task<KeychainResult<void>> VolatileKeychainItems::remove(QString service, QString account)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure != 0)
        co_return std::unexpected(KeychainFailure{m_failure});
    // The number of entries removed; 0 means there was no such item, reported just as read does.
    if (m_items.remove(itemKey(service, account)) == 0)
        co_return std::unexpected(KeychainFailure{KeychainStatus::itemNotFound});
    co_return {};
}

void VolatileKeychainItems::setFailure(std::int32_t status)
{
    QMutexLocker lock(&m_mutex);
    // The items stay stored, so they can be read again after a later call with 0.
    m_failure = status;
}

QCoro::Task<KeychainResult<QByteArray>> UnavailableKeychainItems::read(QString, QString)
{
    // The same status that run gives without a usable keyring, so callers handle both alike.
    co_return std::unexpected(KeychainFailure{KeychainStatus::interactionNotAllowed});
}

QCoro::Task<KeychainResult<void>> UnavailableKeychainItems::write(QString, QString, QByteArray)
{
    co_return std::unexpected(KeychainFailure{KeychainStatus::interactionNotAllowed});
}

QCoro::Task<KeychainResult<void>> UnavailableKeychainItems::remove(QString, QString)
{
    co_return std::unexpected(KeychainFailure{KeychainStatus::interactionNotAllowed});
}

} // namespace tavlin
