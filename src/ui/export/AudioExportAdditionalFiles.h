#pragma once

#include "content/AudioExportAdditionalFile.h"
#include "content/AudioExportDeliveryOwner.h"
#include "ui/export/AudioExportStageContext.h"
#include "ui/export/AudioExportTexts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>

namespace tavlin {

// The side files of a story, always all five, in this order.
inline constexpr std::array<AudioExportAdditionalFile, 5> additionalFileOrder{
    AudioExportAdditionalFile::annotatedXML, AudioExportAdditionalFile::edl,
    AudioExportAdditionalFile::finalCutTitles, AudioExportAdditionalFile::srt,
    AudioExportAdditionalFile::text};

// The hover help, the same in both languages.
QString additionalFileHelp(AudioExportAdditionalFile kind);

// A side file is loading or being delivered, or the narrative export is being prepared.
bool isExportWorkInFlight(const AudioExportOperationState &operation,
                          const NarrativeFCPXMLExportState &narrative);

// Whose side file a request is: the session and the loaded, ready story of the selected project.
std::optional<AudioExportDeliveryOwner> currentExportDeliveryOwner(const AudioExportStageValues &values);

struct AudioExportAdditionalFileButton
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportAdditionalFileButton)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString help MEMBER help CONSTANT)
    Q_PROPERTY(bool isLoading MEMBER isLoading CONSTANT)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled CONSTANT)

public:
    QString kind; // the raw value
    QString title;
    QString help;
    bool isLoading = false;
    bool isEnabled = false;

    bool operator==(const AudioExportAdditionalFileButton &) const = default;
};

// The additional files block: the five buttons, the failure or stale-source notice and the outcome
// of the last save.
struct AudioExportAdditionalFilesPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportAdditionalFiles)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariantList files MEMBER files CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(bool showsFailure MEMBER showsFailure CONSTANT)
    Q_PROPERTY(QString failureText MEMBER failureText CONSTANT)
    Q_PROPERTY(bool showsStaleNotice MEMBER showsStaleNotice CONSTANT)
    Q_PROPERTY(QString staleText MEMBER staleText CONSTANT)
    Q_PROPERTY(QString staleButtonTitle MEMBER staleButtonTitle CONSTANT)
    Q_PROPERTY(bool showsOutcome MEMBER showsOutcome CONSTANT)
    Q_PROPERTY(bool outcomeSucceeded MEMBER outcomeSucceeded CONSTANT)
    Q_PROPERTY(QString outcomeText MEMBER outcomeText CONSTANT)
    Q_PROPERTY(QString outcomeIdentifier MEMBER outcomeIdentifier CONSTANT)

public:
    QString title;
    QVariantList files; // AudioExportAdditionalFileButton, in file order
    QString note;
    bool showsFailure = false;
    QString failureText;
    bool showsStaleNotice = false;
    QString staleText;
    QString staleButtonTitle;
    bool showsOutcome = false;
    bool outcomeSucceeded = false;
    QString outcomeText;
    QString outcomeIdentifier;

    bool operator==(const AudioExportAdditionalFilesPresentation &) const = default;
};

AudioExportAdditionalFilesPresentation additionalFilesSection(const AudioExportStageValues &values,
                                                              const ExportOperationReading &reading,
                                                              const TavlinExportCatalog &catalog,
                                                              bool russian);

// Downloads one side file of the selected story through the export controller, lets the user save
// it and opens it; nothing without a ready story. The controller publishes every result.
QCoro::Task<void> deliverAdditionalFile(AudioExportStageContext context, AudioExportAdditionalFile kind,
                                        bool allowStale);
// Starts deliverAdditionalFile on the main thread; nothing keeps or cancels the task.
void startAdditionalFileDelivery(const AudioExportStageContext &context, AudioExportAdditionalFile kind,
                                 bool allowStale);

} // namespace tavlin
