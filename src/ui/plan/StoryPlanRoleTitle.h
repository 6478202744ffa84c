#pragma once

#include <QString>
#include <QStringView>

namespace tavlin {

// The display title of a plan role word: "opening", "body" and "destination" have their own;
// every other word is a moment.
QString storyPlanRoleTitle(QStringView role, bool russian);

} // namespace tavlin
