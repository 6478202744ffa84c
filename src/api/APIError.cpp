#include "api/APIError.h"

namespace tavlin {

namespace {

struct Texts
{
    const char16_t *english;
    const char16_t *russian;
};

Texts textsOf(APIError::Kind kind)
{
    using Kind = APIError::Kind;
    switch (kind) {
    case Kind::httpStatus:
        return {u"The server returned HTTP %1.", u"Сервер вернул HTTP %1."};
    case Kind::unauthorized:
        return {u"Authentication is required.", u"Требуется вход в учётную запись."};
    case Kind::forbidden:
        return {u"This account cannot access Tavlin.", u"У этой учётной записи нет доступа к Tavlin."};
    case Kind::rateLimited:
        return {u"Too many requests. Please try again later.",
                u"Слишком много запросов. Повторите попытку позже."};
    case Kind::validation:
        return {u"The request was rejected. Check the entered values.",
                u"Запрос отклонён. Проверьте введённые значения."};
    case Kind::invalidResponse:
    case Kind::decoding:
        return {u"The server returned an invalid response.", u"Сервер вернул некорректный ответ."};
    case Kind::transport:
        return {u"Tavlin could not reach the server.", u"Tavlin не удалось связаться с сервером."};
    case Kind::contractUnavailable:
        return {u"Timeline preview is waiting for the verified server contract.",
                u"Предпросмотр таймлайна ожидает проверенного контракта сервера."};
    }
    return {u"The server returned an invalid response.", u"Сервер вернул некорректный ответ."};
}

} // namespace

QString APIError::errorDescription() const
{
    return userText(Locale::english);
}

QString APIError::userText(Locale locale) const
{
    const Texts texts = textsOf(kind);
    const QString text = QString::fromUtf16(locale == Locale::russian ? texts.russian : texts.english);
    return kind == Kind::httpStatus ? text.arg(statusCode) : text;
}

} // namespace tavlin
