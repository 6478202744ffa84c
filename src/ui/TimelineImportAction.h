#pragma once

#include "media/TimelinePreviewState.h"
#include "ui/TavlinAppCommands.h"
#include "ui/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The title of the import button and menu item, and whether a new timeline import may start:
// not while a preview is loading.
struct TimelineImportAction
{
    QString title;
    bool mayStart = false;

    bool operator==(const TimelineImportAction &) const = default;
};

TimelineImportAction timelineImportAction(const TimelinePreviewState &state, TavlinPresentationLocale locale);

// Where the root view publishes its current "Choose timeline…" command for the menu.
struct TimelineImportCommandProbe
{
    std::optional<TimelineImportCommand> command;
};

} // namespace tavlin
