#pragma once

#include "core/UniqueFd.h"
#include "extension/FinalCutExchangeError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

// The file discipline of the exchange. The folder is shared with another process that replaces
// files at any moment, and anyone who can write to the container may have placed what lies there;
// so every entry is named relative to an open folder descriptor, no final symbolic link is
// followed, reads are bounded and notice a file that changed meanwhile, and writes never show a
// half-written file under its final name. Blocking calls with no shared state.
namespace tavlin::fcp {

// A folder opened read-only, as a directory, without following a final link, close-on-exec;
// invalidFolder when that fails. By full path, or by one name relative to an open folder.
FinalCutResult<UniqueFd> openExchangeDirectory(const QString &path);
FinalCutResult<UniqueFd> openExchangeDirectoryAt(int directory, QStringView name);

// Creates the folder `name` (mode 0700) in the open folder; alreadyExists when it cannot,
// including when the name is taken.
FinalCutResult<void> createExchangeDirectoryAt(int directory, QStringView name);

// The bytes of `name` in the open folder when it is a regular file with one link and 1 to
// `limit` bytes whose size, modification and status-change times did not change while it was
// read; invalidFile otherwise.
FinalCutResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit);
// As above; `afterRead` runs between the read and the second status check.
FinalCutResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit,
                                           const std::function<void()> &afterRead);

// Fills the whole buffer from the descriptor's position; EINTR is repeated, an error or an early
// end is invalidFile. Nothing beyond the buffer's size is read.
FinalCutResult<void> readExactly(QByteArray &buffer, int descriptor);

// Replaces `name` in the open folder with exactly `data`: a hidden temporary "." + UUID +
// ".part" created exclusively (mode 0600), every byte written, fsync, rename over `name`, fsync
// of the folder. Every failure is invalidFile; no temporary is left behind.
FinalCutResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView data);
// The same through a given temporary name.
FinalCutResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView data,
                                         const QString &temporaryName);

// Writes every byte to the descriptor; EINTR is repeated, an error or a write of nothing is
// invalidFile.
FinalCutResult<void> writeAll(QByteArrayView bytes, int descriptor);

} // namespace tavlin::fcp
