/*
 * Keeps accounts, tokens and projects in memory and mirrors each list in a JSON file of its own.
 * Store::open prepares the folder, locks it against a second server and loads the files, after
 * which reads are answered from memory. A change is made in memory under mutex_, then its whole
 * list is written out, and if the write fails the memory is put back so that both still agree.
 * Tokens are held as hashes, with userByTokenHash_ leading from a hash to its user. Lookups return
 * copies, so results stay valid after the lock is released.
 */
#include "Store.h"

#include "Reply.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavlin::devcloud {

namespace {

// Reads errno, so it has to run before any cleanup call that may overwrite it.
QString systemError(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// Writes a temporary file beside the target, syncs it and renames it over the target. A rename
// within one folder replaces the file in a single step, so a reader or a crash finds the old
// content or the new, not a mixture. Being in the same folder also keeps both names on one file
// system, which rename requires.
std::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data)
{
    // mkostemp replaces the six X in place, so afterwards tmp holds the real name that unlink and
    // rename need.
    QByteArray tmp = QFile::encodeName(path) + ".tmp-XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return std::unexpected(systemError(QStringLiteral("cannot create a temporary file")));
    // For failures while fd is still open. The error text is made first because close and unlink
    // may change errno. Once close has been called below, errors are handled in place so that the
    // descriptor is not closed twice.
    auto fail = [&](const QString &what) {
        auto error = systemError(what);
        ::close(fd);
        ::unlink(tmp.constData());
        return std::unexpected(error);
    };
    // A write may take fewer bytes than asked: if 6 of 10 go out, the next round starts at byte 6
    // and asks for 4. Empty data skips the loop and produces an empty file.
    for (qsizetype done = 0; done < data.size();) {
        const auto n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // Interrupted by a signal before anything was written, so the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("cannot write %1").arg(path));
        done += n;
    }
    // The content has to reach the disk before the rename does, or a power loss could leave the
    // target's name on an incomplete file.
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("cannot sync %1").arg(path));
    // close can still report a failed write, so its result counts before the old file is replaced.
    if (::close(fd) != 0) {
        auto error = systemError(QStringLiteral("cannot close %1").arg(path));
        ::unlink(tmp.constData());
        return std::unexpected(error);
    }
    if (::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        auto error = systemError(QStringLiteral("cannot replace %1").arg(path));
        ::unlink(tmp.constData());
        return std::unexpected(error);
    }
    // The rename is a change to the folder, which needs a sync of its own to survive a power loss.
    // A failure here is not reported, because the new content is already in place under its name.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

namespace {

// A missing file reads as an empty list.
std::expected<QJsonArray, QString> readArray(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QJsonArray{};
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    // A damaged file is an error and not an empty list, as the next save would otherwise replace
    // its content with next to nothing.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::unexpected(QStringLiteral("%1 is not a JSON array").arg(path));
    return document.array();
}

QByteArray toBytes(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// No value becomes an explicit null, so the key stays in the object. projectFromJson depends on
// that, since it refuses a record where such a key is absent.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// Salt and hash are raw bytes and go out as hex text. The algorithm is written along so that
// accountFromJson can refuse a record hashed another way.
QJsonObject toJson(const Account &account)
{
    return {
        {QStringLiteral("id"), account.id},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("name"), account.name},
        {QStringLiteral("created_at"), account.createdAt},
        {QStringLiteral("password"),
         QJsonObject{
             {QStringLiteral("algorithm"), QStringLiteral("pbkdf2-hmac-sha256")},
             {QStringLiteral("iterations"), account.password.iterations},
             {QStringLiteral("salt"), QString::fromLatin1(account.password.salt.toHex())},
             {QStringLiteral("hash"), QString::fromLatin1(account.password.hash.toHex())},
         }},
    };
}

bool isText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).isString();
}

