#pragma once

#include <QString>
#include <QStringView>

namespace tavlin {

// The entries of an editor's exchange folder and of its job folders, and the fixed words of
// the exchange records.
struct ExchangeLayout
{
    // Exchange folder.
    static constexpr QStringView connectionFile = u"connection.json";
    static constexpr QStringView challengeFile = u"challenge.json";
    static constexpr QStringView heartbeatFile = u"heartbeat.json";
    static constexpr QStringView presentationFile = u"ui.json";
    static constexpr QStringView jobsFolder = u"jobs";

    // Job folder (named by the job's identifier, inside "jobs").
    static constexpr QStringView requestFile = u"request.json";
    static constexpr QStringView receiptFile = u"receipt.json";
    static constexpr QStringView acceptedMarkerFile = u"accepted-by-tavlin";
    static constexpr QStringView xmlPayloadFile = u"payload.xml";
    static constexpr QStringView fcpxmlPayloadFile = u"payload.fcpxml";

    // Temporary names of the writers: "." + UUID + ".tmp" for job files, "ui-" and
    // "challenge-" + UUID + ".tmp" for the presence files.
    static constexpr QStringView temporaryPrefix = u".";
    static constexpr QStringView temporarySuffix = u".tmp";
    static constexpr QStringView presentationTemporaryPrefix = u"ui-";
    static constexpr QStringView challengeTemporaryPrefix = u"challenge-";
    // The Final Cut panel's writer names its temporaries "." + lower-case UUID + ".part".
    static constexpr QStringView panelTemporarySuffix = u".part";

    // Job operations.
    static constexpr QStringView receiveTimeline = u"receiveTimeline";
    static constexpr QStringView importNewTimeline = u"importNewTimeline";

    // Heartbeat capabilities ("receiveTimeline" and "importNewTimeline" are also capabilities).
    static constexpr QStringView needsUserAction = u"needsUserAction";

    // Receipt states.
    static constexpr QStringView importing = u"importing";
    static constexpr QStringView imported = u"imported";
    static constexpr QStringView failed = u"failed";
    static constexpr QStringView unknown = u"unknown";
    // "needsUserAction" is a state too.

    static constexpr int protocolVersion = 1;

    // Modes of what the application creates inside exchange folders.
    static constexpr unsigned folderMode = 0700;
    static constexpr unsigned fileMode = 0600;

    // "." + a new random lower-case UUID + ".tmp".
    static QString newTemporaryName(QStringView prefix = temporaryPrefix);
    // A hidden ".tmp" leftover of the job-file writer: starts with "." and ends with ".tmp".
    static bool isHiddenTemporaryName(QStringView name);
    // A leftover of the Final Cut panel's writer: "." + canonical lower-case UUID + ".part".
    static bool isPanelTemporaryName(QStringView name);
    // Whether the text is one of the five receipt states.
    static bool isReceiptState(QStringView state);
};

} // namespace tavlin
