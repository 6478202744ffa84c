/*
 * Holds the gate's wording in both languages and translates failures for it. Fixed texts come from
 * two tables chosen by locale. Failures come in two forms: apiFailureText() translates an APIError
 * by its kind, while sessionFailureText() gets a finished English sentence and has to recognise it
 * before it can translate. When it recognises a service failure, it rebuilds the error and passes
 * it to apiFailureText(), so both routes give the same Russian words.
 */
#include "ui/session/SessionGateTexts.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

namespace tavlin {

const SessionGateTexts &SessionGateTexts::of(TavlinPresentationLocale locale)
{
    // Built once, on first use, and kept until the program ends, so callers may hold the returned
    // reference. Designated initializers must follow the order of the fields in the struct, and a
    // field left out would silently be an empty string.
    static const SessionGateTexts english{
        .youreOffline = QStringLiteral("You\u2019re offline"),
        .tavlinCouldNotReachThe =
            QStringLiteral("Tavlin could not reach the API. Your saved session was not removed."),
        .tryAgain = QStringLiteral("Try Again"),
        .backToSignIn = QStringLiteral("Back to Sign In"),
        .couldntLoadTavlin = QStringLiteral("Couldn\u2019t load Tavlin"),
        .accountUnavailable = QStringLiteral("Account unavailable"),
        .thisAccountCannotAccessTavlin =
            QStringLiteral("This account cannot access Tavlin. Sign out to use another account."),
        .signOut = QStringLiteral("Sign Out"),
        .localEngine = QStringLiteral("Local engine "),
        .localEngineUnavailable = QStringLiteral("Local engine unavailable"),
        .startingLocalEngine = QStringLiteral("Starting local engine"),
    };
    static const SessionGateTexts russian{
        .youreOffline = QStringLiteral("Нет подключения"),
        .tavlinCouldNotReachThe =
            QStringLiteral("Tavlin не удалось связаться с сервисом. Сохранённый сеанс не удалён."),
        .tryAgain = QStringLiteral("Повторить"),
        .backToSignIn = QStringLiteral("Вернуться ко входу"),
        .couldntLoadTavlin = QStringLiteral("Не удалось загрузить Tavlin"),
        .accountUnavailable = QStringLiteral("Аккаунт недоступен"),
        .thisAccountCannotAccessTavlin =
            QStringLiteral("У этого аккаунта нет доступа к Tavlin. Выйдите, чтобы войти в другой аккаунт."),
        .signOut = QStringLiteral("Выйти"),
        .localEngine = QStringLiteral("Локальный движок "),
        .localEngineUnavailable = QStringLiteral("Локальный движок недоступен"),
        .startingLocalEngine = QStringLiteral("Запуск локального движка"),
    };
    // Any locale other than ru gets English, so a new locale works without its own table.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

QString apiFailureText(const APIError &error, TavlinPresentationLocale locale)
{
    if (locale != TavlinPresentationLocale::ru)
        return error.errorDescription();
    using Kind = APIError::Kind;
    // Returns a pointer to a string literal, which lives for the whole program, so it stays valid
    // after the lambda returns.
    const auto russian = [&error]() -> const char16_t * {
        // There is no default label, so a compiler can warn when a new kind has no text.
        switch (error.kind) {
        case Kind::httpStatus:
            return u"Сервер вернул HTTP %1.";
        case Kind::unauthorized:
            return u"Требуется вход в учётную запись.";
        case Kind::forbidden:
            return u"У этой учётной записи нет доступа к Tavlin.";
        case Kind::rateLimited:
            return u"Слишком много запросов. Повторите попытку позже.";
        case Kind::validation:
            return u"Запрос отклонён. Проверьте введённые значения.";
        case Kind::invalidResponse:
        case Kind::decoding:
            return u"Сервер вернул некорректный ответ.";
        case Kind::transport:
            return u"Tavlin не удалось связаться с сервером.";
        case Kind::contractUnavailable:
            return u"Предпросмотр таймлайна ожидает проверенного контракта сервера.";
        }
        // Reached only by a value outside the listed kinds; it then reads as an invalid response.
        return u"Сервер вернул некорректный ответ.";
    };
    const QString text = QString::fromUtf16(russian());
    // Only the httpStatus text has a %1 to fill, so arg() is kept away from the others. Status 503
    // gives "Сервер вернул HTTP 503."
    return error.kind == Kind::httpStatus ? text.arg(error.statusCode) : text;
}

QString sessionFailureText(const QString &message, TavlinPresentationLocale locale)
{
    if (locale != TavlinPresentationLocale::ru)
        return message;
    // The English side is a lookup key, not display text. It must equal the incoming message
    // character for character; if the wording changes in one place only, the message is no longer
    // found and appears in English.
    static const QList<std::pair<QString, QString>> sessionTexts{
        {QStringLiteral("The saved session could not be read securely."),
         QStringLiteral("Сохранённый сеанс не удалось безопасно прочитать.")},
        {QStringLiteral("The saved session could not be removed securely."),
         QStringLiteral("Сохранённый сеанс не удалось безопасно удалить.")},
        {QStringLiteral("The invalid session could not be removed securely."),
         QStringLiteral("Недействительный сеанс не удалось безопасно удалить.")},
    };
    for (const auto &[english, russian] : sessionTexts) {
        if (message == english)
            return russian;
    }
    // The service's failures reach the gate as their English text.
    using Kind = APIError::Kind;
    // httpStatus is not in this list because its sentence contains a number and cannot be compared
    // as a whole; the pattern below handles it.
    for (const Kind kind : {Kind::unauthorized, Kind::forbidden, Kind::rateLimited, Kind::validation,
                            Kind::invalidResponse, Kind::transport, Kind::contractUnavailable}) {
        // The 0 does not reach the text, since apiFailureText() uses the status code for
        // httpStatus alone.
        const APIError error{kind, 0};
        if (message == error.errorDescription())
            return apiFailureText(error, locale);
    }
    // Must follow the English wording of the HTTP failure. It takes exactly three digits: "The
    // server returned HTTP 503." captures 503, while a two-digit or four-digit code does not match
    // and stays in English.
    static const QRegularExpression httpStatus(QStringLiteral("^The server returned HTTP (\\d{3})\\.$"));
    // The capture is three digits, so toInt() cannot fail here.
    if (const auto match = httpStatus.match(message); match.hasMatch())
        return apiFailureText(APIError::httpStatus(match.captured(1).toInt()), locale);
    return message;
}

// Separate from the table above because the connecting screen has no SessionGateMessage to carry
// its text.
QString sessionConnectingText(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral("Подключение к Tavlin\u2026");
    return QStringLiteral("Connecting to Tavlin\u2026");
}

QString recoveryPersistenceNotice(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral(
            "Данные восстановления не удалось сохранить на этом компьютере. Текущая работа доступна; "
            "после перезапуска может потребоваться переподключить материалы.");
    // The adjacent literals join into one string, so the space at the end of each piece has to
    // stay.
    return QStringLiteral(
        "Recovery data could not be saved on this computer. You can continue working; after "
        "restarting you may need to reconnect your materials.");
}

} // namespace tavlin
