#pragma once

#include "api/GeneratedAPIGeneration.h"
#include "api/GeneratedAPIPlans.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "model/AppModelRevisionGuarded.h"

#include <QObject>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// The plan one story version followed and the journal of quotes dropped before its generation,
// with the reads and writes that change them. It does no networking: every call goes through a
// function the caller hands in, already bound to the version's file and story.
//
// Staleness: bind(storyID:) to another version and invalidate() replace the epoch, which disowns
// everything in flight; within one epoch the newest read of a document wins. Nothing is retried.
class AudioStoryPlanVersionStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the version plan view")
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY hasPlanChanged)
    Q_PROPERTY(bool hasDrops READ hasDrops NOTIFY hasDropsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool dropsLoading READ dropsLoading NOTIFY dropsLoadingChanged)
    Q_PROPERTY(bool isWriting READ isWriting NOTIFY isWritingChanged)
    Q_PROPERTY(bool planUnavailable READ planUnavailable NOTIFY planUnavailableChanged)
    Q_PROPERTY(bool dropsUnavailable READ dropsUnavailable NOTIFY dropsUnavailableChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool dropsFailed READ dropsFailed NOTIFY dropsFailedChanged)
    Q_PROPERTY(bool writeFailed READ writeFailed NOTIFY writeFailedChanged)
    Q_PROPERTY(bool conflict READ conflict NOTIFY conflictChanged)

public:
    // A read or write failure as the model's plan calls report it. A task cancellation is
    // Failure::isCancelled(); an HTTP 404 is an APICallError holding APIError::httpStatus(404);
    // a revision conflict is AudioStoryMutationFailure::conflict or an APICallError holding
    // MaterialRevisionConflict (or its decoded reply body).
    using Failure = RevisionGuardedReadError;
    // stop is the cancellation of the task that runs the store's operation, passed on unchanged.
    using PlanLoader = std::function<QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, Failure>>(
        std::stop_token stop)>;
    using DropsLoader = std::function<QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, Failure>>(
        std::stop_token stop)>;
    // An include override or a beat insertion; AudioStoryMutationFailure converts to Failure.
    using WriteAction = std::function<QCoro::Task<std::expected<void, Failure>>(std::stop_token stop)>;

    // The service has no such document for the version (HTTP 404).
    static bool isNotFound(const Failure &failure);
    // The material revision moved under a write.
    static bool isConflict(const Failure &failure);

    explicit AudioStoryPlanVersionStore(QObject *parent = nullptr);
    ~AudioStoryPlanVersionStore() override;

    // Published: views read these and follow changed().
    const std::optional<GeneratedAPI::StoryPlanResponse> &plan() const { return m_plan; }
    const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops() const { return m_drops; }
    bool hasPlan() const { return m_plan.has_value(); }
    bool hasDrops() const { return m_drops.has_value(); }
    bool isLoading() const { return m_isLoading; }
    bool dropsLoading() const { return m_dropsLoading; }
    bool isWriting() const { return m_isWriting; }
    bool planUnavailable() const { return m_planUnavailable; }
    bool dropsUnavailable() const { return m_dropsUnavailable; }
    bool loadFailed() const { return m_loadFailed; }
    bool dropsFailed() const { return m_dropsFailed; }
    bool writeFailed() const { return m_writeFailed; }
    bool conflict() const { return m_conflict; }

    // Not published.
    QUuid epoch() const { return m_epoch; }
    const std::optional<QUuid> &storyID() const { return m_storyID; }
    const std::optional<QUuid> &planReadID() const { return m_planReadID; }
    const std::optional<QUuid> &dropsReadID() const { return m_dropsReadID; }

    // Binds the store to a story version; nothing changes when it is already bound to it.
    // Another version drops the documents and outcome flags and disowns all running work.
    void bind(QUuid storyID);
    // Disowns every running read and write and clears the three activity flags; the version,
    // the documents and the outcome flags stay.
    void invalidate();

    // Reads the plan; the plan on screen stays until a reply replaces it or a 404 removes it.
    QCoro::Task<void> loadPlan(PlanLoader loader, std::stop_token stop = {});
    // Reads the journal; without force only when none is loaded and none is being read.
    QCoro::Task<void> loadDrops(DropsLoader loader, bool force, std::stop_token stop = {});
    // Runs one write; a second write while one runs is refused (false) without calling its
    // action. True only when the write succeeded and is still current: the caller then reads the
    // documents again, as a write never edits them here.
    QCoro::Task<bool> performWrite(WriteAction action, std::stop_token stop = {});

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> hasPlan;
        PublishedValue<bool> hasDrops;
        PublishedValue<bool> isLoading;
        PublishedValue<bool> dropsLoading;
        PublishedValue<bool> isWriting;
        PublishedValue<bool> planUnavailable;
        PublishedValue<bool> dropsUnavailable;
        PublishedValue<bool> loadFailed;
        PublishedValue<bool> dropsFailed;
        PublishedValue<bool> writeFailed;
        PublishedValue<bool> conflict;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hasPlanChanged();
    void hasDropsChanged();
    void isLoadingChanged();
    void dropsLoadingChanged();
    void isWritingChanged();
    void planUnavailableChanged();
    void dropsUnavailableChanged();
    void loadFailedChanged();
    void dropsFailedChanged();
    void writeFailedChanged();
    void conflictChanged();

private:
    std::optional<GeneratedAPI::StoryPlanResponse> m_plan;
    std::optional<GeneratedAPI::PreLlmDropsResponse> m_drops;
    bool m_isLoading = false;
    bool m_dropsLoading = false;
    bool m_isWriting = false;
    bool m_planUnavailable = false;
    bool m_dropsUnavailable = false;
    bool m_loadFailed = false;
    bool m_dropsFailed = false;
    bool m_writeFailed = false;
    bool m_conflict = false;
    QUuid m_epoch = QUuid::createUuid();
    std::optional<QUuid> m_storyID;
    std::optional<QUuid> m_planReadID;
    std::optional<QUuid> m_dropsReadID;
};

} // namespace tavlin
