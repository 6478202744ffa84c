#pragma once

#include "core/PublishedValue.h"
#include "ui/workspace/AudioWorkspaceNextStepBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

class AudioWorkspaceStagePickerPresenter;
class ContentView;
class WebsiteAudioProjectHeaderPresenter;

// The open project's workspace as its views see it: the header, the stage strip, which stage body the
// canvas shows, the transcript stage's hint, the files stage's drop target, the next-step bar
// and the room the bars take at the bottom. Everything is read from the root view, which refreshes it
// after every change.
class AudioWorkspaceShellPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    Q_MOC_INCLUDE("ui/workspace/AudioWorkspaceStagePickerPresenter.h")
    Q_MOC_INCLUDE("ui/shell/WebsiteAudioProjectHeader.h")
    Q_PROPERTY(tavlin::AudioWorkspaceStagePickerPresenter *stagePicker READ stagePicker CONSTANT)
    // The open project's header; null unless the route's project is found. A new project gets a new one.
    Q_PROPERTY(tavlin::WebsiteAudioProjectHeaderPresenter *header READ header NOTIFY headerChanged)
    Q_PROPERTY(QString projectID READ projectIDText NOTIFY headerChanged)
    // The stage body the canvas shows: "files", "transcript", "compose", "scripts" or "export".
    Q_PROPERTY(QString selectedStage READ selectedStage NOTIFY selectedStageChanged)
    Q_PROPERTY(bool showsNextStepBar READ showsNextStepBar NOTIFY showsNextStepBarChanged)
    Q_PROPERTY(bool showsComposeActionBar READ showsComposeActionBar NOTIFY showsComposeActionBarChanged)
    Q_PROPERTY(
        tavlin::AudioWorkspaceNextStepBarContent nextStepBar READ nextStepBar NOTIFY nextStepBarChanged)
    Q_PROPERTY(bool hasTranscriptHint READ hasTranscriptHint NOTIFY hasTranscriptHintChanged)
    Q_PROPERTY(QString transcriptHint READ transcriptHint NOTIFY transcriptHintChanged)
    // Under every scrolling stage body: the bars' measured heights and 20 points.
    Q_PROPERTY(qreal bottomInset READ bottomInset NOTIFY barsChanged)
    // The compose action bar keeps this much room above the canvas's bottom edge.
    Q_PROPERTY(qreal nextStepBarHeight READ nextStepBarHeight NOTIFY barsChanged)
    Q_PROPERTY(bool isTimelineDropTargeted READ isTimelineDropTargeted NOTIFY isTimelineDropTargetedChanged)
    // True while a story generation is interrupted or failed.
    Q_PROPERTY(bool hasGenerationProblem READ hasGenerationProblem NOTIFY hasGenerationProblemChanged)
    Q_PROPERTY(bool reducesMotion READ reducesMotion NOTIFY reducesMotionChanged)

public:
    explicit AudioWorkspaceShellPresenter(ContentView &rootView);
    ~AudioWorkspaceShellPresenter() override;

    AudioWorkspaceStagePickerPresenter *stagePicker() const { return m_stagePicker; }
    WebsiteAudioProjectHeaderPresenter *header() const { return m_header; }
    QString projectIDText() const;
    QString selectedStage() const { return m_values.selectedStage; }
    bool showsNextStepBar() const { return m_values.showsNextStepBar; }
    bool showsComposeActionBar() const { return m_values.showsComposeActionBar; }
    AudioWorkspaceNextStepBarContent nextStepBar() const { return m_values.nextStepBar; }
    bool hasTranscriptHint() const { return m_values.transcriptHint.has_value(); }
    QString transcriptHint() const { return m_values.transcriptHint.value_or(QString()); }
    qreal bottomInset() const { return m_bottomInset; }
    qreal nextStepBarHeight() const { return m_nextStepBarHeight; }
    bool isTimelineDropTargeted() const { return m_values.isTimelineDropTargeted; }
    bool hasGenerationProblem() const { return m_values.hasGenerationProblem; }
    bool reducesMotion() const { return m_values.reducesMotion; }

    // The bars' measured heights (the next-step bar and the compose action bar).
    Q_INVOKABLE void acceptNextStepBarHeight(qreal height);
    Q_INVOKABLE void acceptComposeActionBarHeight(qreal height);
    // The next-step bar's buttons: origin explicit, then the stage.
    Q_INVOKABLE void selectStage(const QString &stage);
    // The files stage's drop target.
    Q_INVOKABLE bool offersURLs(const QStringList &formats) const;
    Q_INVOKABLE void setTimelineDropTargeted(bool targeted);
    // "audio-workspace-owner-", the stage and the suffix.
    Q_INVOKABLE QString ownerMarkerIdentifier(const QString &stage, const QString &suffix) const;

    // Takes the root view's current state.
    void refresh();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> selectedStage;
        PublishedValue<bool> showsNextStepBar;
        PublishedValue<bool> showsComposeActionBar;
        PublishedValue<tavlin::AudioWorkspaceNextStepBarContent> nextStepBar;
        PublishedValue<bool> hasTranscriptHint;
        PublishedValue<QString> transcriptHint;
        PublishedValue<bool> isTimelineDropTargeted;
        PublishedValue<bool> hasGenerationProblem;
        PublishedValue<bool> reducesMotion;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void selectedStageChanged();
    void showsNextStepBarChanged();
    void showsComposeActionBarChanged();
    void nextStepBarChanged();
    void hasTranscriptHintChanged();
    void transcriptHintChanged();
    void isTimelineDropTargetedChanged();
    void hasGenerationProblemChanged();
    void reducesMotionChanged();
    void headerChanged();
    // The measured bars changed the room they take; on a signal of its own, so that a bar reporting
    // its height while it is laid out does not re-evaluate what shows it.
    void barsChanged();

private:
    struct Values
    {
        QString selectedStage;
        bool showsNextStepBar = false;
        bool showsComposeActionBar = false;
        AudioWorkspaceNextStepBarContent nextStepBar;
        std::optional<QString> transcriptHint;
        bool isTimelineDropTargeted = false;
        bool hasGenerationProblem = false;
        bool reducesMotion = false;

        bool operator==(const Values &) const = default;
    };

    void refreshHeader();

    Values m_values;
    qreal m_bottomInset = 0;
    qreal m_nextStepBarHeight = 0;

    ContentView &m_rootView;
    AudioWorkspaceStagePickerPresenter *m_stagePicker;
    QPointer<WebsiteAudioProjectHeaderPresenter> m_header;
};

} // namespace tavlin
