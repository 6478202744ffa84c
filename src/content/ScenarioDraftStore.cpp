/*
 * Turns the compose settings of a project into a JSON document and back, and keeps them either in
 * a hash or in one file per project. The file-backed store answers from m_known and reads the disk
 * only for a project it has not seen. A save updates m_known and queues encoded bytes in
 * m_unwritten under m_lock; a single worker drains that queue and writes with the lock released.
 * m_writing, guarded by the same lock, tells save whether a job is already there to pick the bytes
 * up.
 */
#include "content/ScenarioDraftStore.h"

#include "api/RecordCoding.h"
#include "media/PrivateFiles.h"
#include "platform/LogCategories.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRunnable>

#include <algorithm>

namespace tavlin {

namespace {

constexpr qint64 schemaVersion = 1;

QJsonArray sortedList(const QSet<QString> &set)
{
    // A QSet iterates in no fixed order, so sorting is what makes equal drafts encode to equal
    // bytes.
    QStringList items(set.cbegin(), set.cend());
    items.sort();
    return QJsonArray::fromStringList(items);
}

QSet<QString> textSet(const QJsonValue &value)
{
    QSet<QString> set;
    for (const QJsonValue &item : value.toArray())
        if (item.isString())
            set.insert(item.toString());
    return set;
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &text)
{
    if (text)
        object.insert(key, *text);
}

// The raw value of the enumeration read through `parse`, or `fallback`.
template<class Enum, class Parse> Enum enumAt(const QJsonValue &value, Parse parse, Enum fallback)
{
    if (!value.isString())
        return fallback;
    return parse(value.toString()).value_or(fallback);
}

QJsonObject encodeDraft(const ScenarioDraft &draft)
{
    QJsonObject emphasis;
    for (auto it = draft.themeEmphasis.cbegin(); it != draft.themeEmphasis.cend(); ++it)
        emphasis.insert(it.key(), QString(rawValue(it.value())));
    // An unset film length is written as an explicit null, because decodeDraft reads a missing key
    // as the default length instead.
    QJsonObject object{
        {QStringLiteral("project_type"), QString(rawValue(draft.projectType))},
        {QStringLiteral("direction_id"), draft.directionID},
        {QStringLiteral("title"), draft.title},
        {QStringLiteral("wishes"), draft.wishes},
        {QStringLiteral("film_length"),
         draft.filmLength ? QJsonValue(QString(rawValue(*draft.filmLength))) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("density"), QString(rawValue(draft.density))},
        {QStringLiteral("selected_speakers"), sortedList(draft.selectedSpeakers)},
        {QStringLiteral("guarantee_speakers"), draft.guaranteeSpeakers},
        {QStringLiteral("selected_themes"), sortedList(draft.selectedThemes)},
        {QStringLiteral("theme_emphasis"), emphasis},
        {QStringLiteral("selected_motifs"), sortedList(draft.selectedMotifs)},
        {QStringLiteral("pinned_include"), sortedList(draft.pinnedInclude)},
        {QStringLiteral("pinned_exclude"), sortedList(draft.pinnedExclude)},
        {QStringLiteral("use_only_manual_selection"), draft.useOnlyManualSelection},
        {QStringLiteral("focus_areas"), sortedList(draft.focusAreas)},
        {QStringLiteral("exclusions"), sortedList(draft.exclusions)},
        {QStringLiteral("focus_strength"), QString(rawValue(draft.focusStrength))},
    };
    // These keys are left out when unset; optionalText reads a missing key back as unset, so the
    // round trip holds.
    insertOptional(object, QStringLiteral("primary_theme"), draft.primaryTheme);
    insertOptional(object, QStringLiteral("pinned_opening"), draft.pinnedOpening);
    insertOptional(object, QStringLiteral("pinned_closing"), draft.pinnedClosing);
    return object;
}

ScenarioDraft decodeDraft(const QJsonObject &object)
{
    // A default-built draft supplies the fallbacks, so they follow ScenarioDraft when it changes.
    // Its filmLength must be set, since it is dereferenced below.
    const ScenarioDraft defaults;
    ScenarioDraft draft;
    draft.projectType = enumAt(object.value(QStringLiteral("project_type")), scenarioProjectTypeFromRawValue,
                               defaults.projectType);
    draft.directionID = object.value(QStringLiteral("direction_id")).toString(defaults.directionID);
    draft.title = object.value(QStringLiteral("title")).toString();
    draft.wishes = object.value(QStringLiteral("wishes")).toString();
    // Null is a length still to be chosen; a missing or unreadable one takes the default.
    const QJsonValue length = object.value(QStringLiteral("film_length"));
    // A missing key yields an undefined value, for which isNull is false, so it goes to the
    // fallback branch.
    if (length.isNull())
        draft.filmLength.reset();
    else
        draft.filmLength = enumAt(length, scenarioFilmLengthFromRawValue, *defaults.filmLength);
    draft.density =
        enumAt(object.value(QStringLiteral("density")), scenarioDensityFromRawValue, defaults.density);
    draft.selectedSpeakers = textSet(object.value(QStringLiteral("selected_speakers")));
    draft.guaranteeSpeakers = object.value(QStringLiteral("guarantee_speakers")).toBool();
    draft.selectedThemes = textSet(object.value(QStringLiteral("selected_themes")));
    draft.primaryTheme = optionalText(object.value(QStringLiteral("primary_theme")));
    const QJsonObject emphasis = object.value(QStringLiteral("theme_emphasis")).toObject();
    for (auto it = emphasis.begin(); it != emphasis.end(); ++it)
        if (const auto value =
                it.value().isString() ? scenarioEmphasisFromRawValue(it.value().toString()) : std::nullopt)
            draft.themeEmphasis.insert(it.key(), *value);
    draft.selectedMotifs = textSet(object.value(QStringLiteral("selected_motifs")));
    draft.pinnedOpening = optionalText(object.value(QStringLiteral("pinned_opening")));
    draft.pinnedClosing = optionalText(object.value(QStringLiteral("pinned_closing")));
    draft.pinnedInclude = textSet(object.value(QStringLiteral("pinned_include")));
    draft.pinnedExclude = textSet(object.value(QStringLiteral("pinned_exclude")));
    draft.useOnlyManualSelection = object.value(QStringLiteral("use_only_manual_selection")).toBool();
    draft.focusAreas = textSet(object.value(QStringLiteral("focus_areas")));
    draft.exclusions = textSet(object.value(QStringLiteral("exclusions")));
    draft.focusStrength = enumAt(object.value(QStringLiteral("focus_strength")),
                                 scenarioFocusStrengthFromRawValue, defaults.focusStrength);
    return draft;
}

} // namespace

QByteArray encodeStoredScenarioDraft(QUuid projectID, const StoredScenarioDraft &stored)
{
    QJsonObject object{
        {QStringLiteral("schema_version"), schemaVersion},
        {QStringLiteral("project_id"), coding::uuidText(projectID)},
        {QStringLiteral("themes_touched"), stored.themesTouched},
        {QStringLiteral("draft"), encodeDraft(stored.draft)},
    };
    if (stored.fileID)
        object.insert(QStringLiteral("file_id"), coding::uuidText(*stored.fileID));
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<StoredScenarioDraft> decodeStoredScenarioDraft(const QByteArray &document, QUuid projectID)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    // A missing or non-integer version reads as -1 and fails the comparison, so only documents of
    // exactly schemaVersion go on.
    if (object.value(QStringLiteral("schema_version")).toInteger(-1) != schemaVersion)
        return std::nullopt;
    const QJsonValue project = object.value(QStringLiteral("project_id"));
    // Text that is no UUID gives an empty optional, which never equals projectID, so it is refused
    // like another project's id.
    if (!project.isString() || coding::uuidFromText(project.toString()) != projectID)
        return std::nullopt;
    const QJsonValue draft = object.value(QStringLiteral("draft"));
    if (!draft.isObject())
        return std::nullopt;
    StoredScenarioDraft stored;
    stored.draft = decodeDraft(draft.toObject());
    if (const QJsonValue file = object.value(QStringLiteral("file_id")); file.isString())
        stored.fileID = coding::uuidFromText(file.toString());
    stored.themesTouched = object.value(QStringLiteral("themes_touched")).toBool();
    return stored;
}

std::optional<StoredScenarioDraft> VolatileScenarioDraftStore::draft(QUuid projectID)
{
    const auto found = m_drafts.constFind(projectID);
    return found == m_drafts.cend() ? std::nullopt : std::optional(*found);
}

void VolatileScenarioDraftStore::save(QUuid projectID, const StoredScenarioDraft &draft)
{
    m_drafts.insert(projectID, draft);
}

FileScenarioDraftStore::FileScenarioDraftStore(QString applicationSupportRoot)
    : m_applicationSupportRoot(std::move(applicationSupportRoot))
{
    // With a single thread no two writes can run at once, so an older draft cannot land after a
    // newer one.
    m_worker.setMaxThreadCount(1);
}

FileScenarioDraftStore::~FileScenarioDraftStore()
{
    // The worker job captures this and uses the lock and the queue, so it must finish before the
    // members go.
    waitForWrites();
}

QString FileScenarioDraftStore::draftFilePath(QUuid projectID) const
{
    const QString tavlin = QDir(m_applicationSupportRoot).filePath(QStringLiteral("Tavlin"));
    return QDir(projectFolderPath(tavlin, projectID)).filePath(fileName);
}

std::optional<StoredScenarioDraft> FileScenarioDraftStore::draft(QUuid projectID)
{
    // Held across the file read, so that a save cannot slip in between the lookup and the insert
    // below and be replaced by the older draft from disk.
    std::lock_guard lock(m_lock);
    if (const auto known = m_known.constFind(projectID); known != m_known.cend())
        return *known;
    // A small file, read once per project and process.
    PrivateFileRules rules;
    rules.largestReadableFile = largestDocument;
    const auto read = readPrivateFile(draftFilePath(projectID), m_applicationSupportRoot, rules);
    std::optional<StoredScenarioDraft> stored;
    if (!read)
        qCInfo(lcContent, "stored compose draft could not be read");
    else if (*read)
        stored = decodeStoredScenarioDraft(**read, projectID);
    // An empty outcome is remembered too, so a project without a usable draft does not go back to
    // the disk on each call.
    m_known.insert(projectID, stored);
    return stored;
}

void FileScenarioDraftStore::save(QUuid projectID, const StoredScenarioDraft &draft)
{
    std::lock_guard lock(m_lock);
    // An unchanged draft costs no write. A project known to have none compares unequal to any
    // draft, so its first save goes through.
    if (const auto known = m_known.constFind(projectID); known != m_known.cend() && *known == draft)
        return;
    m_known.insert(projectID, draft);
    // Encoding happens on the caller's thread, so the worker handles only finished bytes. With A
    // being written, saves of B and then C share one key, and only C is written next.
    m_unwritten.insert(projectID, encodeStoredScenarioDraft(projectID, draft));
    // The running job looks at m_unwritten again under this lock before it ends, so it will find
    // the new entry.
    if (m_writing)
        return;
    m_writing = true;
    m_worker.start([this] { writePending(); });
}

void FileScenarioDraftStore::writePending()
{
    for (;;) {
        QHash<QUuid, QByteArray> batch;
        {
            std::lock_guard lock(m_lock);
            // The empty check and the clearing of m_writing share one lock. Were they apart, a
            // save in between would see m_writing still true, start no job and leave its bytes
            // unwritten.
            if (m_unwritten.isEmpty()) {
                m_writing = false;
                return;
            }
            // Swapping with a fresh hash empties the queue in one step. The slow writes then run
            // without the lock, so a save does not wait for them.
            batch.swap(m_unwritten);
        }
        // A failed write is logged and not queued again; m_known goes on answering with that draft
        // for this process.
        for (auto it = batch.cbegin(); it != batch.cend(); ++it)
            if (!writePrivateFileInItsFolder(it.value(), draftFilePath(it.key()), m_applicationSupportRoot))
                qCInfo(lcContent, "compose draft could not be stored");
    }
}

void FileScenarioDraftStore::waitForWrites()
{
    // Must not be called with m_lock held, as the job needs that lock to finish.
    m_worker.waitForDone();
}

} // namespace tavlin
