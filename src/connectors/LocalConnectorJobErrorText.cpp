/*
 * Finds the text for a job failure by visiting the variant in its cause and choosing a branch by
 * the type held. Types that describe themselves are asked for their text, while delivery errors, a
 * plain enum, are worded here.
 */
#include "connectors/LocalConnectorJobErrorText.h"

#include <type_traits>

namespace tavlin {

namespace {

// The disk, permission and size cases name their cause so that the user can act on it; writeFailed
// is the general text without one.
QString deliveryText(FCPXMLDeliveryError error)
{
    switch (error) {
    case FCPXMLDeliveryError::invalidPayload:
        return QStringLiteral("The timeline is not a document this editor can import.");
    case FCPXMLDeliveryError::invalidFilename:
        return QStringLiteral("The timeline has no usable file name.");
    case FCPXMLDeliveryError::invalidDestination:
        return QStringLiteral("The timeline cannot be saved in that place.");
    case FCPXMLDeliveryError::writeFailed:
        return QStringLiteral("The timeline file could not be written.");
    case FCPXMLDeliveryError::diskFull:
        return QStringLiteral("The timeline file could not be written: the disk is full.");
    case FCPXMLDeliveryError::folderNotWritable:
        return QStringLiteral("The timeline file could not be written: its folder may not be written to.");
    case FCPXMLDeliveryError::fileTooLarge:
        return QStringLiteral("The timeline file could not be written: it passes the file-size limit.");
    }
    // A value outside the enumerators ends here as a null string.
    return {};
}

} // namespace

QString description(const LocalConnectorJobError &error)
{
    // std::visit needs the same return type for every alternative, hence the explicit QString.
    // decay_t strips the const reference from the parameter's type; without it none of the is_same
    // tests would match.
    return std::visit(
        [](const auto &value) -> QString {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, LocalConnectorError>)
                return description(value);
            else if constexpr (std::is_same_v<Value, coding::CodingError>)
                return value.description();
            else if constexpr (std::is_same_v<Value, PayloadXMLParseError>)
                return value.description;
            else if constexpr (std::is_same_v<Value, FCPXMLDeliveryError>)
                return deliveryText(value);
            else
                return QString::fromStdString(value.message());
        },
        error.cause);
}

} // namespace tavlin
