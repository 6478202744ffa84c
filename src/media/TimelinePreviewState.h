#pragma once

#include "api/TimelinePreviewResponse.h"
#include "core/SizeLimit.h"
#include "media/TimelineAssetID.h"
#include "media/TimelineSanitizerError.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The service's preview of a chosen timeline, with the map back to its local locators.
struct TimelinePreview
{
    TimelinePreviewResponse response;
    QMap<QString, QString> locatorByAssetID;

    bool operator==(const TimelinePreview &) const = default;
};

// The preview of the chosen or restored timeline.
struct TimelinePreviewState
{
    enum class Kind {
        idle,
        loading,
        loaded,
        invalidFile,
        server,
        unauthorized,
        forbidden,
        rateLimited,
        validation,
        offline,
        timedOut,
        contractUnavailable,
    };
    Kind kind = Kind::idle;
    QString text;            // the file name while loading; the message of invalidFile and server
    TimelinePreview preview; // loaded only
    std::optional<SizeLimitExceeded> sizeLimit; // invalidFile only: the file was over this limit
    // invalidFile only: the bound of the reading the timeline went over, or the place of the value
    // that names a file.
    std::optional<TimelineMarkupLimitExceeded> markupLimit;
    std::optional<TimelineValuePlace> locatorPlace;

    static TimelinePreviewState idle() { return {}; }
    static TimelinePreviewState loaded(TimelinePreview preview)
    {
        return {Kind::loaded, {}, std::move(preview), {}, {}, {}};
    }
    static TimelinePreviewState loading(QString filename)
    {
        return {Kind::loading, std::move(filename), {}, {}, {}, {}};
    }
    static TimelinePreviewState invalidFile(QString message)
    {
        return {Kind::invalidFile, std::move(message), {}, {}, {}, {}};
    }
    static TimelinePreviewState tooLarge(QString message, SizeLimitExceeded limit)
    {
        return {Kind::invalidFile, std::move(message), {}, limit, {}, {}};
    }
    // A refusal that says what in the timeline was refused.
    static TimelinePreviewState refused(QString message,
                                        std::optional<TimelineMarkupLimitExceeded> markupLimit,
                                        std::optional<TimelineValuePlace> locatorPlace)
    {
        return {Kind::invalidFile,      std::move(message),     {}, {},
                std::move(markupLimit), std::move(locatorPlace)};
    }
    static TimelinePreviewState server(QString message)
    {
        return {Kind::server, std::move(message), {}, {}, {}, {}};
    }
    // A case without payload: idle or one of the failures from unauthorized on.
    static TimelinePreviewState plain(Kind kind)
    {
        Q_ASSERT(kind != Kind::loading && kind != Kind::loaded && kind != Kind::invalidFile &&
                 kind != Kind::server);
        return {kind, {}, {}, {}, {}, {}};
    }

    const TimelinePreview *loadedPreview() const { return kind == Kind::loaded ? &preview : nullptr; }

    friend bool operator==(const TimelinePreviewState &a, const TimelinePreviewState &b)
    {
        return a.kind == b.kind && a.text == b.text && (a.kind != Kind::loaded || a.preview == b.preview) &&
               a.sizeLimit == b.sizeLimit && a.markupLimit == b.markupLimit &&
               a.locatorPlace == b.locatorPlace;
    }
};

// Identity of a stored preview snapshot.
struct TimelinePreviewSnapshotIdentity
{
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;

    bool operator==(const TimelinePreviewSnapshotIdentity &) const = default;
};

// The relink of one source of the attached timeline.
struct LocalMediaRelinkState
{
    enum class Kind { idle, relinking, failed };
    Kind kind = Kind::idle;
    TimelineAssetID assetID; // relinking and failed only

    static LocalMediaRelinkState idle() { return {}; }
    static LocalMediaRelinkState relinking(TimelineAssetID assetID)
    {
        return {Kind::relinking, std::move(assetID)};
    }
    static LocalMediaRelinkState failed(TimelineAssetID assetID)
    {
        return {Kind::failed, std::move(assetID)};
    }

    friend bool operator==(const LocalMediaRelinkState &a, const LocalMediaRelinkState &b)
    {
        return a.kind == b.kind && (a.kind == Kind::idle || a.assetID == b.assetID);
    }
};

} // namespace tavlin
