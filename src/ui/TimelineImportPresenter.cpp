/*
 * Turns picker results and dropped URLs into a submitted timeline, or into a message saying why
 * not. Both routes meet in submit(), which checks permission, validates and hands the URL to the
 * callback; the pending flag lives in the owner and blocks further submissions until
 * finishTimelineSubmission(). Changes made here, owner changes and locale changes all lead to
 * publish(), which refreshes the menu command and then notifies QML.
 */
#include "ui/TimelineImportPresenter.h"

#include "ui/TavlinPresentationSettings.h"
#include "ui/TimelineImportCatalog.h"
#include "ui/TimelineImportOwner.h"

#include <QPointer>

namespace tavlin {

QString text(TimelineImportMessage message, TavlinPresentationLocale locale)
{
    const auto &catalog = TimelineImportCatalog::catalog(locale);
    switch (message) {
    case TimelineImportMessage::dropExactlyOne:
        return catalog.dropExactlyOne;
    case TimelineImportMessage::chooseSafeTimeline:
        return catalog.chooseSafeTimeline;
    case TimelineImportMessage::timelineOpenFailed:
        return catalog.timelineOpenFailed;
    case TimelineImportMessage::mediaFileOpenFailed:
        return catalog.mediaFileOpenFailed;
    case TimelineImportMessage::mediaFolderOpenFailed:
        return catalog.mediaFolderOpenFailed;
    }
    // Reached only for a value outside the enumerators; having no default branch lets compilers
    // warn when a new message lacks its text.
    return {};
}

TimelineImportPresenter::TimelineImportPresenter(TavlinPresentationSettings &settings,
                                                 TimelineImportOwner &owner, SubmitTimeline submitTimeline,
                                                 QObject *parent)
    : QObject(parent), m_settings(settings), m_owner(owner), m_submitTimeline(std::move(submitTimeline))
{
    // QML reads the owner's picker and pending state through this object, so owner changes have to
    // be passed on as its own.
    connect(&m_owner, &TimelineImportOwner::changed, this, &TimelineImportPresenter::publish);
    connect(&m_owner, &TimelineImportOwner::importerResult, this,
            &TimelineImportPresenter::handleTimelineImporterResult);
    // Messages are stored as enum values and translated when read, so a locale switch needs only a
    // notification.
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this, &TimelineImportPresenter::publish);
}

void TimelineImportPresenter::publish()
{
    // The command's enabled flag is a snapshot; rebuilding it first means listeners of changed()
    // find the probe up to date.
    if (m_probe)
        m_probe->command = timelineImportCommand();
    Q_EMIT changed();
}

void TimelineImportPresenter::setProjectSelected(bool selected)
{
    if (m_isProjectSelected == selected)
        return;
    m_isProjectSelected = selected;
    publish();
}

void TimelineImportPresenter::setTimelinePreviewState(TimelinePreviewState state)
{
    if (m_previewState == state)
        return;
    m_previewState = std::move(state);
    publish();
}

void TimelineImportPresenter::finishTimelineSubmission()
{
    m_owner.setSubmissionPending(false);
}

void TimelineImportPresenter::setTimelineImportCommandProbe(TimelineImportCommandProbe *probe)
{
    m_probe = probe;
    // Filled at once, as the probe would otherwise stay stale until the next publish(). A null
    // probe detaches the old one without clearing it.
    if (m_probe)
        m_probe->command = timelineImportCommand();
}

TimelineImportAction TimelineImportPresenter::importAction() const
{
    return timelineImportAction(m_previewState, m_settings.locale());
}

TimelineImportButtonControl TimelineImportPresenter::importButton() const
{
    const QString identifier = m_previewState.kind == TimelinePreviewState::Kind::idle
                                   ? QStringLiteral("timeline-import-empty-choose")
                                   : QStringLiteral("timeline-import-replace");
    return {importAction().title, identifier, {}};
}

TimelineImportCommand TimelineImportPresenter::timelineImportCommand()
{
    // A copy of the command can outlive the presenter; the QPointer then turns null and a late
    // trigger does nothing.
    QPointer<TimelineImportPresenter> self(this);
    return {canSubmitTimeline() && !m_owner.isSubmissionPending(), [self] {
                if (self)
                    self->chooseTimeline();
            }};
}

bool TimelineImportPresenter::canSubmitTimeline() const
{
    // With a project selected, idle gives true and loading gives false. A pending submission is
    // not considered here, so callers test it separately.
    return m_isProjectSelected && importAction().mayStart;
}

bool TimelineImportPresenter::isPickerPresented() const
{
    return m_owner.isPickerPresented();
}

bool TimelineImportPresenter::isSubmissionPending() const
{
    return m_owner.isSubmissionPending();
}

QString TimelineImportPresenter::messageText() const
{
    return m_message ? text(*m_message, m_settings.locale()) : QString();
}

QString TimelineImportPresenter::dismissMessageTitle() const
{
    return TimelineImportCatalog::catalog(m_settings.locale()).dismissMessage;
}

void TimelineImportPresenter::setMessage(std::optional<TimelineImportMessage> message)
{
    if (m_message == message)
        return;
    m_message = message;
    publish();
}

void TimelineImportPresenter::dismissMessage()
{
    setMessage(std::nullopt);
}

void TimelineImportPresenter::chooseTimeline()
{
    // Uses the permission as it stands now, since the command that led here may have been copied
    // earlier.
    m_owner.presentPicker(TimelineImporterIntent::timeline(), canSubmitTimeline());
}

bool TimelineImportPresenter::offersURLs(const QStringList &formats) const
{
    return TimelineDropValidator::offersURLs(formats);
}

bool TimelineImportPresenter::handleTimelineDrop(const QList<QUrl> &urls)
{
    return submit(urls);
}

bool TimelineImportPresenter::submit(const QList<QUrl> &urls)
{
    // Checked again because the project, preview or pending state may have changed while the
    // picker was open.
    if (!canSubmitTimeline() || m_owner.isSubmissionPending())
        return false;
    // Comes before validation, so a drop that gets this far cancels the picker even if its URLs
    // are then rejected.
    m_owner.cancelPicker();
    const TimelineDropValidation validation = m_owner.validator().validate(urls);
    if (validation.kind == TimelineDropValidation::Kind::rejected) {
        setMessage(validation.rejection == TimelineDropRejection::notExactlyOne
                       ? TimelineImportMessage::dropExactlyOne
                       : TimelineImportMessage::chooseSafeTimeline);
        return false;
    }
    setMessage(std::nullopt);
    // Set before the callback, which may call finishTimelineSubmission() synchronously; in the
    // reverse order the flag would be set after that and block later imports.
    m_owner.setSubmissionPending(true);
    if (m_submitTimeline)
        m_submitTimeline(validation.url);
    return true;
}

void TimelineImportPresenter::handleTimelineImporterResult(const TimelineImporterResult &result)
{
    using Kind = TimelineImporterIntent::Kind;
    if (result.intent.kind == Kind::timeline) {
        // A picked timeline passes the same checks as a drop. Cancelling leaves the current
        // message as it was.
        if (result.result)
            submit(*result.result);
        else if (!isUserCancellation(result.result.error()))
            setMessage(TimelineImportMessage::timelineOpenFailed);
        return;
    }
    // For media picks an empty selection counts as a failure, but a cancelled panel does not.
    const bool failed = result.result ? result.result->isEmpty() : !isUserCancellation(result.result.error());
    if (failed)
        setMessage(result.intent.kind == Kind::relink ? TimelineImportMessage::mediaFileOpenFailed
                                                      : TimelineImportMessage::mediaFolderOpenFailed);
}

} // namespace tavlin
