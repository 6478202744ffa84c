// bench-transcript-reader [SEGMENTS...]: plays a transcript of each size (20000 and 50000 unless
// given) from its first quote to its last. Each change of the playing quote goes to the reader's
// list the way the transcript stage hands it over, and, as the reference, through a rebuild and
// comparison of every row (timed over its first 200 changes, the whole playback projected from
// them). Prints the time per change and for the whole playback of both.
#include "ui/transcript/AudioTranscriptRowListModel.h"
#include "ui/transcript/AudioTranscriptSegmentList.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cstdio>

using namespace tavlin;

namespace {

// The reference rebuilds every row on each change: it is timed over this many changes only.
constexpr qsizetype referenceChanges = 200;

AudioTranscriptSegmentList transcriptList(int count)
{
    AudioTranscriptSegmentList list;
    for (int i = 0; i < count; ++i) {
        list.segments.append({QUuid::createUuid(), i, i * 4.0, i * 4.0 + 3.5,
                              QStringLiteral("Quote %1 of the interview, as the speaker said it.").arg(i),
                              QStringLiteral("Speaker %1").arg(i % 3)});
    }
    list.isPlaying = true;
    list.isAvailable = true;
    list.canEdit = true;
    list.canReassign = true;
    list.permitsFollowing = true;
    list.following.isFollowing = true;
    list.play = [](const AudioTranscriptSegment &) {};
    return list;
}

struct Playback
{
    double totalSeconds = 0;
    double perChangeMicroseconds = 0;
};

// The first `changes` quotes in turn become the playing one; `step` takes the list with its new
// active id. The whole playback is projected from the changes timed.
template<class Step> Playback play(AudioTranscriptSegmentList list, qsizetype changes, Step step)
{
    changes = std::min(changes, list.segments.size());
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < changes; ++i) {
        list.activeID = list.segments.at(i).id;
        step(list);
    }
    const double perChange = double(timer.nsecsElapsed()) / 1e9 / double(changes);
    return {perChange * double(list.segments.size()), perChange * 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1))
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = {20000, 50000};

    std::printf("%-10s %-26s %14s %14s\n", "segments", "", "per change", "whole playback");
    for (const int count : std::as_const(sizes)) {
        if (count <= 0)
            return 2;
        const AudioTranscriptSegmentList list = transcriptList(count);

        AudioTranscriptSegmentListPresenter presenter;
        presenter.setList(list);
        const Playback reader =
            play(list, count, [&](const AudioTranscriptSegmentList &next) { presenter.setList(next); });

        AudioTranscriptRowListModel rows;
        rows.setRows(list.rows(TavlinTheme::light));
        const Playback rebuild = play(list, referenceChanges, [&](const AudioTranscriptSegmentList &next) {
            rows.setRows(next.rows(TavlinTheme::light));
        });

        std::printf("%-10d %-26s %11.2f us %12.3f s\n", count, "reader list", reader.perChangeMicroseconds,
                    reader.totalSeconds);
        std::printf("%-10s %-26s %11.2f us %12.3f s (projected)\n", "", "rebuild of every row",
                    rebuild.perChangeMicroseconds, rebuild.totalSeconds);
        std::printf("%-10s ratio (rebuild / reader): %.1f\n", "", rebuild.totalSeconds / reader.totalSeconds);
    }
    return 0;
}
