#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tavlin::devcloud {

// Named collections of JSON objects keyed by a UUID text, one file per object
// (<state>/<collection>/<id>.json), each written atomically. The whole state is read at start.
// Thread-safe; callers that need several reads and writes to be one step hold their own lock.
class Documents
{
public:
    static std::expected<std::unique_ptr<Documents>, QString> open(const QString &stateDir,
                                                                   const QStringList &collections);

    std::optional<QJsonObject> get(const QString &collection, const QString &id) const;
    // In the order they were first put.
    std::vector<QJsonObject> list(const QString &collection) const;
    std::expected<void, QString> put(const QString &collection, const QString &id, const QJsonObject &object);
    std::expected<void, QString> remove(const QString &collection, const QString &id);

    QString stateDir() const { return dir_; }

private:
    explicit Documents(QString dir) : dir_(std::move(dir)) {}
    QString path(const QString &collection, const QString &id) const;

    QString dir_;
    mutable std::mutex mutex_;
    QHash<QString, std::map<QString, QJsonObject>> collections_;
    qint64 sequence_ = 0;
};

} // namespace tavlin::devcloud
