#pragma once

#include "content/AudioStoryDetail.h"
#include "ui/export/AudioExportStageContext.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The table's height for n beats: 88 points a beat, at least 180 and at most 460.
double exportTimecodesTableHeight(qsizetype beats);

// The rows of the timecodes table, one per beat in story order; their texts are made as the rows
// are shown. Changing the story, the frame rate, the sequence's start or the language resets the rows;
// moving the copied mark touches only the two rows concerned.
class AudioExportTimecodeRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the export stage")

public:
    enum Role { numberRole = Qt::UserRole + 1, speakerRole, textRole, inLineRole, outLineRole, copiedRole };

    using QAbstractListModel::QAbstractListModel;

    // inWord and outWord lead the two timecode lines ("IN  ", "OUT "); speakers are named by names.
    void update(const QList<AudioStoryBeat> &beats, double fps, const std::optional<SequenceTimecode> &start,
                const std::optional<QUuid> &copiedBeatID, const QString &inWord, const QString &outWord,
                const AudioSpeakerNames &names = {});
    const QList<AudioStoryBeat> &beats() const { return m_beats; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rowOf(const std::optional<QUuid> &beatID) const;

    QList<AudioStoryBeat> m_beats;
    double m_fps = 25;
    std::optional<SequenceTimecode> m_start;
    std::optional<QUuid> m_copiedBeatID;
    QString m_inWord;
    QString m_outWord;
    AudioSpeakerNames m_names;
};

// The timecodes mode's header and table; shown only while a story detail is loaded.
struct AudioExportTimecodesPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportTimecodes)
    Q_PROPERTY(bool isShown MEMBER isShown CONSTANT)
    Q_PROPERTY(QString copyAllTitle MEMBER copyAllTitle CONSTANT)
    Q_PROPERTY(bool copyAllCopied MEMBER copyAllCopied CONSTANT)
    Q_PROPERTY(bool copyAllEnabled MEMBER copyAllEnabled CONSTANT)
    Q_PROPERTY(double tableHeight MEMBER tableHeight CONSTANT)
    Q_PROPERTY(bool isEmpty MEMBER isEmpty CONSTANT)
    Q_PROPERTY(QString noSegments MEMBER noSegments CONSTANT)
    Q_PROPERTY(QString copyTimecodeHelp MEMBER copyTimecodeHelp CONSTANT)

public:
    bool isShown = false;
    QString copyAllTitle; // "Copied" while the mark is on
    bool copyAllCopied = false;
    bool copyAllEnabled = false;
    double tableHeight = 180;
    bool isEmpty = true;
    QString noSegments;
    QString copyTimecodeHelp;

    bool operator==(const AudioExportTimecodesPresentation &) const = default;
};

AudioExportTimecodesPresentation exportTimecodesSection(const AudioExportStageValues &values, bool copiedAll,
                                                        const TavlinExportCatalog &catalog);

// Puts the whole table on the clipboard as tab-separated text and marks the copy-all button for
// two seconds.
void copyAllExportTimecodes(const AudioExportStageContext &context, const QList<AudioStoryBeat> &beats);
// Puts one beat's timecodes, speaker and text on the clipboard and marks its button for 1.5 seconds.
void copyExportBeatTimecode(const AudioExportStageContext &context, const AudioStoryBeat &beat);

} // namespace tavlin
