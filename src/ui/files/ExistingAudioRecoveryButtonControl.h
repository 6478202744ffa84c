#pragma once
#include "core/PublishedValue.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// The button that opens the existing-audio recovery: its title (also its accessibility label
// and tool tip), its accessibility identifier and what a click runs.
struct ExistingAudioRecoveryButtonControl
{
    QString title;
    QString identifier;
    std::function<void()> action;

    static constexpr qreal minimumHeight = 34;
    static constexpr qreal extraWidth = 12;

    // The standard button's size, 12 wider and at least 34 high.
    static QSizeF intrinsicContentSize(QSizeF standard);
};

// The button's target: holds the control value applied last, so a click always runs the
// latest action, and only while the button is enabled.
class ExistingAudioRecoveryButtonCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the panel that shows the button")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)

public:
    explicit ExistingAudioRecoveryButtonCoordinator(ExistingAudioRecoveryButtonControl control = {},
                                                    QObject *parent = nullptr);

    const ExistingAudioRecoveryButtonControl &control() const { return m_control; }
    QString title() const { return m_control.title; }
    QString identifier() const { return m_control.identifier; }

    void update(ExistingAudioRecoveryButtonControl control);

    Q_INVOKABLE void performAction(bool senderIsEnabled) const;
    Q_INVOKABLE qreal intrinsicWidth(qreal standardWidth) const;
    Q_INVOKABLE qreal intrinsicHeight(qreal standardHeight) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> title;
        PublishedValue<QString> identifier;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void titleChanged();
    void identifierChanged();

private:
    ExistingAudioRecoveryButtonControl m_control;
};

} // namespace tavlin
