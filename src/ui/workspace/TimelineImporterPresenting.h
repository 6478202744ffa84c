#pragma once

#include "ui/workspace/TimelineImporterPanelConfiguration.h"
#include "ui/workspace/TimelineImporterResult.h"

#include <functional>
#include <memory>

namespace tavlin {

// An open panel that is up.
class TimelineImporterSession
{
public:
    virtual ~TimelineImporterSession() = default;
    // Closes the panel if it still exists; it then answers as cancelled.
    virtual void cancel() = 0;
};

// Shows open panels. `present` returns at once; the completion runs later, once, on the main thread.
class TimelineImporterPresenting
{
public:
    using Completion = std::function<void(TimelineImporterAnswer)>;

    virtual ~TimelineImporterPresenting() = default;
    virtual std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration configuration,
                                                             Completion completion) = 0;
};

} // namespace tavlin
