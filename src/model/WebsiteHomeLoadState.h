#pragma once

#include "api/APICallError.h"
#include "api/GeneratedAPIAccount.h"
#include "model/WebsiteHomeDashboard.h"
#include "model/WebsiteHomeFailure.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tavlin {

// What the home screen shows once it has something to show.
struct WebsiteHomeSnapshot
{
    QList<GeneratedAPI::ProjectResponse> projects; // of the last applied project load, as returned
    QList<GeneratedAPI::FolderResponse> folders;   // in folder order
    WebsiteHomeDashboard dashboard;                // the last applied summary, or the empty one

    bool operator==(const WebsiteHomeSnapshot &) const = default;
};

// The state of one section of the home screen.
template<class Value> struct WebsiteHomeSectionState
{
    enum class Kind { loaded, failed, idle, loading };
    Kind kind = Kind::idle;
    Value value{};                // loaded only
    WebsiteHomeFailure failure{}; // failed only

    static WebsiteHomeSectionState loaded(Value value) { return {Kind::loaded, std::move(value), {}}; }
    static WebsiteHomeSectionState failed(WebsiteHomeFailure f) { return {Kind::failed, {}, f}; }
    static WebsiteHomeSectionState idle() { return {}; }
    static WebsiteHomeSectionState loading() { return {Kind::loading, {}, {}}; }

    bool is(Kind k) const { return kind == k; }
    const Value *loadedValue() const { return kind == Kind::loaded ? &value : nullptr; }

    friend bool operator==(const WebsiteHomeSectionState &a, const WebsiteHomeSectionState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::loaded)
            return a.value == b.value;
        if (a.kind == Kind::failed)
            return a.failure == b.failure;
        return true;
    }
};

using WebsiteHomeDashboardState = WebsiteHomeSectionState<WebsiteHomeDashboard>;
using WebsiteHomeFoldersState = WebsiteHomeSectionState<QList<GeneratedAPI::FolderResponse>>;
using WebsiteHomeProjectsState = WebsiteHomeSectionState<QList<GeneratedAPI::ProjectResponse>>;

// The state of the whole home screen.
struct WebsiteHomeLoadState
{
    enum class Kind { loaded, failed, idle, loading };
    Kind kind = Kind::idle;
    WebsiteHomeSnapshot snapshot; // loaded only
    WebsiteHomeFailure failure{}; // failed only

    static WebsiteHomeLoadState loaded(WebsiteHomeSnapshot snapshot)
    {
        return {Kind::loaded, std::move(snapshot), {}};
    }
    static WebsiteHomeLoadState failed(WebsiteHomeFailure f) { return {Kind::failed, {}, f}; }
    static WebsiteHomeLoadState idle() { return {}; }
    static WebsiteHomeLoadState loading() { return {Kind::loading, {}, {}}; }

    bool is(Kind k) const { return kind == k; }
    const WebsiteHomeSnapshot *loadedSnapshot() const { return kind == Kind::loaded ? &snapshot : nullptr; }

    friend bool operator==(const WebsiteHomeLoadState &a, const WebsiteHomeLoadState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::loaded)
            return a.snapshot == b.snapshot;
        if (a.kind == Kind::failed)
            return a.failure == b.failure;
        return true;
    }
};

// Which projects the projects panel lists.
struct WebsiteHomeFolderSelection
{
    enum class Kind { folder, all, starred, archive };
    Kind kind = Kind::all;
    QUuid folderID; // folder only

    static WebsiteHomeFolderSelection folder(QUuid id) { return {Kind::folder, id}; }
    static WebsiteHomeFolderSelection all() { return {}; }
    static WebsiteHomeFolderSelection starred() { return {Kind::starred, {}}; }
    static WebsiteHomeFolderSelection archive() { return {Kind::archive, {}}; }

    friend bool operator==(const WebsiteHomeFolderSelection &a, const WebsiteHomeFolderSelection &b)
    {
        return a.kind == b.kind && (a.kind != Kind::folder || a.folderID == b.folderID);
    }

    // The "folder" query value: "all", "starred", "archive" or the folder's lower-case UUID.
    QString folderQueryValue() const;
};

enum class WebsiteHomeSort { created, name };
enum class WebsiteHomeLayout { grid, list };

QString rawValue(WebsiteHomeSort sort);
std::optional<WebsiteHomeSort> websiteHomeSort(QStringView rawValue);
QString rawValue(WebsiteHomeLayout layout);
std::optional<WebsiteHomeLayout> websiteHomeLayout(QStringView rawValue);

// unauthorized is the session's end; every other error is unavailable; a cancellation is none.
std::optional<WebsiteHomeFailure> homeFailure(const APICallError &error);

} // namespace tavlin
