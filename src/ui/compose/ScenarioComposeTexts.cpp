/*
 * Chooses between two notices by the saving flag and gives each in Russian for the ru locale and
 * in English for any other one.
 */
#include "ui/compose/ScenarioComposeTexts.h"

namespace tavlin {

QString composePlanNotice(bool saving, TavlinPresentationLocale locale)
{
    const bool russian = locale == TavlinPresentationLocale::ru;
    if (saving)
        return russian ? QStringLiteral("Сохраняем план…") : QStringLiteral("Saving the plan…");
    return russian ? QStringLiteral("Обновите план: последние правки не подтверждены.")
                   : QStringLiteral("Refresh the plan: your latest changes are not confirmed.");
}

} // namespace tavlin
