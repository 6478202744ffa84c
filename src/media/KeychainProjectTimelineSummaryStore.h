#pragma once

#include "media/ProjectTimelineSummaryStore.h"

#include <QString>

#include <memory>

namespace tavlin {

class KeychainItems;

// One generic-password item per project: the store's service, the account
// "<accountPrefix>:<lower-case project UUID>", the snapshot's JSON with sorted keys as data.
// A keychain that is locked, refuses access or was cancelled reads as holding nothing, but
// refuses a save with persistenceUnavailable.
class KeychainProjectTimelineSummaryStore final : public ProjectTimelineSummaryStore
{
public:
    static constexpr QLatin1StringView defaultAccountPrefix{"project-timeline-summary"};

    KeychainProjectTimelineSummaryStore(std::shared_ptr<KeychainItems> items, QString service,
                                        QString accountPrefix = QString(defaultAccountPrefix));

    const QString &service() const { return m_service; }
    const QString &accountPrefix() const { return m_accountPrefix; }
    QString account(QUuid projectID) const;

    QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
    timelineSummary(QUuid projectID) override;
    QCoro::Task<Result<void>> saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot) override;
    QCoro::Task<Result<void>> deleteTimelineSummary(QUuid projectID) override;

private:
    std::shared_ptr<KeychainItems> m_items;
    QString m_service;
    QString m_accountPrefix;
};

} // namespace tavlin
