#pragma once
#include "core/PublishedValue.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// A slider that seeks within a duration. Every position in the range can be chosen.
struct AudioScrubberControl
{
    QString identifier;
    double value = 0;    // seconds
    double duration = 0; // seconds
    bool isEnabled = true;
    QString accessibilityLabel;
    QString accessibilityValueDescription;
    std::function<void(double)> onSeek; // main thread

    static constexpr double minimumRangeMaximum = 0.001;

    // max(duration, 0.001); 0.001 for a NaN duration.
    double rangeMaximum() const;
    // The value within 0 ... rangeMaximum(); 0 for a NaN value.
    double shownValue() const;
};

// The slider's target: holds the control value applied last and forwards the user's seeks to
// its `onSeek` while both the slider and the value are enabled.
class AudioScrubberCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that shows the scrubber")
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(double maximum READ maximum NOTIFY maximumChanged)
    Q_PROPERTY(double shownValue READ shownValue NOTIFY shownValueChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY accessibilityLabelChanged)
    Q_PROPERTY(QString accessibilityValueDescription READ accessibilityValueDescription NOTIFY
                   accessibilityValueDescriptionChanged)

public:
    explicit AudioScrubberCoordinator(AudioScrubberControl control = {}, QObject *parent = nullptr);

    const AudioScrubberControl &control() const { return m_control; }
    QString identifier() const { return m_control.identifier; }
    double maximum() const { return m_control.rangeMaximum(); }
    double shownValue() const { return m_control.shownValue(); }
    bool isEnabled() const { return m_control.isEnabled; }
    QString accessibilityLabel() const { return m_control.accessibilityLabel; }
    QString accessibilityValueDescription() const { return m_control.accessibilityValueDescription; }

    void update(AudioScrubberControl control);

    // The slider's action with its current value.
    Q_INVOKABLE void seek(double sliderValue, bool sliderIsEnabled) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> identifier;
        PublishedValue<double> maximum;
        PublishedValue<double> shownValue;
        PublishedValue<bool> isEnabled;
        PublishedValue<QString> accessibilityLabel;
        PublishedValue<QString> accessibilityValueDescription;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void identifierChanged();
    void maximumChanged();
    void shownValueChanged();
    void isEnabledChanged();
    void accessibilityLabelChanged();
    void accessibilityValueDescriptionChanged();

private:
    AudioScrubberControl m_control;
};

} // namespace tavlin
