#pragma once

#include "content/ScenarioGenerationProgress.h"
#include "core/PublishedValue.h"
#include "media/TimelinePreviewState.h"
#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioXMLTimelineDrawing.h"
#include "ui/generation/ScenarioXMLTimelineViewport.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The live XML timeline card of a generation: the editor timeline with the received beats cut
// into it, its zoom and cut-stepping controls, ruler, counts and footer. It owns its view state
// (expansion, zoom, focus and the layout, built once per timeline) and follows the generation:
// each new beat with an exact time range moves the focus to that beat and zooms in to at least 1.5.
class ScenarioXMLTimelineCardPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the generation overlay")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationColors colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(bool animatesChanges READ animatesChanges NOTIFY animatesChangesChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY toggleTextChanged)

    Q_PROPERTY(QString fitTitle READ fitTitle NOTIFY fitTitleChanged)
    Q_PROPERTY(QString fitAccessibilityLabel READ fitAccessibilityLabel NOTIFY fitAccessibilityLabelChanged)
    Q_PROPERTY(QString zoomOutAccessibilityLabel READ zoomOutAccessibilityLabel NOTIFY
                   zoomOutAccessibilityLabelChanged)
    Q_PROPERTY(
        QString zoomInAccessibilityLabel READ zoomInAccessibilityLabel NOTIFY zoomInAccessibilityLabelChanged)
    Q_PROPERTY(QString previousCutAccessibilityLabel READ previousCutAccessibilityLabel NOTIFY
                   previousCutAccessibilityLabelChanged)
    Q_PROPERTY(QString nextCutAccessibilityLabel READ nextCutAccessibilityLabel NOTIFY
                   nextCutAccessibilityLabelChanged)
    Q_PROPERTY(bool canZoomOut READ canZoomOut NOTIFY canZoomOutChanged)
    Q_PROPERTY(bool canZoomIn READ canZoomIn NOTIFY canZoomInChanged)
    Q_PROPERTY(bool canStepToPreviousCut READ canStepToPreviousCut NOTIFY canStepToPreviousCutChanged)
    Q_PROPERTY(bool canStepToNextCut READ canStepToNextCut NOTIFY canStepToNextCutChanged)
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY zoomLabelChanged)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY rangeLabelChanged)

    Q_PROPERTY(QString rulerAccessibilityLabel READ rulerAccessibilityLabel CONSTANT)
    Q_PROPERTY(
        QString rulerAccessibilityValue READ rulerAccessibilityValue NOTIFY rulerAccessibilityValueChanged)
    Q_PROPERTY(QString clipsText READ clipsText NOTIFY clipsTextChanged)
    Q_PROPERTY(bool showsBeatCounts READ showsBeatCounts NOTIFY showsBeatCountsChanged)
    Q_PROPERTY(QString highlightedText READ highlightedText NOTIFY highlightedTextChanged)
    Q_PROPERTY(QString evidenceText READ evidenceText NOTIFY evidenceTextChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal canvasAreaHeight READ canvasAreaHeight NOTIFY canvasAreaHeightChanged)
    Q_PROPERTY(bool showsScrollIndicators READ showsScrollIndicators NOTIFY showsScrollIndicatorsChanged)
    Q_PROPERTY(QString accessibilitySummary READ accessibilitySummary NOTIFY accessibilitySummaryChanged)
    Q_PROPERTY(
        QString canvasAccessibilityValue READ canvasAccessibilityValue NOTIFY canvasAccessibilityValueChanged)
    Q_PROPERTY(QString dialectText READ dialectText NOTIFY dialectTextChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    static constexpr double followZoom = 1.5;
    static constexpr double expandedHeight = 272;  // twelve rows
    static constexpr double collapsedHeight = 118; // five rows

    // The card as it first comes on screen: not expanded, at fit, without focus, the layout of
    // `preview`, and the exact beats received so far taken as already followed.
    ScenarioXMLTimelineCardPresenter(TimelinePreview preview, ScenarioGenerationProgress progress,
                                     double reveal, bool animatesChanges, TavlinStudioCatalog strings,
                                     QObject *parent = nullptr);

    const TimelinePreview &preview() const { return m_preview; }
    // A new response rebuilds the layout and returns to fit; an equal one keeps everything.
    void setPreview(TimelinePreview preview);
    // The timeline's clips as the files stage counts them, switched-off ones too; none when not known.
    void setTimelineClipCount(std::optional<qint64> count);
    const ScenarioGenerationProgress &progress() const { return m_progress; }
    // A change of the beats follows the latest exact beat when more of them arrived.
    void setProgress(ScenarioGenerationProgress progress);
    double reveal() const { return m_reveal; }
    void setReveal(double reveal);
    bool animatesChanges() const { return m_animatesChanges; }
    void setAnimatesChanges(bool animates);
    const TavlinStudioCatalog &strings() const { return m_strings; }
    void setStrings(TavlinStudioCatalog strings);
    // The language of the strings: that of the card's own texts and read-outs.
    TavlinPresentationLocale locale() const { return m_strings.locale; }
    // With reduce motion, following the beats moves the focus but never the zoom.
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion) { m_reduceMotion = reduceMotion; }
    TavlinTheme theme() const { return m_theme; }
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    ScenarioGenerationColors colors() const { return ScenarioGenerationColors::make(m_theme); }

    // View state.
    bool isExpanded() const { return m_isExpanded; }
    double zoomScale() const { return m_zoomScale; }
    std::optional<qint64> focusedCutFrame() const { return m_focusedCutFrame; }
    const ScenarioXMLTimelineLayout &layout() const { return m_layout; }
    qsizetype previousExactBeatCount() const { return m_previousExactBeatCount; }

    // Derived from the view state and the inputs.
    const ScenarioXMLTimelineViewport &viewport() const { return m_content.viewport; }
    const ScenarioXMLTimelineCanvasContent &canvasContent() const { return m_content; }
    qsizetype highlightedCount() const { return m_highlightedCount; }

    QString titleText() const;
    QString toggleText() const;
    QString fitTitle() const;
    QString fitAccessibilityLabel() const;
    QString zoomOutAccessibilityLabel() const;
    QString zoomInAccessibilityLabel() const;
    QString previousCutAccessibilityLabel() const;
    QString nextCutAccessibilityLabel() const;
    bool canZoomOut() const { return viewport().zoomScale > ScenarioXMLTimelineViewport::minimumZoom; }
    bool canZoomIn() const { return viewport().zoomScale < ScenarioXMLTimelineViewport::maximumZoom; }
    bool canStepToPreviousCut() const { return viewport().previousCutViewport().has_value(); }
    bool canStepToNextCut() const { return viewport().nextCutViewport().has_value(); }
    QString zoomLabel() const { return viewport().zoomLabel(locale()); }
    QString rangeLabel() const { return viewport().rangeLabel(locale()); }
    static QString rulerAccessibilityLabel() { return QStringLiteral("Timeline ruler"); }
    QString rulerAccessibilityValue() const;
    QString clipsText() const;
    bool showsBeatCounts() const { return !m_progress.beats.isEmpty(); }
    QString highlightedText() const;
    QString evidenceText() const;
    qreal contentHeight() const;
    qreal canvasAreaHeight() const;
    bool showsScrollIndicators() const { return contentHeight() > expandedHeight; }
    QString accessibilitySummary() const { return viewport().accessibilitySummary(); }
    // The descriptions of the clips the canvas draws, joined with "; ".
    QString canvasAccessibilityValue() const;
    QString dialectText() const { return m_preview.response.dialect.toUpper(); }
    // "m:ss" of the whole seconds, minutes not folded into hours; "—" when it cannot be rounded.
    QString durationText() const;
    QString statusText() const;

    Q_INVOKABLE void toggleExpanded();
    Q_INVOKABLE void fit();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void stepToPreviousCut();
    Q_INVOKABLE void stepToNextCut();
    // Coming back on screen takes the exact beats received so far as followed.
    Q_INVOKABLE void appear();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<tavlin::ScenarioGenerationColors> colors;
        PublishedValue<bool> animatesChanges;
        PublishedValue<QString> titleText;
        PublishedValue<bool> isExpanded;
        PublishedValue<QString> toggleText;
        PublishedValue<QString> fitTitle;
        PublishedValue<QString> fitAccessibilityLabel;
        PublishedValue<QString> zoomOutAccessibilityLabel;
        PublishedValue<QString> zoomInAccessibilityLabel;
        PublishedValue<QString> previousCutAccessibilityLabel;
        PublishedValue<QString> nextCutAccessibilityLabel;
        PublishedValue<bool> canZoomOut;
        PublishedValue<bool> canZoomIn;
        PublishedValue<bool> canStepToPreviousCut;
        PublishedValue<bool> canStepToNextCut;
        PublishedValue<QString> zoomLabel;
        PublishedValue<QString> rangeLabel;
        PublishedValue<QString> rulerAccessibilityValue;
        PublishedValue<QString> clipsText;
        PublishedValue<bool> showsBeatCounts;
        PublishedValue<QString> highlightedText;
        PublishedValue<QString> evidenceText;
        PublishedValue<qreal> contentHeight;
        PublishedValue<qreal> canvasAreaHeight;
        PublishedValue<bool> showsScrollIndicators;
        PublishedValue<QString> accessibilitySummary;
        PublishedValue<QString> canvasAccessibilityValue;
        PublishedValue<QString> dialectText;
        PublishedValue<QString> durationText;
        PublishedValue<QString> statusText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void themeChanged();
    void colorsChanged();
    void animatesChangesChanged();
    void titleTextChanged();
    void isExpandedChanged();
    void toggleTextChanged();
    void fitTitleChanged();
    void fitAccessibilityLabelChanged();
    void zoomOutAccessibilityLabelChanged();
    void zoomInAccessibilityLabelChanged();
    void previousCutAccessibilityLabelChanged();
    void nextCutAccessibilityLabelChanged();
    void canZoomOutChanged();
    void canZoomInChanged();
    void canStepToPreviousCutChanged();
    void canStepToNextCutChanged();
    void zoomLabelChanged();
    void rangeLabelChanged();
    void rulerAccessibilityValueChanged();
    void clipsTextChanged();
    void showsBeatCountsChanged();
    void highlightedTextChanged();
    void evidenceTextChanged();
    void contentHeightChanged();
    void canvasAreaHeightChanged();
    void showsScrollIndicatorsChanged();
    void accessibilitySummaryChanged();
    void canvasAccessibilityValueChanged();
    void dialectTextChanged();
    void durationTextChanged();
    void statusTextChanged();

private:
    bool ru() const { return m_strings.locale == TavlinPresentationLocale::ru; }
    void followBeats();
    void setViewState(double zoomScale, std::optional<qint64> focusedCutFrame);
    void refresh();

    TimelinePreview m_preview;
    std::optional<qint64> m_timelineClipCount;
    ScenarioGenerationProgress m_progress;
    double m_reveal;
    bool m_animatesChanges;
    TavlinStudioCatalog m_strings;
    bool m_reduceMotion = false;
    TavlinTheme m_theme = TavlinTheme::light;

    bool m_isExpanded = false;
    double m_zoomScale = 1;
    std::optional<qint64> m_focusedCutFrame;
    ScenarioXMLTimelineLayout m_layout;
    qsizetype m_previousExactBeatCount = 0;

    ScenarioXMLTimelineCanvasContent m_content;
    qsizetype m_highlightedCount = 0;
};

} // namespace tavlin
