/*
 * Maps each exchange failure to one fixed English sentence through a switch that names the
 * enumerators one by one.
 */
#include "connectors/LocalConnectorError.h"

namespace tavlin {

QString description(LocalConnectorError error)
{
    // There is no default label, so a compiler that checks switches over enums can report an
    // enumerator added without a sentence.
    switch (error) {
    case LocalConnectorError::invalidRequest:
        return QStringLiteral("The connector request is invalid, expired, or belongs to another connection.");
    case LocalConnectorError::invalidFile:
        return QStringLiteral(
            "The connector file could not be verified. Send the timeline again from the editor.");
    case LocalConnectorError::wrongConnection:
        return QStringLiteral(
            "This folder belongs to another connector. Choose its original folder or an empty folder.");
    case LocalConnectorError::replay:
        return QStringLiteral("This request has already been accepted. Send a new request from the editor to "
                              "repeat the operation.");
    case LocalConnectorError::noBinding:
        return QStringLiteral(
            "Receive this project's current XML through its editor connector before returning "
            "a timeline.");
    }
    // Reached only for a value outside the enumerators, such as a cast integer; the result is then
    // a null QString.
    return {};
}

} // namespace tavlin
