#pragma once

#include "ui/workspace/TimelineImporterPresenting.h"

#include <memory>

namespace tavlin::test {

// A panel presenter whose panels stay up until the test ends; nothing is ever chosen.
struct OpenTimelinePanels : TimelineImporterPresenting
{
    struct Session : TimelineImporterSession
    {
        void cancel() override {}
    };
    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration, Completion) override
    {
        return std::make_unique<Session>();
    }
};

} // namespace tavlin::test
