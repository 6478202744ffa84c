#pragma once

#include "Crypto.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tavlin::devcloud {

struct Account
{
    QString id;
    QString email;
    QString name;
    QString createdAt;
    PasswordHash password;
};

struct NewProject
{
    QString title;
    std::optional<QString> description;
    std::optional<QStringList> keyPeople;
    std::optional<QString> projectType;
    QString projectKind = QStringLiteral("audio");
};

struct Project
{
    QString id;
    QString ownerId;
    QString title;
    std::optional<QString> description;
    std::optional<QStringList> keyPeople;
    std::optional<QString> projectType;
    QString projectKind;
    QString status;
    bool isStarred = false;
    std::optional<QString> folderId;
    QString createdAt;
    QString updatedAt;
};

// Temporary file in the same folder, fsync, rename over the target, fsync the folder.
std::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data);

// The same object is the stored record and the service's project reply.
QJsonObject toJson(const Project &project);

// Accounts, bearer tokens (only their SHA-256) and projects, each kept in one JSON file
// of the state folder and rewritten atomically after every change. Thread-safe.
class Store
{
public:
    static std::expected<std::unique_ptr<Store>, QString> open(const QString &dir);

    // Creates the account, or resets the name and password of the one with that email.
    std::expected<Account, QString> seedAccount(const QString &email, const QString &name,
                                                QByteArrayView password);
    std::optional<Account> authenticate(const QString &email, QByteArrayView password) const;
    std::expected<QByteArray, QString> issueToken(const QString &userId);
    std::optional<Account> accountForToken(QByteArrayView token) const;

    // Newest change first.
    std::vector<Project> projects(const QString &ownerId) const;
    std::optional<Project> project(const QString &ownerId, const QString &projectId) const;
    std::expected<Project, QString> createProject(const QString &ownerId, NewProject fields);
    // An empty error text: no such project of that owner.
    std::expected<Project, QString> updateProject(const QString &ownerId, const QString &projectId,
                                                  const std::function<void(Project &)> &change);
    // False when the owner has no such project.
    std::expected<bool, QString> deleteProject(const QString &ownerId, const QString &projectId);
    QString stateDir() const { return dir_; }

    // Waits for a write in progress and blocks all later ones, so the process can end at once.
    void holdForExit();

private:
    struct TokenRecord
    {
        QByteArray sha256Hex;
        QString userId;
        QString createdAt;
    };

    explicit Store(QString dir);
    std::expected<void, QString> load();
    std::expected<void, QString> saveAccounts() const;
    std::expected<void, QString> saveTokens() const;
    std::expected<void, QString> saveProjects() const;
    QString filePath(const char *name) const;

    QString dir_;
    mutable std::mutex mutex_;
    std::vector<Account> accounts_;
    std::vector<TokenRecord> tokens_;
    QHash<QByteArray, QString> userByTokenHash_;
    std::vector<Project> projects_; // in creation order
};

} // namespace tavlin::devcloud
