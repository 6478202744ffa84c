#include "model/CurrentMaterialsClassification.h"

#include "platform/LogCategories.h"

namespace tavlin {

namespace {

QLatin1StringView word(CurrentMaterialsClassification::Side side)
{
    using Side = CurrentMaterialsClassification::Side;
    switch (side) {
    case Side::empty:
        return QLatin1StringView("empty");
    case Side::resolved:
        return QLatin1StringView("resolved");
    case Side::unresolved:
        return QLatin1StringView("unresolved");
    case Side::invalid:
        return QLatin1StringView("invalid");
    }
    return QLatin1StringView("invalid");
}

QLatin1StringView word(CurrentMaterialsClassification::FailureReason reason)
{
    using Reason = CurrentMaterialsClassification::FailureReason;
    switch (reason) {
    case Reason::authenticationRequired:
        return QLatin1StringView("authenticationRequired");
    case Reason::connectionUnavailable:
        return QLatin1StringView("connectionUnavailable");
    case Reason::invalidServerState:
        return QLatin1StringView("invalidServerState");
    }
    return QLatin1StringView("invalidServerState");
}

} // namespace

QString CurrentMaterialsClassification::text() const
{
    if (const auto *resolved = std::get_if<Resolved>(&value))
        return QStringLiteral("state=resolved,audio=") + word(resolved->audio) + QStringLiteral(",xml=") + word(resolved->xml);
    if (const auto *failed = std::get_if<Failed>(&value))
        return QStringLiteral("state=failed,reason=") + word(failed->reason);
    if (std::holds_alternative<Resolving>(value))
        return QStringLiteral("state=resolving");
    return QStringLiteral("state=idle");
}

void logCurrentMaterialsClassification(const CurrentMaterialsClassification &classification)
{
    // qCInfo evaluates its arguments only when the level is enabled.
    qCInfo(lcApp, "current-materials classification %s", qUtf8Printable(classification.text()));
}

} // namespace tavlin
