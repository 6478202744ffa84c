/*
 * Supplies the exclusion journal's wording in Russian and English: reason labels, scope sentences,
 * and the fixed texts of the sheet and its button. The free functions choose by a language flag,
 * and some also by the ledger scope, while the struct has one instance per language, chosen by
 * locale, that builds the counted texts from its own fields. The tables are built once, on first
 * use, and then handed out by const reference.
 */
#include "ui/plan/AudioStoryPlanExclusionsCatalog.h"

namespace tavlin {

namespace {

// The one ledger scope that changes the wording below. exclusionScopeNote and emptyJournalText
// both compare against this constant, so they can't drift apart in spelling.
const QString userExclusionsOnly = QStringLiteral("user_exclusions_only");

} // namespace

const QHash<QString, QString> &exclusionReasonRussianLabels()
{
    // Two keys, logistics_pattern and logistics, share one label, so a label does not identify its
    // key: compare or group by key, not by the text shown.
    static const QHash<QString, QString> labels{
        {QStringLiteral("too_short"), QStringLiteral("Слишком короткий")},
        {QStringLiteral("filler_only"), QStringLiteral("Слова-паразиты")},
        {QStringLiteral("ceremonial_opening"), QStringLiteral("Церемониальное открытие")},
        {QStringLiteral("logistics_pattern"), QStringLiteral("Организационное")},
        {QStringLiteral("logistics"), QStringLiteral("Организационное")},
        {QStringLiteral("off_topic"), QStringLiteral("Не по теме")},
        {QStringLiteral("noise"), QStringLiteral("Шум или брак записи")},
        {QStringLiteral("interviewer_prompt"), QStringLiteral("Вопрос интервьюера")},
        {QStringLiteral("officiant_message"), QStringLiteral("Речь ведущего или регистратора")},
        {QStringLiteral("generic_congratulations"), QStringLiteral("Шаблонные поздравления")},
        {QStringLiteral("sponsor_read"), QStringLiteral("Рекламная вставка")},
        {QStringLiteral("crew_dialogue"), QStringLiteral("Разговоры съёмочной группы")},
        {QStringLiteral("speaker_not_selected"), QStringLiteral("Спикер исключён настройками")},
        {QStringLiteral("moment_excluded_by_user"), QStringLiteral("Момент исключён вами")},
        {QStringLiteral("low_source_quality_budget"), QStringLiteral("Бюджет качества исходника")},
        {QStringLiteral("too_long"), QStringLiteral("Слишком длинный")},
        {QStringLiteral("unsplittable_monologue"), QStringLiteral("Неразрезаемый длинный монолог")},
        {QStringLiteral("too_short_for_beat"), QStringLiteral("Короток для бита")},
        {QStringLiteral("predicate_role_content"), QStringLiteral("Служебная реплика роли")},
        {QStringLiteral("content_filter_drop"), QStringLiteral("Контент-фильтр")},
        {QStringLiteral("duplicate_time_overlap"), QStringLiteral("Повтор по времени")},
        {QStringLiteral("duplicate_semantic"), QStringLiteral("Повтор по смыслу")},
        {QStringLiteral("shortlist_cap"), QStringLiteral("Не вошло в шортлист")},
        {QStringLiteral("llm_quality_reject"), QStringLiteral("Отбраковано по качеству")},
    };
    return labels;
}

QString exclusionReasonLabel(const QString &key, const std::optional<QString> &labelEn, bool russian)
{
    // A key missing from the table gets the general text even when the service sent an English
    // label, so a new reason needs an entry in the table to have its own Russian wording. The
    // lookup is exact: a difference in case or a stray space also misses.
    if (russian)
        return exclusionReasonRussianLabels().value(key, QStringLiteral("Другая причина"));
    // A missing label becomes a null QString and a blank one trims to an empty QString, so the
    // single isEmpty test catches both. For example, "  Too short " gives "Too short", and "   "
    // gives "Other reason".
    const QString trimmed = labelEn ? labelEn->trimmed() : QString();
    return trimmed.isEmpty() ? QStringLiteral("Other reason") : trimmed;
}

QString exclusionScopeNote(const std::optional<QString> &ledgerScope, bool russian)
{
    // An empty optional never equals a string, so an unset scope takes the general note further
    // down, just as an unfamiliar scope does.
    if (ledgerScope == userExclusionsOnly) {
        return russian ? QStringLiteral(
                             "Здесь только исключения по вашим настройкам: реплики, типы речи, спикеры и "
                             "моменты. Это не полный список того, что не вошло в историю.")
                       : QStringLiteral(
                             "Only exclusions from your settings are listed: lines, speech types, speakers "
                             "and moments. This is not a complete list of everything left out of the "
                             "story.");
    }
    return russian
               ? QStringLiteral("Журнал содержит сохранённые причины исключения. Он может не объяснять все "
                                "решения при сборке истории.")
               : QStringLiteral("The journal contains recorded exclusion reasons. It may not explain every "
                                "decision made when assembling the story.");
}

QString emptyJournalText(const std::optional<QString> &ledgerScope, bool russian)
{
    // Makes the same choice as exclusionScopeNote, so the empty text and the note agree on what
    // the journal covers.
    if (ledgerScope == userExclusionsOnly)
        return russian ? QStringLiteral("Исключений по вашим настройкам нет.")
                       : QStringLiteral("No exclusions from your settings.");
    return russian ? QStringLiteral("В журнале нет записей об исключениях.")
                   : QStringLiteral("No exclusions are recorded in this journal.");
}

QString AudioStoryPlanExclusionsCatalog::buttonText(std::optional<qint64> totalDropped) const
{
    // Only an unset total leaves the bare label. A total of 0 is a set value and is shown; in
    // English, 12 gives "Excluded quotes · 12".
    if (!totalDropped)
        return button;
    return button + QStringLiteral(" \u00b7 ") + QString::number(*totalDropped);
}

QString AudioStoryPlanExclusionsCatalog::truncatedText(qint64 truncated) const
{
    // The spaces around the number belong to the prefix and suffix, so none are added here: in
    // English, 5 gives "Another 5 records were not retained in the journal."
    return truncatedPrefix + QString::number(truncated) + truncatedSuffix;
}

const AudioStoryPlanExclusionsCatalog &
AudioStoryPlanExclusionsCatalog::catalog(TavlinPresentationLocale locale)
{
    // Designated initializers must follow the order in which the struct declares its fields. A
    // field left out compiles and stays an empty string, so a new text has to be added to both
    // language tables.
    static const AudioStoryPlanExclusionsCatalog english{
        .button = QStringLiteral("Excluded quotes"),
        .title = QStringLiteral("Why quotes were excluded"),
        .close = QStringLiteral("Close"),
        .hint = QStringLiteral("Select a reason. Restored quotes will be considered in the next generation."),
        .failure = QStringLiteral("The action could not be completed. Please try again."),
        .retry = QStringLiteral("Retry"),
        .unavailable = QStringLiteral("No exclusions journal is available for this version."),
        .truncatedPrefix = QStringLiteral("Another "),
        .truncatedSuffix = QStringLiteral(" records were not retained in the journal."),
        .includeNext = QStringLiteral("Include in next generation"),
        .removeFromNext = QStringLiteral("Remove from next generation"),
    };
    static const AudioStoryPlanExclusionsCatalog russian{
        .button = QStringLiteral("Почему не вошли"),
        .title = QStringLiteral("Почему реплики не вошли"),
        .close = QStringLiteral("Закрыть"),
        .hint = QStringLiteral("Выберите причину. Возвращённые реплики учтём в следующей генерации."),
        .failure = QStringLiteral("Не удалось завершить действие. Попробуйте ещё раз."),
        .retry = QStringLiteral("Повторить"),
        .unavailable = QStringLiteral("Для этой версии нет доступного журнала."),
        .truncatedPrefix = QStringLiteral("Ещё "),
        .truncatedSuffix = QStringLiteral(" записей не сохранено в журнале."),
        .includeNext = QStringLiteral("Вернуть в следующую генерацию"),
        .removeFromNext = QStringLiteral("Убрать из следующей генерации"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
