#pragma once

#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "core/PublishedValue.h"
#include "media/TimelinePreviewState.h"
#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioGenerationRowListModel.h"
#include "ui/generation/ScenarioGenerationThoughtQueuePresenter.h"
#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// One story generation as its host shows it, running or settled: a plain value the host builds
// again whenever its state changes.
struct ScenarioGenerationOverlay
{
    using Action = std::function<void()>;

    ScenarioGenerationProgress progress;
    std::optional<TimelinePreview> timeline; // the editor timeline, when it is known on this computer
    // Its clips as the files stage counts them, switched-off ones too; none when not known.
    std::optional<qint64> timelineClipCount;
    TavlinStudioCatalog strings;
    bool showsTimeline = true;
    bool showsCancel = true; // when there is no retry button
    bool isSettled = false;
    bool settlesThoughtsImmediately = false;
    std::optional<QString> settledMessage;       // settled form only
    std::optional<QString> settledSupportDetail; // settled form only
    std::optional<QString> retryTitle;
    bool retryEnabled = true;
    // The composer's thoughts; they outlive every overlay.
    QPointer<ScenarioGenerationThoughts> thoughts;
    Action retry; // none when empty
    Action cancel;
    std::optional<bool> reduceMotionOverride; // instead of the environment's setting when given

    // A running generation as the scripts stage's generation dock shows it: timeline shown,
    // cancel and no retry, nothing settled.
    static ScenarioGenerationOverlay running(ScenarioGenerationProgress progress,
                                             std::optional<TimelinePreview> timeline,
                                             TavlinStudioCatalog strings,
                                             ScenarioGenerationThoughts *thoughts, Action cancel);
};

// The pulse frames of the running badge.
QStringList generationPulseFrames();
// The frame the pulse glyph shows: the first while paused, else the middle one; empty without frames.
QString generationPulseFrame(bool isPaused, const QStringList &frames);
// The activity list's lines, the last five: one per start, stage and retry; model notes give none.
QStringList generationActivityLines(const QList<ScenarioGenerationActivityEvent> &activity,
                                    const TavlinStudioCatalog &strings);

// The generation overlay: the status card (badge, stage, activity, model notes, stop message,
// support detail, beat count, retry or cancel) and, below it, the live XML timeline card or a notice
// that the timeline cannot be drawn here. The host assigns a new overlay value on every change of
// its state; the timeline card keeps its view state while it stays shown.
class ScenarioGenerationOverlayPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the generation's host")
    // The environment: the application's reduce-motion setting and theme.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationColors colors READ colors NOTIFY colorsChanged)
    // The raw value of the texts' locale, for the card's own prompts.
    Q_PROPERTY(QString locale READ localeRawValue NOTIFY localeChanged)

    Q_PROPERTY(bool isSettled READ isSettled NOTIFY isSettledChanged)
    Q_PROPERTY(bool effectiveReduceMotion READ effectiveReduceMotion NOTIFY effectiveReduceMotionChanged)
    Q_PROPERTY(bool animatesChanges READ animatesChanges NOTIFY animatesChangesChanged)
    Q_PROPERTY(QString pulseFrame READ pulseFrame NOTIFY pulseFrameChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeTextChanged)
    Q_PROPERTY(QString badgeIdentifier READ badgeIdentifier NOTIFY badgeIdentifierChanged)
    Q_PROPERTY(QString stageText READ stageText NOTIFY stageTextChanged)
    Q_PROPERTY(QString activityHeading READ activityHeading NOTIFY activityHeadingChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationRowListModel *activityRows READ activityRows CONSTANT)
    Q_PROPERTY(QString activityAccessibilityLabel READ activityAccessibilityLabel NOTIFY
                   activityAccessibilityLabelChanged)
    Q_PROPERTY(bool showsPoolWarning READ showsPoolWarning NOTIFY showsPoolWarningChanged)
    Q_PROPERTY(QString poolWarningText READ poolWarningText NOTIFY poolWarningTextChanged)
    Q_PROPERTY(bool showsModelNotes READ showsModelNotes NOTIFY showsModelNotesChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationThoughtQueuePresenter *thoughts READ thoughts CONSTANT)
    Q_PROPERTY(bool showsStopMessage READ showsStopMessage NOTIFY showsStopMessageChanged)
    Q_PROPERTY(QString stopMessage READ stopMessage NOTIFY stopMessageChanged)
    Q_PROPERTY(bool showsSupportDetail READ showsSupportDetail NOTIFY showsSupportDetailChanged)
    Q_PROPERTY(QString supportDetail READ supportDetail NOTIFY supportDetailChanged)
    Q_PROPERTY(bool showsBeatCount READ showsBeatCount NOTIFY showsBeatCountChanged)
    Q_PROPERTY(QString beatCountText READ beatCountText NOTIFY beatCountTextChanged)
    // "retry", "cancel" or "none".
    Q_PROPERTY(QString actionKind READ actionKind NOTIFY actionKindChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY retryTitleChanged)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY retryEnabledChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY cancelTitleChanged)
    Q_PROPERTY(bool showsTimelineCard READ showsTimelineCard NOTIFY showsTimelineCardChanged)
    Q_PROPERTY(
        tavlin::ScenarioXMLTimelineCardPresenter *timelineCard READ timelineCard NOTIFY timelineCardChanged)
    Q_PROPERTY(
        bool showsTimelineUnavailable READ showsTimelineUnavailable NOTIFY showsTimelineUnavailableChanged)
    Q_PROPERTY(QString unavailableTitle READ unavailableTitle NOTIFY unavailableTitleChanged)
    Q_PROPERTY(
        QString unavailableExplanation READ unavailableExplanation NOTIFY unavailableExplanationChanged)

