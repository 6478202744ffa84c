/*
 * Supplies the plan section's wording in English and Russian and builds the few texts that carry
 * numbers. catalog() returns one of two constant tables, and the instance methods join that
 * table's fragments with counts from the caller. An item's action selects both the button text and
 * its help, so a new action has to be handled in both switches. The coverage text contains no
 * words and therefore needs no table.
 */
#include "ui/plan/AudioStoryPlanVersionCatalog.h"

namespace tavlin {

QString AudioStoryPlanVersionCatalog::coverageText(const AudioStoryPlanVersionCoverage &coverage)
{
    return QString::number(coverage.covered) + QStringLiteral(" / ") + QString::number(coverage.total);
}

QString AudioStoryPlanVersionCatalog::quotesText(qint64 segments) const
{
    // The suffix carries its own leading space: 4 segments read "4 quotes" in English.
    return QString::number(segments) + quotesSuffix;
}

QString AudioStoryPlanVersionCatalog::actionText(AudioStoryPlanItemAction action,
                                                 qint64 windowMissingSegments) const
{
    // There is no default label, so a compiler that checks enum switches can point out an action
    // that was added without a text.
    switch (action) {
    case AudioStoryPlanItemAction::none:
        break;
    case AudioStoryPlanItemAction::removeOverride:
        return remove;
    case AudioStoryPlanItemAction::includeOverride:
        return includeNext;
    case AudioStoryPlanItemAction::addMissing:
        // Nothing is put around the number, so any spacing or bracket must be part of the
        // fragments: 3 missing segments give "Add (3)".
        return addPrefix + QString::number(windowMissingSegments) + addSuffix;
    case AudioStoryPlanItemAction::addToStory:
        return toStory;
    }
    return QString();
}

QString AudioStoryPlanVersionCatalog::actionHelp(AudioStoryPlanItemAction action) const
{
    // Only the two override actions have a help text; the add actions return an empty string, just
    // as none does.
    switch (action) {
    case AudioStoryPlanItemAction::removeOverride:
        return removeHelp;
    case AudioStoryPlanItemAction::includeOverride:
        return includeNextHelp;
    case AudioStoryPlanItemAction::none:
    case AudioStoryPlanItemAction::addMissing:
    case AudioStoryPlanItemAction::addToStory:
        break;
    }
    return QString();
}

const AudioStoryPlanVersionCatalog &AudioStoryPlanVersionCatalog::catalog(TavlinPresentationLocale locale)
{
    // Both tables are built on the first call and live until the program ends, so callers may keep
    // the returned reference. The initializers must follow the member order of the header. A
    // member left out here still compiles and is simply an empty text, so a new one has to be
    // filled in both tables.
    static const AudioStoryPlanVersionCatalog english{
        .title = QStringLiteral("Story plan"),
        .expanded = QStringLiteral("Expanded"),
        .collapsed = QStringLiteral("Collapsed"),
        .failure = QStringLiteral("The action could not be completed. Please try again."),
        .refreshPlan = QStringLiteral("Refresh plan"),
        .unavailable = QStringLiteral("The plan for this version is unavailable."),
        .noPlan = QStringLiteral("This version has no story plan."),
        .saving = QStringLiteral("Saving\u2026"),
        .conflict = QStringLiteral("The material changed. Refresh the version before editing again."),
        .quotesSuffix = QStringLiteral(" quotes"),
        .remove = QStringLiteral("Remove"),
        .removeHelp = QStringLiteral("Remove from next generation"),
        .includeNext = QStringLiteral("Include next"),
        .includeNextHelp = QStringLiteral("Include in next generation"),
        .addPrefix = QStringLiteral("Add ("),
        .addSuffix = QStringLiteral(")"),
        .toStory = QStringLiteral("To story"),
    };
    static const AudioStoryPlanVersionCatalog russian{
        .title = QStringLiteral("План истории"),
        .expanded = QStringLiteral("Развёрнуто"),
        .collapsed = QStringLiteral("Свёрнуто"),
        .failure = QStringLiteral("Не удалось завершить действие. Попробуйте ещё раз."),
        .refreshPlan = QStringLiteral("Обновить план"),
        .unavailable = QStringLiteral("План этой версии недоступен."),
        .noPlan = QStringLiteral("В этой версии нет плана истории."),
        .saving = QStringLiteral("Сохраняем\u2026"),
        .conflict = QStringLiteral("Материал изменился. Обновите версию перед следующей правкой."),
        .quotesSuffix = QStringLiteral(" реплик"),
        .remove = QStringLiteral("Убрать"),
        .removeHelp = QStringLiteral("Убрать из следующей генерации"),
        .includeNext = QStringLiteral("В следующую"),
        .includeNextHelp = QStringLiteral("Вернуть в следующую генерацию"),
        .addPrefix = QStringLiteral("Добавить ("),
        .addSuffix = QStringLiteral(")"),
        .toStory = QStringLiteral("В сценарий"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