// A missing key reads as undefined, which is not null, so the key has to be present.
bool isTextOrNull(const QJsonObject &object, const char *key)
{
    const auto value = object.value(QLatin1String(key));
    return value.isString() || value.isNull();
}

std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const auto value = object.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<Account> accountFromJson(const QJsonObject &object)
{
    // If "password" is missing or is no object this is an empty object, and the text checks on it
    // below fail.
    const auto password = object.value(QStringLiteral("password")).toObject();
    if (!isText(object, "id") || !isText(object, "email") || !isText(object, "name") ||
        !isText(object, "created_at") || !isText(password, "salt") || !isText(password, "hash") ||
        password.value(QStringLiteral("algorithm")).toString() != u"pbkdf2-hmac-sha256")
        return std::nullopt;
    Account account{
        object.value(QStringLiteral("id")).toString(),
        object.value(QStringLiteral("email")).toString(),
        object.value(QStringLiteral("name")).toString(),
        object.value(QStringLiteral("created_at")).toString(),
        PasswordHash{
            password.value(QStringLiteral("iterations")).toInt(),
            QByteArray::fromHex(password.value(QStringLiteral("salt")).toString().toLatin1()),
            QByteArray::fromHex(password.value(QStringLiteral("hash")).toString().toLatin1()),
        },
    };
    // Checked after conversion: toInt gives 0 for a missing or non-numeric count, and fromHex
    // skips characters that are not hex, so a text can be present and still yield no bytes.
    if (account.password.iterations <= 0 || account.password.hash.isEmpty())
        return std::nullopt;
    return account;
}

std::optional<Project> projectFromJson(const QJsonObject &object)
{
    for (const char *key :
         {"id", "owner_id", "title", "project_kind", "status", "created_at", "updated_at"}) {
        if (!isText(object, key))
            return std::nullopt;
    }
    for (const char *key : {"description", "project_type", "folder_id"}) {
        if (!isTextOrNull(object, key))
            return std::nullopt;
    }
    // Null means no list was given and an empty array means an empty list, and the two stay
    // distinct through load and save. A missing key or any other type rejects the record.
    std::optional<QStringList> keyPeople;
    const auto people = object.value(QStringLiteral("key_people"));
    if (people.isArray()) {
        keyPeople.emplace();
        for (const auto &person : people.toArray()) {
            if (!person.isString())
                return std::nullopt;
            keyPeople->append(person.toString());
        }
    } else if (!people.isNull()) {
        return std::nullopt;
    }
    // The values follow the order of Project's members, so a new member has to be added at the
    // same place here. is_starred is not among the checked keys and reads as false when it is
    // missing or no boolean.
    return Project{
        object.value(QStringLiteral("id")).toString(),
        object.value(QStringLiteral("owner_id")).toString(),
        object.value(QStringLiteral("title")).toString(),
        optionalText(object, "description"),
        std::move(keyPeople),
        optionalText(object, "project_type"),
        object.value(QStringLiteral("project_kind")).toString(),
        object.value(QStringLiteral("status")).toString(),
        object.value(QStringLiteral("is_starred")).toBool(),
        optionalText(object, "folder_id"),
        object.value(QStringLiteral("created_at")).toString(),
        object.value(QStringLiteral("updated_at")).toString(),
    };
}

} // namespace

// The keys written here are those projectFromJson reads, so a rename has to be made in both or
// existing files no longer load.
QJsonObject toJson(const Project &project)
{
    return {
        {QStringLiteral("id"), project.id},
        {QStringLiteral("owner_id"), project.ownerId},
        {QStringLiteral("title"), project.title},
        {QStringLiteral("description"), optionalText(project.description)},
        {QStringLiteral("key_people"),
         project.keyPeople ? QJsonValue(QJsonArray::fromStringList(*project.keyPeople)) : QJsonValue()},
        {QStringLiteral("project_type"), optionalText(project.projectType)},
        {QStringLiteral("project_kind"), project.projectKind},
        {QStringLiteral("status"), project.status},
        {QStringLiteral("is_starred"), project.isStarred},
        {QStringLiteral("folder_id"), optionalText(project.folderId)},
        {QStringLiteral("created_at"), project.createdAt},
        {QStringLiteral("updated_at"), project.updatedAt},
    };
}