public:
    explicit ScenarioGenerationOverlayPresenter(ScenarioGenerationOverlay overlay, QObject *parent = nullptr);

    const ScenarioGenerationOverlay &overlay() const { return m_overlay; }
    void setOverlay(ScenarioGenerationOverlay overlay);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    TavlinTheme theme() const { return m_theme; }
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    ScenarioGenerationColors colors() const { return ScenarioGenerationColors::make(m_theme); }
    QString localeRawValue() const { return rawValue(m_overlay.strings.locale); }

    bool isSettled() const { return m_overlay.isSettled; }
    bool effectiveReduceMotion() const { return m_overlay.reduceMotionOverride.value_or(m_reduceMotion); }
    // Quiet (reduced motion or settled) overlays animate nothing.
    bool isQuiet() const { return effectiveReduceMotion() || m_overlay.isSettled; }
    bool animatesChanges() const { return !isQuiet(); }
    double reveal() const;

    QString pulseFrame() const;
    QString badgeText() const;
    QString badgeIdentifier() const;
    QString stageText() const;
    QString activityHeading() const;
    ScenarioGenerationRowListModel *activityRows() { return &m_activityRows; }
    QString activityAccessibilityLabel() const;
    bool showsPoolWarning() const { return m_overlay.progress.poolWarning.has_value(); }
    QString poolWarningText() const { return m_overlay.strings.poolWarningStatus; }
    bool showsModelNotes() const;
    ScenarioGenerationThoughtQueuePresenter *thoughts() { return &m_thoughts; }
    bool showsStopMessage() const { return m_overlay.isSettled && m_overlay.settledMessage.has_value(); }
    QString stopMessage() const { return m_overlay.settledMessage.value_or(QString()); }
    bool showsSupportDetail() const
    {
        return m_overlay.isSettled && m_overlay.settledSupportDetail.has_value();
    }
    QString supportDetail() const { return m_overlay.settledSupportDetail.value_or(QString()); }
    bool showsBeatCount() const { return m_overlay.progress.beatCount.has_value(); }
    QString beatCountText() const;
    QString actionKind() const;
    QString retryTitle() const { return m_overlay.retryTitle.value_or(QString()); }
    bool retryEnabled() const { return m_overlay.retryEnabled; }
    QString cancelTitle() const { return m_overlay.strings.cancel; }
    bool showsTimelineCard() const { return m_showsCard; }
    // The card shown last; kept while hidden, so a view that is going away never reads none.
    ScenarioXMLTimelineCardPresenter *timelineCard() const { return m_card; }
    bool showsTimelineUnavailable() const { return m_overlay.showsTimeline && !m_overlay.timeline; }
    QString unavailableTitle() const;
    QString unavailableExplanation() const;

    // Each runs the current action once; retry only while its button is shown and enabled.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cancel();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> reduceMotion;
        PublishedValue<QString> theme;
        PublishedValue<tavlin::ScenarioGenerationColors> colors;
        PublishedValue<QString> locale;
        PublishedValue<bool> isSettled;
        PublishedValue<bool> effectiveReduceMotion;
        PublishedValue<bool> animatesChanges;
        PublishedValue<QString> pulseFrame;
        PublishedValue<QString> badgeText;
        PublishedValue<QString> badgeIdentifier;
        PublishedValue<QString> stageText;
        PublishedValue<QString> activityHeading;
        PublishedValue<QString> activityAccessibilityLabel;
        PublishedValue<bool> showsPoolWarning;
        PublishedValue<QString> poolWarningText;
        PublishedValue<bool> showsModelNotes;
        PublishedValue<bool> showsStopMessage;
        PublishedValue<QString> stopMessage;
        PublishedValue<bool> showsSupportDetail;
        PublishedValue<QString> supportDetail;
        PublishedValue<bool> showsBeatCount;
        PublishedValue<QString> beatCountText;
        PublishedValue<QString> actionKind;
        PublishedValue<QString> retryTitle;
        PublishedValue<bool> retryEnabled;
        PublishedValue<QString> cancelTitle;
        PublishedValue<bool> showsTimelineCard;
        PublishedValue<tavlin::ScenarioXMLTimelineCardPresenter *> timelineCard;
        PublishedValue<bool> showsTimelineUnavailable;
        PublishedValue<QString> unavailableTitle;
        PublishedValue<QString> unavailableExplanation;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void reduceMotionChanged();
    void themeChanged();
    void colorsChanged();
    void localeChanged();
    void isSettledChanged();
    void effectiveReduceMotionChanged();
    void animatesChangesChanged();
    void pulseFrameChanged();
    void badgeTextChanged();
    void badgeIdentifierChanged();
    void stageTextChanged();
    void activityHeadingChanged();
    void activityAccessibilityLabelChanged();
    void showsPoolWarningChanged();
    void poolWarningTextChanged();
    void showsModelNotesChanged();
    void showsStopMessageChanged();
    void stopMessageChanged();
    void showsSupportDetailChanged();
    void supportDetailChanged();
    void showsBeatCountChanged();
    void beatCountTextChanged();
    void actionKindChanged();
    void retryTitleChanged();
    void retryEnabledChanged();
    void cancelTitleChanged();
    void showsTimelineCardChanged();
    void timelineCardChanged();
    void showsTimelineUnavailableChanged();
    void unavailableTitleChanged();
    void unavailableExplanationChanged();

private:
    bool ru() const { return m_overlay.strings.locale == TavlinPresentationLocale::ru; }
    void sync();
    void followThoughts(ScenarioGenerationThoughts *thoughts);
    void relayQueueChange();

    ScenarioGenerationOverlay m_overlay;
    bool m_reduceMotion = false;
    TavlinTheme m_theme = TavlinTheme::light;
    ScenarioGenerationRowListModel m_activityRows;
    ScenarioGenerationThoughtQueuePresenter m_thoughts;
    QPointer<ScenarioGenerationThoughts> m_followedThoughts;
    QPointer<ScenarioXMLTimelineCardPresenter> m_card;
    bool m_showsCard = false;
    bool m_queueChangePending = false;
};

} // namespace tavlin
