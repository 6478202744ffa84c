/*
 * Supplies the texts and the two actions of a small helper window that leads the user to the panel
 * inside the editor. The language is chosen once, at construction, and every text goes through
 * pick(). Opening the editor and closing the helper are callbacks passed in, so the controller
 * does neither by itself; it only turns a failed opening into a message and signals when that
 * message changes.
 */
#include "companion/FinalCutCompanionViewController.h"

#include "connectors/LocalConnectorInstallation.h"

#include <QStandardPaths>
#include <QUrl>

namespace tavlin::fcp {

// A published locale decides alone: "en" gives English even if the system prefers ru-RU. Otherwise
// only the first preferred language counts, so en-US followed by ru-RU gives English, as does an
// empty list.
bool companionIsRussian(const std::optional<QString> &publishedLocale, const QStringList &preferredLanguages)
{
    if (publishedLocale)
        return *publishedLocale == QLatin1StringView("ru");
    return !preferredLanguages.isEmpty() && preferredLanguages.first().startsWith(QLatin1StringView("ru"));
}

bool openFinalCutEditor()
{
    // Looks in the user's and the system's application directories; the result is empty when the
    // editor has no desktop entry there.
    const QString entry = QStandardPaths::locate(
        QStandardPaths::ApplicationsLocation,
        FinalCutCompanionViewController::editorIdentifier.toString() + QStringLiteral(".desktop"));
    if (entry.isEmpty())
        return false;
    // Opening the entry as a document could show it in a text editor; its program is started.
    return launchDesktopEntry(entry);
}

// Either callback may be empty: openFinalCut() then reports a failure and close() does nothing.
FinalCutCompanionViewController::FinalCutCompanionViewController(bool isRussian,
                                                                 std::function<bool()> openEditor,
                                                                 std::function<void()> closeHelper,
                                                                 QObject *parent)
    : QObject(parent), m_isRussian(isRussian), m_openEditor(std::move(openEditor)),
      m_closeHelper(std::move(closeHelper))
{
}

// Returns an owned copy, so callers may keep the text. Both versions stand side by side in each
// call and should be changed together.
QString FinalCutCompanionViewController::pick(QStringView english, QStringView russian) const
{
    return (m_isRussian ? russian : english).toString();
}

QString FinalCutCompanionViewController::title() const
{
    return pick(u"Open the panel in Final Cut Pro", u"Откройте панель в Final Cut Pro");
}

QString FinalCutCompanionViewController::note() const
{
    return pick(u"This is the helper window. The Tavlin workspace opens inside your editor.",
                u"Это окно помощника. Рабочая панель Tavlin открывается внутри редактора.");
}

// The step number is part of the text in both languages, so moving or adding a step means
// renumbering the literals. The Russian text gives the menu path in both languages, to suit either
// menu.
QString FinalCutCompanionViewController::step1() const
{
    return pick(u"1. Switch to Final Cut Pro. In the menu bar, choose Window → Extensions → Tavlin.",
                u"1. Перейдите в Final Cut Pro. В верхнем меню выберите Window → Extensions → Tavlin "
                u"(Окно → Расширения).");
}

QString FinalCutCompanionViewController::step2() const
{
    return pick(
        u"2. Wait for the panel’s ‘Drag one project here’ area. Drag a project from the Final Cut Pro "
        u"browser into it.",
        u"2. Дождитесь панели с областью «Перетащите сюда один проект». Перетащите туда проект из "
        u"браузера Final Cut Pro.");
}

QString FinalCutCompanionViewController::step3() const
{
    return pick(
        u"3. In the main Tavlin app, choose a project and accept the timeline. Your finished story will "
        u"return to the editor panel.",
        u"3. В основной Tavlin выберите проект и примите таймлайн. Готовый сценарий затем появится в "
        u"панели редактора.");
}

QString FinalCutCompanionViewController::troubleNote() const
{
    return pick(
        u"If Tavlin is missing from the menu or stays on Loading…, close the panel and restart Final Cut "
        u"Pro. If it still fails, report the problem in Tavlin. You can close this helper window.",
        u"Если Tavlin отсутствует в меню или окно остаётся на Loading…, закройте панель и перезапустите "
        u"Final Cut Pro. Если это не помогло, сообщите об ошибке в Tavlin. Это окно помощника можно "
        u"закрыть.");
}

QString FinalCutCompanionViewController::openButtonTitle() const
{
    return pick(u"Switch to Final Cut Pro", u"Перейти в Final Cut Pro");
}

QString FinalCutCompanionViewController::closeButtonTitle() const
{
    return pick(u"Close helper", u"Закрыть помощник");
}

void FinalCutCompanionViewController::openFinalCut()
{
    // A missing callback counts as a failed opening. Success yields an empty text, which clears
    // the message of an earlier attempt.
    const QString failure =
        m_openEditor && m_openEditor()
            ? QString()
            : pick(u"Final Cut Pro could not be opened. Open it from your applications menu.",
                   u"Не удалось открыть Final Cut Pro. Откройте редактор из меню приложений.");
    // The signal marks a change and not an attempt: two failures in a row emit once, and a success
    // after them emits again with the message cleared.
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT failureChanged();
}

void FinalCutCompanionViewController::close()
{
    if (m_closeHelper)
        m_closeHelper();
}

} // namespace tavlin::fcp
