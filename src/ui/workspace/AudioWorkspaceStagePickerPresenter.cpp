/*
 * Turns the selected stage, the snapshot, the texts, the palette and the available width into the
 * stage buttons of the workspace strip, and turns a pressed button back into an explicit stage
 * choice. Setters store a changed input and end in publishChanges, which rebuilds the values and
 * announces those that differ. The selected stage is not stored here: selectStage writes it to the
 * route controller, whose changed() leads back to publishChanges.
 */
#include "ui/workspace/AudioWorkspaceStagePickerPresenter.h"

#include "content/AudioWorkspaceStageStatus.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace tavlin {

namespace {

// The fixed part of a button, the same for every language and theme.
struct StageRow
{
    AudioWorkspaceStage stage;
    // A pointer to a catalog member rather than a text, so the title is looked up in whichever
    // catalog is current when the buttons are built.
    QString TavlinWorkspaceCatalog::*title;
    TavlinWebsiteIconRole icon;
    bool showsCompletion;
};

// The strip's buttons; a button's tag is its index.
const std::array<StageRow, 5> &stageRows()
{
    // Built once, on the first call. The order here sets both the strip's order and the tags,
    // files being 0 and export 4, and selectStage reads the same table, so moving a row keeps tags
    // and stages in step.
    static const std::array<StageRow, 5> rows{{
        {AudioWorkspaceStage::files, &TavlinWorkspaceCatalog::materials, TavlinWebsiteIconRole::folderOpen,
         true},
        {AudioWorkspaceStage::transcript, &TavlinWorkspaceCatalog::transcript,
         TavlinWebsiteIconRole::fileText, true},
        {AudioWorkspaceStage::compose, &TavlinWorkspaceCatalog::studio, TavlinWebsiteIconRole::wand2, false},
        {AudioWorkspaceStage::scripts, &TavlinWorkspaceCatalog::versions, TavlinWebsiteIconRole::layers,
         false},
        {AudioWorkspaceStage::export_, &TavlinWorkspaceCatalog::sendToEdit, TavlinWebsiteIconRole::download,
         false},
    }};
    return rows;
}

} // namespace

AudioWorkspaceNavigationPresentation AudioWorkspaceNavigationPresentation::forWidth(qreal availableWidth)
{
    AudioWorkspaceNavigationPresentation presentation;
    // Exactly 900 still gets the type's default metrics, and so does NaN, the width a presenter
    // starts with.
    if (availableWidth < 900) { // false for NaN
        presentation.usesCondensedMetrics = true;
        presentation.horizontalPadding = 8;
        presentation.holderSize = 18;
        presentation.iconSize = 11;
        presentation.iconLabelGap = 5;
        presentation.labelSize = 14;
        presentation.completionSize = 12;
        presentation.completionGap = 4;
    }
    return presentation;
}

QString AudioWorkspaceStageButtonState::identifier() const
{
    // For the files stage this gives "audio-workspace-stage-files"; it depends on the stage and
    // not on the translated title.
    return QStringLiteral("audio-workspace-stage-") + rawValue(stage);
}

qreal AudioWorkspaceStageButtonState::intrinsicWidth() const
{
    const AudioWorkspaceNavigationPresentation &m = navigationPresentation;
    // The padding counts once on each side. Condensed, a title 60.4 wide gives 60.4 + 8 + 18 + 5 +
    // 8 = 99.4, rounded up to 100; a completion mark adds 4 + 12, giving 115.4 and so 116.
    // Rounding up keeps the button from being narrower than its content.
    qreal width = titleWidth + m.horizontalPadding + m.holderSize + m.iconLabelGap + m.horizontalPadding;
    if (isComplete)
        width += m.completionGap + m.completionSize;
    return std::ceil(width);
}

qreal AudioWorkspaceStageButtonState::titleX() const
{
    // The same terms that precede the title in intrinsicWidth, 8 + 18 + 5 = 31 when condensed; a
    // change to one sum needs the same change in the other.
    return navigationPresentation.horizontalPadding + navigationPresentation.holderSize +
           navigationPresentation.iconLabelGap;
}

QColor AudioWorkspaceStageButtonState::barColor() const
{
    return isCurrentStage ? colorFromHex(palette.knockout) : QColor(Qt::transparent);
}

