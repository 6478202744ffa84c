/*
 * Holds the parts of the preferences that need no file: the log texts for errors, the typed string
 * lookup, and a store that lives in memory. That store guards its hash with one mutex, and its
 * writes cannot report an error.
 */
#include "platform/UserDefaults.h"

namespace tavlin {

QString describeUserDefaultsError(UserDefaultsError error)
{
    switch (error) {
    case UserDefaultsError::diskFull:
        return QStringLiteral("the disk is full");
    case UserDefaultsError::fileSizeLimit:
        return QStringLiteral("the preferences would pass the file-size limit");
    case UserDefaultsError::writeFailed:
        // Leaves the switch for the general text below, which thus also covers a value outside the
        // enum.
        break;
    }
    return QStringLiteral("the preferences file could not be written");
}

QString UserDefaults::string(const QString &key) const
{
    const QVariant v = value(key);
    // No conversion takes place: a stored number 5 reads as a null string, not as "5", just like
    // an unset key.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QVariant VolatileUserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key gives an invalid QVariant, the base class's sign for unset.
    return m_values.value(key);
}

std::expected<void, UserDefaultsError> VolatileUserDefaults::setValue(const QString &key,
                                                                      const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
    return {};
}

std::expected<void, UserDefaultsError> VolatileUserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Removing a key that is not set changes nothing and still succeeds.
    m_values.remove(key);
    return {};
}

} // namespace tavlin
