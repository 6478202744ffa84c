/*
 * Turns an analysis state, a version id and a string catalog into the texts, flags and symbols
 * that an analysis panel binds to. Each setter compares, stores and then calls publishChanges(),
 * which works out the derived values again and emits the signals of those that moved. The values
 * that depend on the analysis go through matchingKind(), so a state held for another version does
 * not reach the panel. A retry leaves as a signal and changes nothing here; a new state can arrive
 * only through setState().
 */
#include "ui/scripts/AudioStoryAnalysisPanelPresenter.h"

#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

namespace tavlin {

namespace {

const AudioVersionsStageCatalog &texts(const TavlinVersionsCatalog &strings)
{
    // Looked up by locale on each call, so the stage texts follow setStrings() without being
    // stored here.
    return AudioVersionsStageCatalog::catalog(strings.locale);
}

} // namespace

// Stores the starting values and emits nothing; publishing begins with the first setter that
// changes something or with toggleExpanded().
AudioStoryAnalysisPanelPresenter::AudioStoryAnalysisPanelPresenter(AudioStoryAnalysisState state,
                                                                   QUuid storyID,
                                                                   TavlinVersionsCatalog strings,
                                                                   bool isPresentedSeparately,
                                                                   bool isExpanded, QObject *parent)
    : QObject(parent), m_state(std::move(state)), m_storyID(storyID), m_strings(std::move(strings)),
      m_isPresentedSeparately(isPresentedSeparately), m_isExpanded(isExpanded)
{
}

void AudioStoryAnalysisPanelPresenter::setState(AudioStoryAnalysisState state)
{
    // An equal state ends here, so not even changed() goes out for it.
    if (state == m_state)
        return;
    m_state = std::move(state);
    publishChanges();
}

void AudioStoryAnalysisPanelPresenter::setStoryID(QUuid storyID)
{
    if (storyID == m_storyID)
        return;
    // The id alone can change the panel: a ready state of version A reads as idle once the id is
    // B, and as ready again when the id returns to A, since m_state is kept.
    m_storyID = storyID;
    publishChanges();
}

void AudioStoryAnalysisPanelPresenter::setStrings(TavlinVersionsCatalog strings)
{
    if (strings == m_strings)
        return;
    m_strings = std::move(strings);
    publishChanges();
}

void AudioStoryAnalysisPanelPresenter::setThemeRawValue(const QString &theme)
{
    // An unrecognised name counts as light; if the theme is light already, nothing is published.
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    publishChanges();
}

QColor AudioStoryAnalysisPanelPresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

AudioStoryAnalysisState::Kind AudioStoryAnalysisPanelPresenter::matchingKind() const
{
    // The kind alone is not enough: without the id check, one version's review would appear under
    // another.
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
    // Only an inline panel with a ready review can fold; a separate one has no toggle whatever its
    // state.
    return !m_isPresentedSeparately && matchingKind() == AudioStoryAnalysisState::Kind::ready;
}

QString AudioStoryAnalysisPanelPresenter::toggleText() const
{
    // Names what a click will do when open, and that the review is there when closed.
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
        // Folding hides only a finished review. Inline and folded, ready gives "none", while
        // loading, unavailable and unknown show even when folded.
        return m_isPresentedSeparately || m_isExpanded ? QStringLiteral("ready") : QStringLiteral("none");
    case Kind::unavailable:
        return QStringLiteral("unavailable");
    case Kind::unknown:
        return QStringLiteral("unknown");
    case Kind::idle:
        break;
    }
    // Reached by idle only: a separate panel has to say that nothing is loaded, an inline one
    // shows no content at all.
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
        // The status is appended as it came, so a kind this panel has no text for can still be
        // told apart.
        return t.analysisUnknownPrefix + m_state.status;
    case Kind::idle:
        return m_isPresentedSeparately ? t.analysisNotLoaded : QString();
    case Kind::ready:
        // A ready review needs no status line; its words come from the summary, strengths and
        // suggestions texts.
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
    // The kind is checked first, then the presence of insights, so a ready state that carries none
    // gives an empty text instead of a bad dereference.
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
    // Tests whether suggestions are present, not whether they have words: an empty string that is
    // present still counts as true.
    return matchingKind() == AudioStoryAnalysisState::Kind::ready && m_state.insights &&
           m_state.insights->suggestions.has_value();
}

QString AudioStoryAnalysisPanelPresenter::suggestionsTitle() const
{
    return texts(m_strings).suggestions;
}

QString AudioStoryAnalysisPanelPresenter::suggestionsText() const
{
    // The dereference relies on hasSuggestions() having checked both the insights and the
    // suggestions inside them.
    return hasSuggestions() ? *m_state.insights->suggestions : QString();
}

QString AudioStoryAnalysisPanelPresenter::noImprovementsText() const
{
    return texts(m_strings).noImprovements;
}

void AudioStoryAnalysisPanelPresenter::toggleExpanded()
{
    // The method can be invoked from QML at any time, so the flag must not flip while no toggle is
    // on show.
    if (!showsToggle())
        return;
    m_isExpanded = !m_isExpanded;
    publishChanges();
}

void AudioStoryAnalysisPanelPresenter::retry()
{
    Q_EMIT retryRequested();
}

void AudioStoryAnalysisPanelPresenter::publishChanges()
{
    // Each getter reads the members the setter has already stored, so a handler that reads another
    // property in the middle of this run gets its new value too.
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.isExpanded.update(isExpanded()))
        Q_EMIT isExpandedChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.showsToggle.update(showsToggle()))
        Q_EMIT showsToggleChanged();
    if (m_published.toggleText.update(toggleText()))
        Q_EMIT toggleTextChanged();
    if (m_published.toggleSymbol.update(toggleSymbol()))
        Q_EMIT toggleSymbolChanged();
    if (m_published.content.update(content()))
        Q_EMIT contentChanged();
    if (m_published.statusText.update(statusText()))
        Q_EMIT statusTextChanged();
    if (m_published.retryText.update(retryText()))
        Q_EMIT retryTextChanged();
    if (m_published.summaryText.update(summaryText()))
        Q_EMIT summaryTextChanged();
    if (m_published.strengthsTitle.update(strengthsTitle()))
        Q_EMIT strengthsTitleChanged();
    if (m_published.strengthsText.update(strengthsText()))
        Q_EMIT strengthsTextChanged();
    if (m_published.hasSuggestions.update(hasSuggestions()))
        Q_EMIT hasSuggestionsChanged();
    if (m_published.suggestionsTitle.update(suggestionsTitle()))
        Q_EMIT suggestionsTitleChanged();
    if (m_published.suggestionsText.update(suggestionsText()))
        Q_EMIT suggestionsTextChanged();
    if (m_published.noImprovementsText.update(noImprovementsText()))
        Q_EMIT noImprovementsTextChanged();
    // Sent last and without a condition, so its listeners run after the single property signals.
    Q_EMIT changed();
}

} // namespace tavlin