QColor AudioWorkspaceStageButtonState::holderFill() const
{
    return colorFromHex(isCurrentStage ? palette.knockout : palette.canvas);
}

QColor AudioWorkspaceStageButtonState::holderStroke() const
{
    return isCurrentStage ? QColor(Qt::transparent) : colorFromHex(palette.border);
}

QColor AudioWorkspaceStageButtonState::iconColor() const
{
    return colorFromHex(isCurrentStage ? palette.knockoutText : palette.tertiaryText);
}

QColor AudioWorkspaceStageButtonState::labelColor() const
{
    return colorFromHex(isCurrentStage ? palette.knockout : palette.tertiaryText);
}

QColor AudioWorkspaceStageButtonState::hoveredLabelColor() const
{
    // Hovering changes the label only on stages that are not current; the current one keeps the
    // colour labelColor gives it.
    return colorFromHex(isCurrentStage ? palette.knockout : palette.secondaryText);
}

QColor AudioWorkspaceStageButtonState::completionColor() const
{
    // A fixed green, about 16, 185, 129 in 8-bit channels, that does not follow the palette.
    return QColor::fromRgbF(0.063f, 0.725f, 0.506f, 1);
}

QColor AudioWorkspaceStageButtonState::focusRingColor() const
{
    QColor color = colorFromHex(palette.primaryText);
    // A fully transparent text colour stays transparent; any other alpha is replaced by 0.28, not
    // multiplied with it.
    if (color.alpha() != 0)
        color.setAlphaF(0.28f);
    return color;
}

QFont stageTitleFont(qreal size)
{
    // Without a running GUI application there is no application font to ask for, so a default one
    // is used.
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    // QFont accepts only pixel sizes above zero; a size of 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(QFont::Medium);
    return font;
}

QList<AudioWorkspaceStageButtonState> stagePickerButtons(std::optional<AudioWorkspaceStage> selectedStage,
                                                         const AudioWorkspaceSnapshot &snapshot,
                                                         const TavlinWorkspaceCatalog &strings,
                                                         const TavlinThemePalette &palette,
                                                         qreal availableWidth, bool isAccessibilityHidden)
{
    const AudioWorkspaceNavigationPresentation metrics =
        AudioWorkspaceNavigationPresentation::forWidth(availableWidth);
    // Titles are measured at the label size of the chosen metrics, so crossing the 900 threshold
    // changes the title widths as well as the gaps.
    const QFontMetricsF fontMetrics(stageTitleFont(metrics.labelSize));
    QList<AudioWorkspaceStageButtonState> buttons;
    for (std::size_t tag = 0; tag < stageRows().size(); ++tag) {
        const StageRow &row = stageRows()[tag];
        AudioWorkspaceStageButtonState button;
        button.tag = int(tag);
        button.stage = row.stage;
        button.title = strings.*row.title;
        button.stageIcon = row.icon;
        button.navigationPresentation = metrics;
        // An empty selectedStage equals no stage, so without a route no button is current.
        button.isCurrentStage = row.stage == selectedStage;
        // The status is looked up only for rows that show completion; compose, scripts and export
        // carry no mark even when their stage is complete.
        button.isComplete = row.showsCompletion && stageStatus(snapshot, row.stage).isComplete;
        button.palette = palette;
        button.isModalInteractionBlocked = isAccessibilityHidden;
        button.completionDescription = button.isComplete ? strings.completed : QString();
        button.accessibilityLabel =
            button.isComplete ? button.title + QStringLiteral(", ") + strings.completed : button.title;
        button.titleWidth = fontMetrics.horizontalAdvance(button.title);
        buttons.append(button);
    }
    return buttons;
}

// English texts, the light palette and an unknown width make buttons() usable before any setter
// has run.
AudioWorkspaceStagePickerPresenter::AudioWorkspaceStagePickerPresenter(QObject *parent)
    : QObject(parent), m_availableWidth(qQNaN()),
      m_strings(TavlinPresentationStrings::forLocale(TavlinPresentationLocale::en).workspace),
      m_palette(TavlinThemePalette::palette(TavlinTheme::light))
{
}

