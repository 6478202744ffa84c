/*
 * Holds the plan studio's wording as two fixed tables, English and Russian, and fills in the two
 * texts that carry numbers. Callers ask catalog for the table of their locale and read its fields
 * directly, or go through inPlanCount and quotesCount, which put numbers into that table's own
 * format strings. Both tables are constant and shared, so callers get a reference and copy
 * nothing.
 */
#include "ui/plan/AudioStoryPlanStudioCatalog.h"

using namespace Qt::StringLiterals;

namespace tavlin {

QString AudioStoryPlanStudioCatalog::inPlanCount(qsizetype inPlan, qsizetype total) const
{
    // Chained arg calls fill the lowest-numbered marker left, so the part must come before the
    // total: 3 and 8 give "In plan: 3 of 8". The casts settle on one integer overload whatever the
    // width of qsizetype.
    return inPlanCountFormat.arg(qint64(inPlan)).arg(qint64(total));
}

QString AudioStoryPlanStudioCatalog::quotesCount(qint64 count) const
{
    return quotesCountFormat.arg(count);
}

const AudioStoryPlanStudioCatalog &AudioStoryPlanStudioCatalog::catalog(TavlinPresentationLocale locale)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initializers must follow the field order of the struct, and a field left
    // out here would compile and show as an empty text.
    static const AudioStoryPlanStudioCatalog english{
        .title = u"Story plan"_s,
        .modeLabel = u"Plan mode"_s,
        .modeOff = u"Off"_s,
        .modeGuide = u"Guide"_s,
        .modeStrict = u"Strict"_s,
        .modeHelp = u"Off: no plan. Guide: an outline. Strict: all items are required; order is followed if "
                    u"you arranged it."_s,
        .manualOnly = u"Only your selected moments are used; the plan is not applied."_s,
        .conflicted = u"The material changed. Refresh the plan before editing again."_s,
        .unresolvedWrite = u"Your plan changes are not confirmed. Refresh the plan before continuing."_s,
        .loadFailed = u"The plan could not be loaded. Try refreshing it."_s,
        .refresh = u"Refresh plan"_s,
        .building = u"Building the story plan\u2026"_s,
        .disabled = u"The plan is unavailable for this material."_s,
        .tooShort = u"More speech is needed to build a plan."_s,
        .hint = u"Click a row to expand. Drag to reorder."_s,
        .addMoment = u"Add moment"_s,
        .searchPlaceholder = u"Search speech\u2026"_s,
        .inPlanBadge = u"In plan"_s,
        .restoreBadge = u"Restore"_s,
        .excludeAction = u"Exclude from plan"_s,
        .includeAction = u"Include in plan"_s,
        .moveHere = u"Move here"_s,
        .moveUpButton = u"Move up"_s,
        .moveDownButton = u"Move down"_s,
        .moveUpAction = u"Move up"_s,
        .moveDownAction = u"Move down"_s,
        .inPlanCountFormat = u"In plan: %1 of %2"_s,
        .quotesCountFormat = u"Quotes: %1"_s,
    };
    // The button and accessible action texts differ here, though in English they read the same, so
    // the paired fields cannot be merged. The count formats must keep their %1 and %2 markers,
    // since the count methods serve both languages.
    static const AudioStoryPlanStudioCatalog russian{
        .title = u"План истории"_s,
        .modeLabel = u"Режим плана"_s,
        .modeOff = u"Выкл"_s,
        .modeGuide = u"Совет"_s,
        .modeStrict = u"По плану"_s,
        .modeHelp = u"Выкл — без плана. Совет — ориентир. По плану: все пункты обязательны; порядок "
                    u"соблюдается, если вы его выстроили."_s,
        .manualOnly = u"Используются только выбранные вами моменты; план не применяется."_s,
        .conflicted = u"Материал изменился. Обновите план перед следующей правкой."_s,
        .unresolvedWrite = u"Правки плана не подтверждены. Обновите план перед продолжением."_s,
        .loadFailed = u"Не удалось получить план. Попробуйте обновить его."_s,
        .refresh = u"Обновить план"_s,
        .building = u"Составляем план истории\u2026"_s,
        .disabled = u"План пока недоступен для этого материала."_s,
        .tooShort = u"Для плана нужно больше речи."_s,
        .hint = u"Нажмите строку, чтобы раскрыть. Перетащите, чтобы изменить порядок."_s,
        .addMoment = u"Добавить момент"_s,
        .searchPlaceholder = u"Поиск в речи\u2026"_s,
        .inPlanBadge = u"В плане"_s,
        .restoreBadge = u"Вернуть"_s,
        .excludeAction = u"Исключить из плана"_s,
        .includeAction = u"Вернуть в план"_s,
        .moveHere = u"Переместить сюда"_s,
        .moveUpButton = u"Выше"_s,
        .moveDownButton = u"Ниже"_s,
        .moveUpAction = u"Выше в плане"_s,
        .moveDownAction = u"Ниже в плане"_s,
        .inPlanCountFormat = u"В плане: %1 из %2"_s,
        .quotesCountFormat = u"Реплик: %1"_s,
    };
    // A locale value added later shows English until it gets a branch here.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
