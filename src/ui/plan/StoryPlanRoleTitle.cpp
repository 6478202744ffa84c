#include "ui/plan/StoryPlanRoleTitle.h"

using namespace Qt::StringLiterals;

namespace tavlin {

QString storyPlanRoleTitle(QStringView role, bool russian)
{
    if (role == u"opening")
        return russian ? u"Начало"_s : u"Opening"_s;
    if (role == u"body")
        return russian ? u"Развитие"_s : u"Body"_s;
    if (role == u"destination")
        return russian ? u"Финал"_s : u"Ending"_s;
    return russian ? u"Момент"_s : u"Moment"_s;
}

} // namespace tavlin
