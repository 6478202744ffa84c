// Stories, their beats, plans and include overrides.
#include "Api.h"

#include "Content.h"
#include "Planner.h"

#include <QHash>
#include <QSet>

#include <cmath>

#include <QJsonDocument>

namespace tavlin::devcloud {

namespace {

// Serves the stories of a file's transcript: reading and editing them, comparing them with a plan,
// and keeping the user's include overrides. Stories, quotes, segments, plan preferences and
// overrides live in one content object, so a change loads that object, alters a copy and saves the
// whole. Beat changes share beginStoryEdit and commitStoryEdit, and nothing is stored until the
// commit. Edits check the client's revision first and end in guarded, while their replies already
// carry the revision plus one. The plan views read the same content and join beats, plan rows,
// drops and overrides by segment id.
constexpr qsizetype maxBeats = 512;
// Applies to each id list of a preferences patch separately, not to their sum.
constexpr qsizetype maxPlanIds = 1000;
// Caps the records a drops reply carries; the counts in that reply still cover the full list.
constexpr qsizetype maxDropRecords = 200;
// Fewer segments than this make no plan.
constexpr qsizetype minPlanSegments = 3;

// Returns a copy, so a changed story has to be put back into the array and the array back into the
// content before saving.
QJsonArray storiesOf(const QJsonObject &content)
{
    return content.value(QStringLiteral("stories")).toArray();
}

// Compares ids as exact text and returns a copy of the first match; changing the result does not
// change the list.
std::optional<QJsonObject> findById(const QJsonArray &list, const QString &id)
{
    for (const auto &value : list) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return std::nullopt;
}

// A quote points to its segment through _segment_id. The result is empty when the quote is unknown
// and also when its segment is no longer in the transcript, and callers answer both as a missing
// quote.
std::optional<QJsonObject> segmentOfQuote(const QJsonObject &content, const QString &quoteId)
{
    const auto quote = findById(content.value(QStringLiteral("quotes")).toArray(), quoteId);
    if (!quote)
        return std::nullopt;
    return findById(content.value(QStringLiteral("segments")).toArray(),
                    quote->value(QStringLiteral("_segment_id")).toString());
}

// An inserted beat's id: the one its segment and the story's length derive, unless a beat of the
// story holds it already (the same line laid in again after other beats went), then the next free
// one.
QJsonObject withFreeId(QJsonObject beat, const QJsonArray &beats, const QString &storyId, int position)
{
    const auto segmentId = beat.value(QStringLiteral("_segment_id")).toString();
    // The number is raised before it is used. For a story of 5 beats the caller passes 105, so the
    // first replacement id is built from 106, the next from 107, until no beat in the list has it.
    while (findById(beats, beat.value(QStringLiteral("id")).toString()))
        beat.insert(QStringLiteral("id"),
                    derivedId(storyId, QStringLiteral("beat-") + segmentId + QString::number(++position)));
    return beat;
}

} // namespace

// Gives the position and not the story, because callers write the edited story back to the same
// place.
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
    // A story made from revision 2 is stale once the transcript is at 3. Two missing revisions
    // both read as 0 and are not stale.
    story.insert(QStringLiteral("is_stale"),
                 story.value(QStringLiteral("source_revision")).toInteger() <
                     content.value(QStringLiteral("transcript_revision")).toInteger());
    // The caller chooses the number: reads pass the current revision, edits pass the one after it.
    // The story is taken by value, so these two fields go into the reply and are not saved with
    // the story.
    story.insert(QStringLiteral("current_material_revision"), materialRevision);
    return story;
}

