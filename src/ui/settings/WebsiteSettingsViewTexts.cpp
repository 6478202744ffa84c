/*
 * Holds the English and Russian wording of a few settings texts and hands out the set for a locale
 * by reference.
 */
#include "ui/settings/WebsiteSettingsViewTexts.h"

namespace tavlin {

const WebsiteSettingsViewTexts &WebsiteSettingsViewTexts::of(TavlinPresentationLocale locale)
{
    // Built once on the first call, in a thread-safe way, and kept until the program ends, so
    // callers may hold the reference. The fields must follow their order in the struct, and one
    // left out would become an empty string.
    static const WebsiteSettingsViewTexts english{
        .premiereProDaVinciResolveAnd = QStringLiteral(
            "Premiere Pro, DaVinci Resolve and Final Cut Pro. Editor availability and import instructions."),
        .tavlinAccount = QStringLiteral("Tavlin account"),
        .yourProfileEmailAndAccount = QStringLiteral("Your profile, email and account security."),
        .servicesAndSupport = QStringLiteral("Services and support"),
        .getHelpFromTheTavlin = QStringLiteral("Get help from the Tavlin team."),
    };
    static const WebsiteSettingsViewTexts russian{
        .premiereProDaVinciResolveAnd = QStringLiteral(
            "Premiere Pro, DaVinci Resolve и Final Cut Pro. Доступность редакторов и инструкции по импорту."),
        .tavlinAccount = QStringLiteral("Аккаунт Tavlin"),
        .yourProfileEmailAndAccount = QStringLiteral("Профиль, почта и безопасность аккаунта."),
        .servicesAndSupport = QStringLiteral("Сервисы и поддержка"),
        .getHelpFromTheTavlin = QStringLiteral("Помощь команды Tavlin."),
    };
    // A locale added to the enum later would get English here without a compile error.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
