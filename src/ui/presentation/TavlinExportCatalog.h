#pragma once

#include "content/FCPXMLDeliveryError.h"
#include "content/TimelineDeliveryTarget.h"

#include <QString>

namespace tavlin {

// "Final Cut Pro", "Adobe Premiere Pro" or "DaVinci Resolve": the editor a timeline is delivered to.
QString deliveryTargetTitle(TimelineDeliveryTarget target);

// Texts of the export stage: editing sequence, timecodes, additional files and delivery results.
struct TavlinExportCatalog
{
    QString saveAnotherCopy;
    QString description;
    QString montage;
    QString timecodes;
    QString montageSequence;
    QString montageSequenceDescription;
    QString storyLabel;
    QString fragments;
    QString selectSoftware;
    QString selectSoftwareDescription;
    QString loadingSettings;
    QString editingSoftware;
    QString readyToExport;
    QString segments;
    QString format;
    QString frameRate;
    QString headTailBuffer;
    QString autoDetected;
    QString off;
    QString secondsShort;
    QString additionalFiles;
    QString captionLanguage;
    QString copyAllTimecodes;
    QString copied;
    QString speaker;
    QString text;
    QString durationLabel;
    QString copyTimecode;
    // The words before a beat's two timecodes in the table, padded so that both start in one column.
    QString timecodeIn;
    QString timecodeOut;
    QString noSegments;
    QString timecodesLoading;
    QString timecodesUnavailable;
    QString downloadXML;
    QString downloadFCPXML;
    QString uploadXMLFirst;
    QString createStoryFirst;
    QString unavailable;
    QString timelineReconnectRequired;
    QString reconnectTimeline;
    QString capabilityUnavailable;
    QString targetUnavailable;
    QString safeLocalMedia;
    QString creating;
    QString cancel;
    QString retry;
    QString failed;
    QString deliveryReady;
    QString deliverySaveAndOpen;
    QString deliverySaved;
    QString deliverySavedAndOpened;
    QString deliverySaveFailed;
    QString additionalSaved;
    QString additionalSavedAndOpened;
    QString additionalDownloadFailed;
    QString additionalWriteFailed;
    // The two save failures when the disk had no room left.
    QString deliveryDiskFull;
    QString additionalDiskFull;
    // The two save failures past the file-size limit the application runs under.
    QString deliveryFileTooLarge;
    QString additionalFileTooLarge;
    // The timeline's save failure in a folder that may not be written to.
    QString deliveryFolderNotWritable;
    // The side file's save failures that say why: a place that is no file of the export's type, a
    // folder that may not be written to, a name the disk refuses.
    QString additionalUnsuitableDestination;
    QString additionalFolderNotWritable;
    QString additionalNameTooLong;

    bool operator==(const TavlinExportCatalog &) const = default;

    // The delivery texts with every "{target}" replaced by the editor's name.
    QString deliveryReadyText(TimelineDeliveryTarget target) const;
    QString deliverySaveAndOpenText(TimelineDeliveryTarget target) const;
    QString deliverySavedText(TimelineDeliveryTarget target) const;
    QString deliverySavedAndOpenedText(TimelineDeliveryTarget target) const;
    QString deliverySaveFailedText(TimelineDeliveryTarget target) const;
    // The failed save's text: deliveryDiskFull for a full disk, deliveryFileTooLarge past the
    // file-size limit, deliveryFolderNotWritable in a folder that may not be written to,
    // deliverySaveFailed otherwise.
    QString deliverySaveFailedText(TimelineDeliveryTarget target, FCPXMLDeliveryError error) const;

    static TavlinExportCatalog englishCatalog();
    static TavlinExportCatalog russianCatalog();
};

} // namespace tavlin