// Rounds to whole seconds before splitting, so 59.6 becomes 1:00 and not 0:60. Minutes are not
// carried into hours: 3725 seconds shows as 62:05.
QString clock(double seconds)
{
    const auto whole = qint64(std::llround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// What the beats show: length, pace, who carries the story, and what it lacks, in the language of
// the material.
QJsonObject storyInsights(const QJsonObject &story, const QJsonObject &content)
{
    const bool russian = content.value(QStringLiteral("language")).toString() == u"ru";
    const auto beats = story.value(QStringLiteral("beats")).toArray();
    const auto names = content.value(QStringLiteral("speaker_names")).toObject();
    QHash<QString, double> bySpeaker;
    double total = 0;
    for (const auto &value : beats) {
        const auto beat = value.toObject();
        const double length = beat.value(QStringLiteral("end_time")).toDouble() -
                              beat.value(QStringLiteral("start_time")).toDouble();
        bySpeaker[beat.value(QStringLiteral("speaker")).toString()] += length;
        total += length;
    }
    // Has to return before the lines below, which take the first and last beat and divide by the
    // number of beats.
    if (beats.isEmpty())
        return {{QStringLiteral("summary"),
                 russian ? QStringLiteral("В версии пока нет фрагментов.") : QStringLiteral("The version has no beats yet.")},
                {QStringLiteral("strengths"),
                 russian ? QStringLiteral("Оценивать пока нечего.") : QStringLiteral("Nothing to weigh yet.")},
                {QStringLiteral("suggestions"), russian ? QStringLiteral("Добавьте реплику из расшифровки, чтобы начать.")
                                                        : QStringLiteral("Add a line from the transcript to begin.")}};
    QString lead;
    // Starts below zero so that a speaker whose beats add up to 0 seconds can still become the
    // lead.
    double most = -1;
    for (auto it = bySpeaker.begin(); it != bySpeaker.end(); ++it) {
        if (it.value() > most) {
            most = it.value();
            lead = it.key();
        }
    }
    // Falls back to the speaker's label when no name is stored for it.
    const auto leadName = names.value(lead).toString(lead);
    const auto opening = beats.first().toObject().value(QStringLiteral("text")).toString();
    const auto closing = beats.last().toObject().value(QStringLiteral("text")).toString();
    QString suggestions;
    const auto speakers = content.value(QStringLiteral("speakers")).toArray();
    // Suggestions are tried in order and the first that fits is used: a speaker without a beat,
    // then long beats, then the general advice on the ending. Of several unheard speakers, the
    // first in the content's list is named.
    for (const auto &speaker : speakers) {
        if (!bySpeaker.contains(speaker.toString())) {
            suggestions = (russian ? QStringLiteral("%1 не звучит; реплика этого спикера расширила бы историю.")
                                   : QStringLiteral("%1 is not heard; a line of theirs would widen the story."))
                              .arg(names.value(speaker.toString()).toString(speaker.toString()));
            break;
        }
    }
    // The average length decides: 4 beats over 48 seconds average 12 and count as long, while an
    // average of exactly 10 does not.
    if (suggestions.isEmpty() && total / double(beats.size()) > 10)
        suggestions = russian ? QStringLiteral("Фрагменты длинные; короткие реплики ускорили бы темп.")
                              : QStringLiteral("The beats are long; shorter lines would quicken the pace.");
    if (suggestions.isEmpty())
        suggestions = russian ? QStringLiteral("Попробуйте закончить репликой, которая смотрит вперёд.")
                              : QStringLiteral("Try ending on a line that looks ahead.");
    // The lower bound on the total avoids a division by zero when the beats have no length. A lead
    // with 30 of 45 seconds gets 67.
    const auto share = qint64(std::llround(100 * most / std::max(total, 0.001)));
    // The opening and closing words are cut to 80 characters and filled in by one call with two
    // arguments, so a %2 that occurs in the opening words is not taken for the second placeholder.
    return {
        {QStringLiteral("summary"),
         (russian ? QStringLiteral("Фрагментов: %1, всего %2; %3 произносит %4% речи.")
                  : QStringLiteral("%1 beats over %2; %3 carries %4% of the speech."))
             .arg(beats.size())
             .arg(clock(total), leadName)
             .arg(share)},
        {QStringLiteral("strengths"),
         (russian ? QStringLiteral("История открывается словами «%1» и завершается словами «%2».")
                  : QStringLiteral("It opens on \u201c%1\u201d and closes on \u201c%2\u201d."))
             .arg(opening.left(80), closing.left(80))},
        {QStringLiteral("suggestions"), suggestions},
    };
}

} // namespace

// Stories are decorated as they are read, so their staleness follows the present transcript
// without a rewrite of the saved stories.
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

// Works the findings out from the beats as stored and replaces any earlier ones. It saves the
// content but, unlike the edits below, does not go through revisionConflict and guarded.
HttpReply Api::analyzeStory(Call &call)
{
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    auto stories = storiesOf(*content);
    auto story = stories[*index].toObject();
    const auto insights = storyInsights(story, *content);
    // The findings stay with the version, as its analysis.
    story.insert(QStringLiteral("analysis_insights"), insights);
    stories[*index] = story;
    content->insert(QStringLiteral("stories"), stories);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")},
                                 {QStringLiteral("insights"), insights}});
}

