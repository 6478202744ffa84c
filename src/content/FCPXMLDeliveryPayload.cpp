/*
 * Builds a checked timeline payload for an editor and proposes the name to save it under. make()
 * goes from the cheapest check to the dearest, size, then UTF-8, then structure, and settles the
 * file name last, so bad data is reported before a bad name. timelineSaveName works on its own and
 * does not need a payload.
 */
#include "content/FCPXMLDeliveryPayload.h"

#include "content/FCPXMLStructureValidator.h"
#include "content/TimelineFilename.h"

#include <QStringDecoder>

#include <utility>

namespace tavlin {

FCPXMLDeliveryPayload::FCPXMLDeliveryPayload(QByteArray data, QString suggestedFilename,
                                             TimelineDeliveryTarget target)
    : m_data(std::move(data)), m_suggestedFilename(std::move(suggestedFilename)), m_target(target)
{
}

std::expected<FCPXMLDeliveryPayload, FCPXMLDeliveryError>
FCPXMLDeliveryPayload::make(QByteArray data, QStringView suggestedFilename, TimelineDeliveryTarget target)
{
    // The size is checked before anything reads the bytes.
    if (data.isEmpty() || data.size() > maximumSize)
        return std::unexpected(FCPXMLDeliveryError::invalidPayload);

    // Stateless makes a character cut off at the end of the data an error instead of leaving it
    // pending for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::unexpected(FCPXMLDeliveryError::invalidPayload);
    // Both forms are needed: the text for the prologue check, the bytes for the XML parser.
    if (!isDeliverableTimeline(data, text, target))
        return std::unexpected(FCPXMLDeliveryError::invalidPayload);

    auto name = safeTimelineFilename(suggestedFilename, target);
    if (!name)
        return std::unexpected(name.error());
    return FCPXMLDeliveryPayload(std::move(data), std::move(*name), target);
}

QString timelineSaveName(QStringView name, TimelineDeliveryTarget target, const QDateTime &date)
{
    QStringView stem = name;
    if (target != TimelineDeliveryTarget::finalCut) {
        // Dropping the ending first keeps it from doubling: "Cut.xml" gives "Cut-Premiere.xml",
        // not "Cut.xml-Premiere.xml".
        if (stem.endsWith(QLatin1StringView(".xml"), Qt::CaseInsensitive))
            stem.chop(4);
        const QLatin1StringView editor = target == TimelineDeliveryTarget::premiere
                                             ? QLatin1StringView("-Premiere.xml")
                                             : QLatin1StringView("-Resolve.xml");
        return filenameWithin(stem, QString(editor));
    }
    if (stem.endsWith(QLatin1StringView(".fcpxml"), Qt::CaseInsensitive))
        stem.chop(7);
    // Converting to UTC first gives the stamp its "Z". Replacing the colons then turns
    // 2025-01-31T10:20:30Z into 2025-01-31T10-20-30Z.
    QString stamp = date.toUTC().toString(Qt::ISODate);
    stamp.replace(u':', u'-');
    return filenameWithin(stem, u'-' + stamp + QLatin1StringView(".fcpxml"));
}

} // namespace tavlin
