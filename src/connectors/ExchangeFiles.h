#pragma once

#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorHost.h"
#include "core/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <variant>

// The file primitives of the exchange. Every entry is named relative to an open folder
// descriptor and reached without following a symbolic link; every failure is invalidFile.
// No primitive leaves a descriptor open or a temporary file behind. Blocking calls with no
// shared state.
namespace tavlin {

template<class T> using ExchangeFileResult = std::expected<T, LocalConnectorError>;

// open(path, O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC).
ExchangeFileResult<UniqueFd> openExchangeFolder(const QString &path);
// The same relative to an open folder: openat(directory, name, ...).
ExchangeFileResult<UniqueFd> openExchangeFolderAt(int directory, QStringView name);

// The record's bytes when `name` is a regular file with one link and 1 to 65,536 bytes, read in
// one read() call; absent in every other case.
std::optional<QByteArray> readRecordIfPresent(int directory, QStringView name);

// The file's bytes when `name` is a regular file with one link and 1 to `limit` bytes that did
// not change (size, modification time) while it was read.
ExchangeFileResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit);
// As above; `afterRead` runs between the read and the second status check (tests change the
// file there).
ExchangeFileResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit,
                                               const std::function<void()> &afterRead);

// Exactly `count` bytes from the descriptor's position; EINTR is retried, an early end fails.
ExchangeFileResult<QByteArray> readExactly(int descriptor, std::int64_t count);

// Replaces `name` with exactly `bytes`: an exclusive "." + UUID + ".tmp" temporary (mode 0600),
// every byte written, fsync, rename over `name`, fsync of the folder. It does not check whether
// `name` exists.
ExchangeFileResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView bytes);

// The presence files' variant: the temporary is `temporaryPrefix` + UUID + ".tmp" ("ui-",
// "challenge-"), the bytes go in one write() call that must write them all, then fsync and
// rename; the folder is not synced.
ExchangeFileResult<void> writePresenceFileAtomically(int directory, QStringView name,
                                                     QStringView temporaryPrefix, QByteArrayView bytes);

// Every entry name but "." and "..", in the order the system gives them; hidden names included.
// The caller's descriptor stays open.
ExchangeFileResult<QList<QString>> listDirectoryNames(int directory);

// The XML parser's own refusal of a payload.
struct PayloadXMLParseError
{
    QString description;
    int line = 0;

    bool operator==(const PayloadXMLParseError &) const = default;
};

using PayloadScreenFailure = std::variant<LocalConnectorError, PayloadXMLParseError>;

// Succeeds when the bytes are a timeline document the host accepts: 1 to 64 MiB of UTF-8, no
// entity declaration, no document type with an external identifier or internal subset, a
// well-formed document whose root is "xmeml" or "fcpxml" ("fcpxml" only for finalCut).
std::expected<void, PayloadScreenFailure> screenPayloadXML(QByteArrayView bytes, LocalConnectorHost host);

} // namespace tavlin
