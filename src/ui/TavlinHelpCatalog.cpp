/*
 * Builds the help page's texts and lists for one language. The constant tables hold each entry's
 * id and category once, next to its English and Russian wording, and the two templates turn a
 * table into lists of records in the chosen language. TavlinHelpCatalog::make fills a whole
 * catalog from these lists, from literal texts and from the caller's FAQ entries. Since
 * categoryLabel reads the finished catalog's own members, its labels come out in the language that
 * catalog was made in.
 */
#include "ui/TavlinHelpCatalog.h"

#include <utility>

namespace tavlin {

namespace {

using C = TavlinHelpCategory;

// One row of a help list in both languages. Plain UTF-16 pointers, unlike QString, let the tables
// be compile-time constants. Rows are filled by position, so swapping the last two fields would
// compile and silently swap the languages.
struct ListEntry
{
    // Must be unique, since titles can repeat: "Transcription & speakers" is the title of both
    // `transcribe` in the workflow and `transcription` in the tutorials.
    const char16_t *id;
    TavlinHelpCategory category;
    const char16_t *english;
    const char16_t *russian;
};

// Display order; ids and categories are shared by both languages.
constexpr ListEntry workflowStepEntries[] = {
    {u"create", C::general, u"Create a project", u"Создайте проект"},
    {u"upload", C::uploading, u"Upload audio", u"Загрузите аудио"},
    {u"transcribe", C::transcription, u"Transcription & speakers", u"Транскрипция и спикеры"},
    {u"review", C::transcription, u"Review the transcript", u"Проверьте транскрипт"},
    {u"compose", C::storyScript, u"Compose in Studio", u"Соберите в Studio"},
    {u"export", C::export_, u"Export", u"Экспорт"},
};

// An entry has a single category even when its title spans two: `story-export` is filed under
// storyScript, not export_.
constexpr ListEntry tutorialEntries[] = {
    {u"setup", C::uploading, u"Setup", u"Настройка"},
    {u"transcription", C::transcription, u"Transcription & speakers", u"Транскрипция и спикеры"},
    {u"story-export", C::storyScript, u"Story & export", u"История и экспорт"},
};

// Every row here is in the export_ category. The `xml-` prefix keeps these ids apart from those of
// the other tables.
constexpr ListEntry xmlIssueEntries[] = {
    {u"xml-timecode", C::export_, u"Timeline start timecode not at 00:00:00:00",
     u"Стартовый таймкод секвенции не 00:00:00:00"},
    {u"xml-invalid", C::export_, u"File not recognized as valid XML",
     u"Файл не распознан как корректный XML"},
    {u"xml-clips", C::export_, u"Clips missing after import", u"Клипы пропадают после импорта"},
    {u"xml-waveforms", C::export_, u"Audio shells without waveforms", u"Аудио-оболочки без сигнала"},
    {u"xml-framerate", C::export_, u"Timecode or framerate mismatch between source and export",
     u"Несоответствие таймкодов или фреймрейта между источником и экспортом"},
    {u"xml-characters", C::export_, u"Special characters in clip or file names",
     u"Спецсимволы в именах клипов или файлов"},
    {u"xml-html", C::export_, u"Portable XML saved safely on this Mac",
     u"Портативный XML безопасно сохранён на этом Mac"},
};

// Same row layout as the other tables, but these rows go through helpFAQs, so the title columns
// end up as questions.
constexpr ListEntry bestPracticeEntries[] = {
    {u"bp-clean-audio", C::uploading, u"Prepare clean audio", u"Подготовьте чистое аудио"},
    {u"bp-no-music", C::uploading, u"No music bed under speech", u"Без музыкальной подложки под речью"},
    {u"bp-lav-mics", C::uploading, u"Use lavalier mics for key speakers", u"Петлички на ключевых спикерах"},
    {u"bp-project-type", C::general, u"Pick the right project type", u"Выберите правильный тип проекта"},
    {u"bp-speaker-roles", C::transcription, u"Name speakers with real roles", u"Называйте спикеров по ролям"},
    {u"bp-steer", C::storyScript, u"Steer with Story direction, notes, and fine-tuning",
     u"Направляйте через направление, пожелания и тонкую настройку"},
    {u"bp-findings", C::storyScript, u"Read the material findings before composing",
     u"Сначала посмотрите разбор материала"},
    {u"bp-review-script", C::storyScript, u"Review the story script before export",
     u"Проверяйте story script до экспорта"},
    {u"bp-frame-zero", C::export_, u"Prepare XML at frame 0", u"Готовьте XML с нулевого кадра"},
    {u"bp-framerate", C::export_, u"Match the framerate", u"Совпадение фреймрейта"},
};

// Taking the array by reference lets the compiler deduce the row count: workflowStepEntries has
// six rows, so N is 6 and exactly six items are made. A pointer parameter would lose that count.
// Row order is kept, which makes the table's order the display order.
template<size_t N> QList<TavlinHelpItem> helpItems(const ListEntry (&entries)[N], bool russian)
{
    QList<TavlinHelpItem> items;
    items.reserve(qsizetype(N));
    for (const ListEntry &entry : entries) {
        // fromUtf16 gets no length, so it reads up to the terminating zero that a u"" literal has.
        // The ids are the same for both values of `russian`; only the title differs.
        items.append({.id = QString::fromUtf16(entry.id),
                      .category = entry.category,
                      .title = QString::fromUtf16(russian ? entry.russian : entry.english),
                      .description = {}});
    }
    return items;
}

// The counterpart of helpItems for TavlinHelpFAQ, whose text fields have other names. A change in
// how rows are read, such as a third language, has to be made in both templates.
template<size_t N> QList<TavlinHelpFAQ> helpFAQs(const ListEntry (&entries)[N], bool russian)
{
    QList<TavlinHelpFAQ> items;
    items.reserve(qsizetype(N));
    for (const ListEntry &entry : entries) {
        items.append({.id = QString::fromUtf16(entry.id),
                      .category = entry.category,
                      .question = QString::fromUtf16(russian ? entry.russian : entry.english),
                      .answer = {}});
    }
    return items;
}

} // namespace

// Returns a member of this catalog, so after a language change the label must be asked of the
// other language's catalog. For example, transcription gives "Transcription" in the English one
// and "Текст" in the Russian one.
QString TavlinHelpCatalog::categoryLabel(TavlinHelpCategory category) const
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // category added later without a label.
    switch (category) {
    case TavlinHelpCategory::all:
        return allCategory;
    case TavlinHelpCategory::general:
        return generalCategory;
    case TavlinHelpCategory::uploading:
        return uploadingCategory;
    case TavlinHelpCategory::transcription:
        return transcriptionCategory;
    case TavlinHelpCategory::storyScript:
        return storyScriptCategory;
    case TavlinHelpCategory::export_:
        return exportCategory;
    }
    // Reached only by a value outside the named categories, which gets the label for all; without
    // this return the function would end without a value.
    return allCategory;
}