// Touches no file. The steps that can fail are in open, which can return an error.
Store::Store(QString dir) : dir_(std::move(dir))
{
}

std::expected<std::unique_ptr<Store>, QString> Store::open(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.exists()) {
        if (!QDir().mkpath(dir))
            return std::unexpected(QStringLiteral("cannot create the state folder %1").arg(dir));
        // Access for the owner alone, set only on a folder created here; one that already exists
        // keeps its permissions.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (!info.isDir()) {
        return std::unexpected(QStringLiteral("%1 is not a folder").arg(dir));
    }
    // The path is made absolute so that a later change of the working directory does not move
    // where files are written.
    std::unique_ptr<Store> store(new Store(QFileInfo(dir).absoluteFilePath()));
    // One server per state folder: a second one would overwrite the first one's changes.
    // The descriptor stays open, and the lock held, until the process ends.
    const int lockFd = ::open(QFile::encodeName(store->filePath("lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return std::unexpected(systemError(QStringLiteral("cannot lock the state folder")));
    // LOCK_NB makes this fail at once when another process holds the lock, instead of waiting for
    // it to end.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return std::unexpected(QStringLiteral("the state folder %1 is in use").arg(dir));
    }
    // Loading waits until the lock is held, so no other server is changing the files meanwhile.
    if (auto loaded = store->load(); !loaded)
        return std::unexpected(loaded.error());
    return store;
}

QString Store::filePath(const char *name) const
{
    return dir_ + u'/' + QLatin1String(name);
}

// Fills the lists from the three files. One invalid record fails the whole load, and open then
// discards the store, so partly filled lists are never used.
std::expected<void, QString> Store::load()
{
    const auto accounts = readArray(filePath("accounts.json"));
    const auto tokens = readArray(filePath("tokens.json"));
    const auto projects = readArray(filePath("projects.json"));
    // All three files have to be readable before any list is filled.
    for (const auto *file : {&accounts, &tokens, &projects}) {
        if (!*file)
            return std::unexpected(file->error());
    }
    auto corrupt = [&](const char *name) {
        return std::unexpected(QStringLiteral("%1 holds an invalid record").arg(filePath(name)));
    };
    // An element that is no object turns into an empty one, fails the checks and is reported as an
    // invalid record.
    for (const auto &value : *accounts) {
        auto account = accountFromJson(value.toObject());
        if (!account)
            return corrupt("accounts.json");
        accounts_.push_back(std::move(*account));
    }
    for (const auto &value : *tokens) {
        const auto object = value.toObject();
        // created_at is not required here: a missing one reads as empty text.
        if (!isText(object, "token_sha256") || !isText(object, "user_id"))
            return corrupt("tokens.json");
        TokenRecord token{object.value(QStringLiteral("token_sha256")).toString().toLatin1(),
                          object.value(QStringLiteral("user_id")).toString(),
                          object.value(QStringLiteral("created_at")).toString()};
        // The index is not saved but rebuilt from the list. This has to come before the move
        // below, which takes the token's contents away.
        userByTokenHash_.insert(token.sha256Hex, token.userId);
        tokens_.push_back(std::move(token));
    }
    for (const auto &value : *projects) {
        auto project = projectFromJson(value.toObject());
        if (!project)
            return corrupt("projects.json");
        projects_.push_back(std::move(*project));
    }
    return {};
}

// Reads the list without taking mutex_, so the caller has to hold it. The same goes for saveTokens
// and saveProjects.
std::expected<void, QString> Store::saveAccounts() const
{
    QJsonArray list;
    for (const auto &account : accounts_)
        list.append(toJson(account));
    return writeFileAtomically(filePath("accounts.json"), toBytes(list));
}

std::expected<void, QString> Store::saveTokens() const
{
    QJsonArray list;
    for (const auto &token : tokens_) {
        // Just the hash goes to disk, so a token cannot be read back from this file.
        list.append(QJsonObject{
            {QStringLiteral("token_sha256"), QString::fromLatin1(token.sha256Hex)},
            {QStringLiteral("user_id"), token.userId},
            {QStringLiteral("created_at"), token.createdAt},
        });
    }
    return writeFileAtomically(filePath("tokens.json"), toBytes(list));
}

std::expected<void, QString> Store::saveProjects() const
{
    QJsonArray list;
    for (const auto &project : projects_)
        list.append(toJson(project));
    return writeFileAtomically(filePath("projects.json"), toBytes(list));
}

// Creates the account, or for a known email, compared without case, replaces its name and
// password. The id stays the same, so projects and tokens that refer to it remain attached, and
// the email keeps its stored spelling.
std::expected<Account, QString> Store::seedAccount(const QString &email, const QString &name,
                                                   QByteArrayView password)
{
    // Hashed before the lock is taken, as this is slow and would hold up other requests.
    auto hash = hashPassword(password);
    std::lock_guard lock(mutex_);
    // A copy of the whole list undoes either branch below with one assignment if saving fails.
    const auto previous = accounts_;
    auto it = std::ranges::find_if(accounts_, [&](const Account &account) {
        return account.email.compare(email, Qt::CaseInsensitive) == 0;
    });
    if (it == accounts_.end()) {
        accounts_.push_back(Account{newId(), email, name, now(), std::move(hash)});
        // push_back may invalidate iterators, so it is taken anew.
        it = accounts_.end() - 1;
    } else {
        it->name = name;
        it->password = std::move(hash);
    }
    auto account = *it;
    if (auto saved = saveAccounts(); !saved) {
        accounts_ = previous;
        return std::unexpected(saved.error());
    }
    return account;
}

// An unknown email and a wrong password give the same empty result. The account is copied under
// the lock, so a change made during the hash check does not affect it.
std::optional<Account> Store::authenticate(const QString &email, QByteArrayView password) const
{
    std::optional<Account> account;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::ranges::find_if(accounts_, [&](const Account &candidate) {
            return candidate.email.compare(email, Qt::CaseInsensitive) == 0;
        });
        if (it != accounts_.end())
            account = *it;
    }
    // The hash is checked outside the lock: it is slow on purpose.
    if (!account || !verifyPassword(account->password, password))
        return std::nullopt;
    return account;
}

