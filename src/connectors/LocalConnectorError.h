#pragma once

#include <QString>

namespace tavlin {

// The failures of every exchange operation.
enum class LocalConnectorError {
    invalidRequest,  // a record breaks an exchange rule or carries keys of its own
    invalidFile,     // a file or folder cannot be opened, read, written or verified
    wrongConnection, // "connection.json" is not the connection the application holds
    replay,          // the job folder or request exists already, or the job was accepted
    noBinding,       // a timeline is returned for a project that never received one
};

// The English description, which the workspace records as its message; the connector sheet
// words it in the user's language.
QString description(LocalConnectorError error);

} // namespace tavlin