// Sets the title from the query. The revision check comes first, so a client with an old revision
// learns of that before its title or story id is looked at.
HttpReply Api::renameStory(Call &call)
{
    if (auto conflict = revisionConflict(call))
        return std::move(*conflict);
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto title = call.request.queryValue("title");
    // A missing title becomes empty text and is refused like one made of spaces. The length is
    // taken after trimming, and it counts UTF-16 units, so a character outside the basic plane
    // uses two of the 200.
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
    // The record is built before guarded is entered, so it states the next revision itself: a
    // project at 7 answers 8. A failed save returns earlier and does not get here.
    return guarded(call,
                   json(200, storyRecord(decorate(story, *content, materialRevision(call.project->id) + 1))));
}

// Removes the story from the content together with the plan items and drops stored inside it;
// overrides and plan preferences belong to the content and stay.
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

// Opens an edit: checks the revision, loads the content and takes out the story with its beats.
// The caller works on copies, so returning before commitStoryEdit drops the change. An error reply
// is ready to be sent as it is.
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
    // The index is remembered for the commit, so the stories in this content must not be reordered
    // or removed in between.
    StoryEdit edit{*content, storiesOf(*content)[*index].toObject(), {}, *index};
    edit.beats = edit.story.value(QStringLiteral("beats")).toArray();
    return edit;
}

// Closes an edit that beginStoryEdit opened: puts the beats into the story and the story into the
// content, saves, and replies with the full story.
HttpReply Api::commitStoryEdit(Call &call, StoryEdit &edit)
{
    // The beats were edited apart from the story, and renumberBeats is handed the story, so they
    // must go back in before it runs.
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

// Lays a quote's segment into the story as a new beat. A refused body, an unknown quote or a full
// story leaves the saved content unchanged.
HttpReply Api::insertBeat(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    // A reference into the edit, so what is inserted here is what commitStoryEdit stores.
    auto &beats = edit->beats;
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto quoteId = validation.requiredUuid(*object, "quote_id");
    // The number of beats is itself a valid position and appends: with 4 beats, 0 puts the new one
    // first and 4 puts it last.
    const auto position = validation.requiredInteger(*object, "position", 0, beats.size());
    // With 511 beats one more is accepted; at 512 the insertion is refused, in the same reply as
    // any errors in the fields.
    if (beats.size() >= maxBeats)
        validation.add({QStringLiteral("body")}, "the story has too many beats", "value_error");
    if (!validation.ok())
        return validation.reply();
    const auto segment = segmentOfQuote(edit->content, *quoteId);
    if (!segment)
        return notFound("Quote");
    // A story of 12 beats gives 112. The same number goes to beatFromSegment and to withFreeId,
    // whose search for a free id continues from it. The final order comes from the place in the
    // array and not from this number.
    const int derived = int(beats.size() + 100);
    beats.insert(*position, withFreeId(beatFromSegment(call.id("story_id"), *segment, derived, *quoteId),
                                       beats, call.id("story_id"), derived));
    return commitStoryEdit(call, *edit);
}

// Like insertBeat, but it starts from a segment of the transcript, so a line that is not among the
// quotes can be laid in as well. The beat is built with an empty quote id.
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
    const int derived = int(beats.size() + 100);
    auto beat = withFreeId(beatFromSegment(call.id("story_id"), *segment, derived, {}), beats,
                           call.id("story_id"), derived);
    // Replaces the role that beatFromSegment gave. When the field is absent or false, that role
    // stays.
    if (moment.value_or(false))
        beat.insert(QStringLiteral("role"), QStringLiteral("moment"));
    beats.insert(*position, beat);
    return commitStoryEdit(call, *edit);
}