// The plain token is returned this once; the list keeps its hash, from which accountForToken finds
// the user again.
std::expected<QByteArray, QString> Store::issueToken(const QString &userId)
{
    auto token = newToken();
    std::lock_guard lock(mutex_);
    tokens_.push_back(TokenRecord{sha256Hex(token), userId, now()});
    if (auto saved = saveTokens(); !saved) {
        // The lock has been held since the push, so the last element is still the one added here.
        tokens_.pop_back();
        return std::unexpected(saved.error());
    }
    // Entered in the index after the save, so a token that could not be stored is never accepted.
    userByTokenHash_.insert(tokens_.back().sha256Hex, userId);
    return token;
}

std::optional<Account> Store::accountForToken(QByteArrayView token) const
{
    const auto hash = sha256Hex(token);
    std::lock_guard lock(mutex_);
    // An unknown hash gives an empty id, which stands for no such token.
    const auto userId = userByTokenHash_.value(hash);
    if (userId.isEmpty())
        return std::nullopt;
    // A token can name a user who is not in the list, and then it counts as unknown.
    const auto it = std::ranges::find(accounts_, userId, &Account::id);
    if (it == accounts_.end())
        return std::nullopt;
    return *it;
}

std::vector<Project> Store::projects(const QString &ownerId) const
{
    // Copies are collected under the lock and sorted after its release, so sorting holds up no
    // other request.
    std::vector<Project> mine;
    {
        std::lock_guard lock(mutex_);
        // createProject appends, so walking backwards meets the newest first. Of two projects made
        // in the same second, the later one is therefore listed first.
        for (auto it = projects_.rbegin(); it != projects_.rend(); ++it) {
            if (it->ownerId == ownerId)
                mine.push_back(*it);
        }
    }
    // Timestamps have whole seconds, so ties keep the newest-created first.
    std::ranges::stable_sort(mine, std::ranges::greater{}, &Project::updatedAt);
    return mine;
}

