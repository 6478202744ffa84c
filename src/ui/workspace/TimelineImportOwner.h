#pragma once

#include "core/PublishedValue.h"
#include "ui/workspace/TimelineDropValidator.h"
#include "ui/workspace/TimelineImporterPresenting.h"
#include "ui/workspace/TimelineImporterResult.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// The window's front door for timelines and the files and folders picked in the files stage: it
// opens one panel at a time and delivers each answered panel exactly once through
// `importerResult`. Request numbers only grow, so a late answer of a cancelled panel is dropped.
class TimelineImportOwner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(bool isPickerPresented READ isPickerPresented NOTIFY isPickerPresentedChanged)
    Q_PROPERTY(bool isSubmissionPending READ isSubmissionPending WRITE setSubmissionPending NOTIFY
                   isSubmissionPendingChanged)

public:
    using ImporterIntent = TimelineImporterIntent;

    // Without a system picker no panel opens: a request only counts and reports a dismissal.
    TimelineImportOwner(bool presentsSystemPicker,
                        std::unique_ptr<TimelineImporterPresenting> importerPresenter,
                        QObject *parent = nullptr);
    ~TimelineImportOwner() override;

    bool isPickerPresented() const { return m_isPickerPresented; }
    const std::optional<ImporterIntent> &activeImporterIntent() const { return m_activeImporterIntent; }
    bool isSubmissionPending() const { return m_isSubmissionPending; }
    void setSubmissionPending(bool pending);
    const TimelineDropValidator &validator() const { return m_validator; }
    std::optional<quint64> activeImporterRequestID() const { return m_activeImporterRequestID; }
    quint64 nextImporterRequestID() const { return m_nextImporterRequestID; }
    // Requests that passed the refusal checks of `presentPicker`.
    quint64 pickerRequestCount() const { return m_pickerRequestCount; }

    // Called on the main thread when a panel goes away without a choice.
    std::function<void()> onTimelinePickerDismissed;

    // Opens a panel for the intent unless disabled, a panel is already up or a submission is pending.
    void presentPicker(const ImporterIntent &intent, bool isEnabled);
    // Closes the panel that is up, if any, without a result.
    void cancelPicker();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isPickerPresented;
        PublishedValue<bool> isSubmissionPending;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isPickerPresentedChanged();
    void isSubmissionPendingChanged();
    // One per answered panel, cancellations included.
    void importerResult(const tavlin::TimelineImporterResult &result);

private:
    void handleImporterCompletion(quint64 requestID, TimelineImporterAnswer result);
    void setPickerPresented(bool presented);
    void setActiveImporterIntent(std::optional<ImporterIntent> intent);

    bool m_presentsSystemPicker = true;
    std::unique_ptr<TimelineImporterPresenting> m_importerPresenter;
    TimelineDropValidator m_validator;
    bool m_isPickerPresented = false;
    std::optional<ImporterIntent> m_activeImporterIntent;
    bool m_isSubmissionPending = false;
    std::unique_ptr<TimelineImporterSession> m_activeImporterSession;
    std::optional<quint64> m_activeImporterRequestID;
    quint64 m_nextImporterRequestID = 0;
    quint64 m_pickerRequestCount = 0;
};

} // namespace tavlin
