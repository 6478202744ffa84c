/*
 * Runs at most one timeline picker at a time and passes its answer on. Each request gets a number,
 * and an answer counts only while its number is the active one; resetting that number is how
 * cancelling and destruction discard late answers. The intent, the session and the presented flag
 * are set and cleared along with it.
 */
#include "ui/workspace/TimelineImportOwner.h"

#include <QPointer>

#include <limits>
#include <utility>

namespace tavlin {

TimelineImportOwner::TimelineImportOwner(bool presentsSystemPicker,
                                         std::unique_ptr<TimelineImporterPresenting> importerPresenter,
                                         QObject *parent)
    : QObject(parent), m_presentsSystemPicker(presentsSystemPicker),
      m_importerPresenter(std::move(importerPresenter))
{
}

TimelineImportOwner::~TimelineImportOwner()
{
    // The panel's answer to this cancel matches no request and is dropped.
    m_activeImporterRequestID.reset();
    if (auto session = std::move(m_activeImporterSession))
        session->cancel();
}

void TimelineImportOwner::setSubmissionPending(bool pending)
{
    if (m_isSubmissionPending == pending)
        return;
    m_isSubmissionPending = pending;
    publishChanges();
}

void TimelineImportOwner::setPickerPresented(bool presented)
{
    if (m_isPickerPresented == presented)
        return;
    m_isPickerPresented = presented;
    publishChanges();
}

void TimelineImportOwner::setActiveImporterIntent(std::optional<ImporterIntent> intent)
{
    if (m_activeImporterIntent == intent)
        return;
    m_activeImporterIntent = std::move(intent);
    publishChanges();
}

void TimelineImportOwner::presentPicker(const ImporterIntent &intent, bool isEnabled)
{
    // A refused request has no effect at all: it is not counted and the dismissal callback does
    // not run.
    if (!isEnabled || m_activeImporterIntent || m_activeImporterSession || m_isSubmissionPending)
        return;
    ++m_pickerRequestCount;
    if (!m_presentsSystemPicker || !m_importerPresenter) {
        if (onTimelinePickerDismissed)
            onTimelinePickerDismissed();
        return;
    }
    // Numbers must not repeat. After a wrap-around, an old answer could match a new request.
    if (m_nextImporterRequestID == std::numeric_limits<quint64>::max())
        qFatal("timeline importer request numbers exhausted");
    const quint64 requestID = ++m_nextImporterRequestID;
    // The number, intent and flag are set before present(), so an answer delivered from inside
    // that call is already accepted.
    m_activeImporterRequestID = requestID;
    setActiveImporterIntent(intent);
    setPickerPresented(true);

    QPointer<TimelineImportOwner> owner(this);
    auto session = m_importerPresenter->present(
        panelConfiguration(intent), [owner, requestID](TimelineImporterAnswer result) {
            if (owner)
                owner->handleImporterCompletion(requestID, std::move(result));
        });
    // If the request was answered or cancelled during present(), its number is no longer active.
    // Keeping the session then would block every later presentPicker().
    if (m_activeImporterRequestID == requestID)
        m_activeImporterSession = std::move(session);
    else if (session)
        session->cancel();
}

void TimelineImportOwner::handleImporterCompletion(quint64 requestID, TimelineImporterAnswer result)
{
    if (m_activeImporterRequestID != requestID || !m_activeImporterIntent)
        return;
    // Copied because the stored intent is cleared before the result is sent.
    const ImporterIntent intent = *m_activeImporterIntent;
    m_activeImporterRequestID.reset();
    // The session may be the caller of this answer; it goes away once the answer has been handled.
    auto session = std::move(m_activeImporterSession);
    setActiveImporterIntent(std::nullopt);
    setPickerPresented(false);
    // A cancelled panel causes both this callback and importerResult; other failures cause the
    // signal alone.
    if (!result && isUserCancellation(result.error()) && onTimelinePickerDismissed)
        onTimelinePickerDismissed();
    Q_EMIT importerResult(TimelineImporterResult{intent, std::move(result)});
}

void TimelineImportOwner::cancelPicker()
{
    auto session = std::move(m_activeImporterSession);
    // Reset before the session is cancelled, so the panel's own answer is ignored and the
    // dismissal callback is not run a second time.
    m_activeImporterRequestID.reset();
    setPickerPresented(false);
    setActiveImporterIntent(std::nullopt);
    if (session)
        session->cancel();
    if (onTimelinePickerDismissed)
        onTimelinePickerDismissed();
}

void TimelineImportOwner::publishChanges()
{
    // The intent has no signal of its own; a change to it is announced by changed().
    if (m_published.isPickerPresented.update(isPickerPresented()))
        Q_EMIT isPickerPresentedChanged();
    if (m_published.isSubmissionPending.update(isSubmissionPending()))
        Q_EMIT isSubmissionPendingChanged();
    Q_EMIT changed();
}

} // namespace tavlin
