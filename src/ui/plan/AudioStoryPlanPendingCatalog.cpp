/*
 * Holds the pending list's English and Russian texts in two tables built on first use, and joins
 * the item count to the wording around it.
 */
#include "ui/plan/AudioStoryPlanPendingCatalog.h"

using namespace Qt::StringLiterals;

namespace tavlin {

QString AudioStoryPlanPendingCatalog::countText(qsizetype count) const
{
    // One side may be empty: 3 gives "3 items" in English and "Пунктов: 3" in Russian.
    return countPrefix + QString::number(count) + countSuffix;
}

const AudioStoryPlanPendingCatalog &AudioStoryPlanPendingCatalog::catalog(TavlinPresentationLocale locale)
{
    static const AudioStoryPlanPendingCatalog english{
        .title = u"Story plan"_s,
        .expanded = u"Expanded"_s,
        .collapsed = u"Collapsed"_s,
        .countPrefix = {},
        .countSuffix = u" items"_s,
    };
    static const AudioStoryPlanPendingCatalog russian{
        .title = u"План истории"_s,
        .expanded = u"Развёрнут"_s,
        .collapsed = u"Свёрнут"_s,
        .countPrefix = u"Пунктов: "_s,
        .countSuffix = {},
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
