#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <set>

namespace tavlin {

// A kind of work that an update must not interrupt.
enum class TavlinUpdateBlocker {
    operation,      // an import, export, save, generation or other running operation
    unsavedEdits,   // a view holds edits that are neither saved nor cancelled
    generatorDraft, // the story generator's settings were changed and not yet used
};

using TavlinUpdateBlockers = std::set<TavlinUpdateBlocker>;

inline QString rawValue(TavlinUpdateBlocker blocker)
{
    switch (blocker) {
    case TavlinUpdateBlocker::operation:
        return QStringLiteral("operation");
    case TavlinUpdateBlocker::unsavedEdits:
        return QStringLiteral("unsavedEdits");
    case TavlinUpdateBlocker::generatorDraft:
        return QStringLiteral("generatorDraft");
    }
    return {};
}

inline std::optional<TavlinUpdateBlocker> updateBlockerFromRawValue(const QString &text)
{
    for (auto blocker : {TavlinUpdateBlocker::operation, TavlinUpdateBlocker::unsavedEdits,
                         TavlinUpdateBlocker::generatorDraft}) {
        if (text == rawValue(blocker))
            return blocker;
    }
    return std::nullopt;
}

inline size_t qHash(TavlinUpdateBlocker blocker, size_t seed = 0)
{
    return ::qHash(rawValue(blocker), seed);
}

} // namespace tavlin
