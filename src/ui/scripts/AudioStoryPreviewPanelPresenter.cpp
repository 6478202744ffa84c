/*
 * Plays a story beat by beat over a playback that other parts may share, and supplies the panel's
 * texts. Two values steer it: the active beat's index, and a flag saying that the next start must
 * begin at that beat. User actions change these and seek or toggle the playback. followOwner must
 * be called for the panel to hear of playback changes: general changes only refresh the texts,
 * while position changes can also move on to the next beat or stop after the last. Nearly every
 * path ends in publishChanges, which signals what differs.
 */
#include "ui/scripts/AudioStoryPreviewPanelPresenter.h"

#include "core/RoundedWholeSeconds.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/scripts/AudioStoryVersionCard.h"
#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <algorithm>

namespace tavlin {

namespace {

// The owner as the preview sees it.
class OwnerPreviewPlayback final : public AudioStoryPreviewPlayback
{
public:
    explicit OwnerPreviewPlayback(AudioTranscriptPlaybackOwner *owner) : m_owner(owner) {}

    double currentTime() const override { return m_owner ? m_owner->currentTime() : 0; }
    bool isPlaying() const override { return m_owner && m_owner->isPlaying(); }
    bool isAvailable() const override { return m_owner && m_owner->isAvailable(); }
    bool isLoading() const override { return m_owner && m_owner->isLoading(); }
    float speed() const override { return m_owner ? m_owner->speed() : 1.0f; }
    void play() override
    {
        if (m_owner)
            m_owner->play();
    }
    void seek(double time) override
    {
        if (m_owner)
            m_owner->seek(time);
    }
    void cycleSpeed() override
    {
        if (m_owner)
            m_owner->cycleSpeed();
    }

private:
    // Does not own the playback owner. The pointer becomes null when the owner is destroyed, and
    // the adapter then reports a stopped, unavailable playback at time 0 and speed 1, and ignores
    // commands.
    QPointer<AudioTranscriptPlaybackOwner> m_owner;
};

// How close to a beat's end the preview moves on, and where a skip stops before it.
constexpr double beatEndMargin = 0.02;

} // namespace

std::shared_ptr<AudioStoryPreviewPlayback> AudioStoryPreviewPlayback::of(AudioTranscriptPlaybackOwner *owner)
{
    return std::make_shared<OwnerPreviewPlayback>(owner);
}

// Rounds down, so 75.9 seconds reads 1:15. There is no hours field: 3605 seconds reads 60:05. When
// no whole number can be formed the text is 0:00.
QString previewClockText(double seconds)
{
    const std::optional<qint64> whole = roundedWholeSeconds(seconds, WholeSecondsRoundingRule::down);
    if (!whole)
        return QStringLiteral("0:00");
    return QStringLiteral("%1:%2").arg(*whole / 60).arg(*whole % 60, 2, 10, QLatin1Char('0'));
}

QString previewSpeedText(float speed)
{
    return generalNumberText(double(speed), 2) + QStringLiteral("\u00D7");
}

// Records the initial values with signals blocked. It connects to nothing, so the panel stays
// still until followOwner is called.
AudioStoryPreviewPanelPresenter::AudioStoryPreviewPanelPresenter(
    AudioStoryDetail story, std::shared_ptr<AudioStoryPreviewPlayback> playback,
    TavlinVersionsCatalog strings, QObject *parent)
    : QObject(parent), m_story(std::move(story)), m_playback(std::move(playback)),
      m_strings(std::move(strings))
{
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

// QObject's own destructor would cut these connections only after the members are gone; doing it
// here keeps a late signal from reaching a half-destroyed presenter.
AudioStoryPreviewPanelPresenter::~AudioStoryPreviewPanelPresenter()
{
    QObject::disconnect(m_ownerChanged);
    QObject::disconnect(m_ownerTimeChanged);
}

// Replaces the owner listened to, or just stops listening when given null. m_playback is not
// touched, so signals and readings agree only if this is the owner behind it.
void AudioStoryPreviewPanelPresenter::followOwner(AudioTranscriptPlaybackOwner *owner)
{
    QObject::disconnect(m_ownerChanged);
    QObject::disconnect(m_ownerTimeChanged);
    if (!owner)
        return;
    m_ownerChanged = connect(owner, &AudioTranscriptPlaybackOwner::changed, this,
                             &AudioStoryPreviewPanelPresenter::playbackPublished);
    m_ownerTimeChanged = connect(owner, &AudioTranscriptPlaybackOwner::currentTimeChanged, this,
                                 &AudioStoryPreviewPanelPresenter::positionPublished);
}

QList<QUuid> AudioStoryPreviewPanelPresenter::beatIDs() const
{
    QList<QUuid> ids;
    ids.reserve(m_story.beats.size());
    for (const AudioStoryBeat &beat : m_story.beats)
        ids.append(beat.id);
    return ids;
}

void AudioStoryPreviewPanelPresenter::setStory(AudioStoryDetail story)
{
    if (story == m_story)
        return;
    const bool identityChanged = story.id != m_story.id;
    // Must be taken before the move below overwrites the old story.
    const QList<QUuid> previousIDs = beatIDs();
    m_story = std::move(story);
    // Beats added, removed or reordered make the old index meaningless, so it is found again from
    // the playback time. An edit that keeps the ids, such as a corrected text, leaves the active
    // beat where it was.
    if (identityChanged || beatIDs() != previousIDs)
        findActiveBeat();
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::setStrings(TavlinVersionsCatalog strings)
{
    if (strings == m_strings)
        return;
    m_strings = std::move(strings);
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::setThemeRawValue(const QString &theme)
{
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    publishChanges();
}

QColor AudioStoryPreviewPanelPresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

QString AudioStoryPreviewPanelPresenter::titleText() const
{
    return AudioVersionsStageCatalog::catalog(m_strings.locale).audioPreview;
}

QString AudioStoryPreviewPanelPresenter::closeText() const
{
    return AudioVersionsStageCatalog::catalog(m_strings.locale).close;
}

// Loading wins over everything else, and an available playback still counts as unavailable when
// the story has no beats to step through.
QString AudioStoryPreviewPanelPresenter::body() const
{
    if (m_playback && m_playback->isLoading())
        return QStringLiteral("loading");
    if (m_playback && m_playback->isAvailable() && !m_story.beats.isEmpty())
        return QStringLiteral("transport");
    return QStringLiteral("unavailable");
}

QString AudioStoryPreviewPanelPresenter::loadingText() const
{
    return AudioVersionsStageCatalog::catalog(m_strings.locale).preparingAudio;
}

QString AudioStoryPreviewPanelPresenter::unavailableText() const
{
    return AudioVersionsStageCatalog::catalog(m_strings.locale).audioUnavailable;
}

// The empty case returns early because the upper bound would be -1, below the lower one, which
// std::clamp does not allow. The 0 returned then is no valid index, so callers test for an empty
// story first.
qsizetype AudioStoryPreviewPanelPresenter::clampedIndex() const
{
    if (m_story.beats.isEmpty())
        return 0;
    return std::clamp<qsizetype>(m_activeBeatIndex, 0, m_story.beats.size() - 1);
}

QString AudioStoryPreviewPanelPresenter::beatText() const
{
    return m_story.beats.isEmpty() ? QString() : m_story.beats[clampedIndex()].text;
}

QString AudioStoryPreviewPanelPresenter::playSymbol() const
{
    return m_playback && m_playback->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString AudioStoryPreviewPanelPresenter::speedText() const
{
    return previewSpeedText(m_playback ? m_playback->speed() : 1.0f);
}

// The third of eight beats at 75.9 seconds gives "3/8 · 1:15". The clock shows the time in the
// whole audio, not within the beat.
QString AudioStoryPreviewPanelPresenter::positionText() const
{
    return QString::number(m_activeBeatIndex + 1) + u'/' + QString::number(m_story.beats.size()) +
           QStringLiteral(" \u00B7 ") + previewClockText(m_playback ? m_playback->currentTime() : 0);
}

// A beat includes its start but not its end: with beats 0–10 and 10–20, time 10 selects the
// second. A time in no beat, such as a gap between two, falls back to the first.
void AudioStoryPreviewPanelPresenter::findActiveBeat()
{
    const double time = m_playback ? m_playback->currentTime() : 0;
    m_activeBeatIndex = 0;
    for (qsizetype i = 0; i < m_story.beats.size(); ++i) {
        const AudioStoryBeat &beat = m_story.beats[i];
        if (beat.startTime <= time && time < beat.endTime) {
            m_activeBeatIndex = i;
            break;
        }
    }
}

void AudioStoryPreviewPanelPresenter::appear()
{
    // A preview plays the story from its first beat, wherever the shared playback was paused last;
    // one that comes on screen while the audio plays follows the beat being played.
    if (m_playback && m_playback->isPlaying()) {
        findActiveBeat();
        m_startsAtBeat = false;
    } else {
        m_activeBeatIndex = 0;
        // Nothing is sought yet: showing the panel leaves the shared playback where it stands, and
        // playPause makes the jump when the user starts it.
        m_startsAtBeat = true;
    }
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::disappear()
{
    // play() serves as a toggle, so it pauses here. The isPlaying test is essential, since the
    // same call on paused audio would start it.
    if (m_playback && m_playback->isPlaying())
        m_playback->play();
}

void AudioStoryPreviewPanelPresenter::stepBeat(int delta)
{
    if (m_story.beats.isEmpty())
        return;
    // Stepping past either end stays on the outermost beat, and the seek below then restarts that
    // beat.
    m_activeBeatIndex = std::clamp<qsizetype>(m_activeBeatIndex + delta, 0, m_story.beats.size() - 1);
    if (m_playback)
        m_playback->seek(m_story.beats[m_activeBeatIndex].startTime);
    m_startsAtBeat = false;
    publishChanges();
}

// Moves within the active beat only. In a beat from 10 to 20, skipping 5 ahead from 18 lands on
// 19.98, and 15 back lands on 10. That upper limit is also where positionPublished moves on while
// the audio plays.
void AudioStoryPreviewPanelPresenter::skip(double seconds)
{
    if (m_activeBeatIndex < 0 || m_activeBeatIndex >= m_story.beats.size() || !m_playback)
        return;
    const AudioStoryBeat &beat = m_story.beats[m_activeBeatIndex];
    const double target =
        std::min(std::max(m_playback->currentTime() + seconds, beat.startTime), beat.endTime - beatEndMargin);
    m_playback->seek(target);
    // The user has now chosen a place, so the next playPause must resume there and not return to
    // the beat's start.
    m_startsAtBeat = false;
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::playPause()
{
    if (m_story.beats.isEmpty() || !m_playback)
        return;
    m_activeBeatIndex = clampedIndex();
    const AudioStoryBeat &beat = m_story.beats[m_activeBeatIndex];
    const double time = m_playback->currentTime();
    // Seeks only when about to start. In a beat from 10 to 20, audio paused at 14 resumes at 14,
    // while audio standing at 25 goes back to 10. With the flag set it goes to the start even from
    // 14. The seek precedes play() so that no sound comes from the old place.
    if (!m_playback->isPlaying() && (m_startsAtBeat || time < beat.startTime || time >= beat.endTime))
        m_playback->seek(beat.startTime);
    m_startsAtBeat = false;
    m_playback->play();
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::cycleSpeed()
{
    if (m_playback)
        m_playback->cycleSpeed();
    publishChanges();
}

void AudioStoryPreviewPanelPresenter::close()
{
    // Pauses before asking to be closed. Once the playback reports itself paused, a disappear that
    // follows does nothing, so the toggle is not applied twice.
    if (m_playback && m_playback->isPlaying())
        m_playback->play();
    Q_EMIT closeRequested();
}

void AudioStoryPreviewPanelPresenter::playbackPublished()
{
    publishChanges();
}

// Follows the active beat, not the beat at the current time, so gaps are jumped: with beats 0–10
// and 12–20, reaching 9.98 seeks straight to 12. A paused playback never changes the beat, but its
// clock text is still refreshed.
void AudioStoryPreviewPanelPresenter::positionPublished()
{
    if (m_playback && m_playback->isPlaying() && m_activeBeatIndex >= 0 &&
        m_activeBeatIndex < m_story.beats.size()) {
        const double time = m_playback->currentTime();
        if (time >= m_story.beats[m_activeBeatIndex].endTime - beatEndMargin) {
            if (m_activeBeatIndex + 1 < m_story.beats.size()) {
                // The index moves before the seek, so a position reported during the seek is
                // measured against the new beat and cannot advance twice.
                ++m_activeBeatIndex;
                m_playback->seek(m_story.beats[m_activeBeatIndex].startTime);
            } else {
                // After the last beat the toggle pauses, so the preview does not run on into audio
                // beyond the story.
                m_playback->play();
            }
        }
    }
    publishChanges();
}

// Several of these values are read live from the playback, which is why each owner signal has to
// lead here. Moving from 75.2 to 75.9 seconds within one beat leaves the position text the same
// and sends no signal for it, but changed is still emitted.
void AudioStoryPreviewPanelPresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.closeText.update(closeText()))
        Q_EMIT closeTextChanged();
    if (m_published.body.update(body()))
        Q_EMIT bodyChanged();
    if (m_published.loadingText.update(loadingText()))
        Q_EMIT loadingTextChanged();
    if (m_published.unavailableText.update(unavailableText()))
        Q_EMIT unavailableTextChanged();
    if (m_published.beatText.update(beatText()))
        Q_EMIT beatTextChanged();
    if (m_published.playSymbol.update(playSymbol()))
        Q_EMIT playSymbolChanged();
    if (m_published.speedText.update(speedText()))
        Q_EMIT speedTextChanged();
    if (m_published.positionText.update(positionText()))
        Q_EMIT positionTextChanged();
    if (m_published.activeBeatIndex.update(activeBeatIndex()))
        Q_EMIT activeBeatIndexChanged();
    Q_EMIT changed();
}

} // namespace tavlin
