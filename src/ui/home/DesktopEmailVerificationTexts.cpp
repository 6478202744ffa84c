/*
 * Holds the banner's English and Russian wording as two constant sets and picks one by locale,
 * handing out references to shared objects.
 */
#include "ui/home/DesktopEmailVerificationTexts.h"

namespace tavlin {

const DesktopEmailVerificationTexts &DesktopEmailVerificationTexts::of(TavlinPresentationLocale locale)
{
    // Both sets are built on the first call and kept until the program ends, so a caller may hold
    // on to the returned reference. The designated initialisers have to follow the order in which
    // the header declares the fields.
    static const DesktopEmailVerificationTexts english{
        .verifyYourEmail = QStringLiteral("Verify your email"),
        .requestSentCheckYourInbox = QStringLiteral("Request sent. Check your inbox and spam folder."),
        .couldNotConfirmDeliveryYou =
            QStringLiteral("Could not confirm delivery. You can retry after a minute."),
        .openTheLinkInYour =
            QStringLiteral("Open the link in your Tavlin email. Request another email if needed."),
        .sendEmail = QStringLiteral("Send email"),
    };
    static const DesktopEmailVerificationTexts russian{
        .verifyYourEmail = QStringLiteral("Подтвердите почту"),
        .requestSentCheckYourInbox = QStringLiteral("Запрос отправлен. Проверьте почту и папку «Спам»."),
        .couldNotConfirmDeliveryYou =
            QStringLiteral("Не удалось подтвердить отправку. Повтор будет доступен через минуту."),
        .openTheLinkInYour =
            QStringLiteral("Откройте ссылку в письме Tavlin. Если письма нет, запросите новое."),
        .sendEmail = QStringLiteral("Отправить письмо"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
