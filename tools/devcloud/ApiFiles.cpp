// Files, presigned transfers, processing jobs, materials and timelines.
#include "Api.h"
#include "Faults.h"

#include "Content.h"
#include "Documents.h"
#include "TimelineReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tavlin::devcloud {

namespace {

// Files and content are both keyed by the file id, project state by the project id, so one file id
// leads to its record, its content and its blob.
const QString filesCollection = QStringLiteral("files");
const QString contentCollection = QStringLiteral("content");
const QString stateCollection = QStringLiteral("project_state");

// Goes by the kind that reserveUpload fixed in the record, not by the present name or content
// type. A record without that key counts as not XML.
bool isXml(const QJsonObject &file)
{
    return file.value(QStringLiteral("_kind")).toString() == u"xml";
}

// The name of a timeline's portable copy: the uploaded name's stem with every space, control
// character and path separator made "_" ("Day 2.fcpxml" gives "Day_2.fcpxml"), and the dialect's
// extension; "timeline" for a stem with nothing else left.
QString portableXmlName(const QString &uploaded, const QString &dialect)
{
    QString stem = uploaded;
    // At most one ending is taken off, in any letter case, because of the break: "cut.xml.fcpxml"
    // keeps "cut.xml" as its stem.
    for (const QLatin1StringView ending : {QLatin1StringView(".fcpxml"), QLatin1StringView(".xml")}) {
        if (stem.endsWith(ending, Qt::CaseInsensitive)) {
            stem.chop(ending.size());
            break;
        }
    }
    QString safe;
    // Walks whole code points rather than UTF-16 units, so a character outside the basic plane is
    // classified and copied in one piece instead of as two surrogates.
    for (const char32_t scalar : stem.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        const bool separator = scalar == U'/' || scalar == U'\\' || QChar::isSpace(scalar) ||
                               category == QChar::Other_Control || category == QChar::Other_Format;
        // A run of separators gives a single "_", since none is added after another. "../a  b.XML"
        // has the stem "../a  b", which becomes ".._a_b" here and "a_b" once the leading dots and
        // underscores are gone.
        if (!separator)
            safe.append(QString::fromUcs4(&scalar, 1));
        else if (!safe.endsWith(u'_'))
            safe.append(u'_');
    }
    // Leading dots go as well as underscores, so the result cannot be "..", or a name that starts
    // with a dot. At the end just underscores are dropped.
    while (safe.startsWith(u'_') || safe.startsWith(u'.'))
        safe.remove(0, 1);
    while (safe.endsWith(u'_'))
        safe.chop(1);
    if (safe.isEmpty())
        safe = QStringLiteral("timeline");
    // The extension follows the dialect and not the uploaded name: an upload called "cut.xml"
    // whose dialect is "fcpxml" is offered as "cut.fcpxml". Any other dialect, an empty one
    // included, gives ".xml".
    return safe + (dialect == u"fcpxml" ? QStringLiteral(".fcpxml") : QStringLiteral(".xml"));
}

QJsonObject fileRecord(const QJsonObject &stored)
{
    return wire(stored);
}

QJsonObject jobRecord(const QJsonObject &file)
{
    return file.value(QStringLiteral("_job")).toObject();
}

// The stored reading of an uploaded timeline: its preview record, or why it has none.
QJsonObject storedTimeline(const std::expected<Timeline, TimelineReadError> &timeline)
{
    // A failed reading is kept as a record holding nothing but its reason, so code that reads
    // "dialect", "clips" and the like from it must give its own defaults, as xmlContext does.
    if (!timeline)
        return {{QStringLiteral("_error"), timeline.error().reason}};
    auto record = previewRecord(*timeline);
    // Counts the clips flagged as unmapped multicam, not the multicam clips as a whole: flags of
    // true, false, true store 2.
    qsizetype unmapped = 0;
    for (const TimelineClip &clip : timeline->clips)
        unmapped += clip.unmappedMulticam ? 1 : 0;
    record.insert(QStringLiteral("_multicam_clips"), int(unmapped));
    return record;
}

} // namespace

