// Transcript, speakers, summaries and quotes of a processed file.
#include "Api.h"

#include "Content.h"

namespace tavlin::devcloud {

namespace {

constexpr qsizetype maxSegmentText = 10'000;

QJsonObject transcriptRecord(const QString &fileId, const QJsonObject &content, const QByteArray &speaker)
{
    QJsonArray segments;
    double duration = 0;
    for (const auto &value : content.value(QStringLiteral("segments")).toArray()) {
        const auto segment = value.toObject();
        duration = std::max(duration, segment.value(QStringLiteral("end_time")).toDouble());
        if (!speaker.isEmpty() && segment.value(QStringLiteral("speaker")).toString().toUtf8() != speaker)
            continue;
        segments.append(wire(segment));
    }
    return {
        {QStringLiteral("file_id"), fileId},
        {QStringLiteral("segments"), segments},
        {QStringLiteral("speakers"), content.value(QStringLiteral("speakers")).toArray()},
        {QStringLiteral("total_segments"), int(segments.size())},
        {QStringLiteral("duration_seconds"), duration},
    };
}

QJsonArray speakersOf(const QJsonArray &segments)
{
    QStringList speakers;
    for (const auto &segment : segments) {
        const auto speaker = segment.toObject().value(QStringLiteral("speaker"));
        if (speaker.isString() && !speakers.contains(speaker.toString()))
            speakers.append(speaker.toString());
    }
    return QJsonArray::fromStringList(speakers);
}

QJsonObject identitiesRecord(const QString &fileId, const QJsonObject &content)
{
    QJsonArray speakers;
    const auto identities = content.value(QStringLiteral("identities")).toObject();
    for (const auto &label : content.value(QStringLiteral("speakers")).toArray()) {
        const auto id = derivedId(fileId, QStringLiteral("speaker-") + label.toString());
        auto speaker = identities.value(id).toObject();
        speaker.insert(QStringLiteral("id"), id);
        speaker.insert(QStringLiteral("label"), label);
        speakers.append(speaker);
    }
    return {
        {QStringLiteral("source_revision"), content.value(QStringLiteral("transcript_revision")).toInteger()},
        {QStringLiteral("speakers"), speakers}};
}

} // namespace

HttpReply Api::transcript(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    return json(200, transcriptRecord(call.id("file_id"), *content,
                                      call.request.queryValue("speaker").value_or(QByteArray())));
}

HttpReply Api::reassignSpeaker(Call &call)
{
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto ids = validation.uuidList(*object, "segment_ids", true);
    const auto target = validation.requiredText(*object, "target_speaker");
    if (target && (target->trimmed().isEmpty() || target->trimmed().toUcs4().size() > 200))
        validation.add({QStringLiteral("body"), QStringLiteral("target_speaker")}, "not a speaker label",
                       "value_error");
    if (ids && ids->isEmpty())
        validation.add({QStringLiteral("body"), QStringLiteral("segment_ids")}, "no segments", "value_error");
    if (!validation.ok())
        return validation.reply();
    auto segments = content->value(QStringLiteral("segments")).toArray();
    int changed = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto segment = segments[i].toObject();
        if (ids->contains(segment.value(QStringLiteral("id")).toString())) {
            segment.insert(QStringLiteral("speaker"), *target);
            segments[i] = segment;
            ++changed;
        }
    }
    if (changed != ids->size())
        return notFound("Segment");
    // The quotes of the moved segments follow them.
    auto quotes = content->value(QStringLiteral("quotes")).toArray();
    int changedQuotes = 0;
    for (qsizetype i = 0; i < quotes.size(); ++i) {
        auto quote = quotes[i].toObject();
        if (ids->contains(quote.value(QStringLiteral("_segment_id")).toString())) {
            quote.insert(QStringLiteral("speaker"), *target);
            quote.insert(QStringLiteral("spoken_by"), *target);
            quotes[i] = quote;
            ++changedQuotes;
        }
    }
    content->insert(QStringLiteral("quotes"), quotes);
    content->insert(QStringLiteral("segments"), segments);
    content->insert(QStringLiteral("speakers"), speakersOf(segments));
    content->insert(QStringLiteral("transcript_revision"),
                    content->value(QStringLiteral("transcript_revision")).toInteger() + 1);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return json(200, QJsonObject{{QStringLiteral("updated"), changed},
                                 {QStringLiteral("updated_segments"), changed},
                                 {QStringLiteral("updated_quotes"), changedQuotes},
                                 {QStringLiteral("target_speaker"), *target},
                                 {QStringLiteral("speakers"), content->value(QStringLiteral("speakers"))}});
}

