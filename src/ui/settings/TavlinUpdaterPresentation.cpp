/*
 * Joins the updater's last published values with the user's language and announces to QML what
 * changed as a result. Two things lead to publishing: a new set of values through setValues, and a
 * locale change in the settings. Texts are computed on demand from those two sources and not
 * stored as state, so both paths end in the same comparison against what was last announced. User
 * requests go the other way, through the callbacks handed over at construction.
 */
#include "ui/settings/TavlinUpdaterPresentation.h"

#include "ui/presentation/TavlinPresentationSettings.h"

namespace tavlin {

TavlinUpdaterPresentation::TavlinUpdaterPresentation(TavlinPresentationSettings &settings,
                                                     TavlinUpdaterActions actions, QObject *parent)
    : QObject(parent), m_settings(settings), m_actions(std::move(actions))
{
    // The locale is read from the settings at each use, so this connection is what makes bound
    // texts switch language. Without it they would stay in the old language until the next
    // setValues.
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this,
            &TavlinUpdaterPresentation::publishChanges);
}

void TavlinUpdaterPresentation::setValues(TavlinUpdaterPresentationValues values)
{
    // Equal values end here, so an updater that repeats itself causes no signals, not even
    // changed().
    if (values == m_values)
        return;
    // Stored before publishing because the getters compared in publishChanges read m_values.
    m_values = std::move(values);
    publishChanges();
}

TavlinPresentationLocale TavlinUpdaterPresentation::locale() const
{
    return m_settings.locale();
}

QString TavlinUpdaterPresentation::statusText() const
{
    return updateStatusText(m_values.status, locale());
}

QString TavlinUpdaterPresentation::languageRelaunchNotice() const
{
    // QML gets an empty string for a missing notice; hasLanguageRelaunchNotice tells whether there
    // is one.
    return updateLanguageRelaunchNotice(m_values.enabled, m_values.processLanguage, locale())
        .value_or(QString());
}

bool TavlinUpdaterPresentation::hasLanguageRelaunchNotice() const
{
    return updateLanguageRelaunchNotice(m_values.enabled, m_values.processLanguage, locale()).has_value();
}

void TavlinUpdaterPresentation::checkForUpdates()
{
    // Calling an empty std::function throws, so an action that was not supplied turns the request
    // into a no-op. The same holds for the two actions below.
    if (m_actions.checkForUpdates)
        m_actions.checkForUpdates(locale());
}

void TavlinUpdaterPresentation::discardGeneratorDraft()
{
    if (m_actions.discardGeneratorDraft)
        m_actions.discardGeneratorDraft();
}

void TavlinUpdaterPresentation::resumeInstallation()
{
    if (m_actions.resumeInstallation)
        m_actions.resumeInstallation();
}

void TavlinUpdaterPresentation::publishChanges()
{
    if (m_published.statusText.update(statusText()))
        Q_EMIT statusTextChanged();
    if (m_published.languageRelaunchNotice.update(languageRelaunchNotice()))
        Q_EMIT languageRelaunchNoticeChanged();
    if (m_published.hasLanguageRelaunchNotice.update(hasLanguageRelaunchNotice()))
        Q_EMIT hasLanguageRelaunchNoticeChanged();
    if (m_published.canCheckForUpdates.update(canCheckForUpdates()))
        Q_EMIT canCheckForUpdatesChanged();
    if (m_published.hasPendingGeneratorDraft.update(hasPendingGeneratorDraft()))
        Q_EMIT hasPendingGeneratorDraftChanged();
    if (m_published.isWaitingForRelaunch.update(isWaitingForRelaunch()))
        Q_EMIT isWaitingForRelaunchChanged();
    if (m_published.canContinueUpdate.update(canContinueUpdate()))
        Q_EMIT canContinueUpdateChanged();
    if (m_published.checkForUpdatesTitle.update(checkForUpdatesTitle()))
        Q_EMIT checkForUpdatesTitleChanged();
    if (m_published.discardGeneratorDraftTitle.update(discardGeneratorDraftTitle()))
        Q_EMIT discardGeneratorDraftTitleChanged();
    if (m_published.waitingTitle.update(waitingTitle()))
        Q_EMIT waitingTitleChanged();
    if (m_published.continueUpdateTitle.update(continueUpdateTitle()))
        Q_EMIT continueUpdateTitleChanged();
    // Sent on every run, even if no property differed. For example, when unsaved edits already
    // block and an operation starts blocking too, the status text and canContinueUpdate stay as
    // they were, and this is the one signal sent.
    Q_EMIT changed();
}

} // namespace tavlin
