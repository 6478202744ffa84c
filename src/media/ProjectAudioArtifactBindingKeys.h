#pragma once

#include <QString>

namespace tavlin::bindingkeys {

// The record keys of a binding, shared by its JSON coding and the bindings property list.
inline const QString project = QStringLiteral("project_id");
inline const QString file = QStringLiteral("file_id");
inline const QString artifact = QStringLiteral("local_artifact_id");
inline const QString owner = QStringLiteral("artifact_owner_project_id");
inline const QString size = QStringLiteral("artifact_size_bytes");
inline const QString digest = QStringLiteral("artifact_sha256");
inline const QString revision = QStringLiteral("material_revision");

} // namespace tavlin::bindingkeys
