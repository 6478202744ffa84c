#include "ui/session/SessionGate.h"

#include "api/APIError.h"

#include <QRegularExpression>

namespace tavlin {

bool isSignInFormShown(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::SignedOut>() || state.is<SessionState::Unauthorized>())
        return true;
    return state.is<SessionState::Loading>() && isLoginInFlight;
}

SessionAreaScreen sessionAreaScreen(const SessionState &state, bool isLoginInFlight)
{
    if (isSignInFormShown(state, isLoginInFlight))
        return SessionAreaScreen::signIn;
    if (state.is<SessionState::Projects>() || state.is<SessionState::Empty>())
        return SessionAreaScreen::signedInContent;
    if (state.is<SessionState::Offline>())
        return SessionAreaScreen::offline;
    if (state.is<SessionState::Failed>())
        return SessionAreaScreen::loadFailed;
    if (state.is<SessionState::AccessDenied>())
        return SessionAreaScreen::accountUnavailable;
    return SessionAreaScreen::connecting;
}

std::optional<SignInMessage> signInPageMessage(const SessionState &state)
{
    if (state.is<SessionState::Unauthorized>())
        return SignInMessage::sessionExpired;
    if (const auto *signedOut = state.as<SessionState::SignedOut>())
        return signedOut->message;
    return std::nullopt;
}

std::optional<SessionGateMessage> sessionGateMessage(const SessionState &state,
                                                     TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    if (const auto *offline = state.as<SessionState::Offline>()) {
        return SessionGateMessage{
            QStringLiteral("wifi.slash"),
            ru ? QStringLiteral("Нет подключения") : QStringLiteral("You\u2019re offline"),
            ru ? QStringLiteral("Tavlin не удалось связаться с сервисом. Сохранённый сеанс не удалён.")
               : QStringLiteral("Tavlin could not reach the API. Your saved session was not removed."),
            offline->canRetrySession
                ? (ru ? QStringLiteral("Повторить") : QStringLiteral("Try Again"))
                : (ru ? QStringLiteral("Вернуться ко входу") : QStringLiteral("Back to Sign In")),
        };
    }
    if (const auto *failed = state.as<SessionState::Failed>()) {
        return SessionGateMessage{
            QStringLiteral("exclamationmark.triangle"),
            ru ? QStringLiteral("Не удалось загрузить Tavlin") : QStringLiteral("Couldn\u2019t load Tavlin"),
            sessionFailureText(failed->message, locale),
            ru ? QStringLiteral("Повторить") : QStringLiteral("Try Again"),
        };
    }
    if (state.is<SessionState::AccessDenied>()) {
        return SessionGateMessage{
            QStringLiteral("person.crop.circle.badge.xmark"),
            ru ? QStringLiteral("Аккаунт недоступен") : QStringLiteral("Account unavailable"),
            ru ? QStringLiteral(
                     "У этого аккаунта нет доступа к Tavlin. Выйдите, чтобы войти в другой аккаунт.")
               : QStringLiteral("This account cannot access Tavlin. Sign out to use another account."),
            ru ? QStringLiteral("Выйти") : QStringLiteral("Sign Out"),
        };
    }
    return std::nullopt;
}

QString apiFailureText(const APIError &error, TavlinPresentationLocale locale)
{
    if (locale != TavlinPresentationLocale::ru)
        return error.errorDescription();
    using Kind = APIError::Kind;
    const auto russian = [&error]() -> const char16_t * {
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
        return u"Сервер вернул некорректный ответ.";
    };
    const QString text = QString::fromUtf16(russian());
    return error.kind == Kind::httpStatus ? text.arg(error.statusCode) : text;
}

QString sessionFailureText(const QString &message, TavlinPresentationLocale locale)
{
    if (locale != TavlinPresentationLocale::ru)
        return message;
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
    for (const Kind kind : {Kind::unauthorized, Kind::forbidden, Kind::rateLimited, Kind::validation,
                            Kind::invalidResponse, Kind::transport, Kind::contractUnavailable}) {
        const APIError error{kind, 0};
        if (message == error.errorDescription())
            return apiFailureText(error, locale);
    }
    static const QRegularExpression httpStatus(QStringLiteral("^The server returned HTTP (\\d{3})\\.$"));
    if (const auto match = httpStatus.match(message); match.hasMatch())
        return apiFailureText(APIError::httpStatus(match.captured(1).toInt()), locale);
    return message;
}

QString sessionConnectingText(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral("Подключение к Tavlin\u2026");
    return QStringLiteral("Connecting to Tavlin\u2026");
}

bool showsLegacyEngineFooter(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::Offline>() || state.is<SessionState::Failed>() ||
        state.is<SessionState::AccessDenied>())
        return true;
    return state.is<SessionState::Loading>() && !isLoginInFlight;
}

QString recoveryPersistenceNotice(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral(
            "Данные восстановления не удалось сохранить на этом компьютере. Текущая работа доступна; "
            "после перезапуска может потребоваться переподключить материалы.");
    return QStringLiteral(
        "Recovery data could not be saved on this computer. You can continue working; after "
        "restarting you may need to reconnect your materials.");
}

LocalEngineStatus localEngineStatus(const EngineState &state, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    if (const auto *ready = state.as<EngineState::Ready>())
        return {LocalEngineStatus::Kind::ready,
                (ru ? QStringLiteral("Локальный движок ") : QStringLiteral("Local engine ")) +
                    ready->version};
    if (state.is<EngineState::Failed>())
        return {LocalEngineStatus::Kind::unavailable, ru ? QStringLiteral("Локальный движок недоступен")
                                                         : QStringLiteral("Local engine unavailable")};
    return {LocalEngineStatus::Kind::starting,
            ru ? QStringLiteral("Запуск локального движка") : QStringLiteral("Starting local engine")};
}

} // namespace tavlin
