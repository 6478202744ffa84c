#include "model/ProjectCreationState.h"

#include "api/TextPredicates.h"

namespace tavlin {

QString projectCreationFailureText(ProjectCreationFailure failure, Locale locale)
{
    const bool ru = locale == Locale::russian;
    switch (failure) {
    case ProjectCreationFailure::validation:
        return ru ? QStringLiteral("Введите название проекта длиной до 255 символов.")
                  : QStringLiteral("Enter a project title of up to 255 characters.");
    case ProjectCreationFailure::forbidden:
        return ru ? QStringLiteral("У вашего аккаунта нет права создавать проекты.")
                  : QStringLiteral("Your account is not allowed to create projects.");
    case ProjectCreationFailure::rateLimited:
        return ru ? QStringLiteral("Слишком много запросов. Повторите попытку позже.")
                  : QStringLiteral("Too many requests. Please try again later.");
    case ProjectCreationFailure::transport:
        return ru ? QStringLiteral("Нет соединения с сервисом. Проверьте подключение и повторите попытку.")
                  : QStringLiteral("The service could not be reached. Check your connection and try again.");
    case ProjectCreationFailure::server:
        return ru ? QStringLiteral("Сервис не смог создать проект. Повторите попытку позже.")
                  : QStringLiteral("The service could not create the project. Please try again later.");
    case ProjectCreationFailure::invalidResponse:
        return ru ? QStringLiteral("Сервис вернул неожиданный ответ. Проверьте список проектов перед повторной попыткой.")
                  : QStringLiteral("The service returned an unexpected reply. Check your project list before trying again.");
    }
    return {};
}

std::optional<QString> normalizedProjectTitle(const QString &title)
{
    QString trimmed = title.trimmed();
    const qsizetype scalars = unicodeScalarCount(trimmed);
    if (scalars < 1 || scalars > 255)
        return std::nullopt;
    return trimmed;
}

QStringList normalizedKeyPeople(const QString &keyPeople)
{
    QStringList names;
    for (const QString &piece : keyPeople.split(QLatin1Char(','))) {
        QString name = piece.trimmed();
        if (!name.isEmpty())
            names.append(std::move(name));
    }
    return names;
}

} // namespace tavlin
