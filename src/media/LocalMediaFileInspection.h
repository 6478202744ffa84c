#pragma once

#include <QUrl>

#include <optional>

namespace tavlin {

// The checks a local file passes before the resolver trusts it as an asset's source. They
// read the file system when called, keep no state and block the caller; an unchanged file
// gives the same answer every time.
class LocalMediaFileInspection
{
public:
    virtual ~LocalMediaFileInspection() = default;

    // The standardized URL when it names a readable regular file that is neither a symbolic
    // link nor a package; nothing otherwise.
    virtual std::optional<QUrl> readableRegularFile(const QUrl &url) const = 0;
    // The candidate with its symbolic links resolved, when that is a readable regular file
    // inside the root (both compared after resolving links); nothing otherwise.
    virtual std::optional<QUrl> containedRegularFile(const QUrl &candidate, const QUrl &root) const = 0;
};

} // namespace tavlin
