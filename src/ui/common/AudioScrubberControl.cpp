/*
 * Limits a scrubber's value to its range and relays seeks to a callback. Each update() replaces
 * the whole control, then signals the properties that differ and lastly changed().
 */
#include "ui/common/AudioScrubberControl.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

double AudioScrubberControl::rangeMaximum() const
{
    // The positive floor keeps the slider's range from collapsing at a zero or negative duration.
    return duration > minimumRangeMaximum ? duration : minimumRangeMaximum;
}

double AudioScrubberControl::shownValue() const
{
    // With duration 10, a value of 12 shows as 10 and -1 as 0.
    return std::min(rangeMaximum(), value > 0 ? value : 0.0);
}

AudioScrubberCoordinator::AudioScrubberCoordinator(AudioScrubberControl control, QObject *parent)
    : QObject(parent), m_control(std::move(control))
{
}

void AudioScrubberCoordinator::update(AudioScrubberControl control)
{
    m_control = std::move(control);
    publishChanges();
}

void AudioScrubberCoordinator::seek(double sliderValue, bool sliderIsEnabled) const
{
    if (!sliderIsEnabled || !m_control.isEnabled || !m_control.onSeek)
        return;
    // Copied because the callback may call update(), which would replace the function while it
    // runs.
    const std::function<void(double)> onSeek = m_control.onSeek;
    onSeek(sliderValue);
}

void AudioScrubberCoordinator::publishChanges()
{
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.maximum.update(maximum()))
        Q_EMIT maximumChanged();
    if (m_published.shownValue.update(shownValue()))
        Q_EMIT shownValueChanged();
    if (m_published.isEnabled.update(isEnabled()))
        Q_EMIT isEnabledChanged();
    if (m_published.accessibilityLabel.update(accessibilityLabel()))
        Q_EMIT accessibilityLabelChanged();
    if (m_published.accessibilityValueDescription.update(accessibilityValueDescription()))
        Q_EMIT accessibilityValueDescriptionChanged();
    Q_EMIT changed();
}

} // namespace tavlin
