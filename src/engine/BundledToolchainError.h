#pragma once

#include <QString>

namespace tavlin {

// Why the engine toolchain was refused. The message names the first check that failed and is
// the whole description: it has no separate wording per language.
struct BundledToolchainError
{
    QString message;

    static BundledToolchainError invalid(QString message) { return {std::move(message)}; }
    QString description() const { return message; }

    bool operator==(const BundledToolchainError &) const = default;
};

} // namespace tavlin
