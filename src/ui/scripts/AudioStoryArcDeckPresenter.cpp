/*
 * Feeds the story arc deck in QML and paints its curve. The deck presenter holds the model,
 * strings, selection, highlight, theme and width, and builds lists and maps from them with the
 * functions of AudioStoryArcDeck. Its setters store a changed value and publish, and changed()
 * then makes the curve view fetch a new curve. Clicks, hovers and focus go out as signals without
 * touching the stored selection or highlight, which change only through their setters.
 */
#include "ui/scripts/AudioStoryArcDeckPresenter.h"

#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTextContrast.h"

#include <QPainter>

namespace tavlin {

namespace {

// A role's name drawn in the role's colour, deepened where it would not read on the deck.
QColor arcRoleTextColor(const AudioStoryArcRoleCategory &category, TavlinTheme theme)
{
    // Canvas and surface are both passed as backgrounds, so the result is chosen with both in
    // view.
    const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
    return readableTextColor(colorFromHex(category.labelColorHex(theme == TavlinTheme::dark)),
                             {colorFromHex(palette.canvas), colorFromHex(palette.surface)});
}

QList<QUuid> pointIDs(const AudioStoryArcModel &model)
{
    QList<QUuid> ids;
    ids.reserve(model.points.size());
    for (const AudioStoryArcPoint &point : model.points)
        ids.append(point.id());
    return ids;
}

QString uuidText(const QUuid &id)
{
    // Upper case without braces is the form QML gets in the beat maps; uuidFromText() reads it
    // back, as parsing ignores case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    // Parsing reports failure as a null id, so malformed text and a null id both end as no id.
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

AudioStoryArcDeckPresenter::AudioStoryArcDeckPresenter(QObject *parent) : QObject(parent)
{
}

void AudioStoryArcDeckPresenter::setSpeakerPalette(const std::optional<SpeakerPalette> &palette)
{
    if (m_speakerPalette == palette)
        return;
    m_speakerPalette = palette;
    publishChanges();
}

SpeakerPalette AudioStoryArcDeckPresenter::speakerPalette() const
{
    // Until a palette is set, one is made from the model's own speakers, so names and colours then
    // follow the model.
    return m_speakerPalette.value_or(SpeakerPalette(m_model.speakers));
}

void AudioStoryArcDeckPresenter::setModel(const AudioStoryArcModel &model)
{
    if (m_model == model)
        return;
    // Compared before the assignment, while the old points are still there. A change of score or
    // text alone leaves the ids equal.
    const bool idsChanged = pointIDs(m_model) != pointIDs(model);
    m_model = model;
    publishChanges();
    // Sent after publishing, so that a listener finds the properties already renewed. The selected
    // and highlighted ids are left alone; one that is not in the new model simply matches no
    // point.
    if (idsChanged)
        Q_EMIT pointIDsChanged();
}

void AudioStoryArcDeckPresenter::setStrings(const TavlinVersionsCatalog &strings)
{
    if (m_strings == strings)
        return;
    m_strings = strings;
    publishChanges();
}

void AudioStoryArcDeckPresenter::setSelectedBeatID(const std::optional<QUuid> &beatID)
{
    if (m_selectedBeatID == beatID)
        return;
    m_selectedBeatID = beatID;
    publishChanges();
}

void AudioStoryArcDeckPresenter::setHighlightedBeatID(const std::optional<QUuid> &beatID)
{
    if (m_highlightedBeatID == beatID)
        return;
    m_highlightedBeatID = beatID;
    publishChanges();
}

void AudioStoryArcDeckPresenter::setThemeRawValue(const QString &theme)
{
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (m_theme == value)
        return;
    m_theme = value;
    publishChanges();
}

void AudioStoryArcDeckPresenter::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publishChanges();
}

void AudioStoryArcDeckPresenter::setChartWidth(qreal width)
{
    // Layouts can pass through negative widths; they count as 0.
    width = std::max(width, qreal(0));
    // The comparison is relative and hardly tolerates any difference next to 0, so 1 is added to
    // both sides. Rounding noise is then ignored, while 300 against 301 still publishes.
    if (qFuzzyCompare(m_chartWidth + 1, width + 1))
        return;
    m_chartWidth = width;
    publishChanges();
}

QColor AudioStoryArcDeckPresenter::titleColor() const
{
    return audioStoryArcColor("C3C1B5", "3D3B36", m_theme);
}

QColor AudioStoryArcDeckPresenter::mutedColor() const
{
    return audioStoryArcColor("948F86", "73726C", m_theme);
}

QString AudioStoryArcDeckPresenter::countText() const
{
    return countPhrase(m_model.beats.size(), CountPhraseKind::segments, m_strings.locale);
}

QVariantList AudioStoryArcDeckPresenter::beats() const
{
    const bool dark = m_theme == TavlinTheme::dark;
    const bool semantic = !isNeutral();
    // Positions and zones hold one entry per point in the same order, which is why index i serves
    // all three lists below.
    const QList<QPointF> positions = AudioStoryArcDeck::positions(m_model, geometry());
    const QList<AudioStoryArcHitZone> zones = AudioStoryArcDeck::hitZones(positions, m_chartWidth);
    // Held by value, because the palette returned here is gone at the end of this statement.
    const AudioSpeakerNames names = speakerPalette().names();
    QVariantList result;
    for (qsizetype i = 0; i < m_model.points.size(); ++i) {
        const AudioStoryArcPoint &point = m_model.points[i];
        // With no selection the optional is empty and equals no id.
        const bool selected = m_selectedBeatID == point.id();
        // A highlighted beat is emphasised without being selected, and its accessibility value
        // keeps saying that it is not.
        const bool emphasised = selected || m_highlightedBeatID == point.id();
        const bool labelCandidate = m_model.labelCandidateID == point.id();
        // Empty after the last point, so nextIdentifier is then an empty string.
        const auto next = AudioStoryArcDeck::nextBeatIdentifier(m_model, point.id());
        result.append(QVariantMap{
            {QStringLiteral("beatID"), uuidText(point.id())},
            {QStringLiteral("identifier"), AudioStoryArcDeck::beatIdentifier(point.beat.position)},
            {QStringLiteral("nextIdentifier"), next.value_or(QString())},
            {QStringLiteral("title"), numberedItemLabel(point.beat.position, names.name(point.beat.speaker),
                                                        point.category, m_strings)},
            {QStringLiteral("accessibilityValue"),
             AudioStoryArcDeck::accessibilityValue(point, selected, semantic, m_strings)},
            {QStringLiteral("x"), positions[i].x()},
            {QStringLiteral("y"), positions[i].y()},
            {QStringLiteral("zoneLeft"), zones[i].left},
            {QStringLiteral("zoneWidth"), zones[i].width},
            {QStringLiteral("markerColor"), colorFromHex(point.category.markerColorHex(dark))},
            {QStringLiteral("labelColor"), arcRoleTextColor(point.category, m_theme)},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("emphasised"), emphasised},
            {QStringLiteral("labelCandidate"), labelCandidate},
            {QStringLiteral("roleTitle"), roleTitle(point.category, m_strings)},
        });
    }
    return result;
}

QVariantList AudioStoryArcDeckPresenter::bands() const
{
    const double pw = plotWidth();
    const SpeakerPalette palette = speakerPalette();
    QVariantList result;
    for (const AudioStoryArcSpeakerBand &band : m_model.speakerBands) {
        // Both fractions refer to the plot, not the chart: in a chart 300 wide a band from 0.25
        // with width 0.5 starts at 82 and is 136 wide.
        const double width = pw * band.widthFraction;
        // A band without a speaker takes the muted colour.
        const QColor color = band.speaker ? palette.color(*band.speaker, m_theme) : mutedColor();
        result.append(QVariantMap{
            {QStringLiteral("x"), AudioStoryArcGeometry::plotLeft + pw * band.xFraction},
            {QStringLiteral("width"), width},
            {QStringLiteral("color"), color},
        });
    }
    return result;
}

QVariantList AudioStoryArcDeckPresenter::acts() const
{
    // Either three centres or none, so the loop cannot run past the three titles and descriptions.
    // In a chart 300 wide, centres at 0.125, 0.5 and 0.875 land at 48, 150 and 252.
    const QList<double> centres =
        AudioStoryArcDeck::actCentreFractions(AudioStoryArcDeck::actBoundaryFractions(m_model));
    const QString titles[] = {m_strings.actOne, m_strings.actTwo, m_strings.actThree};
    const QString descriptions[] = {m_strings.actOneDescription, m_strings.actTwoDescription,
                                    m_strings.actThreeDescription};
    QVariantList result;
    for (qsizetype k = 0; k < centres.size(); ++k) {
        result.append(QVariantMap{
            {QStringLiteral("x"), AudioStoryArcGeometry::plotLeft + centres[k] * plotWidth()},
            {QStringLiteral("title"), titles[k]},
            {QStringLiteral("description"), descriptions[k]},
            {QStringLiteral("identifier"), QStringLiteral("audio-story-arc-act-") + QString::number(k + 1)},
        });
    }
    return result;
}

QVariantList AudioStoryArcDeckPresenter::roleLegend() const
{
    // Without scores no role is shown, so there is nothing for a legend to explain.
    if (isNeutral())
        return {};
    QVariantList result;
    for (const AudioStoryArcRoleCategory &category : AudioStoryArcRoleCategory::allCases())
        result.append(QVariantMap{
            {QStringLiteral("title"), roleTitle(category, m_strings)},
            {QStringLiteral("color"), colorFromHex(category.labelColorHex(m_theme == TavlinTheme::dark))},
        });
    return result;
}

QVariantList AudioStoryArcDeckPresenter::speakerLegend() const
{
    const SpeakerPalette palette = speakerPalette();
    QVariantList result;
    QStringList named; // a version that holds a speaker by her old label and by her name lists her once
    for (const QString &speaker : m_model.speakers) {
        // Duplicates are found by the resolved name and not by the label in the model; the first
        // label met supplies the colour.
        const QString name = palette.names().name(speaker);
        if (named.contains(name))
            continue;
        named.append(name);
        result.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("color"), palette.color(speaker, m_theme)},
        });
    }
    return result;
}

