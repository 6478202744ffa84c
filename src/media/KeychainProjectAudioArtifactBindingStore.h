#pragma once

#include "media/ProjectAudioArtifactBindingStore.h"

#include <QLatin1StringView>
#include <QString>

#include <memory>

namespace tavlin {

class KeychainItems;

// The older home of the bindings: generic-password items under the store's service, each
// holding one binding's JSON with sorted keys. "<prefix>:<project>" keeps the project's latest
// binding, "<prefix>:<project>:<file>" the binding of one cloud file (UUIDs in lower case).
// A keychain that is locked, refuses access or was cancelled reads as holding nothing and
// silently keeps nothing. Calls on one store run one at a time.
class KeychainProjectAudioArtifactBindingStore final : public ProjectAudioArtifactBindingStore
{
public:
    static constexpr QLatin1StringView defaultAccountPrefix{"project-local-audio-artifact"};

    KeychainProjectAudioArtifactBindingStore(std::shared_ptr<KeychainItems> items, QString service,
                                             QString accountPrefix = QString(defaultAccountPrefix));

    const QString &service() const { return m_service; }
    const QString &accountPrefix() const { return m_accountPrefix; }
    QString latestAccount(QUuid projectID) const;
    QString fileAccount(QUuid projectID, QUuid fileID) const;

    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> latestBinding(QUuid projectID) override;
    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> binding(QUuid projectID,
                                                                            QUuid fileID) override;
    QCoro::Task<Result<void>> saveBinding(ProjectAudioArtifactBinding binding) override;
    QCoro::Task<Result<void>> removeBinding(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<bool>> removeBindingIfCurrent(ProjectAudioArtifactBinding binding) override;
    // Nothing to deduplicate here: always unchanged.
    QCoro::Task<ProjectAudioArtifactDeduplicationState>
    deduplicateManagedArtifacts(std::stop_token stop) override;

private:
    class Turns;
    struct Turn;

    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> readBinding(QString account,
                                                                                QUuid projectID);
    QCoro::Task<Result<void>> writeBinding(ProjectAudioArtifactBinding binding, QString account);
    QCoro::Task<Result<void>> deleteItem(QString account);

    std::shared_ptr<KeychainItems> m_items;
    QString m_service;
    QString m_accountPrefix;
    std::shared_ptr<Turns> m_turns;
};

} // namespace tavlin
