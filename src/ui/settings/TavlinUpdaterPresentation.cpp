#include "ui/settings/TavlinUpdaterPresentation.h"

#include "ui/presentation/TavlinPresentationSettings.h"

namespace tavlin {

TavlinUpdaterPresentation::TavlinUpdaterPresentation(TavlinPresentationSettings &settings,
                                                     TavlinUpdaterActions actions, QObject *parent)
    : QObject(parent), m_settings(settings), m_actions(std::move(actions))
{
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this,
            &TavlinUpdaterPresentation::changed);
}

void TavlinUpdaterPresentation::setValues(TavlinUpdaterPresentationValues values)
{
    if (values == m_values)
        return;
    m_values = std::move(values);
    Q_EMIT changed();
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
    return updateLanguageRelaunchNotice(m_values.enabled, m_values.processLanguage, locale())
        .value_or(QString());
}

bool TavlinUpdaterPresentation::hasLanguageRelaunchNotice() const
{
    return updateLanguageRelaunchNotice(m_values.enabled, m_values.processLanguage, locale()).has_value();
}

void TavlinUpdaterPresentation::checkForUpdates()
{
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

} // namespace tavlin
