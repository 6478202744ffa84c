// Transcript, speakers, summaries and quotes of a processed file.
#include "Api.h"

#include "Content.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace tavlin::devcloud {

namespace {

// The limit counts Unicode code points of the trimmed text, so an emoji that takes two UTF-16
// units counts once and surrounding spaces do not count.
constexpr qsizetype maxSegmentText = 10'000;

// The transcript lasts as long as the file's audio (silence after the last words included), else to
// the end of its last segment.
QJsonObject transcriptRecord(const QString &fileId, const QJsonObject &content, const QByteArray &speaker,
                             double audioDuration)
{
    // Only the segment list obeys the speaker filter. The speakers come from the content in full,
    // so a filtered transcript still names the voices it leaves out.
    QJsonArray segments;
    double duration = audioDuration;
    for (const auto &value : content.value(QStringLiteral("segments")).toArray()) {
        const auto segment = value.toObject();
        // This runs before the filter, so the duration covers the whole file whichever speaker is
        // asked for. With audio of 60 s and a last segment ending at 55 s the result is 60;
        // without a known audio length (0) it is 55.
        duration = std::max(duration, segment.value(QStringLiteral("end_time")).toDouble());
        if (!speaker.isEmpty() && segment.value(QStringLiteral("speaker")).toString().toUtf8() != speaker)
            continue;
        segments.append(wire(segment));
    }
    // The total counts the segments returned, after the filter, not those stored.
    return {
        {QStringLiteral("file_id"), fileId},
        {QStringLiteral("segments"), segments},
        {QStringLiteral("speakers"), content.value(QStringLiteral("speakers")).toArray()},
        {QStringLiteral("total_segments"), int(segments.size())},
        {QStringLiteral("duration_seconds"), duration},
    };
}

// Collects the distinct labels in order of first appearance: segments of A, B, A give [A, B]. The
// order matters, because identitiesRecord derives the confidence from a label's position and
// identifySpeakers gives the first one a different default role. Segments without a text label are
// skipped.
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

// Speaker identities: one per voice label of the transcript, kept under "identities" by id. The
// source revision is the transcript's; a save does not move it.
constexpr qsizetype maxIdentityChanges = 200;
// The three identity limits are compared with the code points of the text as sent, before it is
// trimmed, unlike the segment text limit.
constexpr qsizetype maxIdentityName = 100;
constexpr qsizetype maxIdentityRole = 50;
constexpr qsizetype maxIdentityNote = 10'000;

// The one list of roles: identitiesRecord shows it to the client and saveSpeakerIdentities accepts
// just these codes. It is also part of the record that identitySourceToken hashes, so a changed
// list makes tokens handed out earlier stale.
QJsonArray identityRoleOptions()
{
    // The Russian label comes in as a QString because Cyrillic does not fit the Latin-1 strings
    // used for the code and the English label.
    const auto role = [](const char *code, const char *en, const QString &ru) {
        return QJsonObject{{QStringLiteral("code"), QLatin1String(code)},
                           {QStringLiteral("labels"), QJsonObject{{QStringLiteral("en"), QLatin1String(en)},
                                                                  {QStringLiteral("ru"), ru}}}};
    };
    return {role("host", "Host", QStringLiteral("Ведущий")), role("guest", "Guest", QStringLiteral("Гость")),
            role("interviewer", "Interviewer", QStringLiteral("Интервьюер")),
            role("narrator", "Narrator", QStringLiteral("Рассказчик"))};
}

// Content without a revision reads as 0 and is reported as 1, the lowest value that
// saveSpeakerIdentities accepts in "expected_source_revision".
qint64 identityRevision(const QJsonObject &content)
{
    return std::max<qint64>(1, content.value(QStringLiteral("transcript_revision")).toInteger());
}

// Both bounds are inclusive: 0.8 is already high and 0.5 already medium.
QString confidenceTier(double value)
{
    return value >= 0.8   ? QStringLiteral("high")
           : value >= 0.5 ? QStringLiteral("medium")
                          : QStringLiteral("low");
}

// A confirmed name becomes the voice's label in the transcript and its quotes; "voice_names" maps
// the transcription's label of each renamed voice to its name, so the identity keeps its id.
QString voiceLabelOf(const QJsonObject &content, const QString &transcriptLabel)
{
    // Searches the map backwards, from the current name to its key. With {"Speaker 1": "Anna"},
    // "Anna" gives "Speaker 1", while a voice that was not renamed finds no entry and gives its
    // own label.
    const auto names = content.value(QStringLiteral("voice_names")).toObject();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it.value().toString() == transcriptLabel)
            return it.key();
    }
    return transcriptLabel;
}

