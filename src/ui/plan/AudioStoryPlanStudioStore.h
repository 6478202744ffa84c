#pragma once

#include "api/GeneratedAPIPlans.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "model/AppModelRevisionGuarded.h"
#include "ui/plan/AudioGeneratorPlanOwner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// Why a plan read or write failed: the model's refusal or guard failure, a call error (a host's
// refusal of a stale owner is APIError::validation), or the token store's error. A revision
// conflict is AudioStoryMutationFailure::conflict or a MaterialRevisionConflict call error.
using AudioStoryPlanStudioError = RevisionGuardedReadError;
using AudioStoryPlanPreviewResult =
    std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryPlanStudioError>;
// Reads the file's plan preview; build: asks the service to build one first. Main thread.
using AudioStoryPlanLoad =
    std::function<QCoro::Task<AudioStoryPlanPreviewResult>(bool build, std::stop_token stop)>;
// Sends one preferences update against the material revision the caller's preview carried and
// answers the new preview. Main thread.
using AudioStoryPlanSave = std::function<QCoro::Task<AudioStoryPlanPreviewResult>(
    GeneratedAPI::StoryPlanPrefsUpdateRequest request, qint64 expectedRevision, std::stop_token stop)>;

// The plan preview of one audio file while the user steers the next generation with it: reads it,
// has the service build it and polls until it is terminal, and turns each edit into one
// single-field preferences update sent with the preview's material revision. It never reaches
// the service itself: the host hands in the load and save functions with every call.
// Main thread only; changed() follows every published change. `epoch` is replaced whenever
// running work must be disowned, so a late result of it changes nothing. Nothing is retried.
class AudioStoryPlanStudioStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY hasPreviewChanged)
    Q_PROPERTY(QString previewStatus READ previewStatus NOTIFY previewStatusChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool conflicted READ conflicted NOTIFY conflictedChanged)
    Q_PROPERTY(bool unresolvedWrite READ unresolvedWrite NOTIFY unresolvedWriteChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
    Q_PROPERTY(bool isBuilding READ isBuilding NOTIFY isBuildingChanged)

public:
    using Preview = GeneratedAPI::StoryPlanPreviewResponse;
    using Item = GeneratedAPI::StoryPlanPreviewItemResponse;
    using Request = GeneratedAPI::StoryPlanPrefsUpdateRequest;
    using Load = AudioStoryPlanLoad;
    using Save = AudioStoryPlanSave;
    // A deferred action; it receives the store and its task's stop token. The store may be gone once
    // the action has suspended: it calls the store's own operations, which check for that.
    using Action = std::function<QCoro::Task<void>(AudioStoryPlanStudioStore &store, std::stop_token stop)>;

    // Readiness words of a preview's status.
    static inline const QString statusNone = QStringLiteral("none");
    static inline const QString statusBuilding = QStringLiteral("building");
    static inline const QString statusReady = QStringLiteral("ready");
    static inline const QString statusDisabled = QStringLiteral("disabled");
    static inline const QString statusTooShort = QStringLiteral("too_short");
    static bool isTerminalStatus(const QString &status);
    static bool isPendingStatus(const QString &status); // "none" or "building"

    static constexpr int pollLimit = 60;
    static constexpr std::chrono::milliseconds defaultPollInterval{2000};
    // An edit beyond these sends nothing.
    static constexpr qsizetype maxRemovedSegments = 50;
    static constexpr qsizetype maxOrderedSegments = 50;
    static constexpr qsizetype maxAddedSegments = 25;

    // pollInterval: the pause between two reads of a preview that is still being built.
    explicit AudioStoryPlanStudioStore(QObject *parent = nullptr);
    explicit AudioStoryPlanStudioStore(std::chrono::milliseconds pollInterval, QObject *parent = nullptr);
    ~AudioStoryPlanStudioStore() override;

    const std::optional<Preview> &preview() const { return m_preview; }
    bool hasPreview() const { return m_preview.has_value(); }
    // The preview's status; empty without a preview.
    QString previewStatus() const;
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    bool failed() const { return m_failed; }
    bool conflicted() const { return m_conflicted; }
    bool unresolvedWrite() const { return m_unresolvedWrite; }

    QUuid epoch() const { return m_epoch; }
    const std::optional<QUuid> &fileID() const { return m_fileID; }
    const std::optional<AudioGeneratorPlanOwner> &owner() const { return m_owner; }
    bool hasLoadingTask() const { return m_loadingTask.has_value(); }

    // The plan's items in the order received; empty without a preview, plan or item list.
    QList<Item> items() const;
    // Nothing running or failed, and a preview with a material revision and preferences.
    bool canEdit() const;
    // Loading while the preview is "none" or "building".
    bool isBuilding() const;
    // The segment ids of the plan's items in plan order without the removed ones; duplicates stay.
    static QList<QUuid> visibleOrder(const Preview &preview);

    // Rebinds to another owner (or file): abandons what runs and forgets the preview and the
    // failure flags. The same owner (or file) changes nothing.
    void bind(const AudioGeneratorPlanOwner &owner);
    void bind(QUuid fileID);
    // Abandons everything in flight; the preview and the failure flags stay.
    void cancel();
    // Starts a load in a task of its own only when there is no preview and nothing runs or failed.
    void loadIfNeeded(Load load);
    // Reads the preview, asks for one build when there is none, and polls while it is being built.
    // Returns at once while a load or a save runs.
    QCoro::Task<void> load(Load load, std::stop_token stop = {});
    // Runs action in a new task unless the store is cancelled, rebound or gone before it starts.
    void perform(Action action);

    // Edits. Each sends at most one update, only while canEdit(), computed from the preview
    // current when it starts. load may be empty; when given, a reply that is still being built
    // is polled through it.
    QCoro::Task<void> save(Request request, Load load, Save save, std::stop_token stop = {});
    // Excludes the item's moment from the plan, or includes it again.
    QCoro::Task<void> toggleRemoved(Item item, Load load, Save save, std::stop_token stop = {});
    // Moves the item's moment by offset in the visible order.
    QCoro::Task<void> move(Item item, int offset, Load load, Save save, std::stop_token stop = {});
    // Drops one moment before (or after) another.
    QCoro::Task<void> move(QUuid segmentID, QUuid relativeTo, bool after, Load load, Save save,
                           std::stop_token stop = {});
    // Adds a moment of the transcript to the plan, or restores it when the plan holds it removed.
    QCoro::Task<void> add(QUuid segmentID, Load load, Save save, std::stop_token stop = {});

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> hasPreview;
        PublishedValue<QString> previewStatus;
        PublishedValue<bool> isLoading;
        PublishedValue<bool> isSaving;
        PublishedValue<bool> failed;
        PublishedValue<bool> conflicted;
        PublishedValue<bool> unresolvedWrite;
        PublishedValue<bool> canEdit;
        PublishedValue<bool> isBuilding;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hasPreviewChanged();
    void previewStatusChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void failedChanged();
    void conflictedChanged();
    void unresolvedWriteChanged();
    void canEditChanged();
    void isBuildingChanged();

private:
    void clearForRebind();
    void setPreview(Preview preview);
    void setLoading(bool loading);
    void setSaving(bool saving);

    std::optional<Preview> m_preview;
    bool m_isLoading = false;
    bool m_isSaving = false;
    bool m_failed = false;
    bool m_conflicted = false;
    bool m_unresolvedWrite = false;
    QUuid m_epoch = QUuid::createUuid();
    std::optional<QUuid> m_fileID;
    std::optional<AudioGeneratorPlanOwner> m_owner;
    std::optional<TaskHandle> m_loadingTask;
    // Stopped and replaced with the epoch, so waits of disowned loads end at once.
    std::stop_source m_epochStop;
    std::chrono::milliseconds m_pollInterval = defaultPollInterval;
};

} // namespace tavlin
