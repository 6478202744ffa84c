// Export settings and the timeline exports of a story.
#include "Api.h"

#include "Content.h"
#include "Documents.h"
#include "TimelineExports.h"

#include <QFile>

#include <cmath>

namespace tavlin::devcloud {

namespace {

// Upper limit on the comma-separated parts that narrativeFcpxml accepts in "omit_beats"; exactly
// 512 still passes.
constexpr qsizetype maxOmitted = 512;

// Reads a numeric query parameter and records any problem in the given Validation instead of
// replying itself. The fallback covers only an absent parameter: a present but malformed or
// out-of-range value returns nullopt even when a fallback was given. Callers must therefore check
// validation.ok() before they dereference the result.
std::optional<double> numberQuery(const HttpRequest &request, const char *name, double min, double max,
                                  Validation &validation, std::optional<double> fallback = {})
{
    const auto text = request.queryValue(name);
    if (!text) {
        // No fallback makes the parameter required, so its absence becomes a validation error;
        // with one, absence is silent.
        if (!fallback)
            validation.query(name, "field required");
        return fallback;
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < min || value > max) {
        validation.query(name, "value out of range");
        return std::nullopt;
    }
    return value;
}

// The file name of a story's export: its title as written, a slash or backslash read as a dash
// ("2/3" stays "2-3"), without control characters, at most 120 characters; "story" for a title
// with no letter or digit.
QString attachmentName(const QString &title, const char *extension)
{
    QString name;
    bool named = false;
    // Walking whole code points rather than UTF-16 units keeps a surrogate pair together, so a
    // letter outside the basic plane is classified as a letter and copied intact.
    for (const char32_t scalar : title.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        // Tabs and newlines are control characters too, so they vanish here and are not turned
        // into spaces: "Act\nOne" becomes "ActOne".
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            continue;
        // Tracked on the original characters, since a title such as "//" would otherwise leave the
        // non-empty name "--" and miss the "story" fallback.
        named = named || QChar::isLetterOrNumber(scalar);
        if (scalar == U'/' || scalar == U'\\')
            name.append(u'-');
        else
            name.append(QString::fromUcs4(&scalar, 1));
    }
    // Trimming comes before the dots are stripped, so that a dot behind leading spaces is found as
    // well: "  ..Take 2/3" ends up as "Take 2-3".
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // The cut is made before the extension is added, so a long title can't push the extension off
    // the name.
    name = leadingCharacters(name, 120);
    if (!named || name.isEmpty())
        name = QStringLiteral("story");
    return name + QLatin1String(extension);
}

// The story's beats, each time read once onto the export's frames.
QList<ExportBeat> exportBeats(const QJsonArray &beats, double fps, const QList<int> &omitted = {})
{
    // Beats and speech segments use the same frame for the same fps, which lets their times be
    // compared exactly as rationals.
    const Rational frame = exportFrame(fps);
    // A missing or non-numeric time reads as 0, a negative one is raised to 0 and a huge one is
    // capped at 31,536,000 seconds. The finite test comes first because clamp would hand NaN
    // through unchanged.
    const auto time = [&](const QJsonValue &value) {
        const double seconds = value.toDouble();
        return Rational::nearest(std::isfinite(seconds) ? std::clamp(seconds, 0.0, 31'536'000.0) : 0.0,
                                 frame);
    };
    QList<ExportBeat> list;
    for (const auto &value : beats) {
        const auto beat = value.toObject();
        const int position = beat.value(QStringLiteral("position")).toInt();
        // Omission goes by the beat's stored "position", not by its index in the array. A beat
        // without that field counts as position 0.
        if (omitted.contains(position))
            continue;
        list.append({position, beat.value(QStringLiteral("text")).toString(),
                     beat.value(QStringLiteral("speaker")).toString(),
                     time(beat.value(QStringLiteral("start_time"))),
                     time(beat.value(QStringLiteral("end_time")))});
    }
    return list;
}

// Where the transcript's segments are spoken, each time read once onto the export's frames.
QList<std::pair<Rational, Rational>> speechOf(const QJsonObject &content, double fps)
{
    const Rational frame = exportFrame(fps);
    const auto time = [&](const QJsonValue &value) {
        const double seconds = value.toDouble();
        return Rational::nearest(std::isfinite(seconds) ? std::clamp(seconds, 0.0, 31'536'000.0) : 0.0,
                                 frame);
    };
    QList<std::pair<Rational, Rational>> speech;
    for (const auto &value : content.value(QStringLiteral("segments")).toArray()) {
        const auto segment = value.toObject();
        const Rational start = time(segment.value(QStringLiteral("start_time")));
        const Rational end = time(segment.value(QStringLiteral("end_time")));
        // Compared after rounding, so a segment so short that both ends land on the same frame is
        // dropped, as is one whose end precedes its start.
        if (end > start)
            speech.append({start, end});
    }
    return speech;
}

// How many stretches of the uploaded timeline the story's beats play.
qsizetype stretchesPlaced(const Timeline &timeline, const NarrativeRequest &request)
{
    // Built once and then asked for each beat, so the clips are not worked out again per beat.
    const MixedClips clips(timeline, mixedClips(timeline));
    qsizetype count = 0;
    // A stretch played by two beats counts twice. The callers only ask whether the sum is zero.
    for (const ExportBeat &beat : request.beats)
        count += qsizetype(clips.stretchesOf(beat.start, beat.end).size());
    return count;
}

// A multicam clip whose sounding angle cannot be found leaves the story's beats without a source.
std::optional<HttpReply> multicamRefusal(const QJsonObject &story, const Api::UploadedTimeline &uploaded,
                                         const QList<int> &omitted)
{
    // One unmapped multicam clip anywhere in the timeline is enough to refuse the whole export,
    // whether or not a beat falls on it.
    if (!std::ranges::any_of(uploaded.timeline.clips, &TimelineClip::unmappedMulticam))
        return std::nullopt;
    // Lists the beats that would have been exported, each with the same reason; positions the
    // caller left out are not reported.
    QJsonArray beats;
    for (const auto &beat : story.value(QStringLiteral("beats")).toArray()) {
        if (!omitted.contains(beat.toObject().value(QStringLiteral("position")).toInt()))
            beats.append(
                QJsonObject{{QStringLiteral("position"), beat.toObject().value(QStringLiteral("position"))},
                            {QStringLiteral("reason"), QStringLiteral("multicam angle not mapped")}});
    }
    return json(
        422, QJsonObject{{QStringLiteral("detail"),
                          QJsonObject{{QStringLiteral("code"), QStringLiteral("multicam_mapping_incomplete")},
                                      {QStringLiteral("story_id"), story.value(QStringLiteral("id"))},
                                      {QStringLiteral("xml_file_id"), uploaded.fileId},
                                      {QStringLiteral("partial_available"), false},
                                      {QStringLiteral("beats"), beats}}}});
}

// Shared by both narrative exports, which call it when stretchesPlaced returns 0. A story without
// beats, or one with all its beats omitted, ends here too.
HttpReply nothingToPlace()
{
    return detail(422, QStringLiteral("No beat of the story falls on a clip of the uploaded timeline."));
}

} // namespace

// Finds, reads and parses the timeline that an export works on: the file named by "xml_file_id",
// or the project's current one when the parameter is absent. Each failure comes back as a finished
// reply that the caller returns as it is. call.project must be set.
std::expected<Api::UploadedTimeline, HttpReply> Api::uploadedTimeline(const Call &call)
{
    const auto named = call.request.queryValue("xml_file_id");
    std::optional<QJsonObject> file;
    // A name that is not a uuid leaves file empty and leads to the not-found reply below; it does
    // not fall back to the current timeline.
    if (named && isUuid(QString::fromUtf8(*named)))
        file = documents_.get(QStringLiteral("files"), canonicalUuid(QString::fromUtf8(*named)));
    else if (!named)
        file = currentXmlFile(call.project->id);
    // A file of another project, of another kind or not yet completed gets the same reply as one
    // that does not exist, so the answer does not tell these cases apart.
    if (!file || file->value(QStringLiteral("project_id")).toString() != call.project->id ||
        file->value(QStringLiteral("_kind")).toString() != u"xml" ||
        file->value(QStringLiteral("status")).toString() != u"completed")
        return std::unexpected(notFound("XML file"));
    const QString id = file->value(QStringLiteral("id")).toString();
    QFile blob(blobPath(id));
    // The size is tested before opening, so an oversized file is never read into memory. A file
    // missing on disk has size 0, passes that test and then fails to open.
    if (blob.size() > timelineMaximumBytes || !blob.open(QIODevice::ReadOnly))
        return std::unexpected(storageFailure(QStringLiteral("cannot read the timeline %1").arg(id)));
    // The raw bytes stay beside the parsed timeline because annotatedXml needs both.
    UploadedTimeline uploaded{id, blob.readAll(), {}};
    auto timeline = readTimeline(uploaded.bytes);
    if (!timeline)
        return std::unexpected(timelineRefusal(timeline.error()));
    uploaded.timeline = std::move(*timeline);
    return uploaded;
}

// Until settings have been written the reply is 200 with a JSON null, not an error.
HttpReply Api::exportSettings(Call &call)
{
    const auto settings = projectState(call.project->id).value(QStringLiteral("export_settings"));
    return json(200, settings.isObject() ? settings : QJsonValue());
}

// Checks the body in full first and stores only when no check failed, so a refused request leaves
// the earlier settings in place.
HttpReply Api::writeExportSettings(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto choice = validation.requiredText(*object, "nle_choice");
    if (!object->contains(QStringLiteral("framerate")))
        validation.missing("framerate");
    const auto framerate = validation.optionalNumber(*object, "framerate", 1, 240);
    // The choice is tested first so that an empty optional is not dereferenced; the three names
    // are matched exactly, including case.
    if (choice &&
        !QStringList{u"premiere-source"_qs, u"davinci-synced-source"_qs, u"finalcut-source"_qs}.contains(
            *choice))
        validation.add({QStringLiteral("body"), QStringLiteral("nle_choice")}, "unknown editor choice",
                       "value_error");
    if (!validation.ok())
        return validation.reply();
    const QJsonObject settings{{QStringLiteral("project_id"), call.project->id},
                               {QStringLiteral("nle_choice"), *choice},
                               {QStringLiteral("framerate"), *framerate}};
    // The whole project state is read, one key is replaced and the document is written back, which
    // keeps the other keys of the state.
    auto state = projectState(call.project->id);
    state.insert(QStringLiteral("export_settings"), settings);
    if (auto saved = documents_.put(QStringLiteral("project_state"), call.project->id, state); !saved)
        return storageFailure(saved.error());
    return json(200, settings);
}

// The story an export names, refused when the transcript changed after it was built.
std::expected<QJsonObject, HttpReply> Api::exportStory(Call &call, const QJsonObject &content)
{
    // An absent "story_id" is answered like a malformed one, so this parameter is in effect
    // required.
    const auto storyText = call.request.queryValue("story_id");
    if (!storyText || !isUuid(QString::fromUtf8(*storyText))) {
        Validation validation;
        validation.query("story_id", "value is not a valid uuid");
        return std::unexpected(validation.reply());
    }
    const auto storyId = canonicalUuid(QString::fromUtf8(*storyText));
    const auto index = storyIndex(content, storyId);
    if (!index)
        return std::unexpected(notFound("Story"));
    const auto story = content.value(QStringLiteral("stories")).toArray()[*index].toObject();
    // A missing revision reads as 0, so a story without "source_revision" counts as stale once the
    // transcript's revision is 1 or more.
    const qint64 source = story.value(QStringLiteral("source_revision")).toInteger();
    const qint64 current = content.value(QStringLiteral("transcript_revision")).toInteger();
    // A story built from revision 3 while the transcript is at 5 gets a 409 carrying both numbers.
    // Only the exact text "true" overrides this; "1" or "True" does not.
    if (source < current && call.request.queryValue("allow_stale").value_or("false") != "true")
        return std::unexpected(
            json(409, QJsonObject{{QStringLiteral("detail"),
                                   QJsonObject{{QStringLiteral("code"), QStringLiteral("stale_source")},
                                               {QStringLiteral("story_id"), storyId},
                                               {QStringLiteral("source_revision"), source},
                                               {QStringLiteral("current_revision"), current}}}}));
    return story;
}

// The checks run from the request to the story to the timeline, and the export is recorded only
// after the last of them that can refuse. A new check belongs before recordExport, or refused
// exports would be recorded.
HttpReply Api::narrativeXml(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    Validation validation;
    // No fallback here, so "fps" is required, unlike in markers, where it defaults to 25. The tiny
    // lower bound keeps the rate above zero.
    const auto fps = numberQuery(call.request, "fps", 1e-9, 120, validation);
    const auto buffer = numberQuery(call.request, "buffer", 0, 2, validation, 0.0);
    const auto target = call.request.queryValue("nle_target").value_or("premiere");
    if (target != "premiere" && target != "davinci")
        validation.query("nle_target", "nle_target must be premiere or davinci");
    // Query problems are gathered up to this point and answered together. Past it, fps and buffer
    // are known to hold values.
    if (!validation.ok())
        return validation.reply();
    const auto story = exportStory(call, *content);
    if (!story)
        return story.error();
    const auto uploaded = uploadedTimeline(call);
    if (!uploaded)
        return uploaded.error();
    // This export has no way to omit beats, so the refusal lists the whole story.
    if (auto refused = multicamRefusal(*story, *uploaded, {}))
        return std::move(*refused);
    const auto title = story->value(QStringLiteral("title")).toString();
    const NarrativeRequest request{title, exportBeats(story->value(QStringLiteral("beats")).toArray(), *fps),
                                   *fps, *buffer, speechOf(*content, *fps)};
    if (stretchesPlaced(uploaded->timeline, request) == 0)
        return nothingToPlace();
    // If recording fails, the request fails and no document is sent.
    if (auto recorded = recordExport(call.project->id, story->value(QStringLiteral("id")).toString());
        !recorded)
        return storageFailure(recorded.error());
    return bytes(::tavlin::devcloud::narrativeXmeml(uploaded->timeline, request, target == "premiere"),
                 "application/xml", attachmentName(title, ".xml"));
}

// Follows the same order of checks as narrativeXml, with the addition that the caller may leave
// out beats by position.
HttpReply Api::narrativeFcpxml(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    Validation validation;
    const auto fps = numberQuery(call.request, "fps", 1e-9, 120, validation);
    const auto buffer = numberQuery(call.request, "buffer", 0, 2, validation, 0.0);
    QList<int> omitted;
    // "3,7" omits positions 3 and 7. An empty part does not parse as a number, so "3,,7" and an
    // empty value are both refused.
    if (const auto text = call.request.queryValue("omit_beats")) {
        const auto parts = text->split(',');
        if (parts.size() > maxOmitted)
            validation.query("omit_beats", "too many positions");
        for (const auto &part : parts) {
            bool ok = false;
            const int position = part.toInt(&ok);
            // Stops at the first bad part, so a long faulty list yields one message rather than
            // one per part.
            if (!ok || position < 0 || omitted.contains(position)) {
                validation.query("omit_beats", "positions must be distinct whole numbers");
                break;
            }
            omitted.append(position);
        }
    }
    if (!validation.ok())
        return validation.reply();
    const auto story = exportStory(call, *content);
    if (!story)
        return story.error();
    const auto uploaded = uploadedTimeline(call);
    if (!uploaded)
        return uploaded.error();
    if (auto refused = multicamRefusal(*story, *uploaded, omitted))
        return std::move(*refused);
    const auto title = story->value(QStringLiteral("title")).toString();
    // The same omitted list must go to multicamRefusal and to exportBeats, so that the refusal
    // names just the beats this export would contain.
    const NarrativeRequest request{
        title, exportBeats(story->value(QStringLiteral("beats")).toArray(), *fps, omitted), *fps, *buffer,
        speechOf(*content, *fps)};
    if (stretchesPlaced(uploaded->timeline, request) == 0)
        return nothingToPlace();
    if (auto recorded = recordExport(call.project->id, story->value(QStringLiteral("id")).toString());
        !recorded)
        return storageFailure(recorded.error());
    // The qualified name is needed: inside this class, plain narrativeFcpxml would find the member
    // function and hide the free one that writes the document.
    return bytes(::tavlin::devcloud::narrativeFcpxml(uploaded->timeline, request), "application/xml",
                 attachmentName(title, ".fcpxml"));
}

// Lists the story's beats in one of five formats. CSV is computed straight from the beats' times;
// the other four go through a Timeline, uploaded or made up here. Unlike the narrative exports,
// this one does not call recordExport.
HttpReply Api::markers(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    Validation validation;
    const auto fps = numberQuery(call.request, "fps", 1e-9, 120, validation, 25.0);
    const auto format = call.request.queryValue("format").value_or("csv");
    static const QList<QByteArray> formats{"csv", "edl", "fcpx-titles", "srt", "text"};
    if (!formats.contains(format))
        validation.query("format", "format must be csv, edl, fcpx-titles, srt or text");
    if (!validation.ok())
        return validation.reply();
    const auto story = exportStory(call, *content);
    if (!story)
        return story.error();
    const auto title = story->value(QStringLiteral("title")).toString();
    const auto beats = story->value(QStringLiteral("beats")).toArray();
    if (format == "edl" || format == "fcpx-titles" || format == "srt" || format == "text") {
        // Without an uploaded timeline the beats stand on the mix alone.
        const QString mix = call.file.value(QStringLiteral("filename")).toString();
        // Used as it stands for edl, fcpx-titles and text when the project has no current
        // timeline; only its rate and frame are set here.
        Timeline timeline;
        timeline.fps = *fps;
        timeline.frame = exportFrame(*fps);
        // This only decides whether to use an uploaded timeline. uploadedTimeline then picks the
        // file itself, so an "xml_file_id" in the request takes precedence over the current one.
        if (currentXmlFile(call.project->id)) {
            auto uploaded = uploadedTimeline(call);
            if (!uploaded)
                return uploaded.error();
            timeline = std::move(uploaded->timeline);
        } else if (format == "srt") {
            // The made-up timeline must reach the last beat even when the stored duration is short
            // or missing: a duration of 60 with a beat ending at 62.5 gives 62.5.
            double end = call.file.value(QStringLiteral("duration_seconds")).toDouble();
            for (const auto &beat : beats)
                end = std::max(end, beat.toObject().value(QStringLiteral("end_time")).toDouble());
            timeline = mixTimeline(mix, end, *fps);
        }
        // The beats' places on the uploaded sequence, in its own timecode.
        if (format == "text")
            return bytes(beatsText(timeline, exportBeats(beats, *fps), *fps,
                                   content->value(QStringLiteral("language")).toString() == u"ru"),
                         "text/plain", attachmentName(title, ".txt"));
        if (format == "srt") {
            // Captions follow the story's cut, with the head and tail the narrative timeline has.
            Validation bufferValidation;
            // "buffer" is read only for srt, so a bad value does not disturb the other formats.
            // When absent it is 0.5 here, but 0 in the two narrative exports.
            const auto buffer = numberQuery(call.request, "buffer", 0, 2, bufferValidation, 0.5);
            if (!bufferValidation.ok())
                return bufferValidation.reply();
            return bytes(narrativeSubtitles(timeline, {title, exportBeats(beats, *fps), *fps, *buffer,
                                                       speechOf(*content, *fps)}),
                         "application/x-subrip", attachmentName(title, ".srt"));
        }
        if (format == "edl")
            return bytes(markersEdl(timeline, title, exportBeats(beats, *fps), *fps, mix), "text/plain",
                         attachmentName(title, ".edl"));
        return bytes(titlesFcpxml(timeline, title, exportBeats(beats, *fps), *fps), "application/xml",
                     attachmentName(title, ".fcpxml"));
    }
    QByteArray out = "position,start_frame,end_frame,speaker,text\n";
    for (const auto &value : beats) {
        const auto beat = value.toObject();
        // Frames are counted from the beat's own time at the requested rate, with halves rounded
        // away from zero: 2.5 s at 25 fps is 62.5 and becomes frame 63.
        const auto start = std::llround(beat.value(QStringLiteral("start_time")).toDouble() * *fps);
        const auto end = std::llround(beat.value(QStringLiteral("end_time")).toDouble() * *fps);
        auto text = beat.value(QStringLiteral("text")).toString();
        // Doubled quotes keep the quoted field intact, so say "go" is written as say ""go"", and
        // replacing newlines keeps a beat's text on one row.
        text.replace(u'"', QStringLiteral("\"\"")).replace(u'\n', u' ');
        // Speaker and text are filled in by a single two-argument arg call. With separate calls, a
        // "%5" inside the speaker's name would be taken for the text's placeholder.
        out += QStringLiteral("%1,%2,%3,%4,\"%5\"\n")
                   .arg(beat.value(QStringLiteral("position")).toInt())
                   .arg(start)
                   .arg(end)
                   .arg(beat.value(QStringLiteral("speaker")).toString(), text)
                   .toUtf8();
    }
    return bytes(out, "text/csv", attachmentName(title, ".csv"));
}

HttpReply Api::annotatedXml(Call &call)
{
    Validation validation;
    // Called only for its check, and the number is dropped: a bad "fps" is refused, but the beats
    // below are placed at the timeline's own rate.
    numberQuery(call.request, "fps", 1e-9, 120, validation, 25.0);
    // Without "xml_file_id" the project's current timeline is annotated.
    const auto xmlText = call.request.queryValue("xml_file_id");
    // Checked here so that a malformed id gets a validation error; uploadedTimeline alone would
    // answer it with not found.
    if (xmlText && !isUuid(QString::fromUtf8(*xmlText)))
        validation.query("xml_file_id", "value is not a valid uuid");
    if (!validation.ok())
        return validation.reply();
    const auto uploaded = uploadedTimeline(call);
    if (!uploaded)
        return uploaded.error();
    // The markers of the file's latest story; a file without stories gets its timeline back.
    const auto stored = content(call.id("file_id"));
    // Missing content is treated like a file without stories, and both lead to an empty list of
    // beats.
    const auto stories = stored ? stored->value(QStringLiteral("stories")).toArray() : QJsonArray();
    const auto beats =
        stories.isEmpty() ? QJsonArray() : stories.last().toObject().value(QStringLiteral("beats")).toArray();
    const auto annotated =
        annotatedTimeline(uploaded->bytes, uploaded->timeline, exportBeats(beats, uploaded->timeline.fps));
    if (!annotated)
        return detail(422, annotated.error());
    // Looked up again for the download's name only, so a missing record changes the name and does
    // not fail the export.
    const auto file = documents_.get(QStringLiteral("files"), uploaded->fileId);
    return bytes(*annotated, "application/xml",
                 file ? file->value(QStringLiteral("filename")).toString() : QStringLiteral("timeline.xml"));
}

} // namespace tavlin::devcloud