void AudioWorkspaceStagePickerPresenter::setRoute(AudioWorkspaceRouteController *route)
{
    if (m_route == route)
        return;
    // The old route must be let go first, or its stage changes would keep triggering publishes
    // here after the switch.
    disconnect(m_routeChanged);
    m_route = route;
    if (route)
        m_routeChanged = connect(route, &AudioWorkspaceRouteController::changed, this,
                                 &AudioWorkspaceStagePickerPresenter::publishChanges);
    // The new route may stand on another stage, and it emits nothing merely for being attached.
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setLocale(const QString &locale)
{
    const std::optional<TavlinPresentationLocale> parsed = presentationLocaleFromRawValue(locale);
    if (!parsed || locale == m_locale)
        return;
    // Text and catalog are both replaced before publishing, because handlers of the signals may
    // read the buttons at once.
    m_locale = locale;
    m_strings = TavlinPresentationStrings::forLocale(*parsed).workspace;
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setTheme(const QString &theme)
{
    const std::optional<TavlinTheme> parsed = themeFromRawValue(theme);
    if (!parsed || theme == m_theme)
        return;
    m_theme = theme;
    m_palette = TavlinThemePalette::palette(*parsed);
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setAvailableWidth(qreal width)
{
    // NaN never equals itself, so without the second test each repeated write of an unknown width
    // would publish again.
    if (width == m_availableWidth || (std::isnan(width) && std::isnan(m_availableWidth)))
        return;
    m_availableWidth = width;
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setAccessibilityHidden(bool hidden)
{
    if (hidden == m_isAccessibilityHidden)
        return;
    m_isAccessibilityHidden = hidden;
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setSnapshot(const AudioWorkspaceSnapshot &snapshot)
{
    if (snapshot == m_snapshot)
        return;
    // Stage completion is read from this copy at each rebuild, so a snapshot changed elsewhere has
    // no effect until it is set here.
    m_snapshot = snapshot;
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setStrings(const TavlinWorkspaceCatalog &strings)
{
    if (strings == m_strings)
        return;
    m_strings = strings;
    publishChanges();
}

void AudioWorkspaceStagePickerPresenter::setPalette(const TavlinThemePalette &palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    publishChanges();
}

AudioWorkspaceNavigationPresentation AudioWorkspaceStagePickerPresenter::navigation() const
{
    return AudioWorkspaceNavigationPresentation::forWidth(m_availableWidth);
}

QList<AudioWorkspaceStageButtonState> AudioWorkspaceStagePickerPresenter::buttons() const
{
    return stagePickerButtons(m_route ? std::optional(m_route->selectedStage()) : std::nullopt, m_snapshot,
                              m_strings, m_palette, m_availableWidth, m_isAccessibilityHidden);
}

QVariantList AudioWorkspaceStagePickerPresenter::buttonValues() const
{
    QVariantList values;
    for (const AudioWorkspaceStageButtonState &state : buttons())
        values.append(QVariant::fromValue(state));
    return values;
}

void AudioWorkspaceStagePickerPresenter::selectStage(int tag)
{
    // Hiding the strip from accessibility also turns presses off. The range is checked while the
    // tag is still signed, since a negative one would become a huge index in the conversion below.
    if (m_isAccessibilityHidden || !m_route || tag < 0 || tag >= int(stageRows().size()))
        return;
    m_route->selectExplicitly(stageRows()[std::size_t(tag)].stage);
}

void AudioWorkspaceStagePickerPresenter::publishChanges()
{
    if (m_published.route.update(route()))
        Q_EMIT routeChanged();
    if (m_published.locale.update(locale()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(theme()))
        Q_EMIT themeChanged();
    if (m_published.availableWidth.update(availableWidth()))
        Q_EMIT availableWidthChanged();
    if (m_published.isAccessibilityHidden.update(isAccessibilityHidden()))
        Q_EMIT isAccessibilityHiddenChanged();
    // The metrics are compared apart from the width: going from 1000 to 1100 announces
    // availableWidth but not navigation, while going from 1000 to 800 announces both.
    if (m_published.navigation.update(navigation()))
        Q_EMIT navigationChanged();
    if (m_published.buttons.update(buttonValues()))
        Q_EMIT buttonsChanged();
    // Sent on every publish, even when none of the values above differ, as when the route repeats
    // its current stage.
    Q_EMIT changed();
}

} // namespace tavlin
