/*
 * Turns an arc model, a text catalog, the selection, the highlight, the theme and a chart width
 * into values that QML binds to, and keeps the drawn curve in a painted item of its own. Inputs
 * arrive through setters and are stored as members, while the derived properties have no stored
 * field and are worked out in their getters. A second set of values remembers what the bindings
 * were last told, so that one pass can decide which notify signals are due. User input on a beat
 * takes the other direction: it enters as id text and leaves as signals carrying a QUuid.
 */
#pragma once

#include "content/AudioStoryArcModel.h"
#include "core/PublishedValue.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryArcChart.h"

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The story arc deck's presentation: what the view shows, computed from the arc model, the texts, the
// selection and the highlight it is given. It never changes the model; hover, focus and clicks on a beat
// go out through the closures.
class AudioStoryArcDeckPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // The width the chart area was given by its row.
    Q_PROPERTY(qreal chartWidth READ chartWidth WRITE setChartWidth NOTIFY chartWidthChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY titleColorChanged)
    Q_PROPERTY(QColor mutedColor READ mutedColor NOTIFY mutedColorChanged)
    Q_PROPERTY(bool isNeutral READ isNeutral NOTIFY isNeutralChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(QString peakText READ peakText NOTIFY peakTextChanged)
    Q_PROPERTY(QString calmText READ calmText NOTIFY calmTextChanged)
    Q_PROPERTY(QString neutralText READ neutralText NOTIFY neutralTextChanged)
    Q_PROPERTY(qreal baselineY READ baselineY NOTIFY baselineYChanged)
    Q_PROPERTY(qreal plotWidth READ plotWidth NOTIFY plotWidthChanged)
    Q_PROPERTY(QVariantList beats READ beats NOTIFY beatsChanged)
    Q_PROPERTY(QVariantList bands READ bands NOTIFY bandsChanged)
    Q_PROPERTY(QVariantList acts READ acts NOTIFY actsChanged)
    Q_PROPERTY(QVariantList roleLegend READ roleLegend NOTIFY roleLegendChanged)
    Q_PROPERTY(QVariantList speakerLegend READ speakerLegend NOTIFY speakerLegendChanged)
    Q_PROPERTY(QString omittedSpeakersText READ omittedSpeakersText NOTIFY omittedSpeakersTextChanged)
    // Empty when no shown beat is highlighted; else x, number, speaker, role, roleColor, text, score.
    Q_PROPERTY(QVariantMap callout READ callout NOTIFY calloutChanged)
    Q_PROPERTY(bool animatesReveal READ animatesReveal NOTIFY animatesRevealChanged)

public:
    explicit AudioStoryArcDeckPresenter(QObject *parent = nullptr);

    // The model, palette, strings, selection and highlight have no Q_PROPERTY, so they are set
    // from C++; QML can write only theme, reduceMotion and chartWidth. The reference is to the
    // member itself: copy it if the old value is needed after a set.
    const AudioStoryArcModel &model() const { return m_model; }
    void setModel(const AudioStoryArcModel &model);
    // The colours of the transcript's speakers; without one, the chart's own speakers are placed.
    void setSpeakerPalette(const std::optional<SpeakerPalette> &palette);
    const TavlinVersionsCatalog &strings() const { return m_strings; }
    void setStrings(const TavlinVersionsCatalog &strings);
    // An empty optional means that no beat is selected. The highlight below is kept apart from it,
    // so one beat can be selected while another is highlighted.
    const std::optional<QUuid> &selectedBeatID() const { return m_selectedBeatID; }
    void setSelectedBeatID(const std::optional<QUuid> &beatID);
    const std::optional<QUuid> &highlightedBeatID() const { return m_highlightedBeatID; }
    void setHighlightedBeatID(const std::optional<QUuid> &beatID);

    TavlinTheme theme() const { return m_theme; }
    // QML sees the theme as its raw text, not as the enum.
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    qreal chartWidth() const { return m_chartWidth; }
    void setChartWidth(qreal width);

    QColor titleColor() const;
    QColor mutedColor() const;
    // Returns a palette by value even while m_speakerPalette is empty, so callers need not test
    // the optional themselves.
    SpeakerPalette speakerPalette() const;
    // Also gates peakText and calmText: a model without a semantic arc makes both empty, so a
    // model change can alter them although the catalog stays the same.
    bool isNeutral() const { return !AudioStoryArcDeck::hasSemanticArc(m_model); }
    QString titleText() const { return m_strings.storyArc; }
    QString countText() const;
    QString peakText() const { return isNeutral() ? QString() : m_strings.peak; }
    QString calmText() const { return isNeutral() ? QString() : m_strings.calm; }
    // Filled in whether or not the arc is neutral; isNeutral tells the view when the notice
    // applies.
    QString neutralText() const { return AudioStoryArcDeck::neutralNotice(m_strings); }
    // Like plotWidth, read from a geometry built on the spot, so a new chartWidth reaches both
    // without a cache to refresh.
    qreal baselineY() const { return geometry().baselineY(); }
    qreal plotWidth() const { return geometry().plotWidth(); }
    QVariantList beats() const;
    QVariantList bands() const;
    QVariantList acts() const;
    QVariantList roleLegend() const;
    QVariantList speakerLegend() const;
    QString omittedSpeakersText() const;
    QVariantMap callout() const;
    bool animatesReveal() const;

    // Depends on the chart width alone; model, theme and texts have no part in it.
    AudioStoryArcGeometry geometry() const { return {m_chartWidth}; }
    // Not a Q_PROPERTY, so it has no notify signal of its own; C++ code that follows the curve has
    // changed() to listen to.
    AudioStoryArcCurve curve() const;

    // A QML binding that calls this runs again only when a property read in the binding itself
    // changes. State the method reads in C++ is not tracked, so the binding has to name the
    // properties it depends on.
    Q_INVOKABLE qreal effectiveRevealFraction(qreal terminalRevealFraction) const;
    // From a beat's hit control; the id is the beat's UUID text.
    Q_INVOKABLE void select(const QString &beatID);
    // QML passes the id as text while the matching signal carries a QUuid, so the text has to be
    // converted on the way out.
    Q_INVOKABLE void reportHover(const QString &beatID, bool isHovering);
    Q_INVOKABLE void reportFocus(const QString &beatID, bool isFocused);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // One entry for each Q_PROPERTY above, under the same name. A new property needs its entry
    // here and its notify signal as well, or its bindings keep showing the old value.
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> reduceMotion;
        PublishedValue<qreal> chartWidth;
        PublishedValue<QColor> titleColor;
        PublishedValue<QColor> mutedColor;
        PublishedValue<bool> isNeutral;
        PublishedValue<QString> titleText;
        PublishedValue<QString> countText;
        PublishedValue<QString> peakText;
        PublishedValue<QString> calmText;
        PublishedValue<QString> neutralText;
        PublishedValue<qreal> baselineY;
        PublishedValue<qreal> plotWidth;
        PublishedValue<QVariantList> beats;
        PublishedValue<QVariantList> bands;
        PublishedValue<QVariantList> acts;
        PublishedValue<QVariantList> roleLegend;
        PublishedValue<QVariantList> speakerLegend;
        PublishedValue<QString> omittedSpeakersText;
        PublishedValue<QVariantMap> callout;
        PublishedValue<bool> animatesReveal;
    };
    // What the bindings last heard, which can lag behind the getters between a setter's write and
    // the next publishChanges().
    PublishedValues m_published;

