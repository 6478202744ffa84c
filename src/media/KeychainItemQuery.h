#pragma once

#include <QString>

namespace tavlin {

// The generic-password item a keychain store reads, writes and removes: the runtime identity's
// service and the store's account.
struct KeychainItemQuery
{
    QString service;
    QString account;

    bool operator==(const KeychainItemQuery &) const = default;
};

inline KeychainItemQuery keychainItemQuery(QString service, QString account)
{
    return {std::move(service), std::move(account)};
}

} // namespace tavlin
