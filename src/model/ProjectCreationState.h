#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

enum class ProjectCreationFailure { validation, forbidden, rateLimited, transport, server, invalidResponse };

// The new-project dialog's state.
struct ProjectCreationState
{
    enum class Kind { idle, creating, created, failed };
    Kind kind = Kind::idle;
    QUuid projectID;                  // created only
    ProjectCreationFailure failure{}; // failed only

    static ProjectCreationState idle() { return {}; }
    static ProjectCreationState creating() { return {Kind::creating, {}, {}}; }
    static ProjectCreationState created(QUuid id) { return {Kind::created, id, {}}; }
    static ProjectCreationState failed(ProjectCreationFailure f) { return {Kind::failed, {}, f}; }

    friend bool operator==(const ProjectCreationState &a, const ProjectCreationState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::created)
            return a.projectID == b.projectID;
        if (a.kind == Kind::failed)
            return a.failure == b.failure;
        return true;
    }
};

// The title trimmed of white space at both ends, when it then has 1 to 255 Unicode scalars.
std::optional<QString> normalizedProjectTitle(const QString &title);
// Names split at every comma, each trimmed, empty ones dropped, order kept.
QStringList normalizedKeyPeople(const QString &keyPeople);

} // namespace tavlin
