/*
 * Supplies the new-project dialog's texts in two languages and finds the label and description
 * that belong to a project type. Each factory fills a complete object, including six small records
 * for the project types, and typeCopy later picks one of those records from whichever object it is
 * called on. The language is thus settled once, when the catalog is made, and the lookup does not
 * depend on it. A new project type needs a field, a case in typeCopy and a text in both factories.
 */
#include "ui/presentation/TavlinProjectCreationCatalog.h"

namespace tavlin {

// Returns a reference to a member, not a copy, so the result is valid only while this catalog
// exists. Called on a catalog held in a TavlinPresentationStrings table, it lasts until the
// program ends; called on the temporary that englishCatalog() returns, it dangles once that full
// expression is over.
const TavlinProjectCreationTypeCatalog &TavlinProjectCreationCatalog::typeCopy(ScenarioProjectType type) const
{
    // Each case returns the member with the same name as the type, so documentary on the Russian
    // catalog gives the record labelled "Документальный". There is no default branch, which lets a
    // compiler with switch warnings enabled point out an enumerator that was added without a case.
    switch (type) {
    case ScenarioProjectType::wedding:
        return wedding;
    case ScenarioProjectType::celebration:
        return celebration;
    case ScenarioProjectType::event:
        return event;
    case ScenarioProjectType::documentary:
        return documentary;
    case ScenarioProjectType::commercial:
        return commercial;
    case ScenarioProjectType::creator:
        return creator;
    }
    // Reached only for a value that no case names, such as an integer cast to the enum. The
    // wedding record stands in, so the caller still gets a valid reference; without this return,
    // control would run off the end of a non-void function, which is undefined behaviour.
    return wedding;
}

// Builds a new object on each call and the caller owns it; TavlinPresentationStrings calls it
// while building its English table and keeps the result there.
TavlinProjectCreationCatalog TavlinProjectCreationCatalog::englishCatalog()
{
    // The fields are named in the order the struct declares them, as C++ requires; moving a field
    // in the header means moving it here as well. Where a text is split over two literals, the
    // compiler joins them with nothing between, so the space has to stand inside one of them:
    // "they'll be " ends with it before "recognized". The key-people texts come in two sets, one
    // worded for couples and one general, and both are filled whatever the project type.
    return {
        .title = QStringLiteral("Create New Project"),
        .description = QStringLiteral("Choose a project type and give it a name."),
        .close = QStringLiteral("Close"),
        .projectType = QStringLiteral("Project Type"),
        .audioSection = QStringLiteral("Audio"),
        .videoSection = QStringLiteral("Video"),
        .projectName = QStringLiteral("Project Name"),
        .namePlaceholder = QStringLiteral("e.g. Sarah & James Wedding"),
        .keyPeople = QStringLiteral("Couple's names / key people"),
        .keyPeoplePlaceholder = QStringLiteral("Anna, Dmitry"),
        .keyPeopleHint =
            QStringLiteral("Hint for speech recognition: names will be more accurate in the transcript"),
        .keyPeopleGeneral = QStringLiteral("Key people, names & terms"),
        .keyPeoplePlaceholderGeneral = QStringLiteral("Konstantin, Maria, Acme Inc, Berlin"),
        .keyPeopleHintGeneral = QStringLiteral("People, companies, places and special terms — they'll be "
                                               "recognized more accurately in the transcript"),
        .creating = QStringLiteral("Creating..."),
        .create = QStringLiteral("Create Project"),
        .cancel = QStringLiteral("Cancel"),
        .videoLabel = QStringLiteral("Video project"),
        .videoDescription =
            QStringLiteral("A workspace for preparing, syncing, and selecting video material"),
        .videoUnavailable = QStringLiteral("Unavailable in the Desktop audio release"),
        .validationError = QStringLiteral("Enter a project name and choose an audio type."),
        .forbiddenError = QStringLiteral("This account cannot create projects."),
        .rateLimitedError = QStringLiteral("Too many project requests. Please try again later."),
        .transportError =
            QStringLiteral("Unable to connect to the server. Check your connection and try again."),
        .serverError = QStringLiteral("The project could not be created. Please try again."),
        .invalidResponseError = QStringLiteral("The server returned an invalid project. Please try again."),
        .wedding = {.label = QStringLiteral("Wedding Film"),
                    .description =
                        QStringLiteral("Turn raw wedding footage into an emotional, story-driven film")},
        .celebration = {.label = QStringLiteral("Celebration Film"),
                        .description =
                            QStringLiteral("Birthdays, anniversaries, and corporate parties — a warm "
                                           "portrait of the guest of honor through toasts and stories")},
        .event = {.label = QStringLiteral("Event Film"),
                  .description = QStringLiteral(
                      "Recap conferences, galas, and special occasions in a sharp highlight film")},
        .documentary = {.label = QStringLiteral("Documentary"),
                        .description = QStringLiteral(
                            "Shape interviews and subject footage into a compelling documentary narrative")},
        .commercial = {.label = QStringLiteral("Commercial / Brand"),
                       .description = QStringLiteral(
                           "Produce persuasive brand videos with clear messaging and customer testimonials")},
        .creator = {.label = QStringLiteral("Creator / YouTube"),
                    .description = QStringLiteral(
                        "Cut vlogs, day-in-the-life, builds, and adventures into engaging creator content")},
    };
}

// The counterpart of englishCatalog, with the same ownership. The two share no text and neither
// falls back on the other, so a text changed in one language stays as it was in the other.
TavlinProjectCreationCatalog TavlinProjectCreationCatalog::russianCatalog()
{
    // Names the same fields as the English catalog. One left out here would still compile and show
    // as an empty text in Russian only. The Cyrillic literals depend on the compiler reading this
    // source as UTF-8.
    return {
        .title = QStringLiteral("Создать проект"),
        .description = QStringLiteral("Выберите тип проекта и дайте ему имя."),
        .close = QStringLiteral("Закрыть"),
        .projectType = QStringLiteral("Тип проекта"),
        .audioSection = QStringLiteral("Аудио"),
        .videoSection = QStringLiteral("Видео"),
        .projectName = QStringLiteral("Название проекта"),
        .namePlaceholder = QStringLiteral("напр. Свадьба Алексея и Ирины"),
        .keyPeople = QStringLiteral("Имена пары / ключевые люди"),
        .keyPeoplePlaceholder = QStringLiteral("Анна, Дмитрий"),
        .keyPeopleHint = QStringLiteral("Подсказка распознаванию речи: имена будут точнее в транскрипте"),
        .keyPeopleGeneral = QStringLiteral("Ключевые люди, имена и термины"),
        .keyPeoplePlaceholderGeneral = QStringLiteral("Константин, Мария, ООО «Акме», Берлин"),
        .keyPeopleHintGeneral =
            QStringLiteral("Люди, компании, места и спец-термины — в транскрипте они распознаются точнее"),
        .creating = QStringLiteral("Создание..."),
        .create = QStringLiteral("Создать проект"),
        .cancel = QStringLiteral("Отмена"),
        .videoLabel = QStringLiteral("Видео-проект"),
        .videoDescription =
            QStringLiteral("Рабочее пространство для подготовки, синхронизации и отбора видеоматериала"),
        .videoUnavailable = QStringLiteral("Недоступно в аудиоверсии Desktop"),
        .validationError = QStringLiteral("Введите название проекта и выберите тип аудиопроекта."),
        .forbiddenError = QStringLiteral("Этот аккаунт не может создавать проекты."),
        .rateLimitedError = QStringLiteral("Слишком много запросов. Попробуйте позже."),
        .transportError =
            QStringLiteral("Не удалось подключиться к серверу. Проверьте соединение и повторите."),
        .serverError = QStringLiteral("Не удалось создать проект. Попробуйте ещё раз."),
        .invalidResponseError = QStringLiteral("Сервер вернул некорректный проект. Попробуйте ещё раз."),
        .wedding = {.label = QStringLiteral("Свадебный фильм"),
                    .description =
                        QStringLiteral("Соберите эмоциональный сюжетный фильм из отснятой свадьбы")},
        .celebration = {.label = QStringLiteral("Праздник"),
                        .description = QStringLiteral("День рождения, юбилей, корпоратив — тёплый портрет "
                                                      "виновника торжества из тостов и историй")},
        .event = {.label = QStringLiteral("Ивент-фильм"),
                  .description = QStringLiteral(
                      "Сделайте динамичный ролик-итог с конференции, гала или особого события")},
        .documentary = {.label = QStringLiteral("Документальный"),
                        .description = QStringLiteral(
                            "Превратите интервью и съёмку героя в убедительный документальный нарратив")},
        .commercial = {.label = QStringLiteral("Коммерческий / Бренд"),
                       .description = QStringLiteral(
                           "Снимите убедительный бренд-ролик с чётким посылом и отзывами клиентов")},
        .creator =
            {.label = QStringLiteral("Блогер / YouTube"),
             .description = QStringLiteral(
                 "Смонтируйте влоги, повседневность, проекты и приключения в живой контент для блога")},
    };
}

} // namespace tavlin
