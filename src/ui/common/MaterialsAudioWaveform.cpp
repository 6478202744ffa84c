/*
 * Turns a list of audio peaks into drawn bars and turns mouse or accessibility input into seek
 * fractions. For painting, the peaks are first reduced to what the width can hold, then laid out
 * as rectangles and filled in one of two opacities. The coordinator holds the current waveform
 * value and signals each replacement, on which the bars item repaints. In the other direction the
 * seek surface emits a clamped fraction, which the coordinator can hand to the callback of its
 * current value.
 */
#include "ui/common/MaterialsAudioWaveform.h"

#include "ui/presentation/TavlinThemePalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// A level that can be drawn: negative, infinite and not-a-number peaks count as 0.
float level(float peak)
{
    return std::isfinite(peak) && peak > 0 ? peak : 0.0F;
}

// Starting from 0 means that an empty range, or one holding only unusable peaks, gives 0.
float loudest(const QList<float> &peaks, qsizetype begin, qsizetype end)
{
    float result = 0;
    for (qsizetype i = begin; i < end; ++i)
        result = std::max(result, level(peaks[i]));
    return result;
}

// max(value, floor) that also gives floor for a value that is not a number.
double atLeast(double value, double floor)
{
    return value >= floor ? value : floor;
}

} // namespace

QList<float> MaterialsAudioWaveform::bars(const QList<float> &peaks, double width)
{
    const qsizetype n = peaks.size();
    if (n == 0)
        return {};
    const double columns = width / barPitch;
    // Checked before the cast below, which needs a finite number. A view narrower than one pitch
    // still gets a single bar with the loudest peak of all.
    if (!std::isfinite(width) || width <= 0 || columns < 1)
        return n == 1 ? peaks : QList<float>{loudest(peaks, 0, n)};
    if (columns >= double(n))
        return peaks;
    // Here columns is at least 1 and below n, so k is at least 1 and smaller than n, and the cast
    // cannot overflow.
    const auto k = qsizetype(columns);
    QList<float> result;
    result.reserve(k);
    for (qsizetype i = 0; i < k; ++i) {
        // Multiplying before dividing spreads the remainder and leaves no gap or overlap: 10 peaks
        // in 3 bars give the ranges 0-3, 3-6 and 6-10, with the end excluded.
        const qsizetype s = i * n / k;
        const qsizetype e = std::min(std::max(s + 1, (i + 1) * n / k), n);
        result.append(loudest(peaks, s, e));
    }
    return result;
}

QList<MaterialsAudioWaveform::Bar> MaterialsAudioWaveform::barLayout(const QList<float> &bars, QSizeF size,
                                                                     double progress)
{
    const qsizetype k = bars.size();
    if (k == 0)
        return {};
    const double width = size.width();
    const double height = size.height();
    // The insets and gaps come off first and the rest is shared: 5 bars in a width of 116 get (116
    // - 16 - 4 * 2) / 5 = 18.4 each. The inner floor covers a view narrower than its insets, the
    // outer one keeps bars at least 1 wide even when the gaps use up the space.
    const double barWidth =
        atLeast((atLeast(width - 2 * barInset, 1) - double(k - 1) * barSpacing) / double(k), 1);
    // A single bar would otherwise divide by zero; with 1 it sits at fraction 0 and counts as
    // played from the start.
    const double lastIndex = k == 1 ? 1 : double(k - 1);
    QList<Bar> result;
    result.reserve(k);
    for (qsizetype i = 0; i < k; ++i) {
        const double value = std::min(double(level(bars[i])), 1.0);
        const double barHeight = atLeast(value * (height - barVerticalMargin), 1);
        const QRectF rect(barInset + double(i) * (barWidth + barSpacing), (height - barHeight) / 2, barWidth,
                          barHeight);
        // The first bar stands for 0 and the last for 1. With 5 bars and a progress of 0.5, the
        // bars at 0, 0.25 and 0.5 are played. A NaN progress marks none.
        result.append({rect, progress >= double(i) / lastIndex});
    }
    return result;
}

QRectF MaterialsAudioWaveform::playheadFrame(double progress, QSizeF size)
{
    const double p = MaterialsAudioWaveformSeekView::clampedFraction(progress);
    const double width = size.width();
    const double lineHeight = atLeast(size.height() - 10, 12);
    // The centre keeps 1 point from either side, half the line's width: in a width of 200,
    // progress 0 gives a line from 0 to 2 and progress 1 one from 198 to 200.
    const double centreX = std::min(atLeast(p * width, 1), atLeast(width - 1, 1));
    const double centreY = size.height() / 2;
    return {centreX - playheadWidth / 2, centreY - lineHeight / 2, playheadWidth, lineHeight};
}

void MaterialsAudioWaveform::draw(QPainter &painter, QSizeF size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor played = withOpacity(tint, 0.98);
    const QColor ahead = withOpacity(tint, 0.58);
    // The bar count and the layout must use the same width, or the bars would not fill the canvas
    // as intended.
    for (const Bar &bar : barLayout(bars(peaks, size.width()), size, progress)) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const double radius = bar.rect.width() / 2;
        path.addRoundedRect(bar.rect, radius, radius);
        painter.fillPath(path, bar.isPlayed ? played : ahead);
    }
}

MaterialsAudioWaveformCoordinator::MaterialsAudioWaveformCoordinator(MaterialsAudioWaveform waveform,
                                                                     QObject *parent)
    : QObject(parent), m_waveform(std::move(waveform))
{
}

QColor MaterialsAudioWaveformCoordinator::frameColor() const
{
    return withOpacity(m_waveform.tint, 0.12);
}

