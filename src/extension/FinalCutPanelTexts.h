/*
 * Holds the panel's wording as compile-time pairs of English and Russian text, and maps each
 * exchange error to the pair that tells the user what to do next. Everything is static and
 * constexpr, so there is nothing to construct and no order of calls. Choosing the language of a
 * pair is left to the caller.
 */
#pragma once

#include "extension/FinalCutExchangeError.h"

#include <BuildInfo.h>

#include <QStringView>

namespace tavlin::fcp {

// One message of the panel in both languages.
struct FinalCutTextPair
{
    // Both views point into string literals, which live as long as the program, so pairs can be
    // copied and kept freely. A pair built over a temporary QString would dangle.
    QStringView english;
    QStringView russian;

    // Compares the characters and not the addresses, so two pairs with the same wording are equal
    // even when they come from different constants.
    friend constexpr bool operator==(const FinalCutTextPair &, const FinalCutTextPair &) = default;
};

// Every bilingual text of the panel. The title is the same in both languages and is not here.
struct FinalCutPanelTexts
{
    static constexpr QStringView title = u"Tavlin · Final Cut Pro";

    static constexpr FinalCutTextPair intro{
        u"Open Tavlin and connect Final Cut Pro. The panel connects automatically.",
        u"Откройте Tavlin и подключите Final Cut Pro. Связь с панелью устанавливается автоматически."};
    static constexpr FinalCutTextPair reconnect{u"Reconnect", u"Повторить подключение"};
    static constexpr FinalCutTextPair dropCaption{u"Drag one project here from the Final Cut Pro browser",
                                                  u"Перетащите сюда один проект из браузера Final Cut Pro"};
    static constexpr FinalCutTextPair returnHeading{u"Return the result", u"Вернуть результат"};
    static constexpr FinalCutTextPair refresh{u"Refresh", u"Обновить"};
    static constexpr FinalCutTextPair prepare{u"Prepare to drag", u"Подготовить к переносу"};
    // Wording for the time before an XML is available; dragCaption is its counterpart once there
    // is one to drag.
    static constexpr FinalCutTextPair returnPlaceholder{
        u"The XML to drag into Final Cut Pro will appear here",
        u"Здесь появится XML для переноса в Final Cut Pro"};
    static constexpr FinalCutTextPair note{
        u"Drag the ready XML into the intended library. Then check the new project in Final Cut Pro.",
        u"Перенесите готовый XML в нужную библиотеку. Затем проверьте новый проект в Final Cut Pro."};
    // Asks only for a project to be sent, while listed, below, also offers to prepare a result.
    static constexpr FinalCutTextPair connected{u"Panel connected. Drag a project from Final Cut Pro.",
                                                u"Панель подключена. Перетащите проект из Final Cut Pro."};
    // Plural, for the whole list; checkingResult is the singular form for the XML of one result.
    static constexpr FinalCutTextPair checkingResults{u"Checking results…", u"Проверяем результаты…"};
    static constexpr FinalCutTextPair listed{
        u"Panel connected. Send a project or prepare a result.",
        u"Панель подключена. Можно отправить проект или получить результат."};
    static constexpr FinalCutTextPair noResults{u"No results yet", u"Пока нет результатов"};
    static constexpr FinalCutTextPair saving{u"Checking and saving XML…", u"Проверяем и сохраняем XML…"};
    static constexpr FinalCutTextPair sent{
        u"Project sent. Return to Tavlin and choose where to receive it.",
        u"Проект отправлен. Вернитесь в Tavlin и выберите, куда его принять."};
    static constexpr FinalCutTextPair checkingResult{u"Checking the result XML…",
                                                     u"Проверяем XML результата…"};
    static constexpr FinalCutTextPair dragCaption{u"Drag this XML into Final Cut Pro →",
                                                  u"Перетащите этот XML в Final Cut Pro →"};
    // Preparing imports nothing, as the user still has to drop the XML into the editor. The text
    // therefore promises readiness and no more.
    static constexpr FinalCutTextPair ready{u"Ready to drag. Import has not been confirmed.",
                                            u"Готово к переносу. Импорт ещё не подтверждён."};
    // The order of the steps matters: the main application writes "connection.json" when it sets
    // the exchange up, so reconnecting the panel before that finds nothing to connect to.
    static constexpr FinalCutTextPair reconnectHint{
        u"Open Tavlin, connect Final Cut Pro, then reconnect here.",
        u"Откройте Tavlin, подключите Final Cut Pro и повторите подключение здесь."};
    // failure gives this text for invalidXML, whichever rule the payload broke.
    static constexpr FinalCutTextPair oneProject{
        u"Drag one project containing a timeline. Individual clips and multiple projects are not supported "
        u"yet.",
        u"Перетащите один проект с таймлайном. Отдельные клипы и несколько проектов пока не поддерживаются."};
    // Sending the project again helps because send stores a new private source record along with
    // the new job.
    static constexpr FinalCutTextPair sourceMissing{
        u"The source project is not known to this extension. Send it from Final Cut Pro again.",
        u"Исходный проект не найден в этом расширении. Отправьте его из Final Cut Pro снова."};
    static constexpr FinalCutTextPair reinstall{
        u"The panel could not connect. Reinstall the Final Cut Pro connector from Tavlin.",
        u"Не удалось подключить панель. Переустановите коннектор Final Cut Pro из Tavlin."};
    // Without a team identifier there is no application group, so there never is a container.
    static constexpr FinalCutTextPair noTeamIdentifier{
        u"This build has no developer team identifier, so the panel has no folder shared with Tavlin. "
        u"Install "
        u"the connector from a Tavlin build made with a team identifier.",
        u"У этой сборки нет идентификатора команды разработчика, поэтому у панели нет общей папки с Tavlin. "
        u"Установите коннектор из сборки Tavlin с идентификатором команды."};
    static constexpr FinalCutTextPair unverified{
        u"The exchange could not be verified. Refresh the list or send the XML again.",
        u"Не удалось проверить обмен. Обновите список или отправьте XML снова."};

    // The status shown for a failed operation.
    static constexpr FinalCutTextPair failure(FinalCutExchangeError error)
    {
        // There is no default label, so a compiler that checks switches over enumerations can
        // point out a new error that has no text yet.
        switch (error) {
        case FinalCutExchangeError::invalidFolder:
            return reconnectHint;
        case FinalCutExchangeError::invalidXML:
            return oneProject;
        case FinalCutExchangeError::unknownSource:
            return sourceMissing;
        case FinalCutExchangeError::sharedContainerUnavailable:
            // Reinstalling can only help a build that has a team identifier; without one the same
            // build would fail again, so the user is sent to a different build instead.
            return BuildInfo::teamIdentifier.empty() ? noTeamIdentifier : reinstall;
        // These errors offer the user no specific remedy, so they share the general text after the
        // switch.
        case FinalCutExchangeError::invalidJob:
        case FinalCutExchangeError::invalidFile:
        case FinalCutExchangeError::alreadyExists:
            break;
        }
        return unverified;
    }
};

} // namespace tavlin::fcp
