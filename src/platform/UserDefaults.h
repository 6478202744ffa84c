#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace tavlin {

// The user's preferences, by key ("pro.tavlin.presentation.locale", ...).
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;
    virtual QVariant value(const QString &key) const = 0; // invalid when unset
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

    QString string(const QString &key) const;
};

// Backed by QSettings in the user's configuration folder.
class SettingsUserDefaults final : public UserDefaults
{
public:
    SettingsUserDefaults();                           // the application's own settings file
    explicit SettingsUserDefaults(const QString &iniPath); // a given file, for tests
    ~SettingsUserDefaults() override;

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> m_settings;
    mutable QMutex m_mutex;
};

class VolatileUserDefaults final : public UserDefaults
{
public:
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QVariant> m_values;
    mutable QMutex m_mutex;
};

} // namespace tavlin