namespace {

// The bounds by the words of the refusal.
QString boundName(TimelineMarkupBound bound)
{
    switch (bound) {
    case TimelineMarkupBound::attributesPerElement:
        return QStringLiteral("attributes_per_element");
    case TimelineMarkupBound::attributesInDocument:
        return QStringLiteral("attributes_in_document");
    case TimelineMarkupBound::elementsInDocument:
        return QStringLiteral("elements_in_document");
    case TimelineMarkupBound::nestingDepth:
        return QStringLiteral("nesting_depth");
    case TimelineMarkupBound::textSize:
        return QStringLiteral("text_size");
    }
    // Reached just for a value outside the enumerators above. With no default case, a compiler can
    // warn when a new bound has no word yet.
    return {};
}

} // namespace

// Turns a reading error into a 422 whose "detail" has one of two shapes. An unreadable timeline
// gives the bare reason through detail(); the other kinds give an object with "message" and a
// "code" that a client can branch on. confirmUpload and parsePreview both answer through here, so
// the two refuse alike.
HttpReply timelineRefusal(const TimelineReadError &error)
{
    QJsonObject refusal{{QStringLiteral("message"), error.reason}};
    switch (error.kind) {
    case TimelineReadError::Kind::unreadable:
        return detail(422, error.reason);
    case TimelineReadError::Kind::privateMediaLocator:
        refusal.insert(QStringLiteral("code"), QStringLiteral("private_media_locator"));
        break;
    case TimelineReadError::Kind::overLimit:
        refusal.insert(QStringLiteral("code"), QStringLiteral("timeline_over_limit"));
        // The limit is optional, so "bound" and "limit" may be absent from an over-limit refusal
        // while the code and message are still there.
        if (error.limit) {
            refusal.insert(QStringLiteral("bound"), boundName(error.limit->bound));
            refusal.insert(QStringLiteral("limit"), error.limit->limit);
        }
        break;
    }
    return json(422, QJsonObject{{QStringLiteral("detail"), refusal}});
}

// Shared state ----------------------------------------------------------------------------------

QString Api::blobPath(const QString &fileId) const
{
    return documents_.stateDir() + QStringLiteral("/blobs/") + canonicalUuid(fileId);
}

// The partial body lies in the same directory as the finished blob, which lets finishUpload put it
// in place with a rename. Until then nothing exists under the blob's own name for a half-received
// upload.
QString Api::partPath(const QString &fileId) const
{
    return documents_.stateDir() + QStringLiteral("/blobs/") + canonicalUuid(fileId) +
           QStringLiteral(".part");
}

// Reads through the whole files collection at each call and keeps the order that list() gives.
// currentXmlFile and currentAudioFile depend on that order, as they take the last match as the
// current one.
std::vector<QJsonObject> Api::projectFiles(const QString &projectId) const
{
    std::vector<QJsonObject> files;
    for (const auto &file : documents_.list(filesCollection)) {
        if (file.value(QStringLiteral("project_id")).toString() == projectId)
            files.push_back(file);
    }
    return files;
}

// A project with no stored state, or whose state cannot be had, reads as an empty object. Its
// material revision is then 0, and the first bump makes it 1.
QJsonObject Api::projectState(const QString &projectId) const
{
    return documents_.get(stateCollection, projectId).value_or(QJsonObject{});
}

qint64 Api::materialRevision(const QString &projectId) const
{
    return projectState(projectId).value(QStringLiteral("material_revision")).toInteger(0);
}

// Reads the state, adds one and writes the whole object back, so other keys in the state survive.
// No lock is taken here: the caller must keep two bumps from interleaving, or both could store the
// same number. On success the new revision is returned, on failure the storage error.
std::expected<qint64, QString> Api::bumpMaterialRevision(const QString &projectId)
{
    auto state = projectState(projectId);
    const qint64 next = state.value(QStringLiteral("material_revision")).toInteger(0) + 1;
    state.insert(QStringLiteral("material_revision"), next);
    state.insert(QStringLiteral("updated_at"), now());
    if (auto saved = documents_.put(stateCollection, projectId, state); !saved)
        return std::unexpected(saved.error());
    return next;
}

