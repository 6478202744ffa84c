#pragma once

// The words of a relative date in English and Russian, with abbreviated units.

#include <QString>

namespace tavlin {

enum class RelativeUnit { second, minute, hour, day, week, month, year };

// "3 hr. ago", "in 2 days", "5 мин. назад", "через 2 дн.".
QString relativeDateText(qint64 count, RelativeUnit unit, bool future, bool russian);

} // namespace tavlin
