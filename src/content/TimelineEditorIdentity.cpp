/*
 * Maps each delivery target to its editor's identifier and its timeline's root element, and tests
 * whether an identifier found elsewhere belongs to a target. The test tries the exact identifier
 * first and then, for premiere alone, the versioned forms. Nothing here keeps state.
 */
#include "content/TimelineEditorIdentity.h"

namespace tavlin {

namespace {

constexpr QLatin1StringView premiereIdentifier("com.adobe.PremierePro");

// Needs a dot right after the base identifier, so "com.adobe.PremierePro2" fails, then checks the
// rest piece by piece: "25.1" gives "25" and "1", which both pass.
bool isVersionedPremiereIdentifier(QStringView identifier)
{
    if (!identifier.startsWith(premiereIdentifier) || identifier.size() <= premiereIdentifier.size() ||
        identifier[premiereIdentifier.size()] != u'.')
        return false;
    const QStringView version = identifier.sliced(premiereIdentifier.size() + 1);
    if (version.isEmpty())
        return false;
    for (const QStringView piece : version.tokenize(u'.')) {
        // The separate empty check is needed because hasNonIdentifierCharacter answers false for
        // empty text; it turns down "25." and "25..1".
        if (piece.isEmpty() || hasNonIdentifierCharacter(piece))
            return false;
    }
    return true;
}

} // namespace

QLatin1StringView timelineBundleIdentifier(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return QLatin1StringView("com.apple.FinalCut");
    case TimelineDeliveryTarget::premiere:
        return premiereIdentifier;
    case TimelineDeliveryTarget::resolve:
        break;
    }
    return QLatin1StringView("com.blackmagic-design.DaVinciResolve");
}

QLatin1StringView timelineRootElement(TimelineDeliveryTarget target)
{
    return target == TimelineDeliveryTarget::finalCut ? QLatin1StringView("fcpxml")
                                                      : QLatin1StringView("xmeml");
}

bool matchesBundleIdentifier(TimelineDeliveryTarget target, QStringView bundleIdentifier)
{
    if (bundleIdentifier == timelineBundleIdentifier(target))
        return true;
    return target == TimelineDeliveryTarget::premiere && isVersionedPremiereIdentifier(bundleIdentifier);
}

bool hasNonIdentifierCharacter(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!allowed)
            return true;
    }
    return false;
}

} // namespace tavlin
