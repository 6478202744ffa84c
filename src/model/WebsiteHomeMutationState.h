#pragma once

#include "api/GeneratedAPIAccount.h"
#include "model/WebsiteHomeFailure.h"

#include <QUuid>

#include <optional>
#include <variant>

namespace tavlin {

// The one home action under way.
struct WebsiteHomeMutation
{
    enum class Kind {
        renameFolder,
        deleteFolder,
        starProject,
        moveProject,
        changeProjectType,
        archiveProject,
        resolveProject,
        createFolder,
    };
    Kind kind = Kind::createFolder;
    QUuid id; // the folder or project; none for createFolder

    static WebsiteHomeMutation of(Kind kind, QUuid id) { return {kind, id}; }
    static WebsiteHomeMutation createFolder() { return {}; }

    // The project the action is about; none for the folder actions.
    std::optional<QUuid> projectID() const;

    friend bool operator==(const WebsiteHomeMutation &a, const WebsiteHomeMutation &b)
    {
        return a.kind == b.kind && (a.kind == Kind::createFolder || a.id == b.id);
    }
};

// The controller's published action state.
struct WebsiteHomeMutationState
{
    enum class Kind { running, failed, idle };
    Kind kind = Kind::idle;
    WebsiteHomeMutation mutation; // running only
    WebsiteHomeFailure failure{}; // failed only

    static WebsiteHomeMutationState running(WebsiteHomeMutation m) { return {Kind::running, m, {}}; }
    static WebsiteHomeMutationState failed(WebsiteHomeFailure f) { return {Kind::failed, {}, f}; }
    static WebsiteHomeMutationState idle() { return {}; }

    bool is(Kind k) const { return kind == k; }
    const WebsiteHomeMutation *runningMutation() const { return kind == Kind::running ? &mutation : nullptr; }

    friend bool operator==(const WebsiteHomeMutationState &a, const WebsiteHomeMutationState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::running)
            return a.mutation == b.mutation;
        if (a.kind == Kind::failed)
            return a.failure == b.failure;
        return true;
    }
};

// What a successful action hands back to be applied to the loaded values.
struct WebsiteHomeUpsertFolder
{
    GeneratedAPI::FolderResponse folder;
};
struct WebsiteHomeDeletedFolder
{
    QUuid id;
};
struct WebsiteHomeUpsertProject
{
    GeneratedAPI::ProjectResponse project;
};
struct WebsiteHomeResolvedProject
{
    QUuid id;
};
using WebsiteHomeMutationResult = std::variant<WebsiteHomeUpsertFolder, WebsiteHomeDeletedFolder,
                                               WebsiteHomeUpsertProject, WebsiteHomeResolvedProject>;

// Where a project activation came from.
enum class WebsiteHomeProjectActivationOrigin { card, dashboardFeed };

// The project asked to open is a video project.
struct WebsiteHomeVideoUnavailableError
{
    friend constexpr bool operator==(WebsiteHomeVideoUnavailableError,
                                     WebsiteHomeVideoUnavailableError) = default;
};
// The project asked to open is neither an audio nor a video project.
struct WebsiteHomeUnsupportedProjectKindError
{
    friend constexpr bool operator==(WebsiteHomeUnsupportedProjectKindError,
                                     WebsiteHomeUnsupportedProjectKindError) = default;
};

} // namespace tavlin
