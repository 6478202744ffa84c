#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <mutex>

namespace tavlin {

struct ProjectStorageHygieneReport
{
    std::int64_t removed = 0; // the survey never deletes anything
    std::int64_t protectedCount = 0;
    std::int64_t ignored = 0;
    std::int64_t failed = 0;

    bool operator==(const ProjectStorageHygieneReport &) const = default;
};

// Surveys the per-project folders against the projects the service listed. Never fails;
// problems are counted.
class ProjectStorageHygiene
{
public:
    virtual ~ProjectStorageHygiene() = default;
    virtual QCoro::Task<ProjectStorageHygieneReport> run(QSet<QUuid> listedProjectIDs) = 0;
};

// The survey of "<root>/Tavlin/Projects" on disk, off the main thread, one run at a time.
class FileProjectStorageHygiene final : public ProjectStorageHygiene
{
public:
    explicit FileProjectStorageHygiene(QString applicationSupportRoot);

    QCoro::Task<ProjectStorageHygieneReport> run(QSet<QUuid> listedProjectIDs) override;

    // The survey itself; blocking.
    static ProjectStorageHygieneReport survey(const QString &projectsFolder, const QSet<QUuid> &listed);

private:
    QString m_applicationSupportRoot;
    std::shared_ptr<std::mutex> m_serial = std::make_shared<std::mutex>();
};

} // namespace tavlin