HttpReply Api::editSegmentText(Call &call)
{
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto text = validation.requiredText(*object, "text");
    if (text && (text->trimmed().isEmpty() || text->size() > maxSegmentText))
        validation.add({QStringLiteral("body"), QStringLiteral("text")}, "text must be 1 to 10000 characters",
                       "value_error");
    if (!validation.ok())
        return validation.reply();
    auto segments = content->value(QStringLiteral("segments")).toArray();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto segment = segments[i].toObject();
        if (segment.value(QStringLiteral("id")).toString() != call.id("segment_id"))
            continue;
        segment.insert(QStringLiteral("text"), *text);
        segments[i] = segment;
        content->insert(QStringLiteral("segments"), segments);
        content->insert(QStringLiteral("transcript_revision"),
                        content->value(QStringLiteral("transcript_revision")).toInteger() + 1);
        if (auto saved = saveContent(call.id("file_id"), *content); !saved)
            return storageFailure(saved.error());
        return json(200, QJsonObject{{QStringLiteral("segment"), wire(segment)}});
    }
    return notFound("Segment");
}

HttpReply Api::speakerIdentities(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    return json(200, identitiesRecord(call.id("file_id"), *content));
}

HttpReply Api::identifySpeakers(Call &call)
{
    return speakerIdentities(call);
}

HttpReply Api::saveSpeakerIdentities(Call &call)
{
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto expected = validation.requiredInteger(*object, "expected_source_revision", 0, 1'000'000'000);
    const auto speakers = object->value(QStringLiteral("speakers"));
    if (!speakers.isArray() || speakers.toArray().size() > 256)
        validation.add({QStringLiteral("body"), QStringLiteral("speakers")}, "value is not a valid list",
                       "type_error.list");
    if (!validation.ok())
        return validation.reply();
    if (*expected != content->value(QStringLiteral("transcript_revision")).toInteger())
        return detail(409, QStringLiteral("The transcript has changed"));
    auto identities = content->value(QStringLiteral("identities")).toObject();
    const auto known =
        identitiesRecord(call.id("file_id"), *content).value(QStringLiteral("speakers")).toArray();
    for (const auto &value : speakers.toArray()) {
        const auto change = value.toObject();
        Validation each;
        const auto id = each.requiredUuid(change, "id");
        const auto name = each.optionalText(change, "display_name");
        const auto role = each.optionalText(change, "role_code");
        const auto context = each.optionalText(change, "context");
        if (!each.ok())
            return each.reply();
        if (std::ranges::none_of(known, [&](const QJsonValue &s) {
                return s.toObject().value(QStringLiteral("id")).toString() == *id;
            }))
            return notFound("Speaker");
        auto identity = identities.value(*id).toObject();
        if (name)
            identity.insert(QStringLiteral("display_name"), *name);
        if (role)
            identity.insert(QStringLiteral("role_code"), *role);
        if (context)
            identity.insert(QStringLiteral("context"), *context);
        identities.insert(*id, identity);
    }
    content->insert(QStringLiteral("identities"), identities);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return json(200, identitiesRecord(call.id("file_id"), *content));
}

HttpReply Api::storySummary(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return json(200, QJsonValue()); // no summary yet
    return json(200, content->value(QStringLiteral("summary")).toObject());
}

HttpReply Api::requestStorySummary(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto type = call.request.queryValue("type").value_or("full");
    const auto requestId =
        derivedId(call.id("file_id"), QStringLiteral("summary-request-") + QString::fromUtf8(type));
    return json(202, QJsonObject{{QStringLiteral("type"), QString::fromUtf8(type)},
                                 {QStringLiteral("status"), QStringLiteral("accepted")},
                                 {QStringLiteral("request_id"), requestId}});
}

HttpReply Api::storySummaryRequest(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    for (const char *type : {"full", "shorts"}) {
        if (derivedId(call.id("file_id"), QStringLiteral("summary-request-") + QLatin1String(type)) !=
            call.id("request_id"))
            continue;
        return json(200, QJsonObject{{QStringLiteral("request_id"), call.id("request_id")},
                                     {QStringLiteral("type"), QLatin1String(type)},
                                     {QStringLiteral("status"), QStringLiteral("completed")},
                                     {QStringLiteral("source_revision"),
                                      content->value(QStringLiteral("transcript_revision")).toInteger()},
                                     {QStringLiteral("summary"),
                                      content->value(QStringLiteral("summary")).toObject()}});
    }
    return notFound("Summary request");
}

HttpReply Api::quotes(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const bool includeExcluded = call.request.queryValue("include_excluded").value_or("false") == "true";
    const auto speaker = call.request.queryValue("speaker");
    QJsonArray list;
    for (const auto &value : content->value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        if (!includeExcluded && quote.value(QStringLiteral("excluded")).toBool())
            continue;
        if (speaker && quote.value(QStringLiteral("speaker")).toString().toUtf8() != *speaker)
            continue;
        list.append(wire(quote));
    }
    return json(200, list);
}

} // namespace tavlin::devcloud
