// Export settings and the timeline exports of a story.
#include "Api.h"

#include "Content.h"
#include "Documents.h"

#include <cmath>

namespace tavlin::devcloud {

namespace {

constexpr qsizetype maxOmitted = 512;

std::optional<double> numberQuery(const HttpRequest &request, const char *name, double min, double max,
                                  Validation &validation, std::optional<double> fallback = {})
{
    const auto text = request.queryValue(name);
    if (!text) {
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

QString attachmentName(const QString &title, const char *extension)
{
    QString name;
    for (const QChar c : title) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.')
            name.append(c);
    }
    name = name.trimmed().left(120);
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("story");
    return name + QLatin1String(extension);
}

} // namespace

HttpReply Api::exportSettings(Call &call)
{
    const auto settings = projectState(call.project->id).value(QStringLiteral("export_settings"));
    return json(200, settings.isObject() ? settings : QJsonValue());
}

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
    auto state = projectState(call.project->id);
    state.insert(QStringLiteral("export_settings"), settings);
    if (auto saved = documents_.put(QStringLiteral("project_state"), call.project->id, state); !saved)
        return storageFailure(saved.error());
    return json(200, settings);
}

// The story an export names, refused when the transcript changed after it was built.
std::expected<QJsonObject, HttpReply> Api::exportStory(Call &call, const QJsonObject &content)
{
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
    const qint64 source = story.value(QStringLiteral("source_revision")).toInteger();
    const qint64 current = content.value(QStringLiteral("transcript_revision")).toInteger();
    if (source < current && call.request.queryValue("allow_stale").value_or("false") != "true")
        return std::unexpected(
            json(409, QJsonObject{{QStringLiteral("detail"),
                                   QJsonObject{{QStringLiteral("code"), QStringLiteral("stale_source")},
                                               {QStringLiteral("story_id"), storyId},
                                               {QStringLiteral("source_revision"), source},
                                               {QStringLiteral("current_revision"), current}}}}));
    return story;
}

HttpReply Api::narrativeXml(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    Validation validation;
    const auto fps = numberQuery(call.request, "fps", 1e-9, 120, validation);
    const auto buffer = numberQuery(call.request, "buffer", 0, 2, validation, 0.0);
    const auto target = call.request.queryValue("nle_target").value_or("premiere");
    if (target != "premiere" && target != "davinci")
        validation.query("nle_target", "nle_target must be premiere or davinci");
    if (!validation.ok())
        return validation.reply();
    const auto story = exportStory(call, *content);
    if (!story)
        return story.error();
    const auto title = story->value(QStringLiteral("title")).toString();
    return bytes(narrativeXmeml(title, story->value(QStringLiteral("beats")).toArray(),
                                call.file.value(QStringLiteral("filename")).toString(), *fps, *buffer),
                 "application/xml", attachmentName(title, ".xml"));
}

HttpReply Api::narrativeFcpxml(Call &call)
{
    const auto content = readyContent(call);
    if (!content)
        return content.error();
    Validation validation;
    const auto fps = numberQuery(call.request, "fps", 1e-9, 120, validation);
    const auto buffer = numberQuery(call.request, "buffer", 0, 2, validation, 0.0);
    QList<int> omitted;
    if (const auto text = call.request.queryValue("omit_beats")) {
        const auto parts = text->split(',');
        if (parts.size() > maxOmitted)
            validation.query("omit_beats", "too many positions");
        for (const auto &part : parts) {
            bool ok = false;
            const int position = part.toInt(&ok);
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
    // Multicam clips of the timeline cannot be mapped to the story's beats here.
    const auto xmlText = call.request.queryValue("xml_file_id").value_or(QByteArray());
    if (isUuid(QString::fromUtf8(xmlText))) {
        const auto xmlFile = documents_.get(QStringLiteral("files"), QString::fromUtf8(xmlText));
        if (xmlFile && xmlFile->value(QStringLiteral("project_id")).toString() == call.project->id &&
            xmlFile->value(QStringLiteral("_timeline"))
                    .toObject()
                    .value(QStringLiteral("_multicam_clips"))
                    .toInt() > 0) {
            QJsonArray beats;
            for (const auto &beat : story->value(QStringLiteral("beats")).toArray()) {
                if (!omitted.contains(beat.toObject().value(QStringLiteral("position")).toInt()))
                    beats.append(QJsonObject{
                        {QStringLiteral("position"), beat.toObject().value(QStringLiteral("position"))},
                        {QStringLiteral("reason"), QStringLiteral("multicam angle not mapped")}});
            }
            return json(
                422,
                QJsonObject{
                    {QStringLiteral("detail"),
                     QJsonObject{{QStringLiteral("code"), QStringLiteral("multicam_mapping_incomplete")},
                                 {QStringLiteral("story_id"), story->value(QStringLiteral("id"))},
                                 {QStringLiteral("xml_file_id"), canonicalUuid(QString::fromUtf8(xmlText))},
                                 {QStringLiteral("partial_available"), false},
                                 {QStringLiteral("beats"), beats}}}});
        }
    }
    const auto title = story->value(QStringLiteral("title")).toString();
    return bytes(::tavlin::devcloud::narrativeFcpxml(title, story->value(QStringLiteral("beats")).toArray(),
                                                     call.file.value(QStringLiteral("filename")).toString(),
                                                     *fps, *buffer, omitted),
                 "application/xml", attachmentName(title, ".fcpxml"));
}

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
    if (format == "srt" || format == "text" || format == "fcpx-titles")
        return sideFile(format, title, beats, *fps);
    QByteArray out = format == "csv" ? "position,start_frame,end_frame,speaker,text\n" : "TITLE: markers\n";
    for (const auto &value : beats) {
        const auto beat = value.toObject();
        const auto start = std::llround(beat.value(QStringLiteral("start_time")).toDouble() * *fps);
        const auto end = std::llround(beat.value(QStringLiteral("end_time")).toDouble() * *fps);
        auto text = beat.value(QStringLiteral("text")).toString();
        text.replace(u'"', QStringLiteral("\"\"")).replace(u'\n', u' ');
        out += QStringLiteral("%1,%2,%3,%4,\"%5\"\n")
                   .arg(beat.value(QStringLiteral("position")).toInt())
                   .arg(start)
                   .arg(end)
                   .arg(beat.value(QStringLiteral("speaker")).toString(), text)
                   .toUtf8();
    }
    return bytes(out, format == "csv" ? "text/csv" : "text/plain",
                 attachmentName(title, format == "csv" ? ".csv" : ".edl"));
}

// Subtitles, plain text and Final Cut titles of a story's beats.
HttpReply Api::sideFile(const QByteArray &format, const QString &title, const QJsonArray &beats, double fps)
{
    const auto clock = [](double seconds) {
        const qint64 ms = std::llround(std::max(0.0, seconds) * 1000);
        return QStringLiteral("%1:%2:%3,%4")
            .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
            .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    };
    const auto escaped = [](QString text) { return text.toHtmlEscaped().replace(u'\n', u' '); };
    QString out;
    if (format == "fcpx-titles")
        out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\">\n"
                             "<library><event name=\"%1\"><project name=\"%1\"><sequence><spine>\n")
                  .arg(escaped(title));
    int index = 0;
    for (const auto &value : beats) {
        const auto beat = value.toObject();
        const double start = beat.value(QStringLiteral("start_time")).toDouble();
        const double end = beat.value(QStringLiteral("end_time")).toDouble();
        const auto speaker = beat.value(QStringLiteral("speaker")).toString();
        const auto text = beat.value(QStringLiteral("text")).toString();
        ++index;
        if (format == "srt")
            out += QStringLiteral("%1\n%2 --> %3\n%4\n\n").arg(index).arg(clock(start), clock(end), text);
        else if (format == "text")
            out += QStringLiteral("%1 %2: %3\n").arg(clock(start), speaker, text);
        else
            out += QStringLiteral("<title name=\"%1\" offset=\"%2/%4s\" duration=\"%3/%4s\"/>\n")
                       .arg(escaped(text))
                       .arg(std::llround(start * fps))
                       .arg(std::llround(std::max(0.0, end - start) * fps))
                       .arg(std::llround(fps));
    }
    if (format == "fcpx-titles")
        out += QStringLiteral("</spine></sequence></project></event></library>\n</fcpxml>\n");
    const char *extension = format == "srt" ? ".srt" : format == "text" ? ".txt" : ".fcpxml";
    const QByteArray type = format == "srt"    ? "application/x-subrip"
                            : format == "text" ? "text/plain"
                                               : "application/xml";
    return bytes(out.toUtf8(), type, attachmentName(title, extension));
}

HttpReply Api::annotatedXml(Call &call)
{
    Validation validation;
    numberQuery(call.request, "fps", 1e-9, 120, validation, 25.0);
    // Without "xml_file_id" the project's current timeline is annotated.
    const auto xmlText = call.request.queryValue("xml_file_id");
    if (xmlText && !isUuid(QString::fromUtf8(*xmlText)))
        validation.query("xml_file_id", "value is not a valid uuid");
    if (!validation.ok())
        return validation.reply();
    const auto xmlFile = xmlText ? documents_.get(QStringLiteral("files"), QString::fromUtf8(*xmlText))
                                 : currentXmlFile(call.project->id);
    if (!xmlFile || xmlFile->value(QStringLiteral("project_id")).toString() != call.project->id ||
        xmlFile->value(QStringLiteral("_kind")).toString() != u"xml")
        return notFound("XML file");
    HttpReply reply = bytes({}, "application/xml", xmlFile->value(QStringLiteral("filename")).toString());
    reply.filePath = blobPath(xmlFile->value(QStringLiteral("id")).toString());
    return reply;
}

} // namespace tavlin::devcloud
