#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tavlin {

// How the save panel for a timeline is set up: folders may be created, the extension is shown, the
// name field holds the proposed name, and only files with the extension are offered. No title,
// message or starting folder.
struct TimelineSavePanelConfiguration
{
    QString proposedName;
    QString fileExtension; // without the dot
    bool canCreateDirectories = true;
    bool isExtensionHidden = false;

    bool operator==(const TimelineSavePanelConfiguration &) const = default;
};

TimelineSavePanelConfiguration timelineSavePanelConfiguration(QStringView suggestedFilename,
                                                              TimelineDeliveryTarget target,
                                                              const QDateTime &date);

} // namespace tavlin
