/*
 * Gives local media tests their fixtures: access to the model's local media state, timers a test
 * can trip by hand, and small builders for asset IDs, media files and a coordinator. The clocks
 * built by LocalMediaTimers share its flags, so a test can still change how later timeouts behave
 * after handing them over. The file and coordinator builders end the run through qFatal when setup
 * fails.
 */
#pragma once

#include "FakeSessionServices.h"

#include "model/AppModelFlowStates.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <set>

namespace tavlin {

// Arranges the local media flow's own state and its neighbour stand-ins.
struct AppModelLocalMediaTestAccess
{
    static auto &localMedia(AppModel &model) { return model.m_localMedia; }
};

namespace test {

// Timers that fire at once when told to, and otherwise wait the default 30 seconds.
struct LocalMediaTimers
{
    std::shared_ptr<bool> fireOperationTimeout = std::make_shared<bool>(false);
    std::shared_ptr<std::set<TimelinePreparationBoundary>> firing =
        std::make_shared<std::set<TimelinePreparationBoundary>>();

    static QCoro::Task<Cancellable<void>> wait(bool fire, std::stop_token stop)
    {
        if (fire)
            co_return Cancellable<void>();
        co_return co_await defaultTimelineOperationTimeout()(std::move(stop));
    }

    AppModelClocks clocks() const
    {
        AppModelClocks clocks;
        // The lambda holds its own reference to the flag and reads it when a timeout starts, so
        // setting the flag later does not cut short a wait already under way.
        clocks.timelineOperationTimeout = [fire = fireOperationTimeout](std::stop_token stop) {
            return wait(*fire, std::move(stop));
        };
        clocks.timelinePreparationTimeout = [firing = firing](TimelinePreparationBoundary boundary,
                                                              std::stop_token stop) {
            return wait(firing->contains(boundary), std::move(stop));
        };
        return clocks;
    }
};

inline TimelineAssetID localAsset(int n)
{
    return TimelineAssetID{
        QStringLiteral("asset://%1-0000-5000-8000-000000000000").arg(n, 8, 10, QChar(u'0'))};
}

inline void writeMediaFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("media") != 5)
        qFatal("cannot write a media file");
}

inline TimelineLocalMediaCoordinator makeCoordinator(const QHash<TimelineAssetID, QString> &locators,
                                                     LocalMediaResolver resolver)
{
    // make() is given plain strings, so the typed IDs are unwrapped to their raw values here.
    QHash<QString, QString> map;
    for (auto it = locators.cbegin(); it != locators.cend(); ++it)
        map.insert(it.key().rawValue, *it);
    auto made = TimelineLocalMediaCoordinator::make(map, std::move(resolver));
    if (!made)
        qFatal("cannot build the coordinator");
    return *made;
}

} // namespace test
} // namespace tavlin