// An empty optional means "go on"; a reply means the call must stop with it. The check is opt-in:
// without the header no revision is compared. It needs call.project to be set.
std::optional<HttpReply> Api::revisionConflict(const Call &call) const
{
    const auto header = call.request.header("x-expected-material-revision");
    if (header.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Space around the number is accepted, so " 7 " reads as 7. Text that is no integer, and a
    // negative number such as "-1", is answered as a validation error rather than as a conflict,
    // because it could never equal a revision counted up from 0.
    const qint64 expected = header.trimmed().toLongLong(&ok);
    if (!ok || expected < 0) {
        Validation validation;
        validation.add({QStringLiteral("header"), QStringLiteral("X-Expected-Material-Revision")},
                       "value is not a valid integer", "type_error.integer");
        return validation.reply();
    }
    const qint64 current = materialRevision(call.project->id);
    // With a stored revision of 7, a header of 7 passes. A header of 6 gives a 409 that names 6 as
    // expected and 7 as current, and so does a header of 8 with its own number: being ahead is a
    // conflict too.
    if (expected == current)
        return std::nullopt;
    const QString code = QStringLiteral("material_revision_conflict");
    auto reply = json(409, QJsonObject{
                               {QStringLiteral("detail"),
                                QJsonObject{
                                    {QStringLiteral("code"), code},
                                    {QStringLiteral("expected_revision"), expected},
                                    {QStringLiteral("current_revision"), current},
                                    {QStringLiteral("reload_required"), true},
                                }},
                               {QStringLiteral("code"), code},
                               {QStringLiteral("trace_id"), newId()},
                           });
    // The current revision is sent as a header as well as in the body, under the same header name
    // that guarded uses on success.
    reply.headers.append(
        std::pair<QByteArray, QByteArray>("X-Material-Revision", QByteArray::number(current)));
    return reply;
}

// Wraps a reply that has already been made: the change itself is done by the time this runs. A 2xx
// reply raises the revision, say from 4 to 5, and carries 5 in its header; other replies pass
// through and leave the revision alone. If the bump cannot be stored, the storage failure takes
// the place of the reply.
HttpReply Api::guarded(const Call &call, HttpReply reply)
{
    if (reply.status >= 200 && reply.status < 300) {
        const auto revision = bumpMaterialRevision(call.project->id);
        if (!revision)
            return storageFailure(revision.error());
        reply.headers.append(
            std::pair<QByteArray, QByteArray>("X-Material-Revision", QByteArray::number(*revision)));
    }
    return reply;
}

std::optional<QJsonObject> Api::content(const QString &fileId) const
{
    return documents_.get(contentCollection, fileId);
}

std::expected<void, QString> Api::saveContent(const QString &fileId, const QJsonObject &content)
{
    return documents_.put(contentCollection, fileId, content);
}

// Advances the file's job before looking for content, so the lookup sees whatever that call
// stores. The error side holds a finished reply: a storage failure, or 404 while there is no
// content for the file.
std::expected<QJsonObject, HttpReply> Api::readyContent(const Call &call)
{
    const auto file = advanceJob(call.file, false);
    if (!file)
        return std::unexpected(storageFailure(file.error()));
    auto stored = content(call.id("file_id"));
    if (!stored)
        return std::unexpected(detail(404, QStringLiteral("File has not been processed")));
    return *stored;
}

// The last completed XML in list order wins. confirmUpload also marks an XML completed when its
// reading failed for a reason other than a private locator, so the file returned may hold a stored
// "_error" instead of a timeline.
std::optional<QJsonObject> Api::currentXmlFile(const QString &projectId) const
{
    std::optional<QJsonObject> latest;
    for (const auto &file : projectFiles(projectId)) {
        if (isXml(file) && file.value(QStringLiteral("status")).toString() == u"completed")
            latest = file;
    }
    return latest;
}

std::optional<QJsonObject> Api::currentAudioFile(const QString &projectId) const
{
    std::optional<QJsonObject> latest;
    for (const auto &file : projectFiles(projectId)) {
        const auto status = file.value(QStringLiteral("status")).toString();
        // Files still "pending" or "uploaded" are passed over, so an upload does not replace the
        // current audio until it is confirmed. A failed file does count, which lets
        // currentMaterials report its status instead of falling back to an earlier file.
        if (!isXml(file) && (status == u"processing" || status == u"completed" || status == u"degraded" ||
                             status == u"failed"))
            latest = file;
    }
    return latest;
}

// Uploads ---------------------------------------------------------------------------------------

HttpReply Api::reserveUpload(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto filename = validation.requiredText(*object, "filename");
    const auto contentType = validation.requiredText(*object, "content_type");
    const auto size = validation.requiredInteger(*object, "size_bytes", 1, settings_.maxUploadBytes);
    // The name is checked further just when it was read at all, so a missing one is not reported
    // twice. The limit of 255 counts UTF-16 units, and a name with a slash, backslash or NUL is
    // refused.
    if (filename && (filename->isEmpty() || filename->size() > 255 || filename->contains(u'/') ||
                     filename->contains(u'\\') || filename->contains(QChar(0))))
        validation.add({QStringLiteral("body"), QStringLiteral("filename")}, "not a plain file name",
                       "value_error");
    // The three optionals are dereferenced after this point, so the test has to come first.
    // Problems are gathered before it, so one reply can report several.
    if (!validation.ok())
        return validation.reply();
    // Either the content type or the name is enough: "cut.FCPXML" sent as
    // "application/octet-stream" is XML. The choice is stored as "_kind" and decides in
    // confirmUpload whether the file is read as a timeline or given a job.
    const bool xml = contentType->contains(u"xml") || filename->endsWith(u".xml", Qt::CaseInsensitive) ||
                     filename->endsWith(u".fcpxml", Qt::CaseInsensitive);
    const auto id = newId();
    const auto stamp = now();
    // The record starts as "pending". finishUpload moves it to "uploaded", and confirmUpload to
    // "completed" for XML or "processing" for the rest. Each step checks the status before it, so
    // these words must stay in agreement across the methods.
    const QJsonObject file{
        {QStringLiteral("id"), id},
        {QStringLiteral("project_id"), call.project->id},
        {QStringLiteral("filename"), *filename},
        {QStringLiteral("content_type"), *contentType},
        {QStringLiteral("size_bytes"), *size},
        {QStringLiteral("duration_seconds"), QJsonValue()},
        {QStringLiteral("content_revision"), 1},
        {QStringLiteral("status"), QStringLiteral("pending")},
        {QStringLiteral("original_name"), *filename},
        {QStringLiteral("deduplicated"), false},
        {QStringLiteral("created_at"), stamp},
        {QStringLiteral("updated_at"), stamp},
        {QStringLiteral("resolved_locale"), QStringLiteral("en")},
        {QStringLiteral("_kind"), xml ? QStringLiteral("xml") : QStringLiteral("audio")},
    };
    if (auto saved = documents_.put(filesCollection, id, file); !saved)
        return storageFailure(saved.error());
    return json(201, QJsonObject{{QStringLiteral("file_id"), id},
                                 {QStringLiteral("upload_url"), transferUrl("PUT", "upload", id)}});
}

// Decides whether a body may come in, before it is received. The path must be the transfer prefix,
// a UUID and "upload", and the transfer check comes before the record is looked up. The lock ends
// with this call, so it is not held while the body arrives; finishUpload therefore checks the
// record anew.
std::expected<UploadTarget, HttpReply> Api::beginUpload(const HttpRequest &request, qint64 contentLength)
{
    std::optional<FaultAction> afterwards;
    if (auto fault = injectedFault(request, afterwards))
        return std::unexpected(std::move(*fault));
    // The body is stored after this answer, so a fault after applying is a plain drop here; a
    // delay has held the upload back and now lets it in.
    if (afterwards && afterwards->kind == FaultAction::Kind::delay)
        faults_.lateAnswered();
    else if (afterwards)
        return std::unexpected(HttpReply{200, {}, {}, false, true, {}});
    const auto parts = request.path.mid(transferPrefix.size()).split('/');
    if (parts.size() != 2 || parts[1] != "upload" || !isUuid(QString::fromLatin1(parts[0])))
        return std::unexpected(detail(404, QStringLiteral("Not Found")));
    if (auto refused = checkTransfer(request, "PUT"))
        return std::unexpected(std::move(*refused));
    const auto id = canonicalUuid(QString::fromLatin1(parts[0]));
    std::lock_guard lock(stateMutex_);
    const auto file = documents_.get(filesCollection, id);
    if (!file)
        return std::unexpected(notFound("File"));
    if (file->value(QStringLiteral("status")).toString() != u"pending")
        return std::unexpected(detail(409, QStringLiteral("The upload address has been used")));
    const qint64 expected = file->value(QStringLiteral("size_bytes")).toInteger();
    // A negative length means the size is not known beforehand. It is let through here, and
    // finishUpload compares the bytes actually received.
    if (contentLength >= 0 && contentLength != expected)
        return std::unexpected(detail(400, QStringLiteral("The body size differs from the reservation")));
    QDir().mkpath(documents_.stateDir() + QStringLiteral("/blobs"));
    return UploadTarget{id, partPath(id), expected};
}

HttpReply Api::finishUpload(const UploadTarget &target, qint64 received, const QByteArray &sha256Hex)
{
    std::lock_guard lock(stateMutex_);
    auto file = documents_.get(filesCollection, target.fileId);
    // The status may have changed since beginUpload, for instance through a second upload to the
    // same address that finished first. The partial file is removed, as no later step would pick
    // it up.
    if (!file || file->value(QStringLiteral("status")).toString() != u"pending") {
        QFile::remove(target.partPath);
        return detail(409, QStringLiteral("The upload address has been used"));
    }
    // The record stays "pending" after a wrong size, so another attempt still passes the status
    // test in beginUpload.
    if (received != target.expectedSize) {
        QFile::remove(target.partPath);
        return detail(400, QStringLiteral("The body size differs from the reservation"));
    }
    // QFile::rename does not overwrite, so a blob left under this name would make it fail.
    QFile::remove(blobPath(target.fileId));
    if (!QFile::rename(target.partPath, blobPath(target.fileId)))
        return storageFailure(QStringLiteral("cannot store the upload of %1").arg(target.fileId));
    // The record changes after the blob is in place, so "uploaded" implies that the rename
    // succeeded. The hash stored here is what currentMaterials and portableXmlUrl report later.
    file->insert(QStringLiteral("status"), QStringLiteral("uploaded"));
    file->insert(QStringLiteral("storage_sha256"), QString::fromLatin1(sha256Hex));
    file->insert(QStringLiteral("updated_at"), now());
    if (auto saved = documents_.put(filesCollection, target.fileId, *file); !saved)
        return storageFailure(saved.error());
    HttpReply reply{200, {}, {{"ETag", '"' + sha256Hex + '"'}}, true, false, {}};
    return reply;
}

// Serves the stored upload of either kind: portableXmlUrl hands out an "audio" address too, so XML
// must not be refused here. The content type is the one named in the reservation, and the reply
// carries the blob's path instead of its bytes.
HttpReply Api::download(const HttpRequest &request)
{
    const auto parts = request.path.mid(transferPrefix.size()).split('/');
    if (parts.size() != 2 || parts[1] != "audio" || !isUuid(QString::fromLatin1(parts[0])))
        return detail(404, QStringLiteral("Not Found"));
    if (auto refused = checkTransfer(request, "GET"))
        return std::move(*refused);
    const auto id = canonicalUuid(QString::fromLatin1(parts[0]));
    if (!QFileInfo::exists(blobPath(id)))
        return notFound("File");
    std::lock_guard lock(stateMutex_);
    const auto file = documents_.get(filesCollection, id);
    if (!file)
        return notFound("File");
    HttpReply reply{
        200,  {},    {{"Content-Type", file->value(QStringLiteral("content_type")).toString().toUtf8()}},
        true, false, blobPath(id)};
    return reply;
}

HttpReply Api::confirmUpload(Call &call)
{
    // All the options are optional, so an empty body is taken as an empty object instead of
    // failing to parse.
    const auto object = bodyObject(call.request.body.isEmpty() ? QByteArray("{}") : call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto maxSpeakers = validation.optionalInteger(*object, "max_speakers", 1, 32);
    const auto language = validation.optionalText(*object, "language");
    const auto framerate = validation.optionalNumber(*object, "framerate", 0.001, 240);
    if (!validation.ok())
        return validation.reply();
    // Works on a copy of the record. The changes count once the put below succeeds, and a return
    // before it leaves the stored status as it was.
    auto file = call.file;
    const auto status = file.value(QStringLiteral("status")).toString();
    if (status == u"pending")
        return detail(409, QStringLiteral("The file has not been uploaded"));
    // Since this returns early, a repeated confirmation neither applies its options, nor starts a
    // second job, nor raises the material revision.
    if (status != u"uploaded") // confirming twice answers the same
        return json(200, fileRecord(file));
    const auto stamp = now();
    if (language) {
        file.insert(QStringLiteral("audio_language"), *language);
        file.insert(QStringLiteral("language_hint"), *language);
    }
    if (framerate)
        file.insert(QStringLiteral("target_framerate"), *framerate);
    if (maxSpeakers)
        file.insert(QStringLiteral("_max_speakers"), *maxSpeakers);
    file.insert(QStringLiteral("updated_at"), stamp);
    if (isXml(file)) {
        QFile blob(blobPath(call.id("file_id")));
        QByteArray data;
        // The limit is 67,108,864 bytes, and a blob of exactly that size is still read. A larger
        // one, or one that cannot be opened, leaves the data empty, and readTimeline is given
        // that.
        if (blob.size() <= 64 * 1024 * 1024 && blob.open(QIODevice::ReadOnly))
            data = blob.readAll();
        blob.close();
        const auto read = readTimeline(data);
        // This is the one reading error that refuses the confirmation. The return comes before the
        // bump, so the material revision stays the same.
        if (!read && read.error().kind == TimelineReadError::Kind::privateMediaLocator) {
            // Private data is not kept: the upload is gone, and a new one must be reserved.
            QFile::remove(blobPath(call.id("file_id")));
            if (auto removed = documents_.remove(filesCollection, call.id("file_id")); !removed)
                return storageFailure(removed.error());
            return timelineRefusal(read.error());
        }
        // Other reading errors do not stop the file: it becomes "completed" with the reason stored
        // in place of the timeline.
        const auto timeline = storedTimeline(read);
        file.insert(QStringLiteral("status"), QStringLiteral("completed"));
        // A failed reading has no dialect, so the raw bytes decide: a "<fcpxml" anywhere in them
        // gives "fcpxml", and anything else, empty data included, "xmeml".
        file.insert(QStringLiteral("xml_kind"),
                    timeline.value(QStringLiteral("dialect"))
                        .toString(data.contains("<fcpxml") ? u"fcpxml"_qs : u"xmeml"_qs));
        // Derived from the file id rather than drawn anew. xmlContext finds the file by this
        // value, and portableXmlUrl compares against it.
        file.insert(QStringLiteral("_context_id"), derivedId(call.id("file_id"), QStringLiteral("context")));
        file.insert(QStringLiteral("_timeline"), timeline);
    } else {
        file.insert(QStringLiteral("status"), QStringLiteral("processing"));
        file.insert(QStringLiteral("_job"),
                    QJsonObject{
                        {QStringLiteral("id"), newId()},
                        {QStringLiteral("file_id"), call.id("file_id")},
                        {QStringLiteral("status"), QStringLiteral("running")},
                        {QStringLiteral("current_step"), QStringLiteral("transcribe")},
                        {QStringLiteral("steps_completed"), QJsonObject{}},
                        {QStringLiteral("error"), QJsonValue()},
                        {QStringLiteral("started_at"), stamp},
                        {QStringLiteral("completed_at"), QJsonValue()},
                        {QStringLiteral("created_at"), stamp},
                    });
        // Must be in the record before it is saved and handed to advanceJob below.
        file.insert(QStringLiteral("_job_reads"), 0);
    }
    if (auto saved = documents_.put(filesCollection, call.id("file_id"), file); !saved)
        return storageFailure(saved.error());
    // The bump follows the save, so the revision does not rise for a file record that could not be
    // stored.
    if (auto bumped = bumpMaterialRevision(call.project->id); !bumped)
        return storageFailure(bumped.error());
    if (!isXml(file)) {
        // Runs after the save, on the record just stored. Its result is used for the error alone.
        const auto advanced = advanceJob(file, false);
        if (!advanced)
            return storageFailure(advanced.error());
    }
    // The reply tells what confirming did; processing may already have finished since.
    return json(200, fileRecord(file));
}

// Gives the records as they are stored. Unlike latestJob and currentMaterials it advances no job,
// so a status here can lag until one of those calls is made.
HttpReply Api::listFiles(Call &call)
{
    QJsonArray list;
    for (const auto &file : projectFiles(call.project->id))
        list.append(fileRecord(file));
    return json(200, list);
}

HttpReply Api::audioUrl(Call &call)
{
    const auto status = call.file.value(QStringLiteral("status")).toString();
    // Any status past "pending" means finishUpload has put a blob in place, so there is something
    // to fetch even before the upload is confirmed.
    if (status == u"pending")
        return detail(409, QStringLiteral("The file has not been uploaded"));
    return json(200, QJsonObject{{QStringLiteral("url"), transferUrl("GET", "audio", call.id("file_id"))},
                                 {QStringLiteral("expires_in"), settings_.transferLifetimeSeconds}});
}

HttpReply Api::latestJob(Call &call)
{
    // confirmUpload gives a job to files that are not XML, so an XML file, or one not yet
    // confirmed, ends here with 404.
    if (!call.file.contains(QStringLiteral("_job")))
        return notFound("Job");
    // The one call in these methods that passes true; readyContent, confirmUpload and
    // currentMaterials advance with false. The job is taken from the returned record, since
    // call.file still holds the state before the step.
    const auto file = advanceJob(call.file, true);
    if (!file)
        return storageFailure(file.error());
    return json(200, jobRecord(*file));
}

// Materials -------------------------------------------------------------------------------------

HttpReply Api::currentMaterials(Call &call)
{
    QJsonObject audio{{QStringLiteral("state"), QStringLiteral("empty")}};
    if (auto file = currentAudioFile(call.project->id)) {
        // The fields below come from the advanced record, so the lifecycle status is the one after
        // this step. Asking for the materials can therefore move processing on.
        auto advanced = advanceJob(*file, false);
        if (!advanced)
            return storageFailure(advanced.error());
        audio = {
            {QStringLiteral("state"), QStringLiteral("resolved")},
            {QStringLiteral("file_id"), advanced->value(QStringLiteral("id"))},
            {QStringLiteral("lifecycle_status"), advanced->value(QStringLiteral("status"))},
            {QStringLiteral("storage_sha256"), advanced->value(QStringLiteral("storage_sha256"))},
        };
    }
    QJsonObject xml{{QStringLiteral("state"), QStringLiteral("empty")}};
    if (auto file = currentXmlFile(call.project->id)) {
        // The status is the fixed word "ready" because currentXmlFile returns completed files
        // only.
        xml = {
            {QStringLiteral("state"), QStringLiteral("resolved")},
            {QStringLiteral("file_id"), file->value(QStringLiteral("id"))},
            {QStringLiteral("context_id"), file->value(QStringLiteral("_context_id"))},
            {QStringLiteral("lifecycle_status"), QStringLiteral("ready")},
            {QStringLiteral("storage_sha256"), file->value(QStringLiteral("storage_sha256"))},
        };
    }
    // The revision is read last, after advanceJob, so a change made to it there would show in this
    // reply.
    return json(200, QJsonObject{{QStringLiteral("project_id"), call.project->id},
                                 {QStringLiteral("revision"), materialRevision(call.project->id)},
                                 {QStringLiteral("audio"), audio},
                                 {QStringLiteral("xml"), xml}});
}

// Timelines -------------------------------------------------------------------------------------

HttpReply Api::parsePreview(Call &call)
{
    const FormPart *part = nullptr;
    // The loop variable must stay a reference, as the pointer is used after the loop and has to
    // point into the request's form. If several parts are named "file", the last one is taken.
    for (const auto &candidate : call.request.form) {
        if (candidate.name == "file")
            part = &candidate;
    }
    if (!part) {
        Validation validation;
        validation.add({QStringLiteral("body"), QStringLiteral("file")}, "field required",
                       "value_error.missing");
        return validation.reply();
    }
    const auto timeline = readTimeline(part->data);
    if (!timeline)
        return timelineRefusal(timeline.error());
    return json(200, previewRecord(*timeline));
}

HttpReply Api::xmlContext(Call &call)
{
    // Searches this project's files alone, so the context id of another project's file is answered
    // with 404.
    for (const auto &file : projectFiles(call.project->id)) {
        if (file.value(QStringLiteral("_context_id")).toString() != call.id("ctx_id"))
            continue;
        const auto timeline = file.value(QStringLiteral("_timeline")).toObject();
        // Answers from the reading stored at confirmation; the blob is not read again. When that
        // reading failed, the defaults fill the reply: dialect "xmeml", timebase 25, zero
        // durations and empty lists. The count is taken from the stored clips, so it agrees with
        // the list sent beside it.
        return json(
            200,
            QJsonObject{
                {QStringLiteral("id"), call.id("ctx_id")},
                {QStringLiteral("project_id"), call.project->id},
                {QStringLiteral("file_id"), file.value(QStringLiteral("id"))},
                {QStringLiteral("dialect"), timeline.value(QStringLiteral("dialect")).toString(u"xmeml"_qs)},
                {QStringLiteral("sequence_name"), timeline.value(QStringLiteral("sequence_name"))},
                {QStringLiteral("timebase"), timeline.value(QStringLiteral("timebase")).toInt(25)},
                {QStringLiteral("ntsc"), timeline.value(QStringLiteral("ntsc")).toBool()},
                {QStringLiteral("duration_frames"),
                 timeline.value(QStringLiteral("duration_frames")).toInteger()},
                {QStringLiteral("duration_seconds"),
                 timeline.value(QStringLiteral("duration_seconds")).toDouble()},
                {QStringLiteral("clip_count"), int(timeline.value(QStringLiteral("clips")).toArray().size())},
                {QStringLiteral("source_files"), timeline.value(QStringLiteral("source_files")).toArray()},
                {QStringLiteral("parse_warnings"),
                 timeline.value(QStringLiteral("parse_warnings")).toArray()},
                {QStringLiteral("created_at"), file.value(QStringLiteral("updated_at"))},
                {QStringLiteral("clips"), timeline.value(QStringLiteral("clips")).toArray()},
            });
    }
    return notFound("XML context");
}

HttpReply Api::portableXmlUrl(Call &call)
{
    if (!isXml(call.file) || call.file.value(QStringLiteral("status")).toString() != u"completed")
        return json(404,
                    QJsonObject{{QStringLiteral("detail"), QStringLiteral("no portable XML for this file")}});
    const auto context = call.request.queryValue("context_id");
    // The parameter is optional. A given id is brought to canonical form before the comparison, so
    // another spelling of the same UUID is not taken for a mismatch.
    if (context && canonicalUuid(QString::fromUtf8(*context)) !=
                       call.file.value(QStringLiteral("_context_id")).toString())
        return json(409,
                    QJsonObject{{QStringLiteral("detail"),
                                 QJsonObject{{QStringLiteral("code"), QStringLiteral("context_mismatch")}}}});
    const auto revision = call.request.queryValue("material_revision");
    // Text that is no number reads as 0, and so is refused as a conflict once the project's
    // revision is 1 or more.
    if (revision && revision->toLongLong() != materialRevision(call.project->id))
        return json(409, QJsonObject{{QStringLiteral("detail"),
                                      QJsonObject{{QStringLiteral("code"),
                                                   QStringLiteral("material_revision_conflict")}}}});
    // The address leads to the uploaded blob itself, which is why the size and hash are those of
    // the upload. What is made portable here is the file name, not the content.
    return json(200, QJsonObject{
                         {QStringLiteral("project_id"), call.project->id},
                         {QStringLiteral("file_id"), call.id("file_id")},
                         {QStringLiteral("context_id"), call.file.value(QStringLiteral("_context_id"))},
                         {QStringLiteral("material_revision"), materialRevision(call.project->id)},
                         {QStringLiteral("filename"),
                          portableXmlName(call.file.value(QStringLiteral("filename")).toString(),
                                          call.file.value(QStringLiteral("xml_kind")).toString())},
                         {QStringLiteral("content_type"), QStringLiteral("application/xml")},
                         {QStringLiteral("size_bytes"), call.file.value(QStringLiteral("size_bytes"))},
                         {QStringLiteral("sha256"), call.file.value(QStringLiteral("storage_sha256"))},
                         {QStringLiteral("dialect"), call.file.value(QStringLiteral("xml_kind"))},
                         {QStringLiteral("locator_policy"), QStringLiteral("opaque-asset-v1")},
                         {QStringLiteral("url"), transferUrl("GET", "audio", call.id("file_id"))},
                         {QStringLiteral("expires_in"), settings_.transferLifetimeSeconds},
                     });
}

} // namespace tavlin::devcloud
