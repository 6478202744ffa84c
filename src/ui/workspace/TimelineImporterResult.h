#pragma once

#include "media/LocalMediaReference.h"
#include "media/TimelineAssetID.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>

namespace tavlin {

// What an open panel is asked to choose.
struct TimelineImporterIntent
{
    enum class Kind {
        relink,           // a media file for one source asset
        replaceMediaRoot, // a folder in place of one media root
        timeline,         // an editor timeline
        addMediaRoot,     // a new media root folder
    };
    Kind kind = Kind::timeline;
    TimelineAssetID assetID; // relink only
    LocalMediaRootID rootID; // replaceMediaRoot only

    static TimelineImporterIntent timeline() { return {}; }
    static TimelineImporterIntent addMediaRoot() { return {Kind::addMediaRoot, {}, {}}; }
    static TimelineImporterIntent relink(TimelineAssetID assetID)
    {
        return {Kind::relink, std::move(assetID), {}};
    }
    static TimelineImporterIntent replaceMediaRoot(LocalMediaRootID rootID)
    {
        return {Kind::replaceMediaRoot, {}, std::move(rootID)};
    }

    friend bool operator==(const TimelineImporterIntent &a, const TimelineImporterIntent &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::relink)
            return a.assetID == b.assetID;
        if (a.kind == Kind::replaceMediaRoot)
            return a.rootID == b.rootID;
        return true;
    }
};

// How a panel ended without a choice: the user cancelled it, or it could not be shown.
enum class TimelineImporterPresentationError { userCancelled, panelUnavailable };

inline bool isUserCancellation(TimelineImporterPresentationError error)
{
    return error == TimelineImporterPresentationError::userCancelled;
}

using TimelineImporterAnswer = std::expected<QList<QUrl>, TimelineImporterPresentationError>;

// One answered panel.
struct TimelineImporterResult
{
    TimelineImporterIntent intent;
    TimelineImporterAnswer result;

    bool operator==(const TimelineImporterResult &) const = default;
};

} // namespace tavlin