QString transcriptLabelOf(const QJsonObject &content, const QString &voiceLabel)
{
    // The inverse of voiceLabelOf: "Speaker 1" gives "Anna" once renamed, and itself before that.
    // Use it whenever an identity's label has to be compared with the labels in the segments.
    return content.value(QStringLiteral("voice_names")).toObject().value(voiceLabel).toString(voiceLabel);
}

// Moves every segment and quote of `from` to `to`.
void relabelVoice(QJsonObject &content, const QString &from, const QString &to)
{
    // Qt's JSON values are copied on reading, so each changed segment must be put back into its
    // array and each array back into the content, or the change is lost.
    auto segments = content.value(QStringLiteral("segments")).toArray();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto segment = segments[i].toObject();
        if (segment.value(QStringLiteral("speaker")).toString() == from) {
            segment.insert(QStringLiteral("speaker"), to);
            segments[i] = segment;
        }
    }
    auto quotes = content.value(QStringLiteral("quotes")).toArray();
    for (qsizetype i = 0; i < quotes.size(); ++i) {
        auto quote = quotes[i].toObject();
        // A quote names its voice in two fields, which are compared separately, so one that
        // differs from the old label keeps its value.
        for (const auto &key : {QStringLiteral("speaker"), QStringLiteral("spoken_by")}) {
            if (quote.value(key).toString() == from)
                quote.insert(key, to);
        }
        quotes[i] = quote;
    }
    // The label is replaced in place instead of rebuilding the list, so the voice keeps its
    // position and with it the confidence that identitiesRecord computes.
    auto speakers = content.value(QStringLiteral("speakers")).toArray();
    for (qsizetype i = 0; i < speakers.size(); ++i) {
        if (speakers[i].toString() == from)
            speakers[i] = to;
    }
    content.insert(QStringLiteral("segments"), segments);
    content.insert(QStringLiteral("quotes"), quotes);
    content.insert(QStringLiteral("speakers"), speakers);
}

// Builds the view of the identities afresh from the content: one entry per transcript label, with
// whatever was saved under its id laid over the defaults. Reading stores nothing, and a voice
// nobody has edited still gets an entry.
QJsonObject identitiesRecord(const QString &fileId, const QJsonObject &content)
{
    QJsonArray speakers;
    const auto identities = content.value(QStringLiteral("identities")).toObject();
    const auto labels = content.value(QStringLiteral("speakers")).toArray();
    for (qsizetype index = 0; index < labels.size(); ++index) {
        // The id is derived from the transcription's label, not from the shown name. Deriving it
        // from the name would give a renamed voice a new id and detach it from its stored
        // identity.
        const auto label = voiceLabelOf(content, labels[index].toString());
        const auto id = derivedId(fileId, QStringLiteral("speaker-") + label);
        const auto stored = identities.value(id).toObject();
        // The estimate falls with the position in the list and stops at 0.3: the first voice gets
        // 0.9 (high), the second 0.75 and the third 0.6 (medium), the fourth 0.45 (low), and from
        // the fifth on it stays at 0.3.
        const double confidence = std::max(0.3, 0.9 - 0.15 * double(index));
        QJsonObject speaker{
            {QStringLiteral("id"), id},
            {QStringLiteral("speaker_id_original"), label},
            {QStringLiteral("confidence_value"), confidence},
            {QStringLiteral("confidence_tier"), confidenceTier(confidence)},
            {QStringLiteral("confidence_origin"), QStringLiteral("retained_estimate")},
            {QStringLiteral("user_confirmed"), stored.value(QStringLiteral("user_confirmed")).toBool()},
        };
        // The confirmation states are present in every entry, with "unconfirmed" standing in for a
        // missing one; identifySpeakers relies on the name's state to skip confirmed voices.
        for (const auto &key : {QStringLiteral("name_confirmation"), QStringLiteral("role_confirmation")})
            speaker.insert(key, stored.value(key).toString(QStringLiteral("unconfirmed")));
        // These fields are left out, not sent as null or empty, until a save has stored a text for
        // them.
        for (const auto &key :
             {QStringLiteral("display_name"), QStringLiteral("role_code"), QStringLiteral("context")}) {
            if (stored.value(key).isString())
                speaker.insert(key, stored.value(key));
        }
        speakers.append(speaker);
    }
    return {{QStringLiteral("file_id"), fileId},
            {QStringLiteral("source_revision"), identityRevision(content)},
            {QStringLiteral("speakers"), speakers},
            {QStringLiteral("role_options"), identityRoleOptions()}};
}

