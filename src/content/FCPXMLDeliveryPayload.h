#pragma once

#include "content/FCPXMLDeliveryError.h"
#include "content/TimelineDeliveryTarget.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <expected>

namespace tavlin {

// A timeline ready to be saved for an editor: its document passed the structure validation for the
// target and its name is a safe file name with the target's extension. Only make() builds one.
class FCPXMLDeliveryPayload
{
public:
    // The largest timeline delivered, in bytes.
    static constexpr qsizetype maximumSize = 64 * 1024 * 1024;

    // invalidPayload for empty or oversized data, data that is not UTF-8 or a document the target
    // cannot take; invalidFilename when the suggested name leaves nothing. The bytes are kept as given.
    static std::expected<FCPXMLDeliveryPayload, FCPXMLDeliveryError>
    make(QByteArray data, QStringView suggestedFilename, TimelineDeliveryTarget target);

    const QByteArray &data() const { return m_data; }
    const QString &suggestedFilename() const { return m_suggestedFilename; }
    TimelineDeliveryTarget target() const { return m_target; }

    bool operator==(const FCPXMLDeliveryPayload &) const = default;

private:
    FCPXMLDeliveryPayload(QByteArray data, QString suggestedFilename, TimelineDeliveryTarget target);

    QByteArray m_data;
    QString m_suggestedFilename;
    TimelineDeliveryTarget m_target;
};

// The name the save panel proposes: for finalCut the name without a ".fcpxml" ending, "-", the UTC
// time as 2025-01-31T10-20-30Z, and ".fcpxml"; for premiere and resolve, whose timelines share the
// ".xml" ending, the name without it, "-", the editor ("Premiere", "Resolve") and ".xml", so that
// neither editor's file is proposed over the other's.
QString timelineSaveName(QStringView name, TimelineDeliveryTarget target, const QDateTime &date);

} // namespace tavlin
