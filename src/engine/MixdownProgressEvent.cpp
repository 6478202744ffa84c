/*
 * Turns a raw engine event into mixdown progress, or into nothing as soon as one check on its
 * type, name, artifact or number fails.
 */
#include "engine/MixdownProgressEvent.h"

#include "engine/ArtifactRefText.h"
#include "engine/SidecarEventCoding.h"

#include <cmath>

namespace tavlin {

std::optional<MixdownProgressEvent> MixdownProgressEvent::from(const SidecarEvent &event)
{
    static constexpr QLatin1String prefix("artifact://mixdown/");
    if (event.type != SidecarEvent::Type::event)
        return std::nullopt;
    const QString *name = sidecarEventName(event);
    if (!name || *name != QLatin1String("audio.mixdown.progress"))
        return std::nullopt;
    const auto artifact = event.payload.find(QStringLiteral("artifact"));
    const auto progress = event.payload.find(QStringLiteral("progress"));
    if (artifact == event.payload.end() || progress == event.payload.end())
        return std::nullopt;
    const QString *text = artifact->second.asString();
    if (!text || !text->startsWith(prefix))
        return std::nullopt;
    // Rebuilding the reference from the parsed UUID, not from the text, makes upper-case and
    // lower-case spellings compare equal.
    const auto uuid = canonicalUuid(QStringView(*text).sliced(prefix.size()));
    const auto fraction = progress->second.asNumber();
    // NaN would pass both range comparisons, so it needs the isfinite test; 0 and 1 themselves are
    // accepted.
    if (!uuid || !fraction || !std::isfinite(*fraction) || *fraction < 0 || *fraction > 1)
        return std::nullopt;
    return MixdownProgressEvent{
        ArtifactRef::artifact(QStringLiteral("mixdown/") + uuid->toString(QUuid::WithoutBraces).toLower()),
        *fraction};
}

} // namespace tavlin
