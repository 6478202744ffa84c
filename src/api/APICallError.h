#pragma once

#include "api/APIError.h"
#include "api/APIExecutionResult.h"
#include "api/APIStructuredResponseError.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/MaterialRevisionEvidence.h"
#include "content/ExportRecoveryClassifier.h"
#include "core/Cancellation.h"

#include <variant>

namespace tavlin {

using MaterialRevisionConflictError = APIStructuredResponseError<GeneratedAPI::MaterialRevisionConflictResponse>;

// The one failure of a cloud call: an API error, a cancellation, a documented refusal that the
// error-body classifier recognised, the material-revision conflict body of a guarded write as the
// execute step decoded it, or that conflict once the write recognised it as its own.
struct APICallError
{
    std::variant<APIError, Cancelled, AudioExportRecoveryFailure, AudioStorySummaryRequestFailure,
                 MaterialRevisionConflictError, MaterialRevisionConflict>
        value;

    APICallError(APIError error) : value(error) {}
    APICallError(Cancelled) : value(Cancelled{}) {}
    APICallError(AudioExportRecoveryFailure failure) : value(std::move(failure)) {}
    APICallError(AudioStorySummaryRequestFailure failure) : value(failure) {}
    APICallError(MaterialRevisionConflictError conflict) : value(std::move(conflict)) {}
    APICallError(MaterialRevisionConflict conflict) : value(std::move(conflict)) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    const APIError *apiError() const { return std::get_if<APIError>(&value); }
    template<class T> const T *get() const { return std::get_if<T>(&value); }

    friend bool operator==(const APICallError &, const APICallError &) = default;
};

template<class Body> using APICallResult = std::expected<APIExecutionResult<Body>, APICallError>;

} // namespace tavlin
