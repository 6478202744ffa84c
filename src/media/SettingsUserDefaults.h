#pragma once

#include "platform/UserDefaults.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace tavlin {

// The user's preferences in an INI file in the user's configuration folder, in the form QSettings
// reads and writes. Every change replaces the file atomically through the private-file helpers,
// so that a full disk or the file-size limit fails the change and leaves the file as it was,
// rather than leaving the keys after the cut behind.
class SettingsUserDefaults final : public UserDefaults
{
public:
    SettingsUserDefaults();                                // the application's own settings file
    explicit SettingsUserDefaults(const QString &iniPath); // a given file, for tests

    QVariant value(const QString &key) const override;
    std::expected<void, UserDefaultsError> setValue(const QString &key, const QVariant &value) override;
    std::expected<void, UserDefaultsError> remove(const QString &key) override;

    // The file's bytes for these values, as QSettings writes them.
    static QByteArray iniBytes(const QMap<QString, QVariant> &values);

private:
    std::expected<void, UserDefaultsError> store(QMap<QString, QVariant> values);

    QString m_path;
    QMap<QString, QVariant> m_values;
    bool m_fileModeChecked = false;
    mutable QMutex m_mutex;
};

} // namespace tavlin
