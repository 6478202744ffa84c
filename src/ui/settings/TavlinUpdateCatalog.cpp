/*
 * Chooses the wording for the update feature in English or Russian from plain facts passed in by
 * the caller. The status text is decided by rank: blockers come first, then an update waiting for
 * relaunch, and the checker's own state last. Blocker wording is delegated to a separate function,
 * so a caller can also ask for it alone. The relaunch notice is independent of the status and
 * compares the language of the process with that of the interface. Apart from the two constant
 * tables nothing is kept between calls, so the same arguments give the same text.
 */
#include "ui/settings/TavlinUpdateCatalog.h"

#include <QRegularExpression>

namespace tavlin {

// The reference points at a static table that lives until the program ends, so callers may hold on
// to it. A language switch does not alter a table already returned; the caller has to ask again
// with the new locale.
const TavlinUpdateCatalog &TavlinUpdateCatalog::strings(TavlinPresentationLocale locale)
{
    // Built once, on the first call. Designated initializers must follow the field order of the
    // struct, and a field left out here would compile and show up as an empty text, so a new text
    // has to be added to both tables.
    static const TavlinUpdateCatalog english{
        .unsavedEditsBlocker = QStringLiteral("Save or cancel your open edits before updating."),
        .generatorDraftBlocker = QStringLiteral(
            "Your generator settings have not been used. Generate a story or discard those settings."),
        .waitForWorkBlocker = QStringLiteral("Wait for the import, export or save to finish. The update will "
                                             "continue when your work is complete."),
        .readyToContinue = QStringLiteral("The update is ready. Continue installation."),
        .unavailable = QStringLiteral("Updates are available in the signed release build."),
        .ready = QStringLiteral("Automatic checks once a day. Installation requires your confirmation."),
        .checking = QStringLiteral("Checking for updates\u2026"),
        .noUpdate = QStringLiteral("No compatible updates were found."),
        .failed = QStringLiteral("The update could not be checked or installed. Try again."),
        .availablePrefix = QStringLiteral("Version "),
        .availableSuffix = QStringLiteral(" is available."),
        .languageRelaunchNotice =
            QStringLiteral("Quit and reopen Tavlin to show update windows in English too."),
        .checkForUpdates = QStringLiteral("Check for updates"),
        .discardGeneratorDraft = QStringLiteral("Discard generator settings"),
        .waitingTitle = QStringLiteral("Update waiting for your work"),
        .continueUpdate = QStringLiteral("Continue update"),
    };
    // The prefix and suffix carry the word order of each language: version 2.1 reads "Version 2.1
    // is available." in English and "Доступна версия 2.1." here, where the suffix is just the full
    // stop.
    static const TavlinUpdateCatalog russian{
        .unsavedEditsBlocker = QStringLiteral("Сохраните или отмените открытые изменения перед обновлением."),
        .generatorDraftBlocker = QStringLiteral(
            "Настройки генератора ещё не использованы. Создайте сценарий или отмените эти настройки."),
        .waitForWorkBlocker =
            QStringLiteral("Дождитесь завершения импорта, экспорта или сохранения. Обновление "
                           "продолжится после завершения работы."),
        .readyToContinue = QStringLiteral("Обновление готово. Продолжите установку."),
        .unavailable = QStringLiteral("Обновления доступны в подписанной релизной сборке."),
        .ready = QStringLiteral("Автопроверка раз в сутки. Установка — с вашего подтверждения."),
        .checking = QStringLiteral("Проверяем обновления\u2026"),
        .noUpdate = QStringLiteral("Совместимых обновлений не найдено."),
        .failed = QStringLiteral("Не удалось проверить или установить обновление. Попробуйте ещё раз."),
        .availablePrefix = QStringLiteral("Доступна версия "),
        .availableSuffix = QStringLiteral("."),
        .languageRelaunchNotice =
            QStringLiteral("Чтобы окна обновления тоже были на русском, завершите Tavlin и откройте снова."),
        .checkForUpdates = QStringLiteral("Проверить обновления"),
        .discardGeneratorDraft = QStringLiteral("Отменить настройки генератора"),
        .waitingTitle = QStringLiteral("Обновление ожидает завершения работы"),
        .continueUpdate = QStringLiteral("Продолжить обновление"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

QString updateBlockerMessage(bool unsavedEditsBlock, bool generatorDraftBlocks,
                             TavlinPresentationLocale locale)
{
    const auto &strings = TavlinUpdateCatalog::strings(locale);
    if (unsavedEditsBlock)
        return strings.unsavedEditsBlocker;
    if (generatorDraftBlocks)
        return strings.generatorDraftBlocker;
    // A running operation has no parameter of its own. When it is the single blocker both flags
    // are false and control arrives here, which is the right text for it.
    return strings.waitForWorkBlocker;
}

QString updateStatusText(const TavlinUpdateStatusFacts &facts, TavlinPresentationLocale locale)
{
    const auto &strings = TavlinUpdateCatalog::strings(locale);
    // Blockers outrank everything else: with state available, version 2.1 and unsaved edits, the
    // user reads the request to save or cancel the edits and not the version.
    if (facts.hasBlockers())
        return updateBlockerMessage(facts.unsavedEditsBlock, facts.generatorDraftBlocks, locale);
    // Tested after the blockers, so the invitation to continue appears once nothing holds the
    // installation back. It hides whatever the state says.
    if (facts.isWaitingForRelaunch)
        return strings.readyToContinue;
    using State = TavlinUpdateStatusFacts::State;
    // There is no default label, which lets a compiler warn when a new state has no text. The
    // return after the switch serves values outside the enumerators.
    switch (facts.state) {
    case State::unavailable:
        return strings.unavailable;
    case State::ready:
        return strings.ready;
    case State::checking:
        return strings.checking;
    case State::noUpdate:
        return strings.noUpdate;
    case State::failed:
        return strings.failed;
    case State::available:
        return strings.availablePrefix + facts.version + strings.availableSuffix;
    }
    return strings.unavailable;
}

std::optional<QString> updateLanguageRelaunchNotice(bool enabled,
                                                    const std::optional<QString> &processLanguage,
                                                    TavlinPresentationLocale locale)
{
    // Without a known process language there is nothing to compare, so no notice is given.
    if (!enabled || !processLanguage)
        return std::nullopt;
    // Only the leading language part matters. "ru-RU" and "ru_RU" both become "ru", "ru", and
    // "en-GB" counts as English. Lowering the case first makes "EN" match too, and skipping empty
    // parts keeps a leading separator from hiding the language.
    const QStringList pieces =
        processLanguage->toLower().split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    const QString expected =
        locale == TavlinPresentationLocale::ru ? QStringLiteral("ru") : QStringLiteral("en");
    // The emptiness test must come first, because first() may not be called on an empty list. A
    // text that yields no pieces matches neither language and leads to the notice, as does a third
    // language such as "fr-FR".
    if (!pieces.isEmpty() && pieces.first() == expected)
        return std::nullopt;
    return TavlinUpdateCatalog::strings(locale).languageRelaunchNotice;
}

} // namespace tavlin
