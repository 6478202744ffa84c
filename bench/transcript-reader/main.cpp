// bench-transcript-reader [--seed S] [SEGMENTS...]: plays a transcript of each size (20000 and
// 50000 unless given) from its first quote to its last. Each change of the playing quote goes to
// the reader's list the way the transcript stage hands it over, and, as the reference, through a
// rebuild and comparison of every row (timed over its first 200 changes, the whole playback
// projected from them). Prints the time per change and for the whole playback of both.
//
// The transcript is drawn from SEED (default 67) so that runs compare: an interview of two to six
// speakers with real names (Cyrillic, accents, an apostrophe), an interviewer's short turns and
// guests' long ones, each speaker mostly in English or Russian; quotes of one word to several
// sentences with commas, quotes, dashes, ellipses and numbers; durations after their words, gaps
// from none to half a minute and now and then a slight overlap; a few quotes attributed to nobody.
// Playback passes through every gap, where no quote plays. The stage's list carries every callback
// and a speaker palette of its own, built anew as the stage builds it, and the event loop turns
// between changes (outside the timing), as it does between two quotes in the application.
// Beside it, the transcript first measured ("Quote %1 of the interview" every 4 s, three
// speakers), read the same way, and as it was first measured: its changes one after another with
// no turn of the event loop between them.
#include "interview.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/transcript/AudioTranscriptRowListModel.h"
#include "ui/transcript/AudioTranscriptSegmentList.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::bench::repetitiveTranscript;
using tavlin::bench::Transcript;
using tavlin::bench::variedTranscript;

namespace {

// The reference rebuilds every row on each change: it is timed over this many changes only.
constexpr qsizetype referenceChanges = 200;

// The list of the first measurement: only the play callback, no palette.
AudioTranscriptSegmentList firstList(const Transcript &transcript)
{
    AudioTranscriptSegmentList list;
    list.segments = transcript.segments;
    list.isPlaying = true;
    list.isAvailable = true;
    list.canEdit = true;
    list.canReassign = true;
    list.permitsFollowing = true;
    list.following.isFollowing = true;
    list.play = [](const AudioTranscriptSegment &) {};
    return list;
}

// The list as the stage builds it on each change: every callback, and the palette made anew from
// the transcript's speakers.
AudioTranscriptSegmentList stageList(const Transcript &transcript, const SpeakerPalette &palette)
{
    AudioTranscriptSegmentList list = firstList(transcript);
    list.speakerPalette = palette;
    list.toggleSelection = [](const QUuid &) {};
    list.manualScroll = [] {};
    list.reassign = [](const AudioTranscriptSegment &) {};
    list.edit = [](const AudioTranscriptSegment &) {};
    return list;
}

// The playing quote from the first start to the last end: each quote in turn, and none in a gap
// before the next one starts.
std::vector<std::optional<QUuid>> playedQuotes(const Transcript &transcript, bool throughGaps)
{
    std::vector<std::optional<QUuid>> played;
    const QList<AudioTranscriptSegment> &segments = transcript.segments;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        played.push_back(segments[i].id);
        if (throughGaps && i + 1 < segments.size() && segments[i + 1].startTime > segments[i].endTime)
            played.push_back(std::nullopt);
    }
    return played;
}

struct Playback
{
    qsizetype changes = 0; // of the whole playback
    double totalSeconds = 0;
    double perChangeMicroseconds = 0;
};

// The first `timed` changes of the playback go to `step`, each with the list as the stage would
// hand it over (`list(change)`), and the event loop runs between two changes, outside the timing;
// the whole playback is projected from them.
template<class List, class Step>
Playback play(const std::vector<std::optional<QUuid>> &played, qsizetype timed, List list, Step step)
{
    timed = std::min<qsizetype>(timed, qsizetype(played.size()));
    QElapsedTimer timer;
    timer.start();
    qint64 nanoseconds = 0;
    for (qsizetype change = 0; change < timed; ++change) {
        AudioTranscriptSegmentList next = list(change);
        next.activeID = played[std::size_t(change)];
        const qint64 begun = timer.nsecsElapsed();
        step(next);
        nanoseconds += timer.nsecsElapsed() - begun;
        QCoreApplication::processEvents();
    }
    const double perChange = double(nanoseconds) / 1e9 / double(std::max<qsizetype>(1, timed));
    return {qsizetype(played.size()), perChange * double(played.size()), perChange * 1e6};
}