// Changes whenever the identities or the transcript revision change; a save that carries an
// older token is refused as a conflict.
QString identitySourceToken(const QJsonObject &record)
{
    // QJsonObject keeps its keys sorted, so equal records give equal bytes and the same digest
    // regardless of the order in which their fields were inserted.
    const auto bytes = QJsonDocument(record).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Checks the form of identitySourceToken's output, 32 bytes as 64 hex digits. Upper case is
// refused because the token is later compared as plain text with a lower-case digest.
bool isLowerHexDigest(const QString &text)
{
    return text.size() == 64 && std::ranges::all_of(text, [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

} // namespace

// A missing "speaker" in the query becomes an empty array, which transcriptRecord takes as no
// filter. A file record without a duration gives 0, leaving the length to the segments.
HttpReply Api::transcript(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    return json(200, transcriptRecord(call.id("file_id"), *content,
                                      call.request.queryValue("speaker").value_or(QByteArray()),
                                      call.file.value(QStringLiteral("duration_seconds")).toDouble()));
}

// Works on its own copy of the content, so every return before saveContent leaves the stored
// transcript as it was.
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
    // An empty list is a well-formed list, so it needs its own check; without it the request would
    // match no segment, pass the count comparison below as 0 of 0 and still move the revisions.
    if (ids && ids->isEmpty())
        validation.add({QStringLiteral("body"), QStringLiteral("segment_ids")}, "no segments", "value_error");
    // The code below dereferences both the ids and the target, so nothing may use them before this
    // return.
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
    // All or nothing: if three ids are asked for and two are found, the reply is a 404 and neither
    // of the two is moved, since the changed arrays have not been put back or saved.
    if (changed != ids->size())
        return notFound("Segment");
    // The quotes of the moved segments follow them.
    auto quotes = content->value(QStringLiteral("quotes")).toArray();
    int changedQuotes = 0;
    for (qsizetype i = 0; i < quotes.size(); ++i) {
        auto quote = quotes[i].toObject();
        if (ids->contains(quote.value(QStringLiteral("_segment_id")).toString())) {
            // Both speaker fields are set, because relabelVoice later looks for the old label in
            // each of them.
            quote.insert(QStringLiteral("speaker"), *target);
            quote.insert(QStringLiteral("spoken_by"), *target);
            quotes[i] = quote;
            ++changedQuotes;
        }
    }
    content->insert(QStringLiteral("quotes"), quotes);
    content->insert(QStringLiteral("segments"), segments);
    // The list is rebuilt from the segments, so a voice that lost its last segment drops out and a
    // new label enters where it first speaks.
    content->insert(QStringLiteral("speakers"), speakersOf(segments));
    // The new revision makes a save of identities based on the earlier transcript fail with a 409.
    content->insert(QStringLiteral("transcript_revision"),
                    content->value(QStringLiteral("transcript_revision")).toInteger() + 1);
    // The content is stored first, so a failed write does not announce new material by moving the
    // project's revision.
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    // The transcript is part of the project's material.
    if (auto bumped = bumpMaterialRevision(call.project->id); !bumped)
        return storageFailure(bumped.error());
    return json(200, QJsonObject{{QStringLiteral("updated"), changed},
                                 {QStringLiteral("updated_segments"), changed},
                                 {QStringLiteral("updated_quotes"), changedQuotes},
                                 {QStringLiteral("target_speaker"), *target},
                                 {QStringLiteral("speakers"), content->value(QStringLiteral("speakers"))}});
}

// Replaces the words of one segment and of the quotes taken from it, leaving its times and speaker
// alone. As in reassignSpeaker, the changes stay in a local copy until saveContent.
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
    if (text && (text->trimmed().isEmpty() || text->trimmed().toUcs4().size() > maxSegmentText))
        validation.add({QStringLiteral("body"), QStringLiteral("text")}, "text must be 1 to 10000 characters",
                       "value_error");
    if (!validation.ok())
        return validation.reply();
    auto segments = content->value(QStringLiteral("segments")).toArray();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto segment = segments[i].toObject();
        // The loop ends at the first segment with this id, because the branch below returns in
        // every case.
        if (segment.value(QStringLiteral("id")).toString() != call.id("segment_id"))
            continue;
        segment.insert(QStringLiteral("text"), *text);
        segments[i] = segment;
        // The quotes of the edited segment take its new words.
        auto quotes = content->value(QStringLiteral("quotes")).toArray();
        int changedQuotes = 0;
        for (qsizetype q = 0; q < quotes.size(); ++q) {
            auto quote = quotes[q].toObject();
            // Quotes are tied to their segment by id, not by text, so they are found even if their
            // words already differ from the segment's.
            if (quote.value(QStringLiteral("_segment_id")).toString() == call.id("segment_id")) {
                quote.insert(QStringLiteral("text"), *text);
                quotes[q] = quote;
                ++changedQuotes;
            }
        }
        content->insert(QStringLiteral("quotes"), quotes);
        content->insert(QStringLiteral("segments"), segments);
        // Both revisions move even when the new text equals the old one, since the two are not
        // compared.
        content->insert(QStringLiteral("transcript_revision"),
                        content->value(QStringLiteral("transcript_revision")).toInteger() + 1);
        if (auto saved = saveContent(call.id("file_id"), *content); !saved)
            return storageFailure(saved.error());
        if (auto bumped = bumpMaterialRevision(call.project->id); !bumped)
            return storageFailure(bumped.error());
        return json(200, QJsonObject{{QStringLiteral("id"), call.id("segment_id")},
                                     {QStringLiteral("text"), *text},
                                     {QStringLiteral("updated_quotes"), changedQuotes}});
    }
    // Reached only when no segment carries the id; nothing has been saved by then.
    return notFound("Segment");
}

