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

namespace {

// The reference rebuilds every row on each change: it is timed over this many changes only.
constexpr qsizetype referenceChanges = 200;

// A small generator of its own (splitmix64), so that one seed gives the same transcript everywhere.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From 0 to n - 1.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    double uniform() { return double(next() >> 11) / double(1ULL << 53); }
    bool percent(int p) { return below(100) < p; }
    template<std::size_t N> const char *pick(const char *const (&among)[N]) { return among[below(int(N))]; }

private:
    std::uint64_t m_state;
};

constexpr const char *englishWords[] = {
    "the",      "harbour",  "was",     "frozen",     "that",    "winter",  "and",    "we",     "had",
    "no",       "way",      "to",      "get",        "the",     "boats",   "out",    "my",     "father",
    "said",     "it",       "would",   "pass",       "but",     "it",      "didn't", "I",      "remember",
    "waiting",  "on",       "pier",    "every",      "morning", "for",     "news",   "from",   "town",
    "people",   "were",     "scared",  "of",         "what",    "came",    "next",   "so",     "you",
    "know",     "honestly", "nobody",  "expected",   "a",       "second",  "year",   "like",   "this",
    "one",      "really",   "changed", "everything", "here",    "in",      "market", "school", "closed",
    "families", "left",     "stayed",  "because",    "there",   "nothing", "else"};
constexpr const char *russianWords[] = {
    "в",       "ту",      "зиму",    "гавань",   "замёрзла", "и",          "лодки",  "не",       "могли",
    "выйти",   "отец",    "говорил", "что",      "это",      "пройдёт",    "но",     "я",        "помню",
    "как",     "мы",      "ждали",   "на",       "причале",  "каждое",     "утро",   "новостей", "из",
    "города",  "люди",    "боялись", "того",     "будет",    "дальше",     "честно", "никто",    "не",
    "ожидал",  "второго", "такого",  "года",     "всё",      "изменилось", "здесь",  "рынок",    "школу",
    "закрыли", "семьи",   "уехали",  "остались", "потому",   "больше",     "ничего", "было",     "нельзя"};
constexpr const char *englishShort[] = {"Yes.",  "Right.",  "Mm-hmm.", "Exactly.", "No.",
                                        "Okay.", "Really?", "Sure.",   "Wow.",     "I see."};
constexpr const char *russianShort[] = {"Да.",     "Угу.",    "Ага.",     "Точно.", "Нет.",
                                        "Хорошо.", "Правда?", "Конечно.", "Ну да…", "Понятно."};

struct Speaker
{
    const char *name;
    bool russian;
};
constexpr Speaker speakerPool[] = {
    {"Анна Петрова", true}, {"José Álvarez", false}, {"Margaret O'Neil", false}, {"Иван Сергеевич", true},
    {"Zoë Park", false},    {"Dr. Ng", false},       {"Михаил Кузнецов", true},  {"Éloïse Dubois", false},
};

QString capitalisedFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// One sentence: its words, a comma or a dash now and then, a quoted phrase or a number sometimes.
QString sentence(Random &random, bool russian, int words)
{
    QString text;
    bool quoting = false;
    for (int word = 0; word < words; ++word) {
        if (word > 0) {
            const int roll = random.below(100);
            text += roll < 8 ? u", "_s : roll < 11 ? u" — "_s : u" "_s;
        }
        if (!quoting && word + 2 < words && random.percent(3)) {
            text += russian ? u"«"_s : u"“"_s;
            quoting = true;
        }
        if (random.percent(3))
            text += QString::number(random.between(2, 1999));
        else
            text += QString::fromUtf8(russian ? random.pick(russianWords) : random.pick(englishWords));
        if (quoting && random.percent(30)) {
            text += russian ? u"»"_s : u"”"_s;
            quoting = false;
        }
    }
    if (quoting)
        text += russian ? u"»"_s : u"”"_s;
    const int end = random.below(100);
    text += end < 75 ? u"."_s : end < 88 ? u"?"_s : end < 95 ? u"…"_s : u"!"_s;
    return capitalisedFirst(text);
}

