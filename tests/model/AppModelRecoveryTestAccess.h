#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// The portable XML token request's and the existing-audio recovery's private state.
struct AppModelRecoveryTestAccess
{
    static auto &portableXML(AppModel &model) { return model.m_portableXML; }
    static void clearOperationIfCurrent(QUuid operationID, std::optional<QUuid> &operationIDField,
                                        TaskHandle &taskField)
    {
        AppModel::clearOperationIfCurrent(operationID, operationIDField, taskField);
    }
};

} // namespace tavlin
