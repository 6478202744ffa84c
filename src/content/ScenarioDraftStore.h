#pragma once

#include "content/ScenarioDraft.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <mutex>
#include <optional>

namespace tavlin {

// The story settings of one project as the compose stage left them, and the audio file their
// material choices (themes, motifs, pinned moments) were made on.
struct StoredScenarioDraft
{
    ScenarioDraft draft;
    std::optional<QUuid> fileID;
    bool themesTouched = false;

    bool operator==(const StoredScenarioDraft &) const = default;
};

// One stored draft per project. Calls come from the main thread; what was saved is read back at
// once, whether or not it has reached the disk yet.
class ScenarioDraftStore
{
public:
    virtual ~ScenarioDraftStore() = default;
    virtual std::optional<StoredScenarioDraft> draft(QUuid projectID) = 0;
    virtual void save(QUuid projectID, const StoredScenarioDraft &draft) = 0;
};

// The document: compact JSON, keys sorted, sets as sorted lists, enumerations by their raw values,
// upper-case UUIDs.
QByteArray encodeStoredScenarioDraft(QUuid projectID, const StoredScenarioDraft &draft);
// Nothing for a document that is not one, or that belongs to another project. A field that is
// missing or unreadable takes its default, so a damaged field never loses the others.
std::optional<StoredScenarioDraft> decodeStoredScenarioDraft(const QByteArray &document, QUuid projectID);

// Drafts in memory, for the life of the process.
class VolatileScenarioDraftStore final : public ScenarioDraftStore
{
public:
    std::optional<StoredScenarioDraft> draft(QUuid projectID) override;
    void save(QUuid projectID, const StoredScenarioDraft &draft) override;

private:
    QHash<QUuid, StoredScenarioDraft> m_drafts;
};

// "<root>/Tavlin/Projects/<project>/compose-draft.json" under the private-file rules, the root
// being the anchor. A draft is read from disk the first time its project asks for it; saves are
// written in order on the store's own worker thread, the latest draft of a project replacing one
// not yet written, and the store waits for them when it goes.
class FileScenarioDraftStore final : public ScenarioDraftStore
{
public:
    static constexpr QLatin1StringView fileName{"compose-draft.json"};
    static constexpr qsizetype largestDocument = 256 * 1024;

    explicit FileScenarioDraftStore(QString applicationSupportRoot);
    ~FileScenarioDraftStore() override;

    QString draftFilePath(QUuid projectID) const;

    std::optional<StoredScenarioDraft> draft(QUuid projectID) override;
    void save(QUuid projectID, const StoredScenarioDraft &draft) override;

    // Blocks until every save so far is on disk; for tests and for the end of the store.
    void waitForWrites();

private:
    void writePending();

    QString m_applicationSupportRoot;
    std::mutex m_lock;
    QHash<QUuid, std::optional<StoredScenarioDraft>> m_known; // read or saved in this process
    QHash<QUuid, QByteArray> m_unwritten;
    bool m_writing = false;
    QThreadPool m_worker;
};

} // namespace tavlin