// As the reader was first measured: one list whose active id moves on, the changes one after
// another with no turn of the event loop, timed together.
template<class Step>
Playback playInOneGo(const std::vector<std::optional<QUuid>> &played, qsizetype timed,
                     AudioTranscriptSegmentList list, Step step)
{
    timed = std::min<qsizetype>(timed, qsizetype(played.size()));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype change = 0; change < timed; ++change) {
        list.activeID = played[std::size_t(change)];
        step(list);
    }
    const double perChange = double(timer.nsecsElapsed()) / 1e9 / double(std::max<qsizetype>(1, timed));
    return {qsizetype(played.size()), perChange * double(played.size()), perChange * 1e6};
}

void printRows(const char *label, const Playback &reader, const Playback &rebuild)
{
    std::printf("%-10s %-30s %11.2f us %12.3f s\n", "", label, reader.perChangeMicroseconds,
                reader.totalSeconds);
    std::printf("%-10s %-30s %11.2f us %12.3f s (projected)\n", "", "  rebuild of every row",
                rebuild.perChangeMicroseconds, rebuild.totalSeconds);
    std::printf("%-10s   ratio (rebuild / reader): %.1f\n", "", rebuild.totalSeconds / reader.totalSeconds);
}

// Each change of the playback through the reader's list, and the rebuild of every row beside it:
// as the stage hands the list over, or as the reader was first measured.
void measure(const Transcript &transcript, const std::vector<std::optional<QUuid>> &played, bool asTheStage,
             const char *label)
{
    // Two palettes equal in value but each of its own, as the stage builds one on every change.
    const SpeakerPalette palettes[2] = {SpeakerPalette(transcript.speakers),
                                        SpeakerPalette(transcript.speakers)};
    const auto list = [&](qsizetype change) { return stageList(transcript, palettes[change % 2]); };
    const AudioTranscriptSegmentList first = firstList(transcript);
    const auto presenterStep = [](AudioTranscriptSegmentListPresenter &presenter) {
        return [&presenter](const AudioTranscriptSegmentList &next) { presenter.setList(next); };
    };
    const auto rebuildStep = [](AudioTranscriptRowListModel &rows) {
        return
            [&rows](const AudioTranscriptSegmentList &next) { rows.setRows(next.rows(TavlinTheme::light)); };
    };

    AudioTranscriptSegmentListPresenter presenter;
    presenter.setList(asTheStage ? list(0) : first);
    const Playback reader =
        asTheStage ? play(played, qsizetype(played.size()), list, presenterStep(presenter))
                   : playInOneGo(played, qsizetype(played.size()), first, presenterStep(presenter));

    AudioTranscriptRowListModel rows;
    rows.setRows((asTheStage ? list(0) : first).rows(TavlinTheme::light));
    const Playback rebuild = asTheStage ? play(played, referenceChanges, list, rebuildStep(rows))
                                        : playInOneGo(played, referenceChanges, first, rebuildStep(rows));
    printRows(label, reader, rebuild);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    std::uint64_t seed = 67;
    bool ok = true;
    if (const qsizetype at = arguments.indexOf(u"--seed"_s); at >= 0) {
        seed = at + 1 < arguments.size() ? arguments.at(at + 1).toULongLong(&ok) : (ok = false, 0);
        arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    }
    QList<int> sizes;
    for (const QString &argument : std::as_const(arguments)) {
        bool read = false;
        sizes.append(argument.toInt(&read));
        ok = ok && read && sizes.back() > 0;
    }
    if (!ok) {
        std::fprintf(stderr, "usage: bench-transcript-reader [--seed S] [SEGMENTS...]\n");
        return 2;
    }
    if (sizes.isEmpty())
        sizes = {20000, 50000};

    std::printf("%-10s %-30s %14s %14s\n", "segments", "", "per change", "whole playback");
    for (const int count : std::as_const(sizes)) {
        const Transcript varied = variedTranscript(count, seed);
        const std::vector<std::optional<QUuid>> variedPlayed = playedQuotes(varied, true);
        std::printf("%-10d varied (seed %llu): %lld speakers, %lld changes, %.1f h\n", count,
                    static_cast<unsigned long long>(seed), static_cast<long long>(varied.speakers.size()),
                    static_cast<long long>(variedPlayed.size()), varied.segments.back().endTime / 3600);
        measure(varied, variedPlayed, true, "  reader list");

        const Transcript first = repetitiveTranscript(count);
        std::printf("%-10s first measured (\"Quote %%1\" every 4 s), read the same way\n", "");
        measure(first, playedQuotes(first, true), true, "  reader list");
        std::printf("%-10s first measured, as first measured (quote after quote, no gaps, no turns)\n", "");
        measure(first, playedQuotes(first, false), false, "  reader list");
    }
    return 0;
}
