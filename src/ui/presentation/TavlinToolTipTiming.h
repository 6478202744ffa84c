#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// How long a tool tip stays up under a resting pointer before it goes, as the desktop's own tool
// tips do: ten seconds, and 40 ms more for every character past the hundredth.
int toolTipReadingMilliseconds(const QString &text);

// toolTipReadingMilliseconds for the views.
class TavlinToolTipTiming : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static int readingTime(const QString &text) { return toolTipReadingMilliseconds(text); }
};

} // namespace tavlin
