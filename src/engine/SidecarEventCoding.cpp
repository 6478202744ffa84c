/*
 * Translates engine messages between JSON bytes and SidecarEvent, and picks typed facts out of
 * decoded events. Decoding checks only the outer shape: the payload's own keys are left to the
 * small readers at the end, which answer with null or an empty optional instead of an error when
 * an event is not the kind they look for. Unknown event names therefore decode without failing.
 */
#include "engine/SidecarEventCoding.h"

#include <cmath>

namespace tavlin {

namespace {

std::unexpected<JSONError> failure(QString description)
{
    return std::unexpected(JSONError{std::move(description)});
}

// The pointer refers into `object`, so it must not outlive that map or a change to the entry; null
// means the key is absent.
const JSONValue *sidecarMember(const JSONValue::Object &object, const char *key)
{
    const auto found = object.find(QString::fromLatin1(key));
    return found == object.end() ? nullptr : &found->second;
}

} // namespace

std::expected<SidecarEvent, JSONError> decodeSidecarEvent(QByteArrayView line)
{
    auto value = JSONValue::fromJson(line);
    if (!value)
        return std::unexpected(value.error());
    const JSONValue::Object *object = value->asObject();
    if (!object)
        return failure(QStringLiteral("the message is not a JSON object"));

    SidecarEvent event;
    const JSONValue *version = sidecarMember(*object, "version");
    if (!version)
        return failure(QStringLiteral("key \"version\" is missing"));
    // Any integer is accepted; comparing the version with a supported one is left to the caller.
    const auto versionNumber = version->asInteger();
    if (!versionNumber)
        return failure(QStringLiteral("\"version\" is not an integer"));
    event.version = *versionNumber;

    // An absent id and a null id both leave event.id empty, but an id that is present and not an
    // integer rejects the whole message.
    if (const JSONValue *id = sidecarMember(*object, "id"); id && !id->isNull()) {
        const auto idNumber = id->asInteger();
        if (!idNumber)
            return failure(QStringLiteral("\"id\" is not an integer"));
        event.id = *idNumber;
    }

    const JSONValue *type = sidecarMember(*object, "type");
    if (!type)
        return failure(QStringLiteral("key \"type\" is missing"));
    // A type that is not a text gives null here and ends in the same error as an unknown word.
    const QString *typeText = type->asString();
    if (typeText && *typeText == QLatin1String("result"))
        event.type = SidecarEvent::Type::result;
    else if (typeText && *typeText == QLatin1String("event"))
        event.type = SidecarEvent::Type::event;
    else if (typeText && *typeText == QLatin1String("error"))
        event.type = SidecarEvent::Type::error;
    else
        return failure(QStringLiteral("\"type\" is not one of result, event, error"));

    const JSONValue *payload = sidecarMember(*object, "payload");
    if (!payload)
        return failure(QStringLiteral("key \"payload\" is missing"));
    if (!payload->asObject())
        return failure(QStringLiteral("\"payload\" is not an object"));
    event.payload = *payload->asObject();
    return event;
}

QString sidecarEventTypeText(SidecarEvent::Type type)
{
    // There is no default, so a compiler can warn when a new type is missing here; the empty text
    // covers a value outside the enum.
    switch (type) {
    case SidecarEvent::Type::result:
        return QStringLiteral("result");
    case SidecarEvent::Type::event:
        return QStringLiteral("event");
    case SidecarEvent::Type::error:
        return QStringLiteral("error");
    }
    return {};
}

std::expected<QByteArray, JSONError> encodeSidecarEvent(const SidecarEvent &event)
{
    JSONValue::Object object{{QStringLiteral("version"), event.version},
                             {QStringLiteral("type"), sidecarEventTypeText(event.type)},
                             {QStringLiteral("payload"), event.payload}};
    if (event.id)
        object.emplace(QStringLiteral("id"), *event.id);
    return JSONValue(std::move(object)).toJson();
}

const QString *sidecarEventName(const SidecarEvent &event)
{
    const JSONValue *name = sidecarMember(event.payload, "name");
    return name ? name->asString() : nullptr;
}

std::optional<qint32> sidecarProcessGroupID(const SidecarEvent &event)
{
    if (event.type != SidecarEvent::Type::event)
        return std::nullopt;
    const QString *name = sidecarEventName(event);
    if (!name || *name != QLatin1String("sidecar.process-group"))
        return std::nullopt;
    const JSONValue *group = sidecarMember(event.payload, "processGroupID");
    const auto number = group ? group->asNumber() : std::nullopt;
    // Only a whole number that fits a positive qint32 passes: 4321.0 gives 4321, while 4321.5, 0,
    // -7 and 2147483648 give nothing. The checks come before the cast because converting an
    // out-of-range double to an integer is undefined.
    if (!number || !std::isfinite(*number) || std::round(*number) != *number || *number <= 0 ||
        *number > 2147483647.0)
        return std::nullopt;
    return qint32(*number);
}

std::optional<SidecarRemoteError> sidecarRemoteError(const SidecarEvent &event)
{
    if (event.type != SidecarEvent::Type::error)
        return std::nullopt;
    const JSONValue *code = sidecarMember(event.payload, "code");
    const JSONValue *message = sidecarMember(event.payload, "message");
    if (!code || !message || !code->asString() || !message->asString())
        return std::nullopt;
    // The source is optional: when it is absent or not a text the error is still returned, with an
    // empty source.
    const JSONValue *source = sidecarMember(event.payload, "source");
    const QString *sourcePath = source ? source->asString() : nullptr;
    return SidecarRemoteError{*code->asString(), *message->asString(), sourcePath ? *sourcePath : QString()};
}

} // namespace tavlin
