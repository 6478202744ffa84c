#include "connectors/LocalConnectorError.h"

namespace tavlin {

namespace {

QString russianText(LocalConnectorError error)
{
    switch (error) {
    case LocalConnectorError::invalidRequest:
        return QStringLiteral(
            "Запрос устарел или относится к другому подключению. Отправьте таймлайн ещё раз.");
    case LocalConnectorError::invalidFile:
        return QStringLiteral("Не удалось проверить файл. Отправьте таймлайн из редактора повторно.");
    case LocalConnectorError::wrongConnection:
        return QStringLiteral(
            "Сохранённое подключение относится к другому коннектору. Подключите редактор заново.");
    case LocalConnectorError::replay:
        return QStringLiteral("Этот таймлайн уже принят. Для повтора отправьте его из редактора ещё раз.");
    case LocalConnectorError::noBinding:
        return QStringLiteral("Сначала примите исходный таймлайн этого проекта через панель редактора.");
    }
    return {};
}

} // namespace

QString description(LocalConnectorError error)
{
    switch (error) {
    case LocalConnectorError::invalidRequest:
        return QStringLiteral("The connector request is invalid, expired, or belongs to another connection.");
    case LocalConnectorError::invalidFile:
        return QStringLiteral(
            "The connector file could not be verified. Send the timeline again from the editor.");
    case LocalConnectorError::wrongConnection:
        return QStringLiteral(
            "This folder belongs to another connector. Choose its original folder or an empty folder.");
    case LocalConnectorError::replay:
        return QStringLiteral("This request has already been accepted. Send a new request from the editor to "
                              "repeat the operation.");
    case LocalConnectorError::noBinding:
        return QStringLiteral(
            "Receive this project's current XML through its editor connector before returning "
            "a timeline.");
    }
    return {};
}

QString userText(LocalConnectorError error, Locale locale)
{
    return locale == Locale::russian ? russianText(error) : description(error);
}

} // namespace tavlin
