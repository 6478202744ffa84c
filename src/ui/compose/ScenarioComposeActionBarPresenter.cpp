/*
 * Turns a composer reading and the host's inputs into the texts, notices and button flags of the
 * action bar, and tells the bindings which of them changed. composeActionBarValues is the pure
 * step: it builds a complete set of values from its arguments. The presenter runs it in refresh,
 * on construction, on new inputs and on the source's composer signals, and then publishes the
 * differences. The button methods check the flags of the last evaluation before they emit a
 * request or call the stage's actions.
 */
#include "ui/compose/ScenarioComposeActionBarPresenter.h"

#include "content/ScenarioDirectionPreset.h"
#include "ui/compose/ScenarioComposePresentation.h"
#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QVariantMap>

namespace tavlin {

namespace {

using Kind = ScenarioComposerState::Kind;
using Style = ScenarioNoticeProductView::Style;

// An absent mode equals none of the strings, so it falls through to no label, as does an unknown
// mode.
std::optional<QString> planModeLabel(const std::optional<QString> &mode, const TavlinStudioCatalog &strings)
{
    if (mode == u"off")
        return ScenarioComposeSectionTexts::of(strings.locale).planOff;
    if (mode == u"guide")
        return ScenarioComposeSectionTexts::of(strings.locale).planGuide;
    if (mode == u"strict")
        return ScenarioComposeSectionTexts::of(strings.locale).followPlan;
    return std::nullopt;
}

QString densityTitle(ScenarioDensity density, const TavlinStudioCatalog &strings)
{
    switch (density) {
    case ScenarioDensity::low:
        return strings.densityLow;
    case ScenarioDensity::balanced:
        return strings.densityBalanced;
    case ScenarioDensity::high:
        return strings.densityHigh;
    }
    // Reached only by a value outside the listed cases; the summary would then hold an empty part.
    return {};
}

const QString poolWarningProbe = QStringLiteral("audio-studio-compose-pool-warning-frame");

} // namespace

QString selectionSummary(const ScenarioDraft &draft, const std::optional<QString> &planMode,
                         const TavlinStudioCatalog &strings)
{
    QStringList parts;
    // A direction without a matching preset, like a missing film length below, drops its whole
    // part, so the joined line gets no doubled separator. The density is appended in every case,
    // so with neither of them the line starts with it.
    if (const std::optional<ScenarioDirectionPreset> preset =
            ScenarioDirectionPreset::preset(draft.projectType, draft.directionID))
        parts.append(strings.localizedPreset(*preset, draft.projectType).title);
    if (draft.filmLength)
        parts.append(strings.storyPresetTitle(*draft.filmLength, draft.projectType));
    parts.append(densityTitle(draft.density, strings));
    // Manual selection takes precedence: the plan's mode is then left out even when one is set.
    if (draft.useOnlyManualSelection)
        parts.append(ScenarioComposeSectionTexts::of(strings.locale).manualSelection);
    else if (const std::optional<QString> label = planModeLabel(planMode, strings))
        parts.append(*label);
    return parts.join(QStringLiteral(" · "));
}

ScenarioComposeActionBarValues composeActionBarValues(const ComposerReading &composer,
                                                      const ScenarioComposeActionBarInputs &inputs)
{
    const TavlinStudioCatalog &strings = TavlinPresentationStrings::forLocale(inputs.locale).studio;
    const bool canRetry = composer.canRetryGeneration;
    const ScenarioComposePresentation presentation(composer.state, strings, canRetry);
    const std::optional<ScenarioTranscriptContext> &context = composer.context;
    const bool hidden = inputs.isAccessibilityHidden;

    ScenarioComposeActionBarValues values;
    values.summary = selectionSummary(composer.draft, inputs.planMode, strings);
    values.planNotice = inputs.planNotice;
    // Appends to the list that the bar shows in order, so the sequence of the calls below is the
    // order on screen. Every notice takes over the bar's accessibility flag.
    const auto notice = [&](QString text, QString identifier, Style style, QString image) {
        values.notices.append({std::move(text), std::move(identifier), style, std::move(image), hidden});
    };
    if (context && !context->hasTranscriptSegments)
        notice(strings.noTranscriptSegments, QStringLiteral("audio-studio-local-blocking-reason"),
               Style::secondary, QStringLiteral("doc.text.magnifyingglass"));
    // With no known speakers at all, the text says that all segments are unattributed; otherwise
    // it speaks of some. This notice and the next are independent, so both can appear together.
    if (context && context->hasUnattributedTranscriptSegments)
        notice(context->speakers.isEmpty() ? strings.allTranscriptSegmentsUnattributed
                                           : strings.unattributedTranscriptSegments,
               QStringLiteral("audio-studio-unattributed-segments-notice"), Style::secondary,
               QStringLiteral("person.crop.circle.dashed"));
    if (context && context->hasExcludedDeclaredSpeakers)
        notice(strings.excludedDeclaredSpeakers,
               QStringLiteral("audio-studio-excluded-declared-speakers-notice"), Style::secondary,
               QStringLiteral("person.crop.circle.badge.minus"));
    // A transcript known to have no segments gets neither pool warning nor hint, since the
    // blocking reason above already stands there. A missing context still passes. The hint appears
    // only when there is no pool warning and neither speaker notice; for example, no context and
    // no pool warning shows it. notices() compares against the pool warning's identifier, so the
    // two strings must stay equal.
    if (!context || context->hasTranscriptSegments) {
        if (presentation.poolWarning)
            notice(*presentation.poolWarning, QStringLiteral("audio-studio-compose-pool-warning"),
                   Style::warning, QStringLiteral("exclamationmark.triangle.fill"));
        else
            values.showsHint = !(context && (context->hasUnattributedTranscriptSegments ||
                                             context->hasExcludedDeclaredSpeakers));
    }
    values.generateNote = strings.generateNote;
    values.generateCancel = strings.generateCancel;

    // Both conditions are needed: a completed run, and a host that offers the versions.
    values.showsVersions = composer.state.kind == Kind::completed && inputs.offersVersions;
    values.versionsTitle = ScenarioComposeSectionTexts::of(strings.locale).versions;
    values.showsRetry = canRetry;
    values.retryTitle = strings.retry;
    values.retryEnabled = inputs.isExecutionEnabled;
    values.retryAccessibilityLabel = presentation.retryAccessibilityLabel;
    values.generateTitle = presentation.showsProgress ? strings.generating : strings.generate;
    // Composer and host must both agree, while retry above needs only the host's permission,
    // because it is shown only when the composer allows it.
    values.generateEnabled = composer.canGenerate && inputs.isExecutionEnabled;
    values.generateAccessibilityLabel = presentation.generateAccessibilityLabel;
    // Without a length the button says what it still needs.
    if (!presentation.showsProgress && !composer.draft.filmLength) {
        // This must follow the general assignments above, as it overwrites them. During progress
        // the generating title stays, even without a length.
        values.generateTitle = ScenarioComposeSectionTexts::of(strings.locale).chooseFilmLength;
        values.generateAccessibilityLabel = values.generateTitle;
    }
    values.showsCancel = presentation.showsCancel;
    values.cancelTitle = strings.cancel;
    values.cancelAccessibilityLabel = presentation.cancelAccessibilityLabel;
    return values;
}

// The inputs are stored before the first refresh, which reads them. That refresh runs directly,
// not through m_turn, so the values are ready when the constructor returns. With a null source
// nothing is connected and the values keep their defaults, while the colours still follow the
// theme.
ScenarioComposeActionBarPresenter::ScenarioComposeActionBarPresenter(ComposeSource *source,
                                                                     StageActionsRef<ComposeActions> actions,
                                                                     ScenarioComposeActionBarInputs inputs,
                                                                     QObject *parent)
    : QObject(parent), m_source(source), m_actions(actions), m_inputs(std::move(inputs)),
      m_turn(this, [this] { refresh(); })
{
    if (m_source) {
        // The progress carries the pool warning that the bar shows.
        connect(m_source, &ComposeSource::composerChanged, this, [this] { m_turn.request(); });
        connect(m_source, &ComposeSource::composerProgressChanged, this, [this] { m_turn.request(); });
    }
    refresh();
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void ScenarioComposeActionBarPresenter::setInputs(ScenarioComposeActionBarInputs inputs)
{
    m_inputs = std::move(inputs);
    // Evaluates at once, so the getters already reflect the new inputs when this returns.
    refresh();
}

void ScenarioComposeActionBarPresenter::refresh()
{
    m_turn.markRun();
    // Without a source, or while the source has no composer, the previous values stay in place.
    // Publishing still runs below, because the colours and the accessibility flag come straight
    // from the inputs.
    if (const std::optional<ComposerReading> composer = m_source ? m_source->composer() : std::nullopt)
        m_values = composeActionBarValues(*composer, m_inputs);
    publishChanges();
}

QColor ScenarioComposeActionBarPresenter::hairline() const
{
    return colorFromHex(TavlinThemePalette::palette(m_inputs.theme).border);
}

QColor ScenarioComposeActionBarPresenter::barMaterial() const
{
    return colorFromHex(TavlinThemePalette::palette(m_inputs.theme).canvas);
}

QColor ScenarioComposeActionBarPresenter::barBackground() const
{
    QColor background = colorFromHex(TavlinThemePalette::palette(m_inputs.theme).canvas);
    // Slightly translucent; barMaterial supplies the same canvas colour without this alpha, to lie
    // underneath.
    background.setAlphaF(0.94F);
    return background;
}

QVariantList ScenarioComposeActionBarPresenter::notices() const
{
    QVariantList list;
    for (const ScenarioNoticeProductView &notice : m_values.notices) {
        // The colours are resolved here from the current theme, so a theme change alone can alter
        // this list and lead to a notification.
        QVariantMap map = notice.toVariant(m_inputs.theme);
        // The key is present in every map, empty for the other notices, so a delegate can read it
        // without a check.
        map.insert(QStringLiteral("probe"),
                   notice.identifier == u"audio-studio-compose-pool-warning" ? poolWarningProbe : QString());
        list.append(map);
    }
    return list;
}

void ScenarioComposeActionBarPresenter::generate()
{
    // While retry is shown this does nothing, even if generating is enabled, so the two requests
    // exclude each other.
    if (!m_values.showsRetry && m_values.generateEnabled)
        Q_EMIT generateRequested();
}

void ScenarioComposeActionBarPresenter::retry()
{
    if (m_values.showsRetry && m_values.retryEnabled)
        Q_EMIT retryRequested();
}

// Unlike the other buttons, this one calls the stage's actions directly instead of asking the host
// by signal.
void ScenarioComposeActionBarPresenter::cancel()
{
    if (m_values.showsCancel)
        m_actions.call(&ComposeActions::cancelStoryGeneration);
}

void ScenarioComposeActionBarPresenter::showVersions()
{
    if (m_values.showsVersions)
        Q_EMIT versionsRequested();
}

// m_values is replaced as a whole before this runs from refresh, so a slot that reacts to an early
// signal and reads another property already gets its new value. A new property needs its own entry
// here as well as in PublishedValues, or its bindings would not hear of changes.
void ScenarioComposeActionBarPresenter::publishChanges()
{
    if (m_published.hairline.update(hairline()))
        Q_EMIT hairlineChanged();
    if (m_published.barBackground.update(barBackground()))
        Q_EMIT barBackgroundChanged();
    if (m_published.barMaterial.update(barMaterial()))
        Q_EMIT barMaterialChanged();
    if (m_published.isAccessibilityHidden.update(isAccessibilityHidden()))
        Q_EMIT isAccessibilityHiddenChanged();
    if (m_published.summary.update(summary()))
        Q_EMIT summaryChanged();
    if (m_published.planNotice.update(planNotice()))
        Q_EMIT planNoticeChanged();
    if (m_published.hasPlanNotice.update(hasPlanNotice()))
        Q_EMIT hasPlanNoticeChanged();
    if (m_published.notices.update(notices()))
        Q_EMIT noticesChanged();
    if (m_published.showsHint.update(showsHint()))
        Q_EMIT showsHintChanged();
    if (m_published.generateNote.update(generateNote()))
        Q_EMIT generateNoteChanged();
    if (m_published.generateCancel.update(generateCancel()))
        Q_EMIT generateCancelChanged();
    if (m_published.showsVersions.update(showsVersions()))
        Q_EMIT showsVersionsChanged();
    if (m_published.versionsTitle.update(versionsTitle()))
        Q_EMIT versionsTitleChanged();
    if (m_published.showsRetry.update(showsRetry()))
        Q_EMIT showsRetryChanged();
    if (m_published.retryTitle.update(retryTitle()))
        Q_EMIT retryTitleChanged();
    if (m_published.retryEnabled.update(retryEnabled()))
        Q_EMIT retryEnabledChanged();
    if (m_published.retryAccessibilityLabel.update(retryAccessibilityLabel()))
        Q_EMIT retryAccessibilityLabelChanged();
    if (m_published.generateTitle.update(generateTitle()))
        Q_EMIT generateTitleChanged();
    if (m_published.generateEnabled.update(generateEnabled()))
        Q_EMIT generateEnabledChanged();
    if (m_published.generateAccessibilityLabel.update(generateAccessibilityLabel()))
        Q_EMIT generateAccessibilityLabelChanged();
    if (m_published.showsCancel.update(showsCancel()))
        Q_EMIT showsCancelChanged();
    if (m_published.cancelTitle.update(cancelTitle()))
        Q_EMIT cancelTitleChanged();
    if (m_published.cancelAccessibilityLabel.update(cancelAccessibilityLabel()))
        Q_EMIT cancelAccessibilityLabelChanged();
    // Emitted even when no property differed, and last, so listeners find the individual
    // notifications already delivered.
    Q_EMIT changed();
}

} // namespace tavlin