// Puts another quote's line in the place of a beat. The number of beats does not change, so their
// limit is not tested.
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
        // The new beat takes over the old id, so a client's reference to the beat still works and
        // its place in the order is kept. The rest is built anew from the segment, so nothing else
        // carries over from the old beat.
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
    // Goes from the end so that a removal does not shift beats still to be visited. The last
    // remaining beat may go too; storyInsights has an answer for a story without beats.
    for (qsizetype i = beats.size() - 1; i >= 0; --i) {
        if (beats[i].toObject().value(QStringLiteral("id")).toString() == call.id("beat_id"))
            beats.removeAt(i);
    }
    // An unchanged size means that no beat had this id, and the reply is sent before anything is
    // saved.
    if (beats.size() == before)
        return notFound("Beat");
    return commitStoryEdit(call, *edit);
}

// Sets a new order and drops beats in one request. The two lists together must name the story's
// beats exactly, so a client working from an incomplete list cannot lose a beat unnoticed.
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
    // For beats A, B and C, the order C, A with B deleted passes. The order C, A, A with B deleted
    // fails, since four names shrink to three; the order C, A with nothing deleted fails, since B
    // is not named.
    if (sortedAll.size() != all.size() || sortedAll != sortedExisting) {
        validation.add({QStringLiteral("body"), QStringLiteral("beat_ids")},
                       "beat_ids and deleted_ids must name every beat once", "value_error");
        return validation.reply();
    }
    // The check above guarantees that each id is found, which the dereference needs. Deleted beats
    // disappear simply because they are not copied over.
    QJsonArray reordered;
    for (const auto &id : *order)
        reordered.append(*findById(beats, id));
    beats = reordered;
    return commitStoryEdit(call, *edit);
}

// Suggests an unused quote for a beat and saves nothing. It still opens through beginStoryEdit, so
// a client with an old revision is refused here as it is for an edit.
HttpReply Api::findAlternative(Call &call)
{
    auto edit = beginStoryEdit(call);
    if (!edit)
        return edit.error();
    const auto &beats = edit->beats;
    // The body may be left out; it is then read as an object without a hint.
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
    // The best quote that the story does not use yet: one matching the hint, else one of the
    // beat's speaker, else any. A search changes nothing, so the reply carries no revision: the
    // client keeps the one it sent (a reported revision must be the next one).
    QStringList used;
    // This includes the quote of the beat being replaced, so the search does not offer the same
    // line back.
    for (const auto &b : beats)
        used.append(b.toObject().value(QStringLiteral("quote_id")).toString());
    const auto hint = object->value(QStringLiteral("hint")).toString().trimmed();
    const auto speaker = beat->value(QStringLiteral("speaker")).toString();
    std::optional<QJsonObject> best;
    // Below zero, so a quote with a score of 0 can still be chosen. On equal scores the earlier
    // quote stays.
    double bestScore = -1;
    for (const auto &value : edit->content.value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        if (used.contains(quote.value(QStringLiteral("id")).toString()))
            continue;
        // The bonuses produce the order of preference as long as scores stay below 1: 0.1 with the
        // hint makes 2.1, 0.9 from the same speaker makes 1.9, and 0.9 with neither stays 0.9. A
        // quote with both gets 3 added.
        double score = quote.value(QStringLiteral("score")).toDouble();
        if (!hint.isEmpty() &&
            quote.value(QStringLiteral("text")).toString().contains(hint, Qt::CaseInsensitive))
            score += 2;
        if (quote.value(QStringLiteral("speaker")).toString() == speaker)
            score += 1;
        if (score > bestScore) {
            bestScore = score;
            best = quote;
        }
    }
    // The reply gives the quote's stored score, without the bonuses. The explanation repeats the
    // tests in order of weight, so a line that matches the hint and the speaker is explained by
    // the hint.
    if (best) {
        const auto &quote = *best;
        const auto quoteSpeaker = quote.value(QStringLiteral("speaker"));
        return json(
            200,
            QJsonObject{
                {QStringLiteral("quote_id"), quote.value(QStringLiteral("id"))},
                {QStringLiteral("text"), quote.value(QStringLiteral("text"))},
                {QStringLiteral("speaker"), quoteSpeaker.isString() ? quoteSpeaker : QJsonValue()},
                {QStringLiteral("start_time"), quote.value(QStringLiteral("start_time"))},
                {QStringLiteral("end_time"), quote.value(QStringLiteral("end_time"))},
                {QStringLiteral("score"), quote.value(QStringLiteral("score"))},
                {QStringLiteral("explanation"),
                 !hint.isEmpty() &&
                         quote.value(QStringLiteral("text")).toString().contains(hint, Qt::CaseInsensitive)
                     ? QStringLiteral("the strongest unused line that mentions the hint")
                 : quoteSpeaker.toString() == speaker
                     ? QStringLiteral("the same voice's strongest unused line")
                     : QStringLiteral("the strongest unused line")}});
    }
    return notFound("Alternative");
}

