/*
 * Builds the export stage's timecode table and copies its contents to the clipboard. One path
 * turns the stage's values into a header presentation, and a row model keeps the beats and formats
 * a cell's text when it is asked for. The other path writes text to the clipboard, sets a copied
 * mark in the shared stage state and starts a timed task that takes the mark away. The model never
 * sets the mark itself: it learns of it through its next update, so the state stays the one place
 * where the mark is decided.
 */
#include "ui/export/AudioExportTimecodesTable.h"

#include "content/ExportTimecodeText.h"
#include "core/Sleep.h"
#include "core/TaskLauncher.h"
#include "ui/export/AudioExportAvailability.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace tavlin {

namespace {

using namespace std::chrono_literals;

void putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// The mark goes after the pause, also when the pause was cut short.
QCoro::Task<void> clearCopiedAll(QPointer<AudioExportStageState> state, std::stop_token stop)
{
    // Both arguments are taken by value, so they live in the coroutine's frame across the pause
    // and do not depend on the caller's lambda.
    co_await sleepFor(2000ms, stop);
    // The state may be destroyed during the pause; the QPointer is then null and nothing is
    // touched.
    if (state)
        state->setCopiedAllExportTimecodes(false);
}

// Only this beat's mark goes; one that moved to another beat stays.
QCoro::Task<void> clearCopiedBeat(QPointer<AudioExportStageState> state, QUuid beatID, std::stop_token stop)
{
    co_await sleepFor(1500ms, stop);
    if (state && state->copiedExportBeatID() == beatID)
        state->setCopiedExportBeatID(std::nullopt);
}

double exportFPS(const AudioExportStageValues &values)
{
    return resolvedExportFrameRate(values).framesPerSecond;
}

} // namespace

// Three beats give 264. Two would give 176 and are raised to 180; six would give 528 and are cut
// to 460.
double exportTimecodesTableHeight(qsizetype beats)
{
    return std::min(std::max(double(beats) * 88, 180.0), 460.0);
}

AudioExportTimecodesPresentation exportTimecodesSection(const AudioExportStageValues &values, bool copiedAll,
                                                        const TavlinExportCatalog &catalog)
{
    AudioExportTimecodesPresentation section;
    section.noSegments = catalog.noSegments;
    section.copyTimecodeHelp = catalog.copyTimecode;
    section.copyAllCopied = copiedAll;
    section.copyAllTitle = copiedAll ? catalog.copied : catalog.copyAllTimecodes;
    const AudioStoryDetail *detail = values.loadedDetail();
    // Without a detail the defaults stand: not shown, empty, copy-all disabled and height 180. The
    // texts are already filled in.
    if (!detail)
        return section;
    section.isShown = true;
    section.isEmpty = detail->beats.isEmpty();
    section.copyAllEnabled = !section.isEmpty;
    section.tableHeight = exportTimecodesTableHeight(detail->beats.size());
    return section;
}

void AudioExportTimecodeRowListModel::update(const QList<AudioStoryBeat> &beats, double fps,
                                             const std::optional<SequenceTimecode> &start,
                                             const std::optional<QUuid> &copiedBeatID, const QString &inWord,
                                             const QString &outWord, const AudioSpeakerNames &names)
{
    // These are the inputs the row texts depend on. The copied mark is left out, so moving it does
    // not reset the view.
    if (beats != m_beats || fps != m_fps || start != m_start || inWord != m_inWord || outWord != m_outWord ||
        !(names == m_names)) {
        beginResetModel();
        m_beats = beats;
        m_fps = fps;
        m_start = start;
        m_names = names;
        m_copiedBeatID = copiedBeatID;
        m_inWord = inWord;
        m_outWord = outWord;
        endResetModel();
        return;
    }
    if (copiedBeatID == m_copiedBeatID)
        return;
    // The old row has to be found before the field is overwritten, or the row losing the mark
    // would not be redrawn.
    const int before = rowOf(m_copiedBeatID);
    m_copiedBeatID = copiedBeatID;
    for (const int row : {before, rowOf(m_copiedBeatID)}) {
        // A row of -1 means no mark, or a mark on a beat outside the list; there is no cell to
        // refresh.
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {copiedRole});
    }
}

int AudioExportTimecodeRowListModel::rowOf(const std::optional<QUuid> &beatID) const
{
    if (!beatID)
        return -1;
    const auto found = std::ranges::find(m_beats, *beatID, &AudioStoryBeat::id);
    return found == m_beats.end() ? -1 : int(found - m_beats.begin());
}

int AudioExportTimecodeRowListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of this flat list have no children.
    return parent.isValid() ? 0 : int(m_beats.size());
}

QVariant AudioExportTimecodeRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_beats.size())
        return {};
    const AudioStoryBeat &beat = m_beats.at(index.row());
    switch (role) {
    case numberRole:
        return QString::number(index.row() + 1);
    case speakerRole:
        return m_names.name(beat.speaker).value_or(QString());
    case textRole:
        return beat.text;
    case inLineRole:
        return m_inWord + exportTimecode(beat.startTime, m_fps, m_start);
    case outLineRole:
        return m_outWord + exportTimecode(beat.endTime, m_fps, m_start);
    case copiedRole:
        // An empty optional never equals an id, so with no mark this is false for each row.
        return m_copiedBeatID == beat.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioExportTimecodeRowListModel::roleNames() const
{
    return {{numberRole, "number"}, {speakerRole, "speaker"}, {textRole, "text"},
            {inLineRole, "inLine"}, {outLineRole, "outLine"}, {copiedRole, "copied"}};
}

void copyAllExportTimecodes(const AudioExportStageContext &context, const QList<AudioStoryBeat> &beats)
{
    if (!context.state)
        return;
    const AudioExportStageValues values = context.values();
    putOnClipboard(timecodeTable(beats, exportFPS(values), values.sequenceStart, values.speakerNames));
    context.state->setCopiedAllExportTimecodes(true);
    startNamedTask(std::nullopt, std::nullopt, [state = context.state](std::stop_token stop) {
        return clearCopiedAll(state, std::move(stop));
    });
}

void copyExportBeatTimecode(const AudioExportStageContext &context, const AudioStoryBeat &beat)
{
    if (!context.state)
        return;
    const AudioExportStageValues values = context.values();
    putOnClipboard(beatTimecodeLine(beat, exportFPS(values), values.sequenceStart, values.speakerNames));
    context.state->setCopiedExportBeatID(beat.id);
    // The id is captured by value because the task runs on after this call, when the beat
    // reference may no longer be valid.
    startNamedTask(std::nullopt, std::nullopt, [state = context.state, id = beat.id](std::stop_token stop) {
        return clearCopiedBeat(state, id, std::move(stop));
    });
}

} // namespace tavlin
