/*
 * Supplies the texts for setting up, previewing and generating a scenario, as one complete value
 * per language. Most fields are fixed strings read directly; a few are formats with {markers} that
 * the count methods fill. Two tables, for film lengths and for direction presets, are looked up
 * under a shared "type:name" key and have different fallbacks: a length without an entry gets a
 * general English title, and a preset without one keeps its own texts. The lookups only read the
 * catalogue.
 */
#include "ui/presentation/TavlinStudioCatalog.h"

namespace tavlin {

namespace {

// Makes the key under which both tables are searched: the project type's raw value, a colon, then
// the name, as in "wedding:short" or "wedding:family-vows". The type has to be part of it because
// names repeat: "free-form" is a preset under six project types, each with its own description,
// and "short" means 5–7 minutes for a wedding but 60–90 seconds for a commercial. The tables spell
// these keys out as literals, so a changed raw value, preset id or separator makes lookups miss
// without an error, and the fallback texts appear instead.
QString dictionaryKey(ScenarioProjectType type, QStringView name)
{
    // Starts from the raw value and not the enumerator's name; the two can differ, as the
    // enumerator short_ beside the table's "short" shows.
    QString key(rawValue(type));
    // Keeps the two parts apart, so that no type and name can run together into another pair's
    // key. The literal keys in the tables contain the same colon.
    key += u':';
    key += name;
    return key;
}

// Gives a plain title to a length that the table does not list for the project type. It takes no
// locale, so its English words serve both catalogues. None of them mentions minutes, because a
// duration would depend on the project type, which this function does not receive.
QString fallbackLengthTitle(ScenarioFilmLength length)
{
    // There is no default case, so the compiler can point out an enumerator added later without a
    // title.
    switch (length) {
    case ScenarioFilmLength::short_:
        return QStringLiteral("Short");
    case ScenarioFilmLength::medium:
        return QStringLiteral("Medium");
    case ScenarioFilmLength::long_:
        return QStringLiteral("Long");
    case ScenarioFilmLength::extended:
        return QStringLiteral("Extended");
    case ScenarioFilmLength::episodeLength:
        return QStringLiteral("Episode Length");
    }
    // Reached only when `length` holds a value outside the enumeration; the title is then a null
    // string.
    return {};
}

// Builds the film length titles for one language. Four types (wedding, celebration, documentary,
// event) have four tiers; creator and commercial have three and no "episodelength". No type has a
// row for an extended length. Whatever is absent gets its title from fallbackLengthTitle, so
// leaving a row out is a valid way to say that a type has no duration of its own for that tier.
// The durations are display text: nothing here reads numbers back out of them.
QHash<QString, QString> lengthTierTable(TavlinPresentationLocale locale)
{
    // Only `ru` is tested, so a further locale would get the English table until it has a branch
    // of its own.
    if (locale == TavlinPresentationLocale::ru) {
        // The same 22 keys as in the English table, with the same durations. A range changed in
        // one table has to be changed in the other, or the two languages would promise different
        // film lengths. Keys stay untranslated, since they are compared with raw values and never
        // shown.
        return catalogDictionary<QString>({
            {QStringLiteral("wedding:short"), QStringLiteral("Короткий 5-7 мин")},
            {QStringLiteral("wedding:medium"), QStringLiteral("Средний 10-14 мин")},
            {QStringLiteral("wedding:long"), QStringLiteral("Длинный 15-18 мин")},
            {QStringLiteral("wedding:episodelength"), QStringLiteral("Макс. 20-25 мин")},
            {QStringLiteral("celebration:short"), QStringLiteral("Короткий 5-7 мин")},
            {QStringLiteral("celebration:medium"), QStringLiteral("Средний 10-14 мин")},
            {QStringLiteral("celebration:long"), QStringLiteral("Длинный 15-18 мин")},
            {QStringLiteral("celebration:episodelength"), QStringLiteral("Макс. 20-25 мин")},
            {QStringLiteral("documentary:short"), QStringLiteral("Короткий 6-8 мин")},
            {QStringLiteral("documentary:medium"), QStringLiteral("Средний 12-15 мин")},
            {QStringLiteral("documentary:long"), QStringLiteral("Длинный 18-22 мин")},
            {QStringLiteral("documentary:episodelength"), QStringLiteral("Макс. 20-25 мин")},
            {QStringLiteral("event:short"), QStringLiteral("Короткий 6-8 мин")},
            {QStringLiteral("event:medium"), QStringLiteral("Средний 12-15 мин")},
            {QStringLiteral("event:long"), QStringLiteral("Длинный 18-22 мин")},
            {QStringLiteral("event:episodelength"), QStringLiteral("Макс. 20-25 мин")},
            {QStringLiteral("creator:short"), QStringLiteral("Короткий 4-6 мин")},
            {QStringLiteral("creator:medium"), QStringLiteral("Средний 6-9 мин")},
            {QStringLiteral("creator:long"), QStringLiteral("Длинный 9-12 мин")},
            {QStringLiteral("commercial:short"), QStringLiteral("Короткий 60-90 сек")},
            {QStringLiteral("commercial:medium"), QStringLiteral("Средний 2-4 мин")},
            {QStringLiteral("commercial:long"), QStringLiteral("Длинный 5-7 мин")},
        });
    }
    // Rows are written out for each type even where they agree: wedding and celebration have equal
    // durations, and so have documentary and event. A change to one of them therefore leaves its
    // twin alone. Neighbouring tiers may overlap, as in the documentary rows, where long is 18–22
    // minutes and the maximum 20–25, so the ranges cannot be used to work out a tier from a
    // duration.
    return catalogDictionary<QString>({
        {QStringLiteral("wedding:short"), QStringLiteral("Short 5–7 min")},
        {QStringLiteral("wedding:medium"), QStringLiteral("Medium 10–14 min")},
        {QStringLiteral("wedding:long"), QStringLiteral("Long 15–18 min")},
        {QStringLiteral("wedding:episodelength"), QStringLiteral("Max 20–25 min")},
        {QStringLiteral("celebration:short"), QStringLiteral("Short 5–7 min")},
        {QStringLiteral("celebration:medium"), QStringLiteral("Medium 10–14 min")},
        {QStringLiteral("celebration:long"), QStringLiteral("Long 15–18 min")},
        {QStringLiteral("celebration:episodelength"), QStringLiteral("Max 20–25 min")},
        {QStringLiteral("documentary:short"), QStringLiteral("Short 6–8 min")},
        {QStringLiteral("documentary:medium"), QStringLiteral("Medium 12–15 min")},
        {QStringLiteral("documentary:long"), QStringLiteral("Long 18–22 min")},
        {QStringLiteral("documentary:episodelength"), QStringLiteral("Max 20–25 min")},
        {QStringLiteral("event:short"), QStringLiteral("Short 6–8 min")},
        {QStringLiteral("event:medium"), QStringLiteral("Medium 12–15 min")},
        {QStringLiteral("event:long"), QStringLiteral("Long 18–22 min")},
        {QStringLiteral("event:episodelength"), QStringLiteral("Max 20–25 min")},
        {QStringLiteral("creator:short"), QStringLiteral("Short 4–6 min")},
        {QStringLiteral("creator:medium"), QStringLiteral("Medium 6–9 min")},
        {QStringLiteral("creator:long"), QStringLiteral("Long 9–12 min")},
        {QStringLiteral("commercial:short"), QStringLiteral("Short 60–90 sec")},
        {QStringLiteral("commercial:medium"), QStringLiteral("Medium 2–4 min")},
        {QStringLiteral("commercial:long"), QStringLiteral("Long 5–7 min")},
    });
}

} // namespace

// Puts the clip count into this catalogue's own format, so the caller needs to know neither the
// language nor where the number stands in the sentence. English has it in front, so 12 gives "12
// timeline clips"; Russian has it at the end, after a colon.
QString TavlinStudioCatalog::generationTimelineClipsText(qint64 count) const
{
    // The marker has to match the one in the format strings of both catalogues, braces included.
    // The number is written in plain digits without grouping: 1234 stays "1234" in either
    // language.
    return fillPlaceholders(generationTimelineClipsFormat,
                            {{QStringLiteral("{count}"), QString::number(count)}});
}

// Works like generationTimelineClipsText, but on the format for highlighted clips. In both
// languages the number follows a colon, so the sentence reads correctly for 0, 1 or 5 without
// choosing a plural form, which matters most in Russian with its several forms.
QString TavlinStudioCatalog::generationTimelineHighlightedClipsText(qint64 count) const
{
    // `count` goes in as given: it is neither clamped nor compared with the total number of clips,
    // so keeping the two figures consistent is up to the caller.
    return fillPlaceholders(generationTimelineHighlightedClipsFormat,
                            {{QStringLiteral("{count}"), QString::number(count)}});
}

// Formats the number of story beats received so far. Both languages place it after a colon here
// too, so one format per language covers every count, including zero before the first beat
// arrives.
QString TavlinStudioCatalog::beatCountText(qint64 count) const
{
    // The {count} marker is shared by all three count formats; renaming it in one format means
    // changing the method that fills it and the other language's text as well.
    return fillPlaceholders(beatCountFormat, {{QStringLiteral("{count}"), QString::number(count)}});
}

// Returns the preset with its visible texts replaced by this catalogue's wording when an override
// exists for the pair of type and id. The argument is left untouched and the caller gets its own
// copy. `type` has to be the project type the preset is offered under: the same id under another
// type finds a different text, or none. The English catalogue has no overrides, so there each
// preset comes back with the texts it arrived with.
ScenarioDirectionPreset TavlinStudioCatalog::localizedPreset(const ScenarioDirectionPreset &preset,
                                                             ScenarioProjectType type) const
{
    // Searches by id and never by title, so a reworded preset title does not break the link to its
    // translation. Keeping the iterator also spares a second lookup for the three fields read
    // below.
    const auto copy = presetOverrides.constFind(dictionaryKey(type, preset.id));
    // A preset without an override is a normal case and not an error: it is shown with its own
    // texts, so a newly added preset is usable before anyone has translated it.
    if (copy == presetOverrides.constEnd())
        return preset;
    // Starting from a full copy keeps the id and whatever else the preset carries; only display
    // texts change. Code that compares or sends the id can therefore work with the localized
    // preset as well as with the original.
    ScenarioDirectionPreset result = preset;
    // All three texts are taken over without checking whether they are filled, so an override has
    // to supply a title, a description and a bestFor. One left out would blank the preset's own
    // text instead of falling back to it.
    result.title = copy->title;
    result.description = copy->description;
    result.bestFor = copy->bestFor;
    return result;
}

// Gives the title of a film length for a project type, with its duration where the table has one.
// In the English catalogue a short wedding reads "Short 5–7 min" and a short commercial "Short
// 60–90 sec", while an extended wedding has no row and reads just "Extended".
QString TavlinStudioCatalog::storyPresetTitle(ScenarioFilmLength length, ScenarioProjectType type) const
{
    // value() returns a default-constructed, and so null, string for a missing key, which lets one
    // call both search and report a miss.
    const QString title = lengthTiers.value(dictionaryKey(type, QString(rawValue(length))));
    // The test is on null, which marks an absent row, and not on the length of the text. The
    // fallback needs only the length, since the table was the sole source of wording specific to a
    // type.
    return title.isNull() ? fallbackLengthTitle(length) : title;
}

// Builds the English texts anew on every call, length table included, so a caller that needs them
// repeatedly does better to keep the result. Several labels exist twice because they appear in
// different roles: the film length and dialogue density titles return as names of constraints, and
// "Speakers" is a section title, a metric and a constraint. They are independent fields, so a
// rewording has to be repeated in each of them to keep the terms consistent.
TavlinStudioCatalog TavlinStudioCatalog::englishCatalog()
{
    // Initialisers follow the declaration order of the fields, as C++ requires, and an omitted one
    // would silently become an empty text. `locale` and the argument of lengthTierTable near the
    // end have to name the same language. Markers such as {usable}, {candidate}, {seconds}, {mode}
    // and {constraints} are part of the contract with whoever fills them, not wording. The
    // messages about disabled server functions tell the user to select "Refresh status", which is
    // the text of availabilityRefresh; renaming that label means editing them too.
    return {
        .locale = TavlinPresentationLocale::en,
        .kickerHeard = QStringLiteral("Tavlin heard"),
        .materialReady = QStringLiteral("The transcript is ready for story decisions."),
        .materialUnavailable =
            QStringLiteral("Material findings are not available in this Desktop contract."),
        .paramsTitle = QStringLiteral("Script settings"),
        .paramsHint = QStringLiteral("length and density"),
        .lengthTitle = QStringLiteral("Film length"),
        .lengthSubtitle = QStringLiteral("A runtime guide — the final cut depends on the material."),
        .densityTitle = QStringLiteral("Dialogue density"),
        .densitySubtitle = QStringLiteral("How much spoken word fills the cut."),
        .densityLow = QStringLiteral("Light"),
        .densityBalanced = QStringLiteral("Balanced"),
        .densityHigh = QStringLiteral("Dense"),
        .densityHintLow = QStringLiteral("Fewer words, more air: pauses, atmosphere, room to breathe."),
        .densityHintBalanced = QStringLiteral("A balance of speech and pauses — a universal pace."),
        .densityHintHigh = QStringLiteral("More lines and a faster pace: speech densely fills the cut."),
        .directionTitle = QStringLiteral("Story direction"),
        .directionHint = QStringLiteral("how Tavlin builds the plot"),
        .directionGridDescription = QStringLiteral("Changes the directorial tone — where to place the peak, "
                                                   "which lines to bring forward, how to end."),
        .suitableFor = QStringLiteral("Best for"),
        .recommended = QStringLiteral("★ Recommended"),
        .themesTitle = QStringLiteral("Themes & accents"),
        .themesHint = QStringLiteral("what Tavlin heard in the material"),
        .themesEmpty = QStringLiteral("Run the analysis — themes will appear on their own. Tavlin will find "
                                      "motifs and accents in the material and show them here."),
        .standoutTitle = QStringLiteral("Standout moments"),
        .standoutHint = QStringLiteral("story anchors — opening, closing, must-haves"),
        .standoutEmpty = QStringLiteral("No typed standout-moment analysis is available for this audio yet."),
        .wishesTitle = QStringLiteral("Story notes"),
        .wishesHint = QStringLiteral("optional — your direct instruction to the model"),
        .wishesPlaceholder = QStringLiteral("More moments with the parents, don't use the host…"),
        .scenarioTitle = QStringLiteral("Scenario name"),
        .scenarioTitlePlaceholder = QStringLiteral("Name this scenario"),
        .speakersTitle = QStringLiteral("Speakers"),
        .speakersHint = QStringLiteral("who Tavlin brings into the script"),
        .speakersHelp = QStringLiteral("Everyone is included by default. Unselect whoever should be left out "
                                       "of the script — Tavlin won't use their lines."),
        .motifsTitle = QStringLiteral("Motifs"),
        .motifsHint = QStringLiteral("recurring images for a through-line"),
        .motifsEmpty = QStringLiteral("Run the analysis — recurring motifs will appear on their own."),
        .fineTuning = QStringLiteral("Fine-tuning"),
        .fineTuningHint = QStringLiteral("focus, muting, short clips"),
        .schemaUnavailable =
            QStringLiteral("This analysis control will unlock when its typed Desktop contract is available."),
        .generateNote = QStringLiteral("Time depends on the amount of material."),
        .generateCancel = QStringLiteral("Can be cancelled."),
        .generating = QStringLiteral("Collecting…"),
        .generate = QStringLiteral("Create script"),
        .preview = QStringLiteral("Preview scenario"),
        .retry = QStringLiteral("Try again"),
        .cancel = QStringLiteral("Cancel"),
        .segmentsMetric = QStringLiteral("Segments"),
        .speakersMetric = QStringLiteral("Speakers"),
        .audioMetric = QStringLiteral("Audio"),
        .previewingStatus = QStringLiteral("Building scenario preview…"),
        .previewConflictStatus = QStringLiteral("This scenario cannot be generated yet."),
        .previewReadyStatus = QStringLiteral("Scenario preview is ready."),
        .previewMetricsFormat =
            QStringLiteral("{usable} of {candidate} moments usable · {seconds} seconds · {mode}"),
        .appliedConstraintsFormat = QStringLiteral("Applied: {constraints}"),
        .generationStartingStatus = QStringLiteral("Starting scenario generation"),
        .generationPreparingStatus = QStringLiteral("Preparing transcript"),
        .generationSelectingStatus = QStringLiteral("Selecting moments"),
        .generationStructuringStatus = QStringLiteral("Structuring the story"),
        .generationWritingStatus = QStringLiteral("Writing the script"),
        .generationFinalizingStatus = QStringLiteral("Finalizing"),
        .generationEngineBadge = QStringLiteral("Tavlin is assembling the script"),
        .generationTimelineTitle = QStringLiteral("Live XML timeline"),
        .generationTimelineClipsFormat = QStringLiteral("{count} timeline clips"),
        .generationTimelineHighlightedClipsFormat = QStringLiteral("Timeline clips highlighted: {count}"),
        .beatCountFormat = QStringLiteral("Story beats received: {count}"),
        .retryingStatus = QStringLiteral("Retrying…"),
        .poolWarningStatus = QStringLiteral(
            "The available source pool is limited. The script may use fewer moments than requested."),
        .interruptedStatus =
            QStringLiteral("Generation was interrupted. Retry to continue the same request."),
        .completedStatus = QStringLiteral("Script generated for the current transcript."),
        .cancelledStatus = QStringLiteral("Generation cancelled."),
        .cancelledRetryStatus =
            QStringLiteral("Generation cancelled. Retry to start the same request again."),
        .failedStatus = QStringLiteral("Scenario generation failed. Try again."),
        .unavailableStatus = QStringLiteral("Generator is not ready for this project."),
        .availabilityCheckingStatus = QStringLiteral("Checking Generator readiness in the cloud…"),
        .availabilityServiceDisabledStatus =
            QStringLiteral("The server has disabled both Generator version approval and result writing. "
                           "Local media is not the cause. Select Refresh status later."),
        .availabilityApprovedVersionDisabledStatus =
            QStringLiteral("The server has disabled Generator version approval. Local media is not the "
                           "cause. Select Refresh status later."),
        .availabilityResultWriteDisabledStatus =
            QStringLiteral("The server has disabled writing Generator results. Local media is not the cause. "
                           "Select Refresh status later."),
        .availabilityMissingSyncStatus = QStringLiteral(
            "The cloud has not prepared an approved audio sync for Generator yet. Transcript and existing "
            "Versions remain available; refresh this status to check for the current generation path."),
        .availabilityMissingSelectsStatus =
            QStringLiteral("The cloud has not prepared an approved selection of transcript moments yet. If "
                           "Transcript offers approval, complete it there; otherwise refresh this status."),
        .availabilityConnectionStatus = QStringLiteral(
            "Tavlin could not check Generator readiness. Check your connection and try again."),
        .availabilityInvalidStatus = QStringLiteral(
            "The cloud returned incomplete Generator state. Refresh the status or try again later."),
        .availabilityExecutionUnavailableStatus =
            QStringLiteral("Generator prerequisites are ready, but local Generator execution is unavailable "
                           "on this computer. No generation was started."),
        .availabilityRefresh = QStringLiteral("Refresh status"),
        .modeChronological = QStringLiteral("Chronological"),
        .modeEmotional = QStringLiteral("Emotional"),
        .modeThematic = QStringLiteral("Thematic"),
        .constraintChronology = QStringLiteral("Chronology"),
        .constraintSpeakers = QStringLiteral("Speakers"),
        .constraintFilmLength = QStringLiteral("Film length"),
        .constraintDensity = QStringLiteral("Dialogue density"),
        .constraintWishes = QStringLiteral("Story notes"),
        .constraintMustEvents = QStringLiteral("Required moments"),
        .conflictInsufficientUsableAudio =
            QStringLiteral("There is not enough usable transcript audio for this scenario."),
        .conflictMissingMustEvent =
            QStringLiteral("A required moment is unavailable in the current transcript."),
        .conflictIncompatibleMustEvents =
            QStringLiteral("The required moments cannot all fit in the selected film length."),
        .conflictEmptySpeakerPool =
            QStringLiteral("The selected speakers have no usable transcript moments."),
        .noTranscriptSegments = QStringLiteral("This transcript contains no usable moments yet. Return to "
                                               "Transcript or Materials and retry preparation."),
        .unattributedTranscriptSegments =
            QStringLiteral("Some moments have no speaker label. They remain available for a scenario without "
                           "a speaker filter."),
        .allTranscriptSegmentsUnattributed =
            QStringLiteral("No transcript moment has a speaker label. All moments remain available for a "
                           "scenario without a speaker filter."),
        .excludedDeclaredSpeakers = QStringLiteral(
            "Some declared speakers were excluded because no transcript moment is attributed to them."),
        .previewAccessibility = QStringLiteral("Preview scenario"),
        .generateAccessibility = QStringLiteral("Create script"),
        .retryAccessibility = QStringLiteral("Retry scenario generation"),
        .cancelAccessibility = QStringLiteral("Cancel scenario generation"),
        .lengthTiers = lengthTierTable(TavlinPresentationLocale::en),
        .presetOverrides = {},
    };
}

// Builds the Russian counterpart of englishCatalog, with the same fields in the same order, and
// additionally fills presetOverrides. The table holds 24 entries, four for each of six project
// types. It is needed here because presets bring their own texts along, and localizedPreset can
// replace them only with what this table contains. A preset added elsewhere needs an entry under
// its type and id to appear in Russian; one offered under two types needs two entries.
TavlinStudioCatalog TavlinStudioCatalog::russianCatalog()
{
    // Word order is free around the markers, as previewMetricsFormat shows by opening with a label
    // where English opens with {usable}, but the marker names have to equal the English ones. The
    // server messages quote the label from availabilityRefresh, so the quotation and the label
    // change together. In presetOverrides the keys are identifiers and stay in Latin letters,
    // while the three texts beside each key are shown to the user. The "free-form" entries share a
    // title across types but differ in description and bestFor, so they cannot be merged into one.
    return {
        .locale = TavlinPresentationLocale::ru,
        .kickerHeard = QStringLiteral("Tavlin услышала"),
        .materialReady = QStringLiteral("Транскрипт готов к настройке истории."),
        .materialUnavailable = QStringLiteral("Находки из материала недоступны в текущем контракте Desktop."),
        .paramsTitle = QStringLiteral("Параметры сценария"),
        .paramsHint = QStringLiteral("длина и плотность"),
        .lengthTitle = QStringLiteral("Длина фильма"),
        .lengthSubtitle = QStringLiteral("Ориентир по хронометражу — финал зависит от материала."),
        .densityTitle = QStringLiteral("Плотность диалога"),
        .densitySubtitle = QStringLiteral("Сколько разговорной речи наполняет монтаж."),
        .densityLow = QStringLiteral("Лёгкая"),
        .densityBalanced = QStringLiteral("Сбалансированная"),
        .densityHigh = QStringLiteral("Плотная"),
        .densityHintLow = QStringLiteral("Меньше слов, больше воздуха: паузы, атмосфера и дыхание кадра."),
        .densityHintBalanced = QStringLiteral("Баланс речи и пауз — универсальный темп."),
        .densityHintHigh = QStringLiteral("Больше реплик и быстрее темп: речь плотно наполняет монтаж."),
        .directionTitle = QStringLiteral("Направление истории"),
        .directionHint = QStringLiteral("как Tavlin собирает сюжет"),
        .directionGridDescription = QStringLiteral(
            "Меняет режиссёрский тон — где ставить пик, какие реплики выводить вперёд, чем заканчивать."),
        .suitableFor = QStringLiteral("Подходит для"),
        .recommended = QStringLiteral("★ Рекомендую"),
        .themesTitle = QStringLiteral("Темы и акценты"),
        .themesHint = QStringLiteral("что Tavlin услышала в материале"),
        .themesEmpty = QStringLiteral("Запустите анализ — темы появятся сами. Tavlin найдёт мотивы и акценты "
                                      "в материале и покажет их здесь."),
        .standoutTitle = QStringLiteral("Сильные моменты"),
        .standoutHint = QStringLiteral("опоры сюжета — открытие, финал, обязательные"),
        .standoutEmpty = QStringLiteral("Для этого аудио пока нет типизированного разбора сильных моментов."),
        .wishesTitle = QStringLiteral("Пожелания к истории"),
        .wishesHint = QStringLiteral("опционально — ваше прямое указание модели"),
        .wishesPlaceholder = QStringLiteral("Больше моментов с родителями, не использовать ведущего…"),
        .scenarioTitle = QStringLiteral("Название сценария"),
        .scenarioTitlePlaceholder = QStringLiteral("Назовите этот сценарий"),
        .speakersTitle = QStringLiteral("Спикеры"),
        .speakersHint = QStringLiteral("кого Tavlin приводит в сценарии"),
        .speakersHelp = QStringLiteral("По умолчанию включены все. Снимите, кого нужно убрать из сценария — "
                                       "Tavlin не будет приводить их реплики."),
        .motifsTitle = QStringLiteral("Мотивы"),
        .motifsHint = QStringLiteral("повторяющиеся образы для сквозной нити"),
        .motifsEmpty = QStringLiteral("Запустите анализ — повторяющиеся мотивы появятся сами."),
        .fineTuning = QStringLiteral("Тонкая настройка"),
        .fineTuningHint = QStringLiteral("фокус, приглушение, короткие клипы"),
        .schemaUnavailable = QStringLiteral(
            "Эта настройка разбора появится, когда будет доступен типизированный контракт Desktop."),
        .generateNote = QStringLiteral("Время зависит от объёма материала."),
        .generateCancel = QStringLiteral("Можно отменить."),
        .generating = QStringLiteral("Собираем…"),
        .generate = QStringLiteral("Создать сценарий"),
        .preview = QStringLiteral("Проверить сценарий"),
        .retry = QStringLiteral("Повторить"),
        .cancel = QStringLiteral("Отменить"),
        .segmentsMetric = QStringLiteral("Сегменты"),
        .speakersMetric = QStringLiteral("Спикеры"),
        .audioMetric = QStringLiteral("Аудио"),
        .previewingStatus = QStringLiteral("Собираю предпросмотр сценария…"),
        .previewConflictStatus = QStringLiteral("Этот сценарий пока нельзя создать."),
        .previewReadyStatus = QStringLiteral("Предпросмотр сценария готов."),
        .previewMetricsFormat =
            QStringLiteral("Доступно моментов: {usable} из {candidate} · {seconds} с · {mode}"),
        .appliedConstraintsFormat = QStringLiteral("Применено: {constraints}"),
        .generationStartingStatus = QStringLiteral("Начинаю создание сценария"),
        .generationPreparingStatus = QStringLiteral("Подготавливаю транскрипт"),
        .generationSelectingStatus = QStringLiteral("Выбираю моменты"),
        .generationStructuringStatus = QStringLiteral("Собираю структуру истории"),
        .generationWritingStatus = QStringLiteral("Пишу сценарий"),
        .generationFinalizingStatus = QStringLiteral("Завершаю сценарий"),
        .generationEngineBadge = QStringLiteral("Tavlin собирает сценарий"),
        .generationTimelineTitle = QStringLiteral("Живой XML-таймлайн"),
        .generationTimelineClipsFormat = QStringLiteral("Клипов в таймлайне: {count}"),
        .generationTimelineHighlightedClipsFormat = QStringLiteral("Подсвечено клипов: {count}"),
        .beatCountFormat = QStringLiteral("Получено сюжетных эпизодов: {count}"),
        .retryingStatus = QStringLiteral("Повторная попытка…"),
        .poolWarningStatus = QStringLiteral(
            "Доступного материала мало. В сценарии может оказаться меньше моментов, чем запрошено."),
        .interruptedStatus = QStringLiteral("Создание прервано. Повторите, чтобы продолжить тот же запрос."),
        .completedStatus = QStringLiteral("Сценарий для текущего транскрипта создан."),
        .cancelledStatus = QStringLiteral("Создание отменено."),
        .cancelledRetryStatus =
            QStringLiteral("Создание отменено. Повторите, чтобы снова запустить тот же запрос."),
        .failedStatus = QStringLiteral("Не удалось создать сценарий. Попробуйте снова."),
        .unavailableStatus = QStringLiteral("Генератор пока не готов для этого проекта."),
        .availabilityCheckingStatus = QStringLiteral("Проверяем готовность Генератора в облаке…"),
        .availabilityServiceDisabledStatus =
            QStringLiteral("На сервере отключены утверждение версии и запись результата Генератора. "
                           "Локальные материалы не причина. Нажмите «Обновить статус» позже."),
        .availabilityApprovedVersionDisabledStatus =
            QStringLiteral("На сервере отключено утверждение версии Генератора. Локальные материалы не "
                           "причина. Нажмите «Обновить статус» позже."),
        .availabilityResultWriteDisabledStatus =
            QStringLiteral("На сервере отключена запись результата Генератора. Локальные материалы не "
                           "причина. Нажмите «Обновить статус» позже."),
        .availabilityMissingSyncStatus = QStringLiteral(
            "Облако ещё не подготовило утверждённую синхронизацию аудио для Генератора. Транскрипт и прежние "
            "Версии уже доступны; обновите статус, чтобы проверить готовность новой генерации."),
        .availabilityMissingSelectsStatus =
            QStringLiteral("Облако ещё не подготовило утверждённую подборку моментов транскрипта. Если в "
                           "Транскрипте доступно подтверждение — завершите его там; иначе обновите статус."),
        .availabilityConnectionStatus = QStringLiteral(
            "Не удалось проверить готовность Генератора. Проверьте соединение и повторите попытку."),
        .availabilityInvalidStatus = QStringLiteral(
            "Облако вернуло неполное состояние Генератора. Обновите статус или повторите позже."),
        .availabilityExecutionUnavailableStatus = QStringLiteral(
            "Предпосылки Генератора готовы, но локальное выполнение Генератора на этом компьютере "
            "недоступно. Создание не запускалось."),
        .availabilityRefresh = QStringLiteral("Обновить статус"),
        .modeChronological = QStringLiteral("Хронологический"),
        .modeEmotional = QStringLiteral("Эмоциональный"),
        .modeThematic = QStringLiteral("Тематический"),
        .constraintChronology = QStringLiteral("Хронология"),
        .constraintSpeakers = QStringLiteral("Спикеры"),
        .constraintFilmLength = QStringLiteral("Длина фильма"),
        .constraintDensity = QStringLiteral("Плотность диалога"),
        .constraintWishes = QStringLiteral("Пожелания"),
        .constraintMustEvents = QStringLiteral("Обязательные моменты"),
        .conflictInsufficientUsableAudio =
            QStringLiteral("В транскрипте недостаточно подходящего аудио для этого сценария."),
        .conflictMissingMustEvent = QStringLiteral("Обязательный момент отсутствует в текущем транскрипте."),
        .conflictIncompatibleMustEvents =
            QStringLiteral("Все обязательные моменты не помещаются в выбранную длину фильма."),
        .conflictEmptySpeakerPool =
            QStringLiteral("У выбранных спикеров нет подходящих моментов в транскрипте."),
        .noTranscriptSegments = QStringLiteral("В этом транскрипте пока нет пригодных моментов. Вернитесь в "
                                               "«Разбор речи» или «Материалы» и повторите подготовку."),
        .unattributedTranscriptSegments =
            QStringLiteral("Часть моментов не имеет метки спикера. Они остаются доступны для сценария без "
                           "фильтра по спикерам."),
        .allTranscriptSegmentsUnattributed =
            QStringLiteral("Ни у одного момента транскрипта нет метки спикера. Все моменты остаются доступны "
                           "для сценария без фильтра по спикерам."),
        .excludedDeclaredSpeakers = QStringLiteral(
            "Некоторые заявленные спикеры исключены: им не соответствует ни один момент транскрипта."),
        .previewAccessibility = QStringLiteral("Проверить сценарий"),
        .generateAccessibility = QStringLiteral("Создать сценарий"),
        .retryAccessibility = QStringLiteral("Повторить создание сценария"),
        .cancelAccessibility = QStringLiteral("Отменить создание сценария"),
        .lengthTiers = lengthTierTable(TavlinPresentationLocale::ru),
        .presetOverrides = catalogDictionary<PresetCopy>({
            {QStringLiteral("wedding:family-vows"),
             {.title = QStringLiteral("Семья и клятвы"),
              .description = QStringLiteral("Тёплое классическое кино: открытие, постепенный набор, "
                                            "кульминация на клятвах, мягкий финал."),
              .bestFor = QStringLiteral("свадебных лиц старой школы, родителей")}},
            {QStringLiteral("wedding:emotional-peak"),
             {.title = QStringLiteral("Эмоциональный пик"),
              .description = QStringLiteral(
                  "Драматургичный нарратив: пик в середине, плотные клятвы рядом со слезами родителей."),
              .bestFor = QStringLiteral("тех, кто любит сильную драматургию")}},
            {QStringLiteral("wedding:camera-roll"),
             {.title = QStringLiteral("Камера-ролл"),
              .description = QStringLiteral("Хронология материала, сбалансированный темп. Доверять ходу "
                                            "события — пусть фильм идёт как сам день."),
              .bestFor = QStringLiteral("первых проектов, доверия к материалу")}},
            {QStringLiteral("wedding:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description = QStringLiteral(
                  "Без структурного пресета. Tavlin собирает по сильным моментам, без жёсткой драматургии."),
              .bestFor = QStringLiteral("экспериментальных проектов, документалок")}},
            {QStringLiteral("documentary:subject-driven"),
             {.title = QStringLiteral("Голос героя"),
              .description = QStringLiteral(
                  "История строится вокруг главного героя: знакомство, контекст, кульминация на откровении."),
              .bestFor = QStringLiteral("intimate-portraits, single-subject документалок")}},
            {QStringLiteral("documentary:thematic-mosaic"),
             {.title = QStringLiteral("Темы и мотивы"),
              .description = QStringLiteral(
                  "Несколько голосов сходятся на центральной теме. Контрастные тоны, повторяющиеся мотивы."),
              .bestFor = QStringLiteral("issue-документалок, multi-subject")}},
            {QStringLiteral("documentary:chronological"),
             {.title = QStringLiteral("Хронология"),
              .description = QStringLiteral(
                  "Линейный пересказ событий. Минимум перестановок — доверяем самому ходу истории."),
              .bestFor = QStringLiteral("процесс-документалок, журналистских материалов")}},
            {QStringLiteral("documentary:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description = QStringLiteral(
                  "Эпизодическая мозаика без жёсткой драматургии. Допускает тональные скачки."),
              .bestFor = QStringLiteral("экспериментальных проектов, эссе")}},
            {QStringLiteral("creator:personal-narration"),
             {.title = QStringLiteral("Личный голос"),
              .description = QStringLiteral(
                  "Креатор ведёт зрителя через материал. Кульминация — рефлексия или payoff в финале."),
              .bestFor = QStringLiteral("vlog'ов, life-update, story-time")}},
            {QStringLiteral("creator:highlight-reel"),
             {.title = QStringLiteral("Хайлайт-рил"),
              .description = QStringLiteral(
                  "Плотный темп, эмоциональные пики уже в первой трети, компрессия лучших моментов."),
              .bestFor = QStringLiteral("best-of, year-in-review, recap")}},
            {QStringLiteral("creator:day-in-life"),
             {.title = QStringLiteral("День из жизни"),
              .description =
                  QStringLiteral("Хронологический поток дня — от утра к вечеру. Доверие натуральному ритму."),
              .bestFor = QStringLiteral("DITL, путешествий, рутин")}},
            {QStringLiteral("creator:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description =
                  QStringLiteral("Эпизодическая структура. Сильные моменты сами выстраивают форму."),
              .bestFor = QStringLiteral("экспериментов, mixed-content")}},
            {QStringLiteral("event:keynote-anchor"),
             {.title = QStringLiteral("Главный спикер"),
              .description = QStringLiteral("Recap вокруг ключевого выступления: разогрев, развитие, "
                                            "кульминация на главном insight'е."),
              .bestFor = QStringLiteral("keynote-driven событий")}},
            {QStringLiteral("event:energy-driven"),
             {.title = QStringLiteral("Энергия зала"),
              .description =
                  QStringLiteral("Плотный темп: реакции аудитории, несколько пиков, диалоги панелей."),
              .bestFor = QStringLiteral("конференций, активных panel-обсуждений")}},
            {QStringLiteral("event:agenda-flow"),
             {.title = QStringLiteral("По агенде"),
              .description =
                  QStringLiteral("Линейный пересказ по расписанию — talks следуют как они шли в день."),
              .bestFor = QStringLiteral("корпоративных и образовательных событий")}},
            {QStringLiteral("event:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description = QStringLiteral(
                  "Сильные моменты со всего дня без жёсткой структуры. Допускает тональные скачки."),
              .bestFor = QStringLiteral("highlight-reel, social-media")}},
            {QStringLiteral("commercial:brand-story"),
             {.title = QStringLiteral("История бренда"),
              .description = QStringLiteral(
                  "Голос фаундера, история бренда, кульминация на value proposition, финал — CTA."),
              .bestFor = QStringLiteral("brand-видео, founder-narratives")}},
            {QStringLiteral("commercial:testimonial"),
             {.title = QStringLiteral("Клиенты говорят"),
              .description = QStringLiteral(
                  "Голоса клиентов в начале, пик — transformation/результат, финал — social proof + CTA."),
              .bestFor = QStringLiteral("testimonial-видео, case-studies")}},
            {QStringLiteral("commercial:demo-walkthrough"),
             {.title = QStringLiteral("Демо продукта"),
              .description =
                  QStringLiteral("Пошаговый разбор фич: feature → demo → value → CTA. Логический рост."),
              .bestFor = QStringLiteral("product-демо, walkthroughs")}},
            {QStringLiteral("commercial:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description =
                  QStringLiteral("Brand-mosaic без жёсткой структуры — sizzle-reel, brand-mood, recap."),
              .bestFor = QStringLiteral("sizzle-reels, brand-mood video")}},
            {QStringLiteral("celebration:hero-portrait"),
             {.title = QStringLiteral("Портрет героя"),
              .description = QStringLiteral("Портрет виновника торжества голосами близких: семья, друзья, "
                                            "его собственные слова на пике."),
              .bestFor = QStringLiteral("юбилеи, круглые даты, проводы")}},
            {QStringLiteral("celebration:chronicle"),
             {.title = QStringLiteral("Хроника вечера"),
              .description = QStringLiteral(
                  "Праздник как он шёл: встреча, тосты по порядку, торт и танцы. Минимум перестановок."),
              .bestFor = QStringLiteral("первые проекты, доверие материалу")}},
            {QStringLiteral("celebration:toasts-first"),
             {.title = QStringLiteral("Главные тосты"),
              .description = QStringLiteral("Самые сильные тосты и истории плотно, эмоциональный пик в "
                                            "середине, смех рядом со слезами."),
              .bestFor = QStringLiteral("вечера с богатыми тостами, большие компании")}},
            {QStringLiteral("celebration:free-form"),
             {.title = QStringLiteral("Свободно"),
              .description = QStringLiteral("Без структурного пресета. Tavlin собирает из сильнейших "
                                            "моментов, без жёсткой драматической арки."),
              .bestFor = QStringLiteral("эксперименты, смешанный материал")}},
        }),
    };
}

} // namespace tavlin
