#pragma once

#include "api/operations/MaterialsOperations.h"

#include <QList>

namespace tavlin::test {

// Counts the reads of a project's current materials; every read finds no connection.
class OfflineCurrentMaterials final : public ProjectCurrentMaterialsAPI
{
public:
    QList<std::pair<QUuid, QString>> reads;

    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid projectID, QString token,
                                                                          std::stop_token) override
    {
        reads.append({projectID, token});
        co_return std::unexpected(APICallError{APIError::transport});
    }
};

} // namespace tavlin::test