// Plans -----------------------------------------------------------------------------------------

namespace {

// The preview rows: every row of the plan with the user's marks.
QJsonArray previewItems(const QJsonObject &content)
{
    // Records are matched to rows by position, which relies on planRecords giving one record per
    // row in the same order. Removed rows remain in the list with their mark, whereas storyPlan
    // leaves them out.
    const auto rows = planRows(content);
    auto records = planRecords(rows);
    for (qsizetype i = 0; i < records.size(); ++i) {
        auto record = records[i].toObject();
        record.insert(QStringLiteral("removed"), rows[size_t(i)].removed);
        record.insert(QStringLiteral("user_finale"), rows[size_t(i)].finale);
        record.insert(QStringLiteral("user_added"), rows[size_t(i)].added);
        records[i] = record;
    }
    return records;
}

// A set, because the plan and the drops look up each of their segments in it.
QSet<QString> overriddenSegments(const QJsonObject &content)
{
    QSet<QString> ids;
    for (const auto &value : content.value(QStringLiteral("include_overrides")).toArray())
        ids.insert(value.toObject().value(QStringLiteral("segment_id")).toString());
    return ids;
}

} // namespace

// Shows the plan that the present transcript and preferences give. A plan that is switched off or
// a transcript that is too short is not an error: the reply is still 200, with the reason in
// status and no plan.
HttpReply Api::planPreview(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto prefs = planPrefs(*content);
    QJsonObject reply{
        {QStringLiteral("built_at"), call.file.value(QStringLiteral("updated_at"))},
        {QStringLiteral("prefs"), prefs},
        {QStringLiteral("material_revision"), materialRevision(call.project->id)},
    };
    // Tested before the length, so a short transcript with the plan switched off reports disabled.
    if (!prefs.value(QStringLiteral("enabled")).toBool()) {
        reply.insert(QStringLiteral("status"), QStringLiteral("disabled"));
        return json(200, reply);
    }
    // Two segments are too short, three make a plan.
    if (content->value(QStringLiteral("segments")).toArray().size() < minPlanSegments) {
        reply.insert(QStringLiteral("status"), QStringLiteral("too_short"));
        return json(200, reply);
    }
    const auto items = previewItems(*content);
    QJsonValue opening, destination;
    for (const auto &item : items) {
        const auto role = item.toObject().value(QStringLiteral("role")).toString();
        if (role == u"opening" && opening.isUndefined())
            opening = item.toObject().value(QStringLiteral("id"));
        if (role == u"destination")
            destination = item.toObject().value(QStringLiteral("id"));
    }
    QJsonObject plan{{QStringLiteral("items"), items}};
    if (opening.isString())
        plan.insert(QStringLiteral("opening_id"), opening);
    if (destination.isString())
        plan.insert(QStringLiteral("destination_id"), destination);
    reply.insert(QStringLiteral("status"), QStringLiteral("ready"));
    reply.insert(QStringLiteral("plan"), plan);
    return json(200, reply);
}