QString AudioStoryArcDeckPresenter::omittedSpeakersText() const
{
    // Empty when no speaker was left out; three left out give "+3".
    if (m_model.omittedSpeakerCount < 1)
        return {};
    return u'+' + QString::number(m_model.omittedSpeakerCount);
}

QVariantMap AudioStoryArcDeckPresenter::callout() const
{
    if (!m_highlightedBeatID)
        return {};
    for (const AudioStoryArcPoint &point : m_model.points) {
        if (point.id() != *m_highlightedBeatID)
            continue;
        const bool semantic = !isNeutral();
        const QPointF p = geometry().position(point.xFraction, point.yFraction);
        // Computed from the point itself with the same fractions as its marker, then shifted
        // sideways near the edges so that the box fits.
        return {
            {QStringLiteral("x"), AudioStoryArcDeck::calloutCentreX(p.x(), m_chartWidth)},
            {QStringLiteral("number"), u'#' + oneBasedNumberText(point.beat.position)},
            {QStringLiteral("speaker"),
             speakerPalette().names().name(point.beat.speaker).value_or(QString())},
            {QStringLiteral("role"), semantic ? roleTitle(point.category, m_strings) : QString()},
            {QStringLiteral("roleColor"), arcRoleTextColor(point.category, m_theme)},
            {QStringLiteral("text"), point.beat.text},
            {QStringLiteral("score"),
             semantic ? QString::number(AudioStoryArcDeck::scorePercent(point.beat.score)) : QString()},
        };
    }
    // The highlighted beat is not among the points, for instance after the model was replaced; the
    // callout is then as empty as with no highlight.
    return {};
}

