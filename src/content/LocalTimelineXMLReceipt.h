#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QUuid>

namespace tavlin {

// The local timeline attached to a project.
struct LocalTimelineXMLReceipt
{
    // Chosen by the user in this run, or restored after a relaunch.
    enum class Provenance { selected, restored };

    QUuid projectID;
    QString filename;
    qint64 byteCount = 0;
    Provenance provenance = Provenance::selected;

    bool operator==(const LocalTimelineXMLReceipt &) const = default;
};

constexpr QLatin1StringView rawValue(LocalTimelineXMLReceipt::Provenance provenance)
{
    return provenance == LocalTimelineXMLReceipt::Provenance::selected ? QLatin1StringView("selected")
                                                                       : QLatin1StringView("restored");
}

} // namespace tavlin