// Saves a patch of the plan preferences and answers with the preview they lead to.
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
    // A patch: the keys it carries replace their stored values, the others stay as they are.
    Validation validation;
    // Changes go to a local copy while the checks are still collecting errors. It is put into the
    // content only after all of them passed, so one bad field keeps the whole patch from being
    // saved.
    auto prefs = content->value(QStringLiteral("plan_prefs")).toObject();
    QSet<QString> known;
    for (const auto &segment : content->value(QStringLiteral("segments")).toArray())
        known.insert(segment.toObject().value(QStringLiteral("id")).toString());
    // Ids are compared in canonical form with those of the transcript. One unknown id is enough to
    // refuse the list, and the error names the key it came under.
    const auto checkKnown = [&](const char *key, const QStringList &ids) {
        if (std::ranges::any_of(ids, [&](const QString &id) { return !known.contains(canonicalUuid(id)); }))
            validation.add({QStringLiteral("body"), QLatin1String(key)}, "not a segment of the transcript",
                           "value_error");
    };
    for (const char *key : {"removed_segment_ids", "ordered_segment_ids", "added_segment_ids"}) {
        // A null list is treated as absent and keeps the stored one; an empty list is stored and
        // so clears it.
        if (object->contains(QLatin1String(key)) && !object->value(QLatin1String(key)).isNull()) {
            if (const auto ids = validation.uuidList(*object, key, false, maxPlanIds)) {
                QStringList canonical;
                for (const auto &id : *ids)
                    canonical.append(canonicalUuid(id));
                checkKnown(key, canonical);
                // Keeps the first of repeated ids and the order of the rest, which
                // ordered_segment_ids depends on: B, A, B becomes B, A.
                canonical.removeDuplicates();
                prefs.insert(QLatin1String(key), QJsonArray::fromStringList(canonical));
            }
        }
    }
    if (const auto finale = validation.optionalUuid(*object, "finale_segment_id")) {
        checkKnown("finale_segment_id", {*finale});
        prefs.insert(QStringLiteral("finale_segment_id"), canonicalUuid(*finale));
    }
    if (const auto mode = validation.optionalText(*object, "mode")) {
        // The comparison is exact, so a mode in capitals is refused.
        if (*mode != u"off" && *mode != u"guide" && *mode != u"strict")
            validation.add({QStringLiteral("body"), QStringLiteral("mode")},
                           "mode must be off, guide or strict", "value_error");
        prefs.insert(QStringLiteral("mode"), *mode);
    }
    if (const auto enabled = validation.optionalBool(*object, "enabled"))
        prefs.insert(QStringLiteral("enabled"), *enabled);
    if (!validation.ok())
        return validation.reply();
    content->insert(QStringLiteral("plan_prefs"), prefs);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    // planPreview loads the content again, so the save must come first for the reply to show the
    // new preferences.
    auto reply = planPreview(call);
    auto body = QJsonDocument::fromJson(reply.body).object();
    // The preview was made before guarded runs and holds the present revision, so it is replaced
    // by the next one, as in the other edits.
    body.insert(QStringLiteral("material_revision"), materialRevision(call.project->id) + 1);
    return guarded(call, json(200, body));
}

// Compares a story with its plan: which rows its beats cover, which it could still reach, and how
// the opening and the destination fare.
HttpReply Api::storyPlan(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    const auto story = storiesOf(*content)[*index].toObject();
    // The plan the version followed; a version made without one reads against the current plan.
    auto items = story.value(QStringLiteral("_plan_items")).toArray();
    // Rows the user removed are left out here, so the totals do not count them against the story.
    if (items.isEmpty()) {
        std::vector<PlanRow> kept;
        for (const auto &row : planRows(*content)) {
            if (!row.removed)
                kept.push_back(row);
        }
        items = planRecords(kept);
    }
    QSet<QString> beatSegments, segments, dropped;
    for (const auto &beat : story.value(QStringLiteral("beats")).toArray())
        beatSegments.insert(beat.toObject().value(QStringLiteral("_segment_id")).toString());
    for (const auto &segment : content->value(QStringLiteral("segments")).toArray())
        segments.insert(segment.toObject().value(QStringLiteral("id")).toString());
    for (const auto &drop : story.value(QStringLiteral("_drops")).toArray())
        dropped.insert(drop.toObject().value(QStringLiteral("segment_id")).toString());
    const auto overrides = overriddenSegments(*content);
    int covered = 0, reachable = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto item = items[i].toObject();
        const auto segment = item.value(QStringLiteral("segment_id")).toString();
        const bool isCovered = beatSegments.contains(segment);
        // A row is reachable when its segment is still in the transcript and was not dropped, or
        // was dropped but has an override. Take rows A, B, C and D, with B and C dropped, an
        // override on C, and D gone from the transcript: A and C are reachable, so the count is 2.
        const bool isReachable =
            segments.contains(segment) && (!dropped.contains(segment) || overrides.contains(segment));
        // Covered is counted independently of reachable: a beat made from a segment that has since
        // left the transcript still covers its row.
        covered += isCovered ? 1 : 0;
        reachable += isReachable ? 1 : 0;
        item.insert(QStringLiteral("covered"), isCovered);
        item.insert(QStringLiteral("reachable"), isReachable);
        item.insert(QStringLiteral("reanchored"), false);
        item.insert(QStringLiteral("window_missing_segments"), segments.contains(segment) ? 0 : 1);
        item.insert(QStringLiteral("override_active"), overrides.contains(segment));
        // An override is offered for dropped segments, and remains offered while one is active.
        item.insert(QStringLiteral("can_override"), dropped.contains(segment));
        items[i] = item;
    }
    const auto role = [&](qsizetype i) {
        return items[i].toObject().value(QStringLiteral("role")).toString();
    };
    const auto beats = story.value(QStringLiteral("beats")).toArray();
    QJsonObject reply{
        {QStringLiteral("story_version_id"), call.id("story_id")},
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("covered"), covered},
        {QStringLiteral("items_total"), int(items.size())},
        {QStringLiteral("items_reachable"), reachable},
        {QStringLiteral("destination_dropped_incomplete"), false},
        {QStringLiteral("items"), items},
    };
    // The keys for the opening and the destination appear in the reply only if the plan has a row
    // with that role.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto segment = items[i].toObject().value(QStringLiteral("segment_id")).toString();
        if (role(i) == u"opening")
            reply.insert(QStringLiteral("opening_covered"), beatSegments.contains(segment));
        if (role(i) == u"destination") {
            reply.insert(QStringLiteral("destination_covered_anywhere"), beatSegments.contains(segment));
            // The empty check must stand before the last beat is taken. The destination can be
            // covered anywhere and still fail here, when another beat follows it.
            reply.insert(QStringLiteral("destination_by_last_beat"),
                         !beats.isEmpty() &&
                             beats.last().toObject().value(QStringLiteral("_segment_id")).toString() ==
                                 segment);
        }
    }
    return json(200, reply);
}

