#include "ui/scripts/AudioStoryAnalysisPanelPresenter.h"

#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

namespace tavlin {

namespace {

const AudioVersionsStageCatalog &texts(const TavlinVersionsCatalog &strings)
{
    return AudioVersionsStageCatalog::catalog(strings.locale);
}

} // namespace

AudioStoryAnalysisPanelPresenter::AudioStoryAnalysisPanelPresenter(
    AudioStoryAnalysisState state, QUuid storyID, TavlinVersionsCatalog strings, std::function<void()> retry,
    bool isPresentedSeparately, bool isExpanded, QObject *parent)
    : QObject(parent), m_state(std::move(state)), m_storyID(storyID), m_strings(std::move(strings)),
      m_retry(std::move(retry)), m_isPresentedSeparately(isPresentedSeparately), m_isExpanded(isExpanded)
{
}

void AudioStoryAnalysisPanelPresenter::setState(AudioStoryAnalysisState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT changed();
}

void AudioStoryAnalysisPanelPresenter::setStoryID(QUuid storyID)
{
    if (storyID == m_storyID)
        return;
    m_storyID = storyID;
    Q_EMIT changed();
}

void AudioStoryAnalysisPanelPresenter::setStrings(TavlinVersionsCatalog strings)
{
    if (strings == m_strings)
        return;
    m_strings = std::move(strings);
    Q_EMIT changed();
}

void AudioStoryAnalysisPanelPresenter::setThemeRawValue(const QString &theme)
{
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    Q_EMIT changed();
}

QColor AudioStoryAnalysisPanelPresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

AudioStoryAnalysisState::Kind AudioStoryAnalysisPanelPresenter::matchingKind() const
{
    if (m_state.kind == AudioStoryAnalysisState::Kind::idle || m_state.storyID != m_storyID)
        return AudioStoryAnalysisState::Kind::idle;
    return m_state.kind;
}

QString AudioStoryAnalysisPanelPresenter::titleText() const
{
    return texts(m_strings).scriptAnalysis;
}

bool AudioStoryAnalysisPanelPresenter::showsToggle() const
{
    return !m_isPresentedSeparately && matchingKind() == AudioStoryAnalysisState::Kind::ready;
}

QString AudioStoryAnalysisPanelPresenter::toggleText() const
{
    return m_isExpanded ? texts(m_strings).collapse : texts(m_strings).ready;
}

QString AudioStoryAnalysisPanelPresenter::toggleSymbol() const
{
    return m_isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
}

QString AudioStoryAnalysisPanelPresenter::content() const
{
    using Kind = AudioStoryAnalysisState::Kind;
    switch (matchingKind()) {
    case Kind::loading:
        return QStringLiteral("loading");
    case Kind::ready:
        return m_isPresentedSeparately || m_isExpanded ? QStringLiteral("ready") : QStringLiteral("none");
    case Kind::unavailable:
        return QStringLiteral("unavailable");
    case Kind::unknown:
        return QStringLiteral("unknown");
    case Kind::idle:
        break;
    }
    return m_isPresentedSeparately ? QStringLiteral("notLoaded") : QStringLiteral("none");
}

QString AudioStoryAnalysisPanelPresenter::statusText() const
{
    using Kind = AudioStoryAnalysisState::Kind;
    const AudioVersionsStageCatalog &t = texts(m_strings);
    switch (matchingKind()) {
    case Kind::loading:
        return t.analysisLoading;
    case Kind::unavailable:
        return t.analysisUnavailable;
    case Kind::unknown:
        return t.analysisUnknownPrefix + m_state.status;
    case Kind::idle:
        return m_isPresentedSeparately ? t.analysisNotLoaded : QString();
    case Kind::ready:
        break;
    }
    return {};
}

QString AudioStoryAnalysisPanelPresenter::retryText() const
{
    return texts(m_strings).retry;
}

QString AudioStoryAnalysisPanelPresenter::summaryText() const
{
    return matchingKind() == AudioStoryAnalysisState::Kind::ready && m_state.insights
               ? m_state.insights->summary
               : QString();
}

QString AudioStoryAnalysisPanelPresenter::strengthsTitle() const
{
    return texts(m_strings).strengths;
}

QString AudioStoryAnalysisPanelPresenter::strengthsText() const
{
    return matchingKind() == AudioStoryAnalysisState::Kind::ready && m_state.insights
               ? m_state.insights->strengths
               : QString();
}

bool AudioStoryAnalysisPanelPresenter::hasSuggestions() const
{
    return matchingKind() == AudioStoryAnalysisState::Kind::ready && m_state.insights &&
           m_state.insights->suggestions.has_value();
}

QString AudioStoryAnalysisPanelPresenter::suggestionsTitle() const
{
    return texts(m_strings).suggestions;
}

QString AudioStoryAnalysisPanelPresenter::suggestionsText() const
{
    return hasSuggestions() ? *m_state.insights->suggestions : QString();
}

QString AudioStoryAnalysisPanelPresenter::noImprovementsText() const
{
    return texts(m_strings).noImprovements;
}

void AudioStoryAnalysisPanelPresenter::toggleExpanded()
{
    if (!showsToggle())
        return;
    m_isExpanded = !m_isExpanded;
    Q_EMIT changed();
}

void AudioStoryAnalysisPanelPresenter::retry()
{
    if (m_retry)
        m_retry();
}

} // namespace tavlin
