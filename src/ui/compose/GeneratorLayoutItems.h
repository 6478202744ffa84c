#pragma once

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/compose/GeneratorLayouts.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The story settings stage's scroll action: brings the item that carries a scroll identity (its
// object name) to the top of the flickable, as far as the content allows. A request for an
// identity nothing carries changes nothing.
class GeneratorScrollAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    using QObject::QObject;

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // The content offset that aligns the item's top with the viewport's top, clamped to the
    // content; none without that item.
    static std::optional<qreal> contentYFor(QQuickItem *flickable, const QString &identity);
    // True when the item was found and the flickable moved (or already stood) there.
    Q_INVOKABLE bool scrollTo(const QString &identity);

Q_SIGNALS:
    void flickableChanged();

private:
    QPointer<QQuickItem> m_flickable;
};

class GeneratorColumnsItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GeneratorColumns)
    Arrangement arrangement() const override { return arranging<GeneratorColumns>(); }
};

class GeneratorControlsLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GeneratorControlsLayout)
    Arrangement arrangement() const override { return arranging<GeneratorControlsLayout>(); }
};

} // namespace tavlin
