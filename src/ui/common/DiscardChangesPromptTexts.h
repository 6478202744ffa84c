#pragma once

#include "ui/presentation/TavlinDiscardChangesCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What DiscardChangesPrompt shows in a locale and a theme, about typed text or about changes.
struct DiscardChangesCopy
{
    Q_GADGET
    QML_VALUE_TYPE(discardChangesCopy)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString discard MEMBER discard CONSTANT)
    Q_PROPERTY(QString keepEditing MEMBER keepEditing CONSTANT)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors MEMBER colors CONSTANT)

public:
    QString title;
    QString message;
    QString discard;
    QString keepEditing;
    TavlinPaletteColors colors;

    bool operator==(const DiscardChangesCopy &) const = default;
};

// The texts and colours of DiscardChangesPrompt from the raw values of a locale and a theme (English and
// the light theme for anything else) and its subject, "typedText", "changes" or "generation" (typed text
// for anything else).
class DiscardChangesPromptTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static tavlin::DiscardChangesCopy copy(const QString &locale, const QString &theme,
                                                       const QString &subject = QString());
};

} // namespace tavlin