// Lists the drops stored with the story and marks those that the user has overridden since. The
// marks come from the content's present overrides, so they change without the story being made
// again.
HttpReply Api::preLlmDrops(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto index = storyIndex(*content, call.id("story_id"));
    if (!index)
        return notFound("Story");
    const auto story = storiesOf(*content)[*index].toObject();
    const auto overrides = overriddenSegments(*content);
    QJsonArray records;
    QJsonObject byStage;
    const auto drops = story.value(QStringLiteral("_drops")).toArray();
    for (const auto &value : drops) {
        auto record = value.toObject();
        const auto stage = record.value(QStringLiteral("stage")).toString();
        // Counted before the cap is applied, so the stages add up to the full number of drops.
        // With 250 drops, 200 records are sent, truncated is 50 and the stage counts sum to 250.
        byStage.insert(stage, byStage.value(stage).toInt() + 1);
        record.insert(QStringLiteral("override_active"),
                      overrides.contains(record.value(QStringLiteral("segment_id")).toString()));
        if (records.size() < maxDropRecords)
            records.append(record);
    }
    return json(200, QJsonObject{
                         {QStringLiteral("story_version_id"), call.id("story_id")},
                         {QStringLiteral("generated_at"), story.value(QStringLiteral("created_at"))},
                         {QStringLiteral("total_dropped"), int(drops.size())},
                         {QStringLiteral("by_stage"), byStage},
                         {QStringLiteral("records_stored"), int(records.size())},
                         {QStringLiteral("truncated"), int(drops.size() - records.size())},
                         {QStringLiteral("ledger_scope"), QStringLiteral("user_exclusions_only")},
                         {QStringLiteral("records"), records},
                     });
}

// Records the user's wish to include a segment. Stories are not changed by it: storyPlan and
// preLlmDrops look the override up when they are read.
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
    // An override can be set only for a segment the transcript has now, and the check comes before
    // the list is changed.
    if (!findById(content->value(QStringLiteral("segments")).toArray(), *segmentId))
        return notFound("Segment");
    auto overrides = content->value(QStringLiteral("include_overrides")).toArray();
    // Removes earlier records of the segment first, so setting an override twice leaves one
    // record, with the new time and reason, at the end of the list.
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

// Takes the override of a segment away. It does not ask whether the segment is still in the
// transcript, so an override left behind by a removed segment can be cleared too.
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
    // When no record matched, the reply is sent before the save and guarded, so clearing twice
    // reports not found the second time.
    if (overrides.size() == before)
        return notFound("Include override");
    content->insert(QStringLiteral("include_overrides"), overrides);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    return guarded(call, HttpReply{204, {}, {}, true, false, {}});
}

} // namespace tavlin::devcloud