HttpReply Api::speakerIdentities(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    return json(200, identitiesRecord(call.id("file_id"), *content));
}

// Proposals from the conversation: the name and role of every voice that names itself and whose
// name is not confirmed yet.
HttpReply Api::identifySpeakers(Call &call)
{
    // The proposals are only returned, not stored. They take effect when sent back to
    // saveSpeakerIdentities, whose checks match the revision and token given in this reply.
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto record = identitiesRecord(call.id("file_id"), *content);
    const auto segments = content->value(QStringLiteral("segments")).toArray();
    // Names and roles found in the conversation are looked up by the transcription's label, so
    // they are still found after a voice has been renamed.
    const auto spokenNames = content->value(QStringLiteral("speaker_names")).toObject();
    const auto spokenRoles = content->value(QStringLiteral("speaker_roles")).toObject();
    QJsonArray proposals;
    QJsonArray analysis;
    QJsonArray warnings;
    QJsonObject suggestions;
    QJsonObject roles;
    QJsonObject details;
    const auto speakers = record.value(QStringLiteral("speakers")).toArray();
    for (qsizetype index = 0; index < speakers.size(); ++index) {
        const auto speaker = speakers[index].toObject();
        const auto label = speaker.value(QStringLiteral("speaker_id_original")).toString();
        // The segments carry the current name, so the count must look for that; counting the
        // original label would give 0 for a renamed voice.
        const auto shown = transcriptLabelOf(*content, label);
        const auto spoken = std::ranges::count_if(segments, [&shown](const QJsonValue &segment) {
            return segment.toObject().value(QStringLiteral("speaker")).toString() == shown;
        });
        // Added before the skips below, so confirmed voices and those without a spoken name are
        // counted here too.
        analysis.append(
            QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("segments"), int(spoken)}});
        // A confirmed name is not proposed again, so a user's choice is not put up for
        // replacement; a warning says why the voice is absent from the proposals.
        if (speaker.value(QStringLiteral("name_confirmation")).toString() == u"confirmed") {
            warnings.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("already_confirmed")},
                                        {QStringLiteral("label"), label}});
            continue;
        }
        // The name a speaker gives in the conversation; a voice that never says it has none.
        const auto name = spokenNames.value(label).toString();
        // Without a role from the conversation the first voice of the list is taken for the host
        // and the others for guests.
        const auto role = spokenRoles.value(label).toString(index == 0 ? u"host"_qs : u"guest"_qs);
        if (name.isEmpty())
            continue;
        const auto evidence = QStringLiteral("Speaks in %1 of %2 segments.").arg(spoken).arg(segments.size());
        proposals.append(QJsonObject{{QStringLiteral("id"), speaker.value(QStringLiteral("id"))},
                                     {QStringLiteral("source_label"), label},
                                     {QStringLiteral("display_name"), name},
                                     {QStringLiteral("role_code"), role},
                                     {QStringLiteral("context"), evidence}});
        // The same results again, keyed by label instead of listed by id.
        suggestions.insert(label, name);
        roles.insert(label, role);
        details.insert(label,
                       QJsonObject{{QStringLiteral("evidence"), evidence}, {QStringLiteral("role"), role}});
    }
    return json(
        200, QJsonObject{{QStringLiteral("file_id"), call.id("file_id")},
                         {QStringLiteral("source_revision"), record.value(QStringLiteral("source_revision"))},
                         {QStringLiteral("source_token"), identitySourceToken(record)},
                         {QStringLiteral("proposals"), proposals},
                         {QStringLiteral("suggestions"), suggestions},
                         {QStringLiteral("roles"), roles},
                         {QStringLiteral("role_details"), details},
                         {QStringLiteral("speakers"), analysis},
                         {QStringLiteral("warnings"), warnings}});
}

