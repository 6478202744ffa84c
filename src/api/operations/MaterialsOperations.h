#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/operations/ExistingAudioRecoveryCandidate.h"
#include "api/operations/ProjectCurrentMaterials.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <stop_token>

namespace tavlin {

// The project's current audio and timeline files and materials revision. A reply for another
// project, with a negative revision, a malformed hash, an unknown state or an identity that
// contradicts its state is refused whole with invalidResponse.
QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(APIClient client, QUuid projectID,
                                                                      QString token, std::stop_token stop);

// The project's uploaded audio files (content type "audio/..." in any letter case), in the
// service's order. A list naming any other project is refused whole with invalidResponse.
QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
existingAudioRecoveryCandidates(APIClient client, QUuid projectID, QString token, std::stop_token stop);

class ProjectCurrentMaterialsAPI
{
public:
    virtual ~ProjectCurrentMaterialsAPI() = default;
    virtual QCoro::Task<APICallOutcome<ProjectCurrentMaterials>>
    currentMaterials(QUuid projectID, QString token, std::stop_token stop) = 0;
};

class ExistingProjectAudioAPI
{
public:
    virtual ~ExistingProjectAudioAPI() = default;
    virtual QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
    existingAudioRecoveryCandidates(QUuid projectID, QString token, std::stop_token stop) = 0;
};

class LiveProjectCurrentMaterialsAPI final : public ProjectCurrentMaterialsAPI
{
public:
    explicit LiveProjectCurrentMaterialsAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid projectID, QString token,
                                                                          std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveExistingProjectAudioAPI final : public ExistingProjectAudioAPI
{
public:
    explicit LiveExistingProjectAudioAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
    existingAudioRecoveryCandidates(QUuid projectID, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
