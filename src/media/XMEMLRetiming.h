#pragma once

#include <QString>
#include <QStringView>

#include <cmath>
#include <optional>

// How an XMEML clip item under the editors' time remap effect plays its medium: the one reading
// that the mix's levels and the timeline's overview share.
namespace tavlin::xmeml_retiming {

// Whether an effect is the editors' time remap, by its id or its name.
inline bool isTimeRemap(QStringView effectID, QStringView effectName)
{
    return effectID.trimmed().compare(u"timeremap", Qt::CaseInsensitive) == 0 ||
           effectName.trimmed().compare(u"time remap", Qt::CaseInsensitive) == 0;
}

// The speed of a time remap's "speed" parameter, written in percent, where it plays forwards:
// nothing for a value that is no positive number.
inline std::optional<double> forwardSpeed(const QString &percent)
{
    bool ok = false;
    const double value = percent.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value / 100;
}

// Whether a retimed clip item's in and out count its medium's own frames rather than the frames
// of the retimed item (the scale editors write them on), of which its medium plays `speed` for
// each: only when the frames they span (`used`) come to the item's length on its sequence
// (`placed`, in the same frames) times its speed and not to that length itself, to within `near`.
inline bool countsMediumFrames(double used, double placed, double speed, double near)
{
    return std::abs(used - placed * speed) <= near && std::abs(used - placed) > near;
}

} // namespace tavlin::xmeml_retiming