// Applies a batch of changes as a whole: names, roles and notes gather in local copies, and the
// first invalid change returns before anything is stored. The order is the form of the request,
// then conflicts, then each change, then the renames and the save.
HttpReply Api::saveSpeakerIdentities(Call &call)
{
    auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto expected = validation.requiredInteger(*object, "expected_source_revision", 1, 1'000'000'000);
    // The token is optional. The revision alone does not notice another save that changed just a
    // role or a note, since such a save leaves it unmoved; the token does.
    std::optional<QString> sourceToken;
    if (object->contains(QStringLiteral("expected_source_token"))) {
        const auto value = object->value(QStringLiteral("expected_source_token"));
        if (!value.isString() || !isLowerHexDigest(value.toString()))
            validation.add({QStringLiteral("body"), QStringLiteral("expected_source_token")},
                           "not a source token", "value_error");
        else
            sourceToken = value.toString();
    }
    const auto speakers = object->value(QStringLiteral("speakers"));
    if (!speakers.isArray())
        validation.add({QStringLiteral("body"), QStringLiteral("speakers")}, "value is not a valid list",
                       "type_error.list");
    if (!validation.ok())
        return validation.reply();
    const auto record = identitiesRecord(call.id("file_id"), *content);
    // The token covers the revision as well, so this comparison comes first to let a changed
    // transcript be reported as such rather than as changed identities.
    if (*expected != record.value(QStringLiteral("source_revision")).toInteger())
        return detail(409, QStringLiteral("The transcript has changed"));
    if (sourceToken && *sourceToken != identitySourceToken(record))
        return detail(409, QStringLiteral("The speaker identities have changed"));
    const auto changes = speakers.toArray();
    if (changes.isEmpty() || changes.size() > maxIdentityChanges) {
        validation.add({QStringLiteral("body"), QStringLiteral("speakers")}, "1 to 200 changes",
                       "value_error");
        return validation.reply();
    }

    QSet<QString> roleCodes;
    for (const auto &option : identityRoleOptions())
        roleCodes.insert(option.toObject().value(QStringLiteral("code")).toString());
    const auto known = record.value(QStringLiteral("speakers")).toArray();
    auto identities = content->value(QStringLiteral("identities")).toObject();
    auto voiceNames = content->value(QStringLiteral("voice_names")).toObject();
    // The labels as they will stand after the changes handled so far. Each accepted rename updates
    // the list, so later changes in the batch are checked against the new names.
    QStringList transcriptLabels;
    for (const auto &label : content->value(QStringLiteral("speakers")).toArray())
        transcriptLabels.append(label.toString());
    // Renames are applied in request order, which must match the order of the checks. With voices
    // A and B, renaming B to C and then A to B works; in reverse, A to B is refused because B is
    // still taken.
    QList<std::pair<QString, QString>> renames;
    QSet<QString> seen;
    for (const auto &value : changes) {
        const auto change = value.toObject();
        // Each change has its own validation, so the reply covers the first faulty change and not
        // the ones after it.
        Validation each;
        const auto id = each.requiredUuid(change, "id");
        const auto name = each.optionalText(change, "display_name");
        const auto role = each.optionalText(change, "role_code");
        const auto note = each.optionalText(change, "context");
        // The id must be known to be present and valid before it is dereferenced and put into
        // canonical form.
        if (!each.ok())
            return each.reply();
        const auto speakerId = canonicalUuid(*id);
        if (name && (name->trimmed().isEmpty() || name->toUcs4().size() > maxIdentityName))
            each.add({QStringLiteral("body"), QStringLiteral("display_name")}, "not a name", "value_error");
        // Spaces and case are forgiven: " Host" passes as "host", the form stored below.
        if (role &&
            (role->toUcs4().size() > maxIdentityRole || !roleCodes.contains(role->trimmed().toLower())))
            each.add({QStringLiteral("body"), QStringLiteral("role_code")}, "not a role", "value_error");
        if (note && note->toUcs4().size() > maxIdentityNote)
            each.add({QStringLiteral("body"), QStringLiteral("context")}, "note too long", "value_error");
        if (!name && !role && !note)
            each.add({QStringLiteral("body"), QStringLiteral("speakers")}, "change without a field",
                     "value_error");
        // The ids are compared in canonical form, so two spellings of one UUID count as the same
        // speaker. One change per speaker also means the label read from the content below is
        // still current for this voice.
        if (seen.contains(speakerId))
            each.add({QStringLiteral("body"), QStringLiteral("speakers")}, "speaker changed twice",
                     "value_error");
        if (!each.ok())
            return each.reply();
        seen.insert(speakerId);
        // The search runs over the record built from the transcript, not over the stored
        // identities, so a voice that was never edited can be changed too.
        const auto found = std::ranges::find_if(known, [&](const QJsonValue &s) {
            return s.toObject().value(QStringLiteral("id")).toString() == speakerId;
        });
        if (found == known.end())
            return notFound("Speaker");
        // Starts from what is stored, so fields the change does not mention keep their values.
        auto identity = identities.value(speakerId).toObject();
        if (name) {
            // Two voices never share a label: that would merge them in the transcript.
            const auto voice = found->toObject().value(QStringLiteral("speaker_id_original")).toString();
            const auto from = transcriptLabelOf(*content, voice);
            const auto to = name->trimmed();
            // Sending the label a voice already has is no rename and leaves the transcript alone,
            // yet it still confirms the name below.
            if (to != from) {
                if (transcriptLabels.contains(to)) {
                    each.add({QStringLiteral("body"), QStringLiteral("display_name")},
                             "the name of another speaker", "value_error");
                    return each.reply();
                }
                // Frees the old label and takes the new one for the rest of the batch.
                transcriptLabels.replace(transcriptLabels.indexOf(from), to);
                renames.append({from, to});
                // The key stays the transcription's label: after "Speaker 1" becomes "Anna" and
                // then "Maria", the map holds "Speaker 1" with "Maria", and the derived id is
                // unchanged.
                voiceNames.insert(voice, to);
            }
            identity.insert(QStringLiteral("display_name"), name->trimmed());
            identity.insert(QStringLiteral("name_confirmation"), QStringLiteral("confirmed"));
            identity.insert(QStringLiteral("user_confirmed"), true);
        }
        // Name and role are confirmed separately, but either one marks the identity as confirmed
        // by the user.
        if (role) {
            identity.insert(QStringLiteral("role_code"), role->trimmed().toLower());
            identity.insert(QStringLiteral("role_confirmation"), QStringLiteral("confirmed"));
            identity.insert(QStringLiteral("user_confirmed"), true);
        }
        // A note confirms nothing: the confirmation states stay as they were.
        if (note)
            identity.insert(QStringLiteral("context"), note->trimmed());
        identities.insert(speakerId, identity);
    }
    content->insert(QStringLiteral("identities"), identities);
    content->insert(QStringLiteral("voice_names"), voiceNames);
    // Renaming relabels the transcript: its revision moves once, and so does the material's.
    for (const auto &[from, to] : renames)
        relabelVoice(*content, from, to);
    // However many voices were renamed, the revision rises by one. A save of roles and notes alone
    // leaves it as it is, so other clients' view of the transcript stays valid.
    if (!renames.isEmpty())
        content->insert(QStringLiteral("transcript_revision"),
                        content->value(QStringLiteral("transcript_revision")).toInteger() + 1);
    if (auto saved = saveContent(call.id("file_id"), *content); !saved)
        return storageFailure(saved.error());
    if (!renames.isEmpty()) {
        if (auto bumped = bumpMaterialRevision(call.project->id); !bumped)
            return storageFailure(bumped.error());
    }
    // Built from the updated content, so it shows the revision the next save must name.
    return json(200, identitiesRecord(call.id("file_id"), *content));
}

// Unlike the other routes here, it does not pass on readyContent's refusal: the client gets a 200
// with a JSON null.
HttpReply Api::storySummary(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return json(200, QJsonValue()); // no summary yet
    return json(200, currentMaterialSummary(call.id("file_id"), *content));
}

HttpReply Api::requestStorySummary(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    const auto type = call.request.queryValue("type").value_or("full");
    // The id is derived from the file and the type, so repeating the request gives the same id and
    // no record of it has to be kept.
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
    // Recognizes a request by deriving the id of each type again and comparing it with the one in
    // the path.
    for (const char *type : {"full", "shorts"}) {
        if (derivedId(call.id("file_id"), QStringLiteral("summary-request-") + QLatin1String(type)) !=
            call.id("request_id"))
            continue;
        // The summary is made from the content at the time of this read, so the request is
        // reported as completed, and the revision tells which transcript the summary reflects.
        return json(200, QJsonObject{{QStringLiteral("request_id"), call.id("request_id")},
                                     {QStringLiteral("type"), QLatin1String(type)},
                                     {QStringLiteral("status"), QStringLiteral("completed")},
                                     {QStringLiteral("source_revision"),
                                      content->value(QStringLiteral("transcript_revision")).toInteger()},
                                     {QStringLiteral("summary"),
                                      currentMaterialSummary(call.id("file_id"), *content)}});
    }
    return notFound("Summary request");
}

HttpReply Api::quotes(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    // Only the exact text "true" includes excluded quotes; "1" or "True" leaves them out.
    const bool includeExcluded = call.request.queryValue("include_excluded").value_or("false") == "true";
    const auto speaker = call.request.queryValue("speaker");
    QJsonArray list;
    for (const auto &value : content->value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        if (!includeExcluded && quote.value(QStringLiteral("excluded")).toBool())
            continue;
        // The query value is raw bytes, so the label is converted to UTF-8 for the comparison,
        // which is exact and case-sensitive.
        if (speaker && quote.value(QStringLiteral("speaker")).toString().toUtf8() != *speaker)
            continue;
        list.append(wire(quote));
    }
    return json(200, list);
}

} // namespace tavlin::devcloud
