/*
 * Scripts the current-materials service for tests, counting each read before it can wait at the
 * gate.
 */
#pragma once

#include "FakeSessionServices.h"

#include "api/operations/MaterialsOperations.h"

#include <memory>

namespace tavlin::test {

// Answers every read with `reply`, after `gate` when one is set.
class ScriptedCurrentMaterials final : public ProjectCurrentMaterialsAPI
{
public:
    // A test that sets no reply gets a transport error.
    APICallOutcome<ProjectCurrentMaterials> reply = std::unexpected(APICallError{APIError::transport});
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid, QString,
                                                                          std::stop_token) override
    {
        ++calls;
        // The local pointer keeps the gate alive during the wait, even if the test replaces the
        // member.
        if (auto held = gate)
            co_await held->pass();
        // Copied after the wait, so a reply changed while the read is held is the one returned.
        APICallOutcome<ProjectCurrentMaterials> copy = reply;
        co_return copy;
    }
};

} // namespace tavlin::test
