/*
 * Maps a plan role word to its localised title by exact, case-sensitive comparison: "destination"
 * reads the `ending` text, while "Opening" or an empty word gets `moment`.
 */
#include "ui/plan/StoryPlanRoleTitle.h"

#include "ui/plan/StoryPlanRoleTexts.h"

using namespace Qt::StringLiterals;

namespace tavlin {

QString storyPlanRoleTitle(QStringView role, bool russian)
{
    if (role == u"opening")
        return StoryPlanRoleTexts::of(russian).opening;
    if (role == u"body")
        return StoryPlanRoleTexts::of(russian).body;
    if (role == u"destination")
        return StoryPlanRoleTexts::of(russian).ending;
    return StoryPlanRoleTexts::of(russian).moment;
}

} // namespace tavlin