bool AudioStoryArcDeckPresenter::animatesReveal() const
{
    return AudioStoryArcDeck::animatesReveal(m_model.points.size(), m_reduceMotion);
}

AudioStoryArcCurve AudioStoryArcDeckPresenter::curve() const
{
    return AudioStoryArcDeck::curve(m_model, m_chartWidth, m_theme);
}

qreal AudioStoryArcDeckPresenter::effectiveRevealFraction(qreal terminalRevealFraction) const
{
    // Takes the same point count and motion setting as animatesReveal(), so the two cannot
    // disagree.
    return AudioStoryArcDeck::effectiveRevealFraction(m_model.points.size(), m_reduceMotion,
                                                      terminalRevealFraction);
}

void AudioStoryArcDeckPresenter::select(const QString &beatID)
{
    // Reports the wish only; m_selectedBeatID waits for setSelectedBeatID(). Text that is not an
    // id is dropped without a signal.
    if (const auto id = uuidFromText(beatID))
        Q_EMIT selectionWritten(*id);
}

void AudioStoryArcDeckPresenter::reportHover(const QString &beatID, bool isHovering)
{
    // The highlight is not set here either, so the receiver can weigh hover against focus before
    // it calls setHighlightedBeatID().
    if (const auto id = uuidFromText(beatID))
        Q_EMIT chartHoverChanged(*id, isHovering);
}

