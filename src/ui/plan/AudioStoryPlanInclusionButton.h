#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// A transparent button laid over the inclusion badge that the row content draws.
struct AudioStoryPlanInclusionButton
{
    Q_GADGET
    QML_VALUE_TYPE(audioStoryPlanInclusionButton)
    Q_PROPERTY(QString identifier MEMBER identifier)
    Q_PROPERTY(bool included MEMBER included)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString identifier;
    bool included = false;
    bool enabled = false;
    QString label;
    std::function<void()> action; // main thread
};

// The button item: press by pointer (released inside) or by Return / Space while focused, and the
// accessible press, run the configuration's action while enabled. It draws nothing; its accessible
// name is `label`, its accessible value "included" or "excluded".
class AudioStoryPlanInclusionButtonView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::AudioStoryPlanInclusionButton configuration READ configuration WRITE setConfiguration
                   NOTIFY configurationChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY configurationChanged)
    Q_PROPERTY(QString label READ label NOTIFY configurationChanged)
    Q_PROPERTY(bool included READ included NOTIFY configurationChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY configurationChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY configurationChanged)

public:
    explicit AudioStoryPlanInclusionButtonView(QQuickItem *parent = nullptr);
    ~AudioStoryPlanInclusionButtonView() override;

    AudioStoryPlanInclusionButton configuration() const { return m_configuration; }
    void setConfiguration(const AudioStoryPlanInclusionButton &configuration);
    QString identifier() const { return m_configuration.identifier; }
    QString label() const { return m_configuration.label; }
    bool included() const { return m_configuration.included; }
    bool buttonEnabled() const { return m_configuration.enabled; }
    QString accessibilityValue() const; // "included" or "excluded"

    // Calls the action when one is set and the button is enabled; answers whether it ran.
    Q_INVOKABLE bool pressed();

Q_SIGNALS:
    void configurationChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AudioStoryPlanInclusionButton m_configuration;
    bool m_pressedInside = false;
};

} // namespace tavlin