// Each language is one complete initializer, so a new text must be added to both: a member left
// out of a designated initializer still compiles and is just an empty string or list. The
// initializers must also follow the order in which the struct declares its members. `faqs` is
// taken by value and moved into the result; only one of the two branches runs, so it is moved
// once.
TavlinHelpCatalog TavlinHelpCatalog::make(TavlinPresentationLocale locale, QList<TavlinHelpFAQ> faqs)
{
    if (locale == TavlinPresentationLocale::ru) {
        // The `true` passed to the list helpers selects the Russian column and has to match this
        // branch.
        return {
            .title = QStringLiteral("Центр помощи"),
            .description = QStringLiteral("Руководства и ответы на вопросы."),
            .searchPlaceholder = QStringLiteral("Поиск по справке..."),
            .allCategory = QStringLiteral("Все"),
            .generalCategory = QStringLiteral("Общее"),
            .uploadingCategory = QStringLiteral("Загрузка"),
            .transcriptionCategory = QStringLiteral("Текст"),
            .storyScriptCategory = QStringLiteral("Сценарий"),
            .exportCategory = QStringLiteral("Экспорт"),
            .workflow = QStringLiteral("Как работает Tavlin"),
            .workflowDescription =
                QStringLiteral("Шесть шагов от сырого аудио до таймлайна в вашем редакторе."),
            .workflowSteps = helpItems(workflowStepEntries, true),
            .tutorials = QStringLiteral("Видео-уроки"),
            .tutorialItems = helpItems(tutorialEntries, true),
            .viewAllTutorials = QStringLiteral("Все видео-уроки →"),
            .xmlGuidance = QStringLiteral("Устранение проблем с XML"),
            .xmlGuidanceDescription =
                QStringLiteral("Частые проблемы при импорте/экспорте XML в Premiere, DaVinci и Final Cut."),
            .xmlIssues = helpItems(xmlIssueEntries, true),
            .viewXMLGuide = QStringLiteral("Полное руководство по XML →"),
            .bestPractices = QStringLiteral("Лучшие практики"),
            .bestPracticeItems = helpFAQs(bestPracticeEntries, true),
            .quickAccess = QStringLiteral("Быстрый доступ"),
            .gettingStarted = QStringLiteral("Начало работы"),
            .contactSupport = QStringLiteral("Связаться с поддержкой"),
            .reportBug = QStringLiteral("Сообщить об ошибке"),
            .xmlHelp = QStringLiteral("Помощь с XML"),
            .faq = QStringLiteral("Часто задаваемые вопросы"),
            .faqs = std::move(faqs),
            .support = QStringLiteral("Нужна помощь?"),
            .supportDescription =
                QStringLiteral("Наша команда готова помочь — по почте или прямо в Telegram. "
                               "Обычно отвечаем в течение 24 часов."),
            .emailSupport = QStringLiteral("Написать в поддержку"),
            .telegramConnect = QStringLiteral("Подключить Telegram-бота"),
            .noResults = QStringLiteral("Ничего не найдено. Измените запрос или выберите другую категорию."),
        };
    }
    // Serves every locale other than `ru`. The workflow description says "Six steps" in words, as
    // does the Russian one, so adding or removing a row in workflowStepEntries means rewording
    // both.
    return {
        .title = QStringLiteral("Help Center"),
        .description = QStringLiteral("Find answers, learn workflows, and troubleshoot issues."),
        .searchPlaceholder = QStringLiteral("Search for help..."),
        .allCategory = QStringLiteral("All"),
        .generalCategory = QStringLiteral("General"),
        .uploadingCategory = QStringLiteral("Uploading"),
        .transcriptionCategory = QStringLiteral("Transcription"),
        .storyScriptCategory = QStringLiteral("Script"),
        .exportCategory = QStringLiteral("Export"),
        .workflow = QStringLiteral("The Tavlin Workflow"),
        .workflowDescription = QStringLiteral("Six steps from raw audio to a timeline in your editor."),
        .workflowSteps = helpItems(workflowStepEntries, false),
        .tutorials = QStringLiteral("Video Tutorials"),
        .tutorialItems = helpItems(tutorialEntries, false),
        .viewAllTutorials = QStringLiteral("View All Video Tutorials →"),
        .xmlGuidance = QStringLiteral("XML Import Troubleshooting"),
        .xmlGuidanceDescription =
            QStringLiteral("Common issues when importing or exporting Premiere, DaVinci, or Final Cut XML."),
        .xmlIssues = helpItems(xmlIssueEntries, false),
        .viewXMLGuide = QStringLiteral("View Full XML Guide →"),
        .bestPractices = QStringLiteral("Best Practices"),
        .bestPracticeItems = helpFAQs(bestPracticeEntries, false),
        .quickAccess = QStringLiteral("Quick Access"),
        .gettingStarted = QStringLiteral("Getting Started"),
        .contactSupport = QStringLiteral("Contact Support"),
        .reportBug = QStringLiteral("Report a Bug"),
        .xmlHelp = QStringLiteral("XML Help"),
        .faq = QStringLiteral("Frequently Asked Questions"),
        .faqs = std::move(faqs),
        .support = QStringLiteral("Still Need Help?"),
        .supportDescription = QStringLiteral("Our team is here to help — by email or right inside Telegram. "
                                             "We typically respond within 24 hours."),
        .emailSupport = QStringLiteral("Email Support"),
        .telegramConnect = QStringLiteral("Connect the Telegram bot"),
        .noResults = QStringLiteral("Nothing found. Try another query or pick a different category."),
    };
}

} // namespace tavlin
