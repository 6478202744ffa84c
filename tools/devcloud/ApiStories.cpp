// Stories, their beats, plans and include overrides.
#include "Api.h"

#include "Content.h"

#include <QJsonDocument>

namespace tavlin::devcloud {

namespace {

constexpr qsizetype maxBeats = 512;

QJsonArray storiesOf(const QJsonObject &content)
{
    return content.value(QStringLiteral("stories")).toArray();
}

std::optional<QJsonObject> findById(const QJsonArray &list, const QString &id)
{
    for (const auto &value : list) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> segmentOfQuote(const QJsonObject &content, const QString &quoteId)
{
    const auto quote = findById(content.value(QStringLiteral("quotes")).toArray(), quoteId);
    if (!quote)
        return std::nullopt;
    return findById(content.value(QStringLiteral("segments")).toArray(),
                    quote->value(QStringLiteral("_segment_id")).toString());
}

} // namespace

std::optional<qsizetype> Api::storyIndex(const QJsonObject &content, const QString &storyId) const
{
    const auto stories = storiesOf(content);
    for (qsizetype i = 0; i < stories.size(); ++i) {
        if (stories[i].toObject().value(QStringLiteral("id")).toString() == storyId)
            return i;
    }
    return std::nullopt;
}

namespace {

// The story as the list shows it, with its staleness against the transcript and the materials.
QJsonObject decorate(QJsonObject story, const QJsonObject &content, qint64 materialRevision)
{
    story.insert(QStringLiteral("is_stale"),
                 story.value(QStringLiteral("source_revision")).toInteger() <
                     content.value(QStringLiteral("transcript_revision")).toInteger());
    story.insert(QStringLiteral("current_material_revision"), materialRevision);
    return story;
}

} // namespace

HttpReply Api::listStories(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    QJsonArray list;
    for (const auto &story : storiesOf(*content))
        list.append(storyRecord(decorate(story.toObject(), *content, materialRevision(call.project->id))));
    return json(200, list);
}

HttpReply Api::storyDetail(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    return json(200, storyDetailRecord(decorate(storiesOf(*content)[*index].toObject(), *content,
                                                materialRevision(call.project->id))));
}

HttpReply Api::analyzeStory(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    const auto story = storiesOf(*content)[*index].toObject();
    const auto beats = story.value(QStringLiteral("beats")).toArray().size();
    return json(
        200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")},
                         {QStringLiteral("insights"),
                          QJsonObject{{QStringLiteral("summary"),
                                       QStringLiteral("%1 beats at an even pace.").arg(beats)},
                                      {QStringLiteral("strengths"), QStringLiteral("A clear opening.")}}}});
}

HttpReply Api::renameStory(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto title = call.request.queryValue("title");
    const auto text = QString::fromUtf8(title.value_or(QByteArray())).trimmed();
    if (text.isEmpty() || text.size() > 200) {
        Validation validation;
        validation.query("title", "title must be 1 to 200 characters");
        return validation.reply();
    }
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    auto stories = storiesOf(*content);
    auto story = stories[*index].toObject();
    story.insert(QStringLiteral("title"), text);
    stories[*index] = story;
    content->insert(QStringLiteral("stories"), stories);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return guarded(call,
                   json(200, storyRecord(decorate(story, *content, materialRevision(call.project->id) + 1))));
}

HttpReply Api::deleteStory(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    auto stories = storiesOf(*content);
    stories.removeAt(*index);
    content->insert(QStringLiteral("stories"), stories);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return guarded(call, HttpReply{204, {}, {}, true, false, {}});
}

std::expected<Api::StoryEdit, HttpReply> Api::beginStoryEdit(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::unexpected(std::move(*conflict));
    auto content = readyContent(call);
    if (!content)
        return std::unexpected(content.error());
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return std::unexpected(notFound("Story"));
    StoryEdit edit{*content, storiesOf(*content)[*index].toObject(), {}, *index};
    edit.beats = edit.story.value(QStringLiteral("beats")).toArray();
    return edit;
}

HttpReply Api::commitStoryEdit(Call &call, StoryEdit &edit)
{
    edit.story.insert(QStringLiteral("beats"), edit.beats);
    renumberBeats(edit.story);
    auto stories = storiesOf(edit.content);
    stories[edit.index] = edit.story;
    edit.content.insert(QStringLiteral("stories"), stories);
    if (auto saved = saveContent(call.id("file_id"), edit.content); !saved)
        return storageFailure(saved.error());
    return guarded(call, json(200, storyDetailRecord(decorate(edit.story, edit.content,
                                                              materialRevision(call.project->id) + 1))));
}

HttpReply Api::insertBeat(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto quoteId = validation.requiredUuid(*object, "quote_id");
    const auto position = validation.requiredInteger(*object, "position", 0, beats.size());
    if (beats.size() >= maxBeats)
        validation.add({QStringLiteral("body")}, "the story has too many beats", "value_error");
    if (!validation.ok())
        return validation.reply();
    const auto segment = segmentOfQuote(edit->content, *quoteId);
    if (!segment)
        return notFound("Quote");
    beats.insert(*position,
                 beatFromSegment(call.id("story_id"), *segment, int(beats.size() + 100), *quoteId));
    return commitStoryEdit(call, *edit);
}

HttpReply Api::insertBeatFromSegment(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto segmentId = validation.requiredUuid(*object, "segment_id");
    const auto position = validation.requiredInteger(*object, "position", 0, beats.size());
    const auto moment = validation.optionalBool(*object, "moment");
    if (beats.size() >= maxBeats)
        validation.add({QStringLiteral("body")}, "the story has too many beats", "value_error");
    if (!validation.ok())
        return validation.reply();
    const auto segment = findById(edit->content.value(QStringLiteral("segments")).toArray(), *segmentId);
    if (!segment)
        return notFound("Segment");
    auto beat = beatFromSegment(call.id("story_id"), *segment, int(beats.size() + 100), {});
    if (moment.value_or(false))
        beat.insert(QStringLiteral("role"), QStringLiteral("moment"));
    beats.insert(*position, beat);
    return commitStoryEdit(call, *edit);
}

HttpReply Api::replaceBeat(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto quoteId = validation.requiredUuid(*object, "quote_id");
    if (!validation.ok())
        return validation.reply();
    const auto segment = segmentOfQuote(edit->content, *quoteId);
    if (!segment)
        return notFound("Quote");
    bool found = false;
    for (qsizetype i = 0; i < beats.size(); ++i) {
        if (beats[i].toObject().value(QStringLiteral("id")).toString() != call.id("beat_id"))
            continue;
        auto beat = beatFromSegment(call.id("story_id"), *segment, int(i), *quoteId);
        beat.insert(QStringLiteral("id"), call.id("beat_id"));
        beats[i] = beat;
        found = true;
    }
    if (!found)
        return notFound("Beat");
    return commitStoryEdit(call, *edit);
}

HttpReply Api::deleteBeat(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    auto &beats = edit->beats;
    const auto before = beats.size();
    for (qsizetype i = beats.size() - 1; i >= 0; --i) {
        if (beats[i].toObject().value(QStringLiteral("id")).toString() == call.id("beat_id"))
            beats.removeAt(i);
    }
    if (beats.size() == before)
        return notFound("Beat");
    return commitStoryEdit(call, *edit);
}

HttpReply Api::reorderBeats(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto order = validation.uuidList(*object, "beat_ids", true, maxBeats);
    const auto deleted = validation.uuidList(*object, "deleted_ids", false, maxBeats);
    if (!validation.ok())
        return validation.reply();
    QStringList existing;
    for (const auto &beat : beats)
        existing.append(beat.toObject().value(QStringLiteral("id")).toString());
    QStringList all = *order + *deleted;
    auto sortedAll = all;
    sortedAll.sort();
    sortedAll.removeDuplicates();
    auto sortedExisting = existing;
    sortedExisting.sort();
    if (sortedAll.size() != all.size() || sortedAll != sortedExisting) {
        validation.add({QStringLiteral("body"), QStringLiteral("beat_ids")},
                       "beat_ids and deleted_ids must name every beat once", "value_error");
        return validation.reply();
    }
    QJsonArray reordered;
    for (const auto &id : *order)
        reordered.append(*findById(beats, id));
    beats = reordered;
    return commitStoryEdit(call, *edit);
}

HttpReply Api::findAlternative(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    const auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body.isEmpty() ? QByteArray("{}") : call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    validation.optionalText(*object, "hint");
    if (!validation.ok())
        return validation.reply();
    const auto beat = findById(beats, call.id("beat_id"));
    if (!beat)
        return notFound("Beat");
    // The best quote that the story does not use yet. A search changes nothing, so the reply
    // reports the current material revision without raising it.
    QStringList used;
    for (const auto &b : beats)
        used.append(b.toObject().value(QStringLiteral("quote_id")).toString());
    for (const auto &value : edit->content.value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        if (used.contains(quote.value(QStringLiteral("id")).toString()))
            continue;
        const auto speaker = quote.value(QStringLiteral("speaker"));
        auto reply =
            json(200, QJsonObject{{QStringLiteral("quote_id"), quote.value(QStringLiteral("id"))},
                                  {QStringLiteral("text"), quote.value(QStringLiteral("text"))},
                                  {QStringLiteral("speaker"), speaker.isString() ? speaker : QJsonValue()},
                                  {QStringLiteral("start_time"), quote.value(QStringLiteral("start_time"))},
                                  {QStringLiteral("end_time"), quote.value(QStringLiteral("end_time"))},
                                  {QStringLiteral("score"), quote.value(QStringLiteral("score"))},
                                  {QStringLiteral("explanation"), QStringLiteral("an unused quote")}});
        reply.headers.append(std::pair<QByteArray, QByteArray>(
            "X-Material-Revision", QByteArray::number(materialRevision(call.project->id))));
        return reply;
    }
    return notFound("Alternative");
}

// Plans -----------------------------------------------------------------------------------------

namespace {

QJsonObject prefsRecord(const QJsonObject &content)
{
    auto prefs = content.value(QStringLiteral("plan_prefs")).toObject();
    if (!prefs.contains(QStringLiteral("mode")))
        prefs.insert(QStringLiteral("mode"), QStringLiteral("guide"));
    if (!prefs.contains(QStringLiteral("enabled")))
        prefs.insert(QStringLiteral("enabled"), true);
    return prefs;
}

QJsonArray planItems(const QJsonObject &content, bool withCoverage, const QJsonArray &beats)
{
    const auto prefs = content.value(QStringLiteral("plan_prefs")).toObject();
    const auto removed = prefs.value(QStringLiteral("removed_segment_ids")).toArray();
    const auto finale = prefs.value(QStringLiteral("finale_segment_id")).toString();
    QStringList covered;
    for (const auto &beat : beats)
        covered.append(beat.toObject().value(QStringLiteral("_segment_id")).toString());
    QJsonArray items;
    const auto segments = content.value(QStringLiteral("segments")).toArray();
    for (qsizetype i = 0; i < segments.size() && i < 8; i += 2) {
        const auto segment = segments[i].toObject();
        const auto id = segment.value(QStringLiteral("id")).toString();
        QJsonObject item{
            {QStringLiteral("id"), QStringLiteral("item-%1").arg(i)},
            {QStringLiteral("role"), i == 0 ? QStringLiteral("opening") : QStringLiteral("development")},
            {QStringLiteral("quote"), segment.value(QStringLiteral("text"))},
            {QStringLiteral("speaker"), segment.value(QStringLiteral("speaker")).toString()},
            {QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
            {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
            {QStringLiteral("segment_id"), id},
        };
        if (withCoverage) {
            item.insert(QStringLiteral("covered"), covered.contains(id));
            item.insert(QStringLiteral("reachable"), true);
            item.insert(QStringLiteral("reanchored"), false);
            item.insert(QStringLiteral("window_missing_segments"), 0);
            item.insert(QStringLiteral("override_active"), false);
            item.insert(QStringLiteral("can_override"), false);
        } else {
            item.insert(QStringLiteral("removed"), removed.contains(id));
            item.insert(QStringLiteral("user_finale"), id == finale);
            item.insert(QStringLiteral("user_added"), false);
        }
        items.append(item);
    }
    return items;
}

} // namespace

HttpReply Api::planPreview(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto items = planItems(*content, false, {});
    return json(200, QJsonObject{
                         {QStringLiteral("status"), QStringLiteral("ready")},
                         {QStringLiteral("built_at"), call.file.value(QStringLiteral("updated_at"))},
                         {QStringLiteral("plan"),
                          QJsonObject{{QStringLiteral("opening_id"), QStringLiteral("item-0")},
                                      {QStringLiteral("destination_id"),
                                       items.isEmpty() ? QJsonValue(QStringLiteral("item-0"))
                                                       : items.last().toObject().value(QStringLiteral("id"))},
                                      {QStringLiteral("items"), items}}},
                         {QStringLiteral("prefs"), prefsRecord(*content)},
                         {QStringLiteral("material_revision"), materialRevision(call.project->id)},
                     });
}

HttpReply Api::savePlanPrefs(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    QJsonObject prefs;
    for (const char *key : {"removed_segment_ids", "ordered_segment_ids", "added_segment_ids"}) {
        if (object->contains(QLatin1String(key)) && !object->value(QLatin1String(key)).isNull()) {
            if (const auto ids = validation.uuidList(*object, key, false))
                prefs.insert(QLatin1String(key), QJsonArray::fromStringList(*ids));
        }
    }
    if (const auto finale = validation.optionalUuid(*object, "finale_segment_id"))
        prefs.insert(QStringLiteral("finale_segment_id"), *finale);
    if (const auto mode = validation.optionalText(*object, "mode"))
        prefs.insert(QStringLiteral("mode"), *mode);
    if (const auto enabled = validation.optionalBool(*object, "enabled"))
        prefs.insert(QStringLiteral("enabled"), *enabled);
    if (!validation.ok())
        return validation.reply();
    content->insert(QStringLiteral("plan_prefs"), prefs);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    auto reply = planPreview(call);
    auto body = QJsonDocument::fromJson(reply.body).object();
    body.insert(QStringLiteral("material_revision"), materialRevision(call.project->id) + 1);
    return guarded(call, json(200, body));
}

HttpReply Api::storyPlan(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    const auto beats = storiesOf(*content)[*index].toObject().value(QStringLiteral("beats")).toArray();
    const auto items = planItems(*content, true, beats);
    int covered = 0;
    for (const auto &item : items)
        covered += item.toObject().value(QStringLiteral("covered")).toBool() ? 1 : 0;
    return json(200, QJsonObject{
                         {QStringLiteral("story_version_id"), call.id("story_id")},
                         {QStringLiteral("schema_version"), 1},
                         {QStringLiteral("covered"), covered},
                         {QStringLiteral("items_total"), int(items.size())},
                         {QStringLiteral("items_reachable"), int(items.size())},
                         {QStringLiteral("destination_dropped_incomplete"), false},
                         {QStringLiteral("items"), items},
                     });
}

HttpReply Api::preLlmDrops(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    return json(200, QJsonObject{
                         {QStringLiteral("story_version_id"), call.id("story_id")},
                         {QStringLiteral("generated_at"),
                          storiesOf(*content)[*index].toObject().value(QStringLiteral("created_at"))},
                         {QStringLiteral("total_dropped"), 0},
                         {QStringLiteral("by_stage"), QJsonObject{}},
                         {QStringLiteral("records_stored"), 0},
                         {QStringLiteral("truncated"), 0},
                         {QStringLiteral("records"), QJsonArray{}},
                     });
}

HttpReply Api::setIncludeOverride(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto segmentId = validation.requiredUuid(*object, "segment_id");
    const auto reason = validation.optionalText(*object, "source_reason_key");
    if (!validation.ok())
        return validation.reply();
    if (!findById(content->value(QStringLiteral("segments")).toArray(), *segmentId))
        return notFound("Segment");
    auto overrides = content->value(QStringLiteral("include_overrides")).toArray();
    for (qsizetype i = overrides.size() - 1; i >= 0; --i) {
        if (overrides[i].toObject().value(QStringLiteral("segment_id")).toString() == *segmentId)
            overrides.removeAt(i);
    }
    QJsonObject record{{QStringLiteral("segment_id"), *segmentId}, {QStringLiteral("created_at"), now()}};
    if (reason)
        record.insert(QStringLiteral("source_reason_key"), *reason);
    overrides.append(record);
    content->insert(QStringLiteral("include_overrides"), overrides);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return guarded(call, json(200, record));
}

HttpReply Api::clearIncludeOverride(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    auto overrides = content->value(QStringLiteral("include_overrides")).toArray();
    const auto before = overrides.size();
    for (qsizetype i = overrides.size() - 1; i >= 0; --i) {
        if (overrides[i].toObject().value(QStringLiteral("segment_id")).toString() == call.id("segment_id"))
            overrides.removeAt(i);
    }
    if (overrides.size() == before)
        return notFound("Include override");
    content->insert(QStringLiteral("include_overrides"), overrides);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return guarded(call, HttpReply{204, {}, {}, true, false, {}});
}

} // namespace tavlin::devcloud
