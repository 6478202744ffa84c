/*
 * Builds one constant set of texts per language on first use and returns a reference to it, so
 * callers share the same strings and copy nothing.
 */
#include "ui/scripts/ScriptsStageTexts.h"

namespace tavlin {

const ScriptsStageTexts &ScriptsStageTexts::of(TavlinPresentationLocale locale)
{
    static const ScriptsStageTexts english{
        .emotionalScoresAreNotCalculated =
            QStringLiteral("Emotional scores are not calculated for this version."),
    };
    static const ScriptsStageTexts russian{
        .emotionalScoresAreNotCalculated =
            QStringLiteral("Эмоциональная оценка для этой версии не рассчитывается."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