Q_SIGNALS:
    // Carries no value and is no property's NOTIFY signal; a listener reads back whatever it
    // needs.
    void changed();
    // The selection binding's write, and the chart's hover and focus reports.
    void selectionWritten(const QUuid &beatID);
    void chartHoverChanged(const QUuid &beatID, bool isHovering);
    void chartFocusChanged(const QUuid &beatID, bool isFocused);
    void themeChanged();
    void reduceMotionChanged();
    void chartWidthChanged();
    void titleColorChanged();
    void mutedColorChanged();
    void isNeutralChanged();
    void titleTextChanged();
    void countTextChanged();
    void peakTextChanged();
    void calmTextChanged();
    void neutralTextChanged();
    void baselineYChanged();
    void plotWidthChanged();
    void beatsChanged();
    void bandsChanged();
    void actsChanged();
    void roleLegendChanged();
    void speakerLegendChanged();
    void omittedSpeakersTextChanged();
    void calloutChanged();
    void animatesRevealChanged();
    // The list of the points' beat ids changed: the view restarts its reveal.
    void pointIDsChanged();

private:
    AudioStoryArcModel m_model;
    // English until setStrings() supplies another catalog, so the text getters work on a new
    // presenter.
    TavlinVersionsCatalog m_strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
    std::optional<QUuid> m_selectedBeatID;
    std::optional<QUuid> m_highlightedBeatID;
    // Empty means that no transcript palette was given, which is a different state from a palette
    // without speakers.
    std::optional<SpeakerPalette> m_speakerPalette;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_reduceMotion = false;
    // Zero until the row reports its width, so the geometry is also asked for values at width 0.
    qreal m_chartWidth = 0;
};

// The chart's drawn layer; repaints only when the curve's value changes.
class AudioStoryArcCurveView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::AudioStoryArcDeckPresenter *presenter READ deck WRITE setDeck NOTIFY deckChanged)

public:
    explicit AudioStoryArcCurveView(QQuickItem *parent = nullptr);

    // Null until a presenter is set; QML knows this property as "presenter".
    AudioStoryArcDeckPresenter *deck() const { return m_deck; }
    void setDeck(AudioStoryArcDeckPresenter *deck);
    const AudioStoryArcCurve &shownCurve() const { return m_curve; }

    // With a threaded render loop Qt calls this on the render thread while the GUI thread waits,
    // so it must not create QObjects or emit signals.
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void deckChanged();

private:
    void refresh();

    AudioStoryArcDeckPresenter *m_deck = nullptr;
    // The curve last taken over; a new one is compared with it to decide whether a repaint is due.
    AudioStoryArcCurve m_curve;
    // Keeps the handle of a single connection, so that it can be cut without touching other
    // connections of either object.
    QMetaObject::Connection m_connection;
};

} // namespace tavlin
