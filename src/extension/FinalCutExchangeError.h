#pragma once

#include "api/RecordCoding.h"

#include <expected>
#include <optional>
#include <system_error>
#include <variant>

namespace tavlin::fcp {

// The failures of the panel's exchange operations, in the order the panel words them.
enum class FinalCutExchangeError {
    invalidFolder,
    invalidJob,
    invalidXML,
    unknownSource,
    invalidFile,
    alreadyExists,
    sharedContainerUnavailable,
};

// What an exchange operation reports: one of the cases above, or an error from outside the list
// passed on unchanged: the JSON parser's or the record decoder's, or the file system's when the
// private folder cannot be created.
struct FinalCutExchangeFailure
{
    using Cause = std::variant<FinalCutExchangeError, coding::CodingError, std::error_code>;

    Cause cause;

    FinalCutExchangeFailure(FinalCutExchangeError error) : cause(error) {}
    FinalCutExchangeFailure(coding::CodingError error) : cause(std::move(error)) {}
    FinalCutExchangeFailure(std::error_code error) : cause(error) {}

    // The case, when the failure is one of the list.
    std::optional<FinalCutExchangeError> exchangeError() const
    {
        if (const auto *error = std::get_if<FinalCutExchangeError>(&cause))
            return *error;
        return std::nullopt;
    }

    bool operator==(const FinalCutExchangeFailure &) const = default;
};

template<class T> using FinalCutResult = std::expected<T, FinalCutExchangeFailure>;

} // namespace tavlin::fcp
