#pragma once
#include "core/PublishedValue.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

class QPainter;

namespace tavlin {

// The audio preview of the files stage: the peaks as a row of rounded bars, the playback position as a
// thin line, and a seek surface over both.
struct MaterialsAudioWaveform
{
    QList<float> peaks;  // expected in 0...1, oldest first
    double progress = 0; // playback position as a fraction of the duration
    bool isEnabled = false;
    QColor tint;
    QColor canvas;
    QString accessibilityLabel;
    std::function<void(double)> onSeek; // main thread; receives the fraction sought

    static constexpr double cornerRadius = 9;
    static constexpr double barPitch = 5; // one bar per this many points of width
    static constexpr double barSpacing = 2;
    static constexpr double barInset = 8;           // left and right
    static constexpr double barVerticalMargin = 12; // top and bottom together
    static constexpr double playheadWidth = 2;
    static constexpr double placeholderGlyphSize = 22;

    struct Bar
    {
        QRectF rect;
        bool isPlayed = false; // at or before the playhead: drawn bright
        bool operator==(const Bar &) const = default;
    };

    // One level per bar for a view `width` wide: at most one bar per 5 points, each the loudest of the
    // peaks it covers; every peak falls into exactly one bar. None without peaks.
    static QList<float> bars(const QList<float> &peaks, double width);
    // Where the bars stand in a canvas of `size`; a level outside 0...1 is clamped and one that is
    // negative, infinite or not a number counts as 0, and every bar is at least 1 point tall.
    static QList<Bar> barLayout(const QList<float> &bars, QSizeF size, double progress);
    // The playhead line in a view of `size`; it never leaves the frame.
    static QRectF playheadFrame(double progress, QSizeF size);

    // The bars for a canvas of `size`.
    void draw(QPainter &painter, QSizeF size) const;
};

// The view's target: holds the waveform value applied last and forwards seeks to its `onSeek`.
class MaterialsAudioWaveformCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that shows the waveform")
    Q_PROPERTY(bool hasBars READ hasBars NOTIFY hasBarsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY accessibilityLabelChanged)
    Q_PROPERTY(QColor canvas READ canvas NOTIFY canvasChanged)
    Q_PROPERTY(QColor frameColor READ frameColor NOTIFY frameColorChanged)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor NOTIFY placeholderColorChanged)
    Q_PROPERTY(QColor playheadColor READ playheadColor NOTIFY playheadColorChanged)

public:
    explicit MaterialsAudioWaveformCoordinator(MaterialsAudioWaveform waveform = {},
                                               QObject *parent = nullptr);

    const MaterialsAudioWaveform &waveform() const { return m_waveform; }
    bool hasBars() const { return !m_waveform.peaks.isEmpty(); }
    double progress() const { return m_waveform.progress; }
    bool isEnabled() const { return m_waveform.isEnabled; }
    QString accessibilityLabel() const { return m_waveform.accessibilityLabel; }
    QColor canvas() const { return m_waveform.canvas; }
    QColor frameColor() const;
    QColor placeholderColor() const;
    QColor playheadColor() const;

    void update(MaterialsAudioWaveform waveform);

    Q_INVOKABLE QRectF playheadFrame(double progress, qreal width, qreal height) const;
    // The seek surface's report; passed on while the latest value has a callback.
    Q_INVOKABLE void seek(double fraction) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> hasBars;
        PublishedValue<double> progress;
        PublishedValue<bool> isEnabled;
        PublishedValue<QString> accessibilityLabel;
        PublishedValue<QColor> canvas;
        PublishedValue<QColor> frameColor;
        PublishedValue<QColor> placeholderColor;
        PublishedValue<QColor> playheadColor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hasBarsChanged();
    void progressChanged();
    void isEnabledChanged();
    void accessibilityLabelChanged();
    void canvasChanged();
    void frameColorChanged();
    void placeholderColorChanged();
    void playheadColorChanged();

private:
    MaterialsAudioWaveform m_waveform;
};

// The bars of the coordinator's waveform, redrawn on every change of it.
class MaterialsAudioWaveformBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::MaterialsAudioWaveformCoordinator *waveform READ waveform WRITE setWaveform NOTIFY
                   waveformChanged)

public:
    explicit MaterialsAudioWaveformBars(QQuickItem *parent = nullptr);

    MaterialsAudioWaveformCoordinator *waveform() const { return m_waveform; }
    void setWaveform(MaterialsAudioWaveformCoordinator *waveform);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void waveformChanged();

private:
    MaterialsAudioWaveformCoordinator *m_waveform = nullptr;
    QMetaObject::Connection m_connection;
};

// The transparent seek surface: a press or drag anywhere seeks to that fraction of the width, and the
// accessibility increment and decrement move by a tenth. It never moves `value` by itself beyond the
// commit: the caller seeks the player and hands the new position back through `value`.
class MaterialsAudioWaveformSeekView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Written values are clamped to 0...1, a value that is not a number becomes 0.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool isSeekEnabled READ isSeekEnabled WRITE setSeekEnabled NOTIFY isSeekEnabledChanged)
    // Read by the accessibility slider.
    Q_PROPERTY(int minimumValue READ minimumValue CONSTANT)
    Q_PROPERTY(int maximumValue READ maximumValue CONSTANT)
    Q_PROPERTY(QString accessibilityValueDescription READ accessibilityValueDescription NOTIFY valueChanged)

public:
    explicit MaterialsAudioWaveformSeekView(QQuickItem *parent = nullptr);

    static constexpr double accessibilityStep = 0.1;

    // 0 for a value that is not a number, else the value clamped to 0...1.
    static double clampedFraction(double value);
    // The whole percent followed by "%": 0.456 gives "45%".
    static QString valueDescription(double value);
    // The fraction of a point x in a view `width` wide; a view narrower than 1 point takes x itself.
    static double fraction(double x, double width);

    double value() const { return m_value; }
    void setValue(double value);
    bool isSeekEnabled() const { return m_isSeekEnabled; }
    void setSeekEnabled(bool enabled);
    int minimumValue() const { return 0; }
    int maximumValue() const { return 1; }
    QString accessibilityValueDescription() const { return valueDescription(m_value); }

    // False, with nothing done, while seeking is off.
    Q_INVOKABLE bool accessibilityIncrement();
    Q_INVOKABLE bool accessibilityDecrement();

Q_SIGNALS:
    void valueChanged();
    void isSeekEnabledChanged();
    void seek(double fraction);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void seekStep(QPointF position);
    void commit(double fraction);

    double m_value = 0;
    bool m_isSeekEnabled = false;
};

} // namespace tavlin
