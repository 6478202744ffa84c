/*
 * Turns an engine command into one line of JSON and reads such a text back. Both directions use
 * the same four keys, so a key added to one must be added to the other. Errors from the JSON layer
 * pass through unchanged, and the reader adds its own for a missing or mistyped key.
 */
#include "engine/SidecarCommand.h"

namespace tavlin {

std::expected<QByteArray, JSONError> SidecarCommand::toJsonLine() const
{
    const JSONValue object(JSONValue::Object{{QStringLiteral("version"), version},
                                             {QStringLiteral("id"), id},
                                             {QStringLiteral("command"), command},
                                             {QStringLiteral("payload"), payload}});
    auto text = object.toJson();
    if (text)
        text->append('\n');
    return text;
}

std::expected<SidecarCommand, JSONError> SidecarCommand::fromJson(QByteArrayView text)
{
    auto value = JSONValue::fromJson(text);
    if (!value)
        return std::unexpected(value.error());
    const JSONValue::Object *object = value->asObject();
    if (!object)
        return std::unexpected(JSONError{QStringLiteral("the command is not a JSON object")});
    // Returns a pointer into `value`, or null for an absent key, so the results are usable only
    // while `value` lives; the return below copies the fields out.
    auto find = [&](const char *key) -> const JSONValue * {
        const auto found = object->find(QString::fromLatin1(key));
        return found == object->end() ? nullptr : &found->second;
    };
    const JSONValue *version = find("version");
    const JSONValue *id = find("id");
    const JSONValue *command = find("command");
    const JSONValue *payload = find("payload");
    // Keys are checked in a fixed order and the first bad one is reported: {"id":"x"} fails on
    // "version", not on "id".
    if (!version || !version->asInteger())
        return std::unexpected(JSONError{QStringLiteral("\"version\" is missing or not an integer")});
    if (!id || !id->asInteger())
        return std::unexpected(JSONError{QStringLiteral("\"id\" is missing or not an integer")});
    if (!command || !command->asString())
        return std::unexpected(JSONError{QStringLiteral("\"command\" is missing or not a text")});
    if (!payload || !payload->asObject())
        return std::unexpected(JSONError{QStringLiteral("\"payload\" is missing or not an object")});
    return SidecarCommand{*version->asInteger(), *id->asInteger(), *command->asString(),
                          *payload->asObject()};
}

} // namespace tavlin