QColor MaterialsAudioWaveformCoordinator::placeholderColor() const
{
    return withOpacity(m_waveform.tint, 0.35);
}

QColor MaterialsAudioWaveformCoordinator::playheadColor() const
{
    return withOpacity(m_waveform.tint, m_waveform.isEnabled ? 0.9 : 0.35);
}

void MaterialsAudioWaveformCoordinator::update(MaterialsAudioWaveform waveform)
{
    // Stored before publishing, so that handlers of the signals already read the new value.
    m_waveform = std::move(waveform);
    publishChanges();
}

QRectF MaterialsAudioWaveformCoordinator::playheadFrame(double progress, qreal width, qreal height) const
{
    return MaterialsAudioWaveform::playheadFrame(progress, QSizeF(width, height));
}

void MaterialsAudioWaveformCoordinator::seek(double fraction) const
{
    if (m_waveform.onSeek)
        m_waveform.onSeek(fraction);
}

MaterialsAudioWaveformBars::MaterialsAudioWaveformBars(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
}

void MaterialsAudioWaveformBars::setWaveform(MaterialsAudioWaveformCoordinator *waveform)
{
    if (m_waveform == waveform)
        return;
    // Without this the previous coordinator would go on triggering repaints. On the first call the
    // connection is empty and disconnecting it does nothing.
    disconnect(m_connection);
    m_waveform = waveform;
    if (m_waveform)
        m_connection =
            connect(m_waveform, &MaterialsAudioWaveformCoordinator::changed, this, [this] { update(); });
    Q_EMIT waveformChanged();
    update();
}

void MaterialsAudioWaveformBars::paint(QPainter *painter)
{
    if (m_waveform)
        m_waveform->waveform().draw(*painter, size());
}

MaterialsAudioWaveformSeekView::MaterialsAudioWaveformSeekView(QQuickItem *parent) : QQuickItem(parent)
{
    // A QQuickItem accepts no mouse buttons by default, so the mouse handlers below would not be
    // called without this.
    setAcceptedMouseButtons(Qt::LeftButton);
}

double MaterialsAudioWaveformSeekView::clampedFraction(double value)
{
    // std::clamp would hand NaN back unchanged, because every comparison with it is false.
    // Infinities need no such care and end at 0 or 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

QString MaterialsAudioWaveformSeekView::valueDescription(double value)
{
    // The small allowance keeps 0.29 at 29 rather than 28.999...
    const int percent = int(std::floor(clampedFraction(value) * 100 + 1e-9));
    return QString::number(percent) + u'%';
}

double MaterialsAudioWaveformSeekView::fraction(double x, double width)
{
    return clampedFraction(width >= 1 ? x / width : x);
}

// Emits no seek, so a playback position written from outside moves the value without being
// reported back as a request.
void MaterialsAudioWaveformSeekView::setValue(double value)
{
    value = clampedFraction(value);
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void MaterialsAudioWaveformSeekView::setSeekEnabled(bool enabled)
{
    if (m_isSeekEnabled == enabled)
        return;
    m_isSeekEnabled = enabled;
    Q_EMIT isSeekEnabledChanged();
}

bool MaterialsAudioWaveformSeekView::accessibilityIncrement()
{
    if (!m_isSeekEnabled)
        return false;
    // Clamped before the commit because the seek signal carries this number as it is: 0.95 goes to
    // 1, not 1.05.
    commit(clampedFraction(m_value + accessibilityStep));
    return true;
}

bool MaterialsAudioWaveformSeekView::accessibilityDecrement()
{
    if (!m_isSeekEnabled)
        return false;
    commit(clampedFraction(m_value - accessibilityStep));
    return true;
}

// A disabled surface still takes the press, so nothing beneath it reacts.
void MaterialsAudioWaveformSeekView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_isSeekEnabled)
        return;
    // Keeps an enclosing item such as a Flickable from taking over the drag halfway.
    setKeepMouseGrab(true);
    seekStep(event->position());
}

void MaterialsAudioWaveformSeekView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_isSeekEnabled)
        seekStep(event->position());
}

// Sends no seek of its own: the press and each move have already reported their positions.
void MaterialsAudioWaveformSeekView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    setKeepMouseGrab(false);
}

void MaterialsAudioWaveformSeekView::seekStep(QPointF position)
{
    commit(fraction(position.x(), width()));
}

// The value is set first, so a seek handler that reads it sees the new position. The signal is
// sent even when the value stays the same, for example when pressing the same spot twice. Callers
// pass a fraction already clamped.
void MaterialsAudioWaveformSeekView::commit(double fraction)
{
    setValue(fraction);
    Q_EMIT seek(fraction);
}

void MaterialsAudioWaveformCoordinator::publishChanges()
{
    if (m_published.hasBars.update(hasBars()))
        Q_EMIT hasBarsChanged();
    if (m_published.progress.update(progress()))
        Q_EMIT progressChanged();
    if (m_published.isEnabled.update(isEnabled()))
        Q_EMIT isEnabledChanged();
    if (m_published.accessibilityLabel.update(accessibilityLabel()))
        Q_EMIT accessibilityLabelChanged();
    if (m_published.canvas.update(canvas()))
        Q_EMIT canvasChanged();
    if (m_published.frameColor.update(frameColor()))
        Q_EMIT frameColorChanged();
    if (m_published.placeholderColor.update(placeholderColor()))
        Q_EMIT placeholderColorChanged();
    if (m_published.playheadColor.update(playheadColor()))
        Q_EMIT playheadColorChanged();
    // Sent on every update, whatever the comparisons above found. Replacing one non-empty list of
    // peaks with another leaves hasBars true, so this is the signal that gets the bars redrawn.
    Q_EMIT changed();
}

} // namespace tavlin
