#pragma once

#include "media/TimelinePreviewState.h"
#include "ui/TimelineImportAction.h"
#include "ui/TimelineImportButtonControl.h"
#include "ui/TimelineImporterResult.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class TavlinPresentationSettings;
class TimelineImportOwner;

// A message the import shows in place of taking a timeline or a media pick.
enum class TimelineImportMessage {
    dropExactlyOne,
    chooseSafeTimeline,
    timelineOpenFailed,
    mediaFileOpenFailed,
    mediaFolderOpenFailed,
};

QString text(TimelineImportMessage message, TavlinPresentationLocale locale);

// The root view's side of the timeline import: it takes drops and answered panels of the window's
// import owner, validates timelines and hands an accepted one to `submitTimeline`, marking the
// submission pending until `finishTimelineSubmission()`. Answered media panels are left to the
// listeners of the owner's `importerResult`; only their failures are shown here.
class TimelineImportPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(tavlin::TimelineImportButtonControl importButton READ importButton NOTIFY changed)
    Q_PROPERTY(bool canStartTimelineImport READ canSubmitTimeline NOTIFY changed)
    Q_PROPERTY(bool isPickerPresented READ isPickerPresented NOTIFY changed)
    Q_PROPERTY(bool isSubmissionPending READ isSubmissionPending NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(QString dismissMessageTitle READ dismissMessageTitle NOTIFY changed)

public:
    using SubmitTimeline = std::function<void(QUrl)>;

    // settings and owner must outlive the presenter.
    TimelineImportPresenter(TavlinPresentationSettings &settings, TimelineImportOwner &owner,
                            SubmitTimeline submitTimeline, QObject *parent = nullptr);

    // The model's published values.
    void setProjectSelected(bool selected);
    void setTimelinePreviewState(TimelinePreviewState state);
    // The model has finished with the handed-over timeline.
    void finishTimelineSubmission();
    // The probe, when given, always holds the current command; it must outlive the presenter.
    void setTimelineImportCommandProbe(TimelineImportCommandProbe *probe);

    TimelineImportOwner &owner() const { return m_owner; }
    TimelineImportAction importAction() const;
    TimelineImportButtonControl importButton() const;
    TimelineImportCommand timelineImportCommand();
    bool canSubmitTimeline() const;
    bool isPickerPresented() const;
    bool isSubmissionPending() const;
    std::optional<TimelineImportMessage> message() const { return m_message; }
    QString messageText() const;
    QString dismissMessageTitle() const;

    // The import button and the menu command.
    Q_INVOKABLE void chooseTimeline();
    // Whether a drag offers file locations (its MIME formats).
    Q_INVOKABLE bool offersURLs(const QStringList &formats) const;
    // True when the drop was taken as the timeline to submit.
    Q_INVOKABLE bool handleTimelineDrop(const QList<QUrl> &urls);
    Q_INVOKABLE void dismissMessage();

    void handleTimelineImporterResult(const TimelineImporterResult &result);

Q_SIGNALS:
    void changed();

private:
    bool submit(const QList<QUrl> &urls);
    void setMessage(std::optional<TimelineImportMessage> message);
    void publish();

    TavlinPresentationSettings &m_settings;
    TimelineImportOwner &m_owner;
    SubmitTimeline m_submitTimeline;
    bool m_isProjectSelected = false;
    TimelinePreviewState m_previewState;
    std::optional<TimelineImportMessage> m_message;
    TimelineImportCommandProbe *m_probe = nullptr;
};

} // namespace tavlin
