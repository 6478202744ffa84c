#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <expected>

namespace tavlin {

// Why a preference could not be stored; the preferences stored before stay as they were. The
// disk (or the user's quota) is full, the preferences would pass the process's file-size limit,
// or the file could not be written for another reason.
enum class UserDefaultsError { diskFull, fileSizeLimit, writeFailed };

// The failure in English, for the log.
QString describeUserDefaultsError(UserDefaultsError error);

// The user's preferences, by key ("pro.tavlin.presentation.locale", ...). A change is stored whole
// or not at all, and a failure leaves the store with the values it held.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;
    virtual QVariant value(const QString &key) const = 0; // invalid when unset
    virtual std::expected<void, UserDefaultsError> setValue(const QString &key, const QVariant &value) = 0;
    virtual std::expected<void, UserDefaultsError> remove(const QString &key) = 0;

    QString string(const QString &key) const;
};

class VolatileUserDefaults final : public UserDefaults
{
public:
    QVariant value(const QString &key) const override;
    std::expected<void, UserDefaultsError> setValue(const QString &key, const QVariant &value) override;
    std::expected<void, UserDefaultsError> remove(const QString &key) override;

private:
    QHash<QString, QVariant> m_values;
    mutable QMutex m_mutex;
};

} // namespace tavlin
