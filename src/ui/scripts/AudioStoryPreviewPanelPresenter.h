#pragma once

#include "content/AudioStoryDetail.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinVersionsCatalog.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>

namespace tavlin {

class AudioTranscriptPlaybackOwner;

// What the audio preview reads and drives of the project's audio playback.
class AudioStoryPreviewPlayback
{
public:
    virtual ~AudioStoryPreviewPlayback() = default;
    virtual double currentTime() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isAvailable() const = 0;
    virtual bool isLoading() const = 0;
    virtual float speed() const = 0;
    // A toggle: pauses while playing, starts otherwise.
    virtual void play() = 0;
    virtual void seek(double time) = 0;
    virtual void cycleSpeed() = 0;

    // The transcript playback owner; reads nothing and does nothing once the owner is gone.
    static std::shared_ptr<AudioStoryPreviewPlayback> of(AudioTranscriptPlaybackOwner *owner);
};

// "0:59": a position rounded down to whole seconds as whole minutes and two-digit seconds (minutes
// do not wrap into hours); "0:00" for a position without such a value.
QString previewClockText(double seconds);

// "1.2×": the speed with two significant digits.
QString previewSpeedText(float speed);

// Plays a version beat by beat on the shared playback: from the end of one beat to the start of
// the next, the material between them skipped. It keeps the index of the active beat and whether
// its first play is still to come.
class AudioStoryPreviewPanelPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY closeTextChanged)
    // "loading", "transport" or "unavailable".
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingTextChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableTextChanged)
    Q_PROPERTY(QString beatText READ beatText NOTIFY beatTextChanged)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY playSymbolChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedTextChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionTextChanged)
    Q_PROPERTY(int activeBeatIndex READ activeBeatIndex NOTIFY activeBeatIndexChanged)

public:
    // Closing is asked of the stage: closeRequested().
    AudioStoryPreviewPanelPresenter(AudioStoryDetail story,
                                    std::shared_ptr<AudioStoryPreviewPlayback> playback,
                                    TavlinVersionsCatalog strings, QObject *parent = nullptr);
    ~AudioStoryPreviewPanelPresenter() override;

    // Connects the owner's publishes to playbackPublished() and positionPublished().
    void followOwner(AudioTranscriptPlaybackOwner *owner);

    // A new story, or a new list of beat ids, finds the active beat again.
    void setStory(AudioStoryDetail story);
    const AudioStoryDetail &story() const { return m_story; }
    void setStrings(TavlinVersionsCatalog strings);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    QColor accentColor() const;

    QString titleText() const;
    QString closeText() const;
    QString body() const;
    QString loadingText() const;
    QString unavailableText() const;
    QString beatText() const;
    QString playSymbol() const;
    QString speedText() const;
    QString positionText() const;
    int activeBeatIndex() const { return int(m_activeBeatIndex); }
    qsizetype clampedIndex() const;

    // The panel came on screen: the first beat becomes active and the first play starts at its start;
    // while the audio plays, the beat under the current position becomes active instead.
    Q_INVOKABLE void appear();
    // The panel left the screen: a playing owner is paused.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void stepBeat(int delta);
    Q_INVOKABLE void skip(double seconds);
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void cycleSpeed();
    Q_INVOKABLE void close();
    // The owner published a change of its state, or a new position (which, while playing, may move
    // to the next beat).
    void playbackPublished();
    void positionPublished();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<QColor> accentColor;
        PublishedValue<QString> titleText;
        PublishedValue<QString> closeText;
        PublishedValue<QString> body;
        PublishedValue<QString> loadingText;
        PublishedValue<QString> unavailableText;
        PublishedValue<QString> beatText;
        PublishedValue<QString> playSymbol;
        PublishedValue<QString> speedText;
        PublishedValue<QString> positionText;
        PublishedValue<int> activeBeatIndex;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void closeRequested();
    void themeChanged();
    void accentColorChanged();
    void titleTextChanged();
    void closeTextChanged();
    void bodyChanged();
    void loadingTextChanged();
    void unavailableTextChanged();
    void beatTextChanged();
    void playSymbolChanged();
    void speedTextChanged();
    void positionTextChanged();
    void activeBeatIndexChanged();

private:
    void findActiveBeat();
    QList<QUuid> beatIDs() const;

    AudioStoryDetail m_story;
    std::shared_ptr<AudioStoryPreviewPlayback> m_playback;
    TavlinVersionsCatalog m_strings;
    qsizetype m_activeBeatIndex = 0;
    // Until the panel has played or moved, play starts at the active beat's start.
    bool m_startsAtBeat = true;
    TavlinTheme m_theme = TavlinTheme::light;
    QMetaObject::Connection m_ownerChanged;
    QMetaObject::Connection m_ownerTimeChanged;
};

} // namespace tavlin