void AudioStoryArcDeckPresenter::reportFocus(const QString &beatID, bool isFocused)
{
    if (const auto id = uuidFromText(beatID))
        Q_EMIT chartFocusChanged(*id, isFocused);
}

AudioStoryArcCurveView::AudioStoryArcCurveView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The curve takes no presses, which leaves them to other items in the same place.
    setAcceptedMouseButtons(Qt::NoButton);
}

void AudioStoryArcCurveView::setDeck(AudioStoryArcDeckPresenter *deck)
{
    if (m_deck == deck)
        return;
    // The old deck has to be cut off first, or its changes would go on triggering refresh() here.
    disconnect(m_connection);
    m_deck = deck;
    if (m_deck)
        m_connection =
            connect(m_deck, &AudioStoryArcDeckPresenter::changed, this, &AudioStoryArcCurveView::refresh);
    Q_EMIT deckChanged();
    // The new deck may not change for a while, so its curve is fetched now; without a deck this
    // clears the drawing.
    refresh();
}

void AudioStoryArcCurveView::refresh()
{
    AudioStoryArcCurve next = m_deck ? m_deck->curve() : AudioStoryArcCurve{};
    // changed() also comes for hovers and selections, which are no part of the curve; comparing
    // spares a repaint for them.
    if (next == m_curve)
        return;
    m_curve = std::move(next);
    update();
}

void AudioStoryArcCurveView::paint(QPainter *painter)
{
    // Draws the stored copy and does not ask the deck, so what is painted is the curve last
    // accepted by refresh().
    m_curve.draw(*painter);
}

void AudioStoryArcDeckPresenter::publishChanges()
{
    // Every derived value, the lists included, is built anew on each run, so a new property costs
    // time at every hover as well. Leaving one out here would keep its bindings on the old value.
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.chartWidth.update(chartWidth()))
        Q_EMIT chartWidthChanged();
    if (m_published.titleColor.update(titleColor()))
        Q_EMIT titleColorChanged();
    if (m_published.mutedColor.update(mutedColor()))
        Q_EMIT mutedColorChanged();
    if (m_published.isNeutral.update(isNeutral()))
        Q_EMIT isNeutralChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.countText.update(countText()))
        Q_EMIT countTextChanged();
    if (m_published.peakText.update(peakText()))
        Q_EMIT peakTextChanged();
    if (m_published.calmText.update(calmText()))
        Q_EMIT calmTextChanged();
    if (m_published.neutralText.update(neutralText()))
        Q_EMIT neutralTextChanged();
    if (m_published.baselineY.update(baselineY()))
        Q_EMIT baselineYChanged();
    if (m_published.plotWidth.update(plotWidth()))
        Q_EMIT plotWidthChanged();
    if (m_published.beats.update(beats()))
        Q_EMIT beatsChanged();
    if (m_published.bands.update(bands()))
        Q_EMIT bandsChanged();
    if (m_published.acts.update(acts()))
        Q_EMIT actsChanged();
    if (m_published.roleLegend.update(roleLegend()))
        Q_EMIT roleLegendChanged();
    if (m_published.speakerLegend.update(speakerLegend()))
        Q_EMIT speakerLegendChanged();
    if (m_published.omittedSpeakersText.update(omittedSpeakersText()))
        Q_EMIT omittedSpeakersTextChanged();
    if (m_published.callout.update(callout()))
        Q_EMIT calloutChanged();
    if (m_published.animatesReveal.update(animatesReveal()))
        Q_EMIT animatesRevealChanged();
    // Sent after the property signals and even if none was due: the curve view depends on this
    // signal alone.
    Q_EMIT changed();
}

} // namespace tavlin
