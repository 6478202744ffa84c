#include "ui/common/AudioScrubberControl.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

double AudioScrubberControl::rangeMaximum() const
{
    return duration > minimumRangeMaximum ? duration : minimumRangeMaximum;
}

double AudioScrubberControl::shownValue() const
{
    return std::min(rangeMaximum(), value > 0 ? value : 0.0);
}

AudioScrubberCoordinator::AudioScrubberCoordinator(AudioScrubberControl control, QObject *parent)
    : QObject(parent), m_control(std::move(control))
{
}

void AudioScrubberCoordinator::update(AudioScrubberControl control)
{
    m_control = std::move(control);
    Q_EMIT changed();
}

void AudioScrubberCoordinator::seek(double sliderValue, bool sliderIsEnabled) const
{
    if (!sliderIsEnabled || !m_control.isEnabled || !m_control.onSeek)
        return;
    const std::function<void(double)> onSeek = m_control.onSeek;
    onSeek(sliderValue);
}

} // namespace tavlin
