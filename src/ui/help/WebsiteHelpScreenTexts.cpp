/*
 * Holds the help screen's own wording as one English and one Russian table and hands out a shared
 * reference to the one that fits the locale.
 */
#include "ui/help/WebsiteHelpScreenTexts.h"

namespace tavlin {

const WebsiteHelpScreenTexts &WebsiteHelpScreenTexts::of(TavlinPresentationLocale locale)
{
    // Both tables are built on the first call, whichever locale it asks for, and live until the
    // program ends, so callers may keep the reference. The designated initialisers must follow the
    // order of the fields in the struct; a field left out here would still compile and show as an
    // empty text.
    static const WebsiteHelpScreenTexts english{
        .theHelpLibraryCouldNot = QStringLiteral(
            "The help library could not be opened. Contact support or open the guides on the website."),
        .allHelp = QStringLiteral("← All help"),
        .helpContents = QStringLiteral("Help contents"),
        .guidesHeading = QStringLiteral("GUIDES"),
        .guides = QStringLiteral("Guides"),
        .readGuide = QStringLiteral("Read guide"),
        .nextGuide = QStringLiteral("Next guide"),
        .helpCategory = QStringLiteral("Help category"),
    };
    static const WebsiteHelpScreenTexts russian{
        .theHelpLibraryCouldNot = QStringLiteral("Не удалось открыть библиотеку справки. Обратитесь в "
                                                 "поддержку или откройте руководства на сайте."),
        .allHelp = QStringLiteral("← Вся справка"),
        .helpContents = QStringLiteral("Содержание справки"),
        .guidesHeading = QStringLiteral("РУКОВОДСТВА"),
        .guides = QStringLiteral("Руководства"),
        .readGuide = QStringLiteral("Открыть руководство"),
        .nextGuide = QStringLiteral("Следующее руководство"),
        .helpCategory = QStringLiteral("Раздел справки"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
