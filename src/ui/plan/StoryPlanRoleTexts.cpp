/*
 * Hands out references to one constant set of role titles per language. Both sets are
 * function-local statics, built on the first call and kept until program exit, so callers need not
 * copy them.
 */
#include "ui/plan/StoryPlanRoleTexts.h"

namespace tavlin {

const StoryPlanRoleTexts &StoryPlanRoleTexts::of(TavlinPresentationLocale locale)
{
    static const StoryPlanRoleTexts english{
        .opening = QStringLiteral("Opening"),
        .body = QStringLiteral("Body"),
        .ending = QStringLiteral("Ending"),
        .moment = QStringLiteral("Moment"),
    };
    static const StoryPlanRoleTexts russian{
        .opening = QStringLiteral("Начало"),
        .body = QStringLiteral("Развитие"),
        .ending = QStringLiteral("Финал"),
        .moment = QStringLiteral("Момент"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
