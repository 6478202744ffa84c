/*
 * Reads a heard summary and its sentences out of loosely typed JSON without reporting errors.
 * fromJSONObject starts from the defaults, overwrites what it can read, and hands the elements of
 * the sentence array to Sentence::fromJSON. Whether the result is fit to show is not decided here.
 */
#include "content/AudioHeardSummary.h"

#include "api/RecordCoding.h"

namespace tavlin {

AudioHeardSummary::Sentence AudioHeardSummary::Sentence::fromJSON(const JSONValue &value)
{
    Sentence sentence;
    const JSONValue::Object *object = value.asObject();
    if (!object)
        return sentence;
    if (const auto text = object->find(QStringLiteral("text")); text != object->end()) {
        if (const QString *string = text->second.asString())
            sentence.text = *string;
    }
    const auto ids = object->find(QStringLiteral("evidence_segment_ids"));
    if (ids == object->end())
        return sentence;
    const JSONValue::Array *array = ids->second.asArray();
    if (!array)
        return sentence;
    // Collected apart from the sentence, so one element that is not a UUID string leaves
    // evidenceSegmentIDs empty while the text already read is kept.
    QList<QUuid> parsed;
    parsed.reserve(qsizetype(array->size()));
    for (const JSONValue &element : *array) {
        const QString *string = element.asString();
        const std::optional<QUuid> id = string ? coding::uuidFromText(*string) : std::nullopt;
        if (!id)
            return sentence;
        parsed.append(*id);
    }
    sentence.evidenceSegmentIDs = std::move(parsed);
    return sentence;
}

AudioHeardSummary AudioHeardSummary::fromJSONObject(const QMap<QString, JSONValue> &object)
{
    AudioHeardSummary summary;
    const auto integer = [&](const QString &key) -> std::optional<qint64> {
        const auto member = object.constFind(key);
        return member == object.cend() ? std::nullopt : member->asInteger();
    };
    // These fallbacks repeat the struct's defaults and must change with them.
    summary.schemaVersion = integer(QStringLiteral("schema_version")).value_or(0);
    summary.sourceRevision = integer(QStringLiteral("source_revision")).value_or(-1);
    if (const auto locale = object.constFind(QStringLiteral("locale")); locale != object.cend()) {
        if (const QString *string = locale->asString())
            summary.locale = *string;
    }
    if (const auto sentences = object.constFind(QStringLiteral("sentences")); sentences != object.cend()) {
        if (const JSONValue::Array *array = sentences->asArray()) {
            summary.sentences.reserve(qsizetype(array->size()));
            // A malformed element still adds an empty sentence. The count stays that of the array,
            // and AudioMaterialSummary::heardSummaryText then refuses the whole heard summary
            // instead of showing it with a gap.
            for (const JSONValue &element : *array)
                summary.sentences.append(Sentence::fromJSON(element));
        }
    }
    return summary;
}

} // namespace tavlin
