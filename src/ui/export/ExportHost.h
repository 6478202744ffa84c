#pragma once

#include "core/SettlingPass.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "ui/export/AudioExportAdditionalFiles.h"
#include "ui/export/AudioExportSettingsPanel.h"
#include "ui/export/AudioExportSourceMedia.h"
#include "ui/export/AudioExportStageContext.h"
#include "ui/export/AudioExportStorySelection.h"
#include "ui/export/AudioExportSummaryPresentation.h"
#include "ui/export/AudioExportTimecodesTable.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The export stage's host, made over its source, its actions and the window's owners while the
// route's stage is export and dropped when the user leaves it. While it lives it keeps a story
// version selected (the story task), reads the open project's saved export settings (the settings
// task), forgets the export choices when another project opens, and delivers a narrative timeline
// that becomes ready for the chosen editor once by itself. Everything the views show is computed
// here from the context once per event-loop turn in which the model, the export state or the
// window's owners changed, and at once when the locale or the theme does; the views forward the
// user's actions to the invokables. Main thread only.
class ExportHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workspace for the export stage")
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(tavlin::AudioExportStorySelectionPresentation storySelection READ storySelection NOTIFY
                   storySelectionChanged)
    Q_PROPERTY(bool showsSourceMedia READ showsSourceMedia NOTIFY showsSourceMediaChanged)
    Q_PROPERTY(
        tavlin::AudioExportSourceMediaPresentation sourceMedia READ sourceMedia NOTIFY sourceMediaChanged)
    Q_PROPERTY(tavlin::AudioExportTimecodesPresentation timecodes READ timecodes NOTIFY timecodesChanged)
    Q_PROPERTY(tavlin::AudioExportTimecodeRowListModel *timecodeRows READ timecodeRows CONSTANT)
    Q_PROPERTY(QString musicBedNotice READ musicBedNotice NOTIFY musicBedNoticeChanged)
    Q_PROPERTY(QString silentFragmentsNotice READ silentFragmentsNotice NOTIFY silentFragmentsNoticeChanged)
    Q_PROPERTY(tavlin::AudioExportSettingsPanelPresentation settingsPanel READ settingsPanel NOTIFY
                   settingsPanelChanged)
    Q_PROPERTY(tavlin::AudioExportSummaryPresentation summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(tavlin::AudioExportAdditionalFilesPresentation additionalFiles READ additionalFiles NOTIFY
                   additionalFilesChanged)

public:
    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object). The owners' missing panels and openers are the desktop's.
    ExportHost(ExportSource &source, ExportActions &actions, ExportOwners owners, QObject *parent = nullptr);
    ~ExportHost() override;

    const AudioExportStageContext &context() const { return m_context; }
    bool isDark() const;
    const AudioExportStorySelectionPresentation &storySelection() const { return m_storySelection; }
    bool showsSourceMedia() const { return m_showsSourceMedia; }
    const AudioExportSourceMediaPresentation &sourceMedia() const { return m_sourceMedia; }
    const AudioExportTimecodesPresentation &timecodes() const { return m_timecodes; }
    AudioExportTimecodeRowListModel *timecodeRows() const { return m_timecodeRows; }
    const QString &musicBedNotice() const { return m_musicBedNotice; }
    const QString &silentFragmentsNotice() const { return m_silentFragmentsNotice; }
    const AudioExportSettingsPanelPresentation &settingsPanel() const { return m_settingsPanel; }
    const AudioExportSummaryPresentation &summary() const { return m_summary; }
    const AudioExportAdditionalFilesPresentation &additionalFiles() const { return m_additionalFiles; }

    // The identities the two view tasks run under.
    const QString &storyTaskIdentity() const { return m_storyTaskIdentity; }
    const QString &settingsTaskIdentity() const { return m_settingsTaskIdentity; }

    // One evaluation on the next turn, however many are asked for during this one; asked for
    // during an evaluation, the running pass takes it up.
    void requestEvaluation();
    // The workspace no longer shows the stage: it evaluates nothing more, while the deliveries it
    // started run on. Its owner deletes it later.
    void retire();

    // Mode and story.
    Q_INVOKABLE void setExportMode(const QString &mode);
    Q_INVOKABLE void selectExportStory(int index);
    Q_INVOKABLE void retryStoryLoading();
    Q_INVOKABLE void createStory();
    // Source media.
    Q_INVOKABLE void addMediaFolder();
    // Timecodes.
    Q_INVOKABLE void copyAllTimecodes();
    Q_INVOKABLE void copyBeatTimecode(int row);
    // Settings.
    Q_INVOKABLE void selectExportTarget(const QString &target);
    Q_INVOKABLE void selectFrameRate(int index);
    Q_INVOKABLE void selectBuffer(int index);
    // Summary and primary action.
    Q_INVOKABLE void setSendsExportToConnector(bool sends);
    Q_INVOKABLE void prepareExport();
    Q_INVOKABLE void cancelPreparation();
    Q_INVOKABLE void deliverPreparedExport();
    Q_INVOKABLE void reconnectTimeline();
    Q_INVOKABLE void retryRecovery();
    // Additional files.
    Q_INVOKABLE void deliverAdditionalFile(const QString &kind);
    Q_INVOKABLE void exportSavedAdditionalVersion();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isDark;
        PublishedValue<tavlin::AudioExportStorySelectionPresentation> storySelection;
        PublishedValue<bool> showsSourceMedia;
        PublishedValue<tavlin::AudioExportSourceMediaPresentation> sourceMedia;
        PublishedValue<tavlin::AudioExportTimecodesPresentation> timecodes;
        PublishedValue<QString> musicBedNotice;
        PublishedValue<QString> silentFragmentsNotice;
        PublishedValue<tavlin::AudioExportSettingsPanelPresentation> settingsPanel;
        PublishedValue<tavlin::AudioExportSummaryPresentation> summary;
        PublishedValue<tavlin::AudioExportAdditionalFilesPresentation> additionalFiles;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isDarkChanged();
    void storySelectionChanged();
    void showsSourceMediaChanged();
    void sourceMediaChanged();
    void timecodesChanged();
    void musicBedNoticeChanged();
    void silentFragmentsNoticeChanged();
    void settingsPanelChanged();
    void summaryChanged();
    void additionalFilesChanged();

private:
    void evaluate();
    void deliverReadyNarrativeExport(const AudioExportStageValues &values);
    void restartStoryTask(QString identity);
    void restartSettingsTask(QString identity);
    void refreshPresentation(const AudioExportStageValues &values);
    TavlinTheme theme() const;

    AudioExportStageContext m_context;
    AudioExportTimecodeRowListModel *m_timecodeRows;
    TaskHandle m_storyTask;
    TaskHandle m_settingsTask;
    QString m_storyTaskIdentity;
    QString m_settingsTaskIdentity;
    std::optional<QUuid> m_lastProjectID;
    NarrativeFCPXMLExportState m_lastNarrativeExport;
    SettlingPass m_pass;

    AudioExportStorySelectionPresentation m_storySelection;
    bool m_showsSourceMedia = false;
    AudioExportSourceMediaPresentation m_sourceMedia;
    AudioExportTimecodesPresentation m_timecodes;
    QString m_musicBedNotice;
    QString m_silentFragmentsNotice;
    AudioExportSettingsPanelPresentation m_settingsPanel;
    AudioExportSummaryPresentation m_summary;
    AudioExportAdditionalFilesPresentation m_additionalFiles;
};

} // namespace tavlin