// A quote: a word of assent, a sentence, or a few of them; a long answer now and then.
QString quoteText(Random &random, bool russian, bool interviewer, int &words)
{
    const int roll = random.below(100);
    if (roll < (interviewer ? 25 : 10)) {
        words = 1;
        return QString::fromUtf8(russian ? random.pick(russianShort) : random.pick(englishShort));
    }
    const int sentences = roll < 60 ? 1 : roll < 90 ? random.between(2, 3) : random.between(4, 8);
    QString text;
    words = 0;
    for (int count = 0; count < sentences; ++count) {
        const int length = random.between(3, interviewer ? 14 : 22);
        if (count > 0)
            text += u' ';
        text += sentence(random, russian, length);
        words += length;
    }
    return text;
}

QUuid seededID(Random &random)
{
    const std::uint64_t high = random.next();
    const std::uint64_t low = random.next();
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

struct Transcript
{
    QList<AudioTranscriptSegment> segments;
    QStringList speakers;
};

Transcript variedTranscript(int count, std::uint64_t seed)
{
    Random random(seed);
    std::vector<Speaker> cast(std::begin(speakerPool), std::end(speakerPool));
    for (std::size_t at = cast.size() - 1; at > 0; --at)
        std::swap(cast[at], cast[std::size_t(random.below(int(at) + 1))]);
    cast.resize(std::size_t(random.between(2, 6)));

    Transcript transcript;
    for (const Speaker &speaker : cast)
        transcript.speakers.append(QString::fromUtf8(speaker.name));
    transcript.segments.reserve(count);
    double time = random.uniform() * 4.0;
    std::size_t talking = 0;
    int turnLeft = 1;
    for (int index = 0; index < count; ++index) {
        if (--turnLeft <= 0) {
            // The interviewer asks, a guest answers; now and then two guests talk to each other.
            talking =
                talking != 0 && random.percent(70) ? 0 : std::size_t(random.between(1, int(cast.size()) - 1));
            turnLeft = talking == 0         ? random.between(1, 3)
                       : random.percent(20) ? random.between(6, 25)
                                            : random.between(1, 6);
            time += 0.2 + random.uniform() * 1.3;
        }
        const Speaker &speaker = cast[talking];
        const bool russian = speaker.russian != random.percent(5);
        int words = 0;
        const QString text = quoteText(random, russian, talking == 0, words);
        const double wordsPerSecond = 2.0 + random.uniform() * 1.5;
        const double duration =
            std::max(0.35, double(words) / wordsPerSecond * (0.85 + random.uniform() * 0.3));
        const double start = std::round(time * 1000) / 1000;
        const double end = std::round((time + duration) * 1000) / 1000;
        std::optional<QString> label = QString::fromUtf8(speaker.name);
        if (random.percent(1))
            label.reset();
        transcript.segments.append({seededID(random), index, start, end, text, label});
        const int gap = random.below(100);
        time = end + (gap < 30   ? 0
                      : gap < 75 ? 0.05 + random.uniform() * 0.75
                      : gap < 93 ? 0.8 + random.uniform() * 2.2
                      : gap < 97 ? -random.uniform() * 0.3 // the next speaker starts a little early
                                 : 3 + random.uniform() * 25);
        time = std::max(time, start + 0.05);
    }
    return transcript;
}

// The transcript the reader was first measured on.
Transcript repetitiveTranscript(int count)
{
    Transcript transcript;
    for (int i = 0; i < count; ++i) {
        transcript.segments.append(
            {QUuid::createUuid(), i, i * 4.0, i * 4.0 + 3.5,
             QStringLiteral("Quote %1 of the interview, as the speaker said it.").arg(i),
             QStringLiteral("Speaker %1").arg(i % 3)});
    }
    transcript.speakers = {u"Speaker 0"_s, u"Speaker 1"_s, u"Speaker 2"_s};
    return transcript;
}

// The list as the stage builds it on each change: every callback, and the palette made anew from
// the transcript's speakers.
AudioTranscriptSegmentList stageList(const Transcript &transcript, const SpeakerPalette &palette)
{
    AudioTranscriptSegmentList list;
    list.segments = transcript.segments;
    list.isPlaying = true;
    list.isAvailable = true;
    list.canEdit = true;
    list.canReassign = true;
    list.permitsFollowing = true;
    list.following.isFollowing = true;
    list.speakerPalette = palette;
    list.toggleSelection = [](const QUuid &) {};
    list.manualScroll = [] {};
    list.play = [](const AudioTranscriptSegment &) {};
    list.reassign = [](const AudioTranscriptSegment &) {};
    list.edit = [](const AudioTranscriptSegment &) {};
    return list;
}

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
