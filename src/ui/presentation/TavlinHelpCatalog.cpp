/*
 * Builds the texts and lists of the help page in Russian or English from constant tables of UTF-16
 * literals. An entry table holds ids, categories and titles, and a parallel table holds the
 * description or answer at the same index; helpItems and helpFAQs join the two into Qt lists for
 * one language. make puts those lists and the fixed strings into a catalog, together with the
 * questions it is given. english and russian each call make once and hand out the same object
 * afterwards. The catalog stores no locale, so isRussian reads the language back from the search
 * placeholder.
 */
#include "ui/presentation/TavlinHelpCatalog.h"

#include "ui/presentation/TavlinHelpLibrary.h"

#include <utility>

namespace tavlin {

namespace {

using C = TavlinHelpCategory;

// Plain pointers and an enumerator keep the row a literal type, so the tables can be constexpr and
// need no construction at startup. QString objects appear only when helpItems or helpFAQs builds a
// list.
struct ListEntry
{
    // Becomes the id of the built item unchanged. No two rows of a table share an id, and nothing
    // here checks that, so a new row needs one of its own.
    const char16_t *id;
    // The tables use general, uploading, transcription, storyScript and export_; no row uses all
    // or billing.
    TavlinHelpCategory category;
    // A title when helpItems reads the table, a question when helpFAQs does. It must end in a
    // zero, because fromUtf16 is given no length.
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

// Matched by position with tutorialDetails. The ids differ from the workflow ids even for the same
// subject: "transcription" here, "transcribe" there.
constexpr ListEntry tutorialEntries[] = {
    {u"setup", C::uploading, u"Setup", u"Настройка"},
    {u"transcription", C::transcription, u"Transcription & speakers", u"Транскрипция и спикеры"},
    {u"story-export", C::storyScript, u"Story & export", u"История и экспорт"},
};

// The one entry table without a parallel Detail table: make passes it to helpItems with no
// descriptions, so each of these items gets an empty one. Adding descriptions takes a Detail array
// of seven rows in this order, with its address as the third argument.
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
    {u"xml-html", C::export_, u"Portable XML saved safely on this computer",
     u"Портативный XML безопасно сохранён на этом компьютере"},
};

// Read by helpFAQs, so these texts become questions and the rows of bestPracticeAnswers their
// answers. Only the lengths of the two tables are compared at compile time; moving a row here
// without moving its answer would still compile and pair the wrong texts.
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

// The description (or answer) of each entry of a list, in the list's order.
struct Detail
{
    // Selected by the same flag as the title in ListEntry, so an item's title and text come out in
    // one language.
    const char16_t *english;
    const char16_t *russian;
};

// The index ties a text to its entry: index 2, the text on speech recognition, belongs to
// "transcribe", the third row of workflowStepEntries. A seventh step needs a row in both tables
// and a new count in both workflowDescription texts, which say six.
constexpr Detail workflowStepDetails[] = {
    {u"Name the project and choose its type: wedding, event, documentary, creator or branded film. "
     u"The type tunes how Tavlin reads the material.",
     u"Назовите проект и выберите тип: свадьба, событие, документальный, авторский или брендовый фильм. "
     u"Тип определяет, как Tavlin читает материал."},
    {u"Upload the audio (MP3, WAV, M4A, AAC, FLAC or OGG) and, optionally, the XML timeline from your "
     u"editor so the result returns to it exactly.",
     u"Загрузите аудио (MP3, WAV, M4A, AAC, FLAC или OGG) и, по желанию, XML-таймлайн из редактора, чтобы "
     u"результат точно вернулся в него."},
    {u"Speech in Russian and English is transcribed by the Deepgram Nova-3 engine with automatic speaker "
     u"detection. Rename speakers by their roles.",
     u"Речь на русском и английском расшифровывает движок Deepgram Nova-3 с автоматическим определением "
     u"спикеров. Переименуйте спикеров по ролям."},
    {u"Read the transcript back with synchronised playback, fix wording and confirm speakers. Stories are "
     u"built from the approved text.",
     u"Прочитайте транскрипт с синхронным воспроизведением, исправьте формулировки и подтвердите спикеров. "
     u"Истории строятся из утверждённого текста."},
    {u"Set the film length and dialogue density, pick a story direction, weigh themes and accents, pin "
     u"standout moments, add story notes, and fine-tune focus and muted topics.",
     u"Задайте длину фильма и плотность диалогов, выберите направление истории, расставьте темы и акценты, "
     u"закрепите яркие моменты, добавьте пожелания и настройте фокус и исключённые темы."},
    {u"Send a paper edit to Premiere Pro, DaVinci Resolve or Final Cut with clip names, order and timecodes "
     u"intact.",
     u"Отправьте монтажный план в Premiere Pro, DaVinci Resolve или Final Cut с сохранёнными именами клипов, "
     u"порядком и таймкодами."},
};

// Index 0 describes "setup", index 1 "transcription" and index 2 "story-export".
constexpr Detail tutorialDetails[] = {
    {u"Create your first project, choose a type, and upload audio (and XML)",
     u"Создание проекта, выбор типа, загрузка аудио (и XML)"},
    {u"Review the transcript, rename speakers, fix wording",
     u"Проверка транскрипта, переименование спикеров, правки"},
    {u"Compose a story script and export to Premiere, DaVinci, or FCP",
     u"Сборка story script и экспорт в Premiere, DaVinci или FCP"},
};

// Ten answers for the ten rows of bestPracticeEntries. Index 8, on the sequence starting at
// 00:00:00:00, answers "bp-frame-zero", and index 9 answers "bp-framerate".
constexpr Detail bestPracticeAnswers[] = {
    {u"Upload high-quality WAV or MP3 (192 kbps or higher), mono or stereo, without heavy compression or "
     u"watermarks.",
     u"Загружайте качественный WAV или MP3 (от 192 кбит/с), моно или стерео, без сильной компрессии и "
     u"водяных знаков."},
    {u"Upload dialogue without mixed-in music: music lowers recognition accuracy and confuses speaker "
     u"detection. Add music later in your editor.",
     u"Загружайте диалоги без подмешанной музыки: она снижает точность распознавания и мешает определять "
     u"спикеров. Музыку добавьте позже в редакторе."},
    {u"Lavalier microphones on the key speakers capture vows and toasts far better than a camera microphone.",
     u"Петличные микрофоны на ключевых спикерах записывают клятвы и тосты гораздо лучше, чем микрофон "
     u"камеры."},
    {u"The project type changes the narrative roles, focus areas and exclusions Tavlin offers, so pick the "
     u"one that matches your film.",
     u"Тип проекта меняет предлагаемые сюжетные роли, области фокуса и исключения, поэтому выбирайте тот, "
     u"что подходит фильму."},
    {u"After transcription, rename speakers with names and roles. Roles give the story engine its narrative "
     u"context.",
     u"После транскрипции дайте спикерам имена и роли. Роли дают движку историй сюжетный контекст."},
    {u"Pick a story direction preset, write specific story notes, and use story focus and muting under "
     u"fine-tuning.",
     u"Выберите пресет направления истории, напишите конкретные пожелания и используйте фокус и исключение "
     u"тем в тонкой настройке."},
    {u"Run the analysis so Tavlin surfaces the story potential (themes, motifs, voices and standout "
     u"moments), then select the themes and motifs to thread through the film.",
     u"Запустите разбор, чтобы Tavlin показала потенциал истории (темы, мотивы, голоса и яркие моменты), "
     u"и выберите темы и мотивы, которые пройдут через фильм."},
    {u"Review roles and flow before exporting; re-rank, re-order or swap picks where needed.",
     u"Перед экспортом проверьте роли и ход истории; при необходимости измените ранжирование, порядок или "
     u"замените фрагменты."},
    {u"Export the XML timeline with the sequence starting at 00:00:00:00 and the right sequence selected, so "
     u"the timeline returns to your editor frame-accurately.",
     u"Экспортируйте XML-таймлайн с началом секвенции в 00:00:00:00 и выбранной нужной секвенцией, чтобы "
     u"таймлайн вернулся в редактор с точностью до кадра."},
    {u"Choose the framerate of your project (24, 25, 30, 50 fps and so on); a mismatch makes audio and video "
     u"drift after import.",
     u"Выберите фреймрейт проекта (24, 25, 30, 50 к/с и т. д.); несовпадение приводит к рассинхрону звука и "
     u"видео после импорта."},
};

// Takes a bare pointer, so the array length is lost and the index is not checked here. Both
// callers loop below N, the length shared by the two tables, which keeps the index in range.
QString detailText(const Detail *details, size_t index, bool russian)
{
    // Null means the whole list has no descriptions, as with xmlIssueEntries. The index is then
    // not used.
    if (!details)
        return {};
    // Without a length, fromUtf16 reads up to the terminating zero and copies the text, so the
    // result does not point into the table.
    return QString::fromUtf16(russian ? details[index].russian : details[index].english);
}

// N is deduced from both tables, so different lengths do not compile: six entries with five
// descriptions would give two values for N. The descriptions come as a pointer to a whole array
// because a reference could not be null; when they are left out, N comes from the entries alone.
template<size_t N>
QList<TavlinHelpItem> helpItems(const ListEntry (&entries)[N], bool russian,
                                const Detail (*descriptions)[N] = nullptr)
{
    QList<TavlinHelpItem> items;
    // The length is known, so one allocation serves all the appends. The cast turns the unsigned
    // array length into Qt's signed size type.
    items.reserve(qsizetype(N));
    for (size_t index = 0; index < N; ++index) {
        const ListEntry &entry = entries[index];
        // The pointer is tested before it is dereferenced. When set, the array decays to a pointer
        // to its first row; otherwise null is passed on and detailText returns an empty string.
        items.append({.id = QString::fromUtf16(entry.id),
                      .category = entry.category,
                      .title = QString::fromUtf16(russian ? entry.russian : entry.english),
                      .description = detailText(descriptions ? *descriptions : nullptr, index, russian)});
    }
    return items;
}

// Unlike in helpItems, the second table is a reference and has no default, so a list of questions
// cannot be built without answers. N has to agree for both tables here too.
template<size_t N>
QList<TavlinHelpFAQ> helpFAQs(const ListEntry (&entries)[N], bool russian, const Detail (&answers)[N])
{
    QList<TavlinHelpFAQ> items;
    items.reserve(qsizetype(N));
    for (size_t index = 0; index < N; ++index) {
        const ListEntry &entry = entries[index];
        // The answers decay to a pointer that is not null, so detailText takes its text from the
        // table for each row.
        items.append({.id = QString::fromUtf16(entry.id),
                      .category = entry.category,
                      .question = QString::fromUtf16(russian ? entry.russian : entry.english),
                      .answer = detailText(answers, index, russian)});
    }
    return items;
}

} // namespace

// Returns the text stored in this catalog, so the language follows from how the catalog was made:
// export_ gives "Экспорт" from russian() and "Export" from english().
QString TavlinHelpCatalog::categoryLabel(TavlinHelpCategory category) const
{
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a category is added.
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
    case TavlinHelpCategory::billing:
        return billingCategory;
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum. It keeps
    // control from running off the end of the function.
    return allCategory;
}

// Each language has its own full initialiser, with the fields in the order the struct declares
// them, as C++ requires. A field left out of one would still compile and stay empty in that
// language, so a new field has to go into both. The given questions are moved into the result, and
// their language is not compared with the locale.
TavlinHelpCatalog TavlinHelpCatalog::make(TavlinPresentationLocale locale, QList<TavlinHelpFAQ> faqs)
{
    // Any locale other than ru falls through to the English texts.
    if (locale == TavlinPresentationLocale::ru) {
        // The placeholder set here has to keep the word "Поиск". Without it isRussian would return
        // false, and this catalog would be given the English guides.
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
            .billingCategory = QStringLiteral("Тарифы и оплата"),
            .workflow = QStringLiteral("Как работает Tavlin"),
            .workflowDescription =
                QStringLiteral("Шесть шагов от сырого аудио до таймлайна в вашем редакторе."),
            .workflowSteps = helpItems(workflowStepEntries, true, &workflowStepDetails),
            .tutorials = QStringLiteral("Видео-уроки"),
            .tutorialItems = helpItems(tutorialEntries, true, &tutorialDetails),
            .viewAllTutorials = QStringLiteral("Все видео-уроки →"),
            .xmlGuidance = QStringLiteral("Устранение проблем с XML"),
            .xmlGuidanceDescription =
                QStringLiteral("Частые проблемы при импорте/экспорте XML в Premiere, DaVinci и Final Cut."),
            .xmlIssues = helpItems(xmlIssueEntries, true),
            .viewXMLGuide = QStringLiteral("Полное руководство по XML →"),
            .bestPractices = QStringLiteral("Лучшие практики"),
            .bestPracticeItems = helpFAQs(bestPracticeEntries, true, bestPracticeAnswers),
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
    // The lists come from the same tables as in the Russian branch and only the flag differs, so
    // both languages have the same ids in the same order.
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
        .billingCategory = QStringLiteral("Plans & Billing"),
        .workflow = QStringLiteral("The Tavlin Workflow"),
        .workflowDescription = QStringLiteral("Six steps from raw audio to a timeline in your editor."),
        .workflowSteps = helpItems(workflowStepEntries, false, &workflowStepDetails),
        .tutorials = QStringLiteral("Video Tutorials"),
        .tutorialItems = helpItems(tutorialEntries, false, &tutorialDetails),
        .viewAllTutorials = QStringLiteral("View All Video Tutorials →"),
        .xmlGuidance = QStringLiteral("XML Import Troubleshooting"),
        .xmlGuidanceDescription =
            QStringLiteral("Common issues when importing or exporting Premiere, DaVinci, or Final Cut XML."),
        .xmlIssues = helpItems(xmlIssueEntries, false),
        .viewXMLGuide = QStringLiteral("View Full XML Guide →"),
        .bestPractices = QStringLiteral("Best Practices"),
        .bestPracticeItems = helpFAQs(bestPracticeEntries, false, bestPracticeAnswers),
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

// Reads a single string, so it also answers for a catalog whose fields were not set by make.
// libraryGuides and supportGuides pick their library by the result.
bool TavlinHelpCatalog::isRussian() const
{
    // The match is case-sensitive and may be anywhere in the text. "Поиск по справке..." gives
    // true, "Search for help..." gives false, and an empty placeholder counts as English.
    return searchPlaceholder.contains(u"Поиск");
}

// The object lives until the program ends, so a caller may hold on to the reference.
const TavlinHelpCatalog &TavlinHelpCatalog::english()
{
    // A local static is initialised once, even when several threads make the first call together.
    // If no questions come back at that moment, faqs stays empty in this catalog for the rest of
    // the run.
    static const TavlinHelpCatalog catalog = make(TavlinPresentationLocale::en, englishLibraryFAQs());
    return catalog;
}

// Has its own static object, so asking for one language does not build the catalog of the other.
const TavlinHelpCatalog &TavlinHelpCatalog::russian()
{
    // The locale and the source of the questions must name the same language, since make accepts
    // any pairing.
    static const TavlinHelpCatalog catalog = make(TavlinPresentationLocale::ru, russianLibraryFAQs());
    return catalog;
}

} // namespace tavlin