std::optional<Project> Store::project(const QString &ownerId, const QString &projectId) const
{
    std::lock_guard lock(mutex_);
    const auto it = std::ranges::find_if(projects_, [&](const Project &project) {
        // The owner is part of the match, so another owner's project looks just like one that does
        // not exist. Ids match in either letter case.
        return project.ownerId == ownerId && project.id.compare(projectId, Qt::CaseInsensitive) == 0;
    });
    if (it == projects_.end())
        return std::nullopt;
    return *it;
}

std::expected<Project, QString> Store::createProject(const QString &ownerId, NewProject fields)
{
    // Read once, so that a new project's creation and update times are equal.
    const auto stamp = now();
    Project project{
        newId(),
        ownerId,
        std::move(fields.title),
        std::move(fields.description),
        std::move(fields.keyPeople),
        std::move(fields.projectType),
        std::move(fields.projectKind),
        QStringLiteral("active"),
        false,
        std::nullopt,
        stamp,
        stamp,
    };
    std::lock_guard lock(mutex_);
    // The list gets a copy, as the project itself is returned to the caller.
    projects_.push_back(project);
    if (auto saved = saveProjects(); !saved) {
        projects_.pop_back();
        return std::unexpected(saved.error());
    }
    return project;
}

// Applies change to the stored project and saves. An error with empty text means that this owner
// has no such project, while a failed save carries a message, so callers have to tell the two
// apart.
std::expected<Project, QString> Store::updateProject(const QString &ownerId, const QString &projectId,
                                                     const std::function<void(Project &)> &change)
{
    std::lock_guard lock(mutex_);
    const auto it = std::ranges::find_if(projects_, [&](const Project &project) {
        return project.ownerId == ownerId && project.id.compare(projectId, Qt::CaseInsensitive) == 0;
    });
    if (it == projects_.end())
        return std::unexpected(QString());
    // change may touch any field, so the whole project is kept for undoing it.
    const auto previous = *it;
    // Runs with mutex_ held, so it should be short and must not call methods of this store that
    // take the lock.
    change(*it);
    // Set after change, so whatever change wrote to this field is replaced.
    it->updatedAt = now();
    if (auto saved = saveProjects(); !saved) {
        *it = previous;
        return std::unexpected(saved.error());
    }
    return *it;
}

// Gives true when the project was removed and false when this owner has none with that id; an
// error means the save failed and the project is still there.
std::expected<bool, QString> Store::deleteProject(const QString &ownerId, const QString &projectId)
{
    std::lock_guard lock(mutex_);
    const auto it = std::ranges::find_if(projects_, [&](const Project &project) {
        return project.ownerId == ownerId && project.id.compare(projectId, Qt::CaseInsensitive) == 0;
    });
    if (it == projects_.end())
        return false;
    // The whole list is copied, so that undoing puts the project back at its old position, which
    // projects uses to order equal times.
    const auto previous = projects_;
    projects_.erase(it);
    if (auto saved = saveProjects(); !saved) {
        projects_ = previous;
        return std::unexpected(saved.error());
    }
    return true;
}

// Takes the lock and does not release it. A change under way finishes its save first, and later
// calls that need the lock wait, so no save starts while the process ends. Nothing that takes the
// lock may be called after this, or it blocks.
void Store::holdForExit()
{
    mutex_.lock();
}

} // namespace tavlin::devcloud
