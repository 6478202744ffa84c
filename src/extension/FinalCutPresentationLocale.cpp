/*
 * Finds out which interface language the main application asks for, by reading two small records
 * from the exchange folder. readPresentationLocale opens the folder once, checks
 * "connection.json", then accepts "ui.json" only if it carries the same instanceID. Both records
 * go through readSmallJSONObject, which bounds the read and checks the opened file. Any doubt
 * along the way ends in an empty result, with no error to tell the cases apart.
 */
#include "extension/FinalCutPresentationLocale.h"

#include "core/UniqueFd.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin::fcp {

namespace {

constexpr qint64 smallRecordLimit = 1024;

// Equal counts plus every listed key present leave no room for a foreign key, provided the listed
// keys differ from each other.
bool hasExactKeys(const QJsonObject &object, std::initializer_list<QLatin1StringView> keys)
{
    if (object.size() != qsizetype(keys.size()))
        return false;
    for (const QLatin1StringView key : keys) {
        if (!object.contains(key))
            return false;
    }
    return true;
}

// An integer JSON number equal to 1; 1.5, "1" and true are not.
bool isProtocolVersionOne(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

// Compares the text with its own round trip: an upper-case or braced UUID parses, but is written
// back in lower case without braces and so does not match.
bool isCanonicalLowercaseID(const QString &text)
{
    // Text that does not parse gives the nil UUID, whose form then differs from it.
    return QUuid::fromString(text).toString(QUuid::WithoutBraces) == text;
}

} // namespace

std::optional<QJsonObject> readSmallJSONObject(int directory, const QString &name)
{
    const QByteArray encodedName = QFile::encodeName(name);
    // O_NONBLOCK matters before the type is known, since opening a FIFO for reading would
    // otherwise wait for a writer. The checks below then use the descriptor, so replacing the name
    // cannot change which file they describe.
    const UniqueFd file(
        ::openat(directory, encodedName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_size < 1 || status.st_size > smallRecordLimit)
        return std::nullopt;
    // The size is already known to lie between 1 and 1024, and the buffer is used only when the
    // read fills it, so it needs no initial contents.
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    ssize_t count = -1;
    do {
        count = ::read(file.get(), bytes.data(), size_t(bytes.size()));
    } while (count < 0 && errno == EINTR);
    // A file that shrank after fstat gives fewer bytes, for example 150 instead of 200, and is
    // refused, so no uninitialized byte reaches the parser.
    if (count != ssize_t(bytes.size()))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> readPresentationLocale(const std::optional<QUrl> &container)
{
    if (!container || !container->isLocalFile())
        return std::nullopt;
    const QString folder = container->toLocalFile() + QStringLiteral("/FinalCutExchange");
    // Both records are read through this one descriptor, so they come from the same folder even if
    // its path is replaced between the reads.
    const UniqueFd directory(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.get() < 0)
        return std::nullopt;

    const auto connection = readSmallJSONObject(directory.get(), QStringLiteral("connection.json"));
    if (!connection ||
        !hasExactKeys(*connection, {QLatin1StringView("protocolVersion"), QLatin1StringView("instanceID"),
                                    QLatin1StringView("host")}))
        return std::nullopt;
    const QJsonValue host = connection->value(QLatin1StringView("host"));
    const QJsonValue instance = connection->value(QLatin1StringView("instanceID"));
    if (!isProtocolVersionOne(connection->value(QLatin1StringView("protocolVersion"))) || !host.isString() ||
        host.toString() != QLatin1StringView("finalCut") || !instance.isString() ||
        !isCanonicalLowercaseID(instance.toString()))
        return std::nullopt;

    const auto presentation = readSmallJSONObject(directory.get(), QStringLiteral("ui.json"));
    if (!presentation ||
        !hasExactKeys(*presentation, {QLatin1StringView("protocolVersion"), QLatin1StringView("instanceID"),
                                      QLatin1StringView("locale")}))
        return std::nullopt;
    const QJsonValue uiInstance = presentation->value(QLatin1StringView("instanceID"));
    const QJsonValue locale = presentation->value(QLatin1StringView("locale"));
    // The matching instanceID ties the language to the present connection; a "ui.json" left from
    // another one is ignored.
    if (!isProtocolVersionOne(presentation->value(QLatin1StringView("protocolVersion"))) ||
        !uiInstance.isString() || uiInstance.toString() != instance.toString() || !locale.isString())
        return std::nullopt;
    const QString value = locale.toString();
    // The match is exact, so "EN" or "en-US" gives nothing.
    if (value == QLatin1StringView("en") || value == QLatin1StringView("ru"))
        return value;
    return std::nullopt;
}

} // namespace tavlin::fcp
