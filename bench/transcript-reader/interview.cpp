/*
 * Builds two kinds of transcript, one varied and driven by a seed, one uniform. For the varied
 * one, a shuffled cast takes turns, and each segment gets its text first, because the word count
 * of that text sets how long it lasts. The clock then moves on by a random gap. All random choices
 * come from one generator passed by reference through the helpers, so adding, dropping or
 * reordering a draw changes everything generated after it for the same seed.
 */
#include "interview.h"
#include "../SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavlin::bench {

namespace {

using Random = bench::SeededRandom;

// Repeated entries such as "the" and "it" have more chances of being picked. Editing a list
// changes what a given seed produces.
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
    // UTF-8, decoded with QString::fromUtf8 where it is used.
    const char *name;
    bool russian;
};
constexpr Speaker speakerPool[] = {
    {"Анна Петрова", true}, {"José Álvarez", false}, {"Margaret O'Neil", false}, {"Иван Сергеевич", true},
    {"Zoë Park", false},    {"Dr. Ng", false},       {"Михаил Кузнецов", true},  {"Éloïse Dubois", false},
};

QString capitalisedFirst(QString text)
{
    // Indexing the first character needs a non-empty string. A digit or quotation mark in front
    // stays as it is.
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
        // Opens a quotation only if at least two more words follow: in a three-word sentence, only
        // at the first word.
        if (!quoting && word + 2 < words && random.percent(3)) {
            text += russian ? u"«"_s : u"“"_s;
            quoting = true;
        }
        if (random.percent(3))
            text += QString::number(random.between(2, 1999));
        else
            text += QString::fromUtf8(russian ? random.pick(russianWords) : random.pick(englishWords));
        // May close right after the word that opened it, so one-word quotations occur.
        if (quoting && random.percent(30)) {
            text += russian ? u"»"_s : u"”"_s;
            quoting = false;
        }
    }
    // Closes a quotation still open after the last word, so the marks are balanced before the end
    // punctuation.
    if (quoting)
        text += russian ? u"»"_s : u"”"_s;
    const int end = random.below(100);
    text += end < 75 ? u"."_s : end < 88 ? u"?"_s : end < 95 ? u"…"_s : u"!"_s;
    return capitalisedFirst(text);
}

// A quote: a word of assent, a sentence, or a few of them; a long answer now and then.
QString quoteText(Random &random, bool russian, bool interviewer, int &words)
{
    // One roll decides both the short reply and the sentence count. For a guest, 0 to 9 gives a
    // short reply, 10 to 59 one sentence, 60 to 89 two or three, and the rest four to eight. The
    // interviewer's short replies reach up to 24.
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
        // Numbers count as words too; the caller turns this total into a duration.
        words += length;
    }
    return text;
}

// Builds a version 4 UUID from two draws, so IDs repeat with the seed.
QUuid seededID(Random &random)
{
    const std::uint64_t high = random.next();
    const std::uint64_t low = random.next();
    // The masks fix the version and variant bits: low bits 0xABCD of the first draw become 0x4BCD.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

} // namespace

Transcript variedTranscript(int count, std::uint64_t seed)
{
    Random random(seed);
    std::vector<Speaker> cast(std::begin(speakerPool), std::end(speakerPool));
    // Fisher-Yates shuffle from the back; whoever lands in slot 0 acts as the interviewer.
    for (std::size_t at = cast.size() - 1; at > 0; --at)
        std::swap(cast[at], cast[std::size_t(random.below(int(at) + 1))]);
    // At least two must remain, since guests are picked from index 1 upwards.
    cast.resize(std::size_t(random.between(2, 6)));

    Transcript transcript;
    for (const Speaker &speaker : cast)
        transcript.speakers.append(QString::fromUtf8(speaker.name));
    transcript.segments.reserve(count);
    double time = random.uniform() * 4.0;
    std::size_t talking = 0;
    int turnLeft = 1;
    for (int index = 0; index < count; ++index) {
        // Starting from 1, the first pass already changes turns, and as talking is 0 then, a guest
        // opens the transcript.
        if (--turnLeft <= 0) {
            // The interviewer asks, a guest answers; now and then two guests talk to each other.
            talking =
                talking != 0 && random.percent(70) ? 0 : std::size_t(random.between(1, int(cast.size()) - 1));
            turnLeft = talking == 0         ? random.between(1, 3)
                       : random.percent(20) ? random.between(6, 25)
                                            : random.between(1, 6);
            // Comes on top of the gap chosen after the previous segment.
            time += 0.2 + random.uniform() * 1.3;
        }
        const Speaker &speaker = cast[talking];
        // Flips the speaker's language in about 5% of segments.
        const bool russian = speaker.russian != random.percent(5);
        int words = 0;
        const QString text = quoteText(random, russian, talking == 0, words);
        // Twelve words at 3 words per second last about 4 s; the floor of 0.35 s catches quick
        // one-word replies.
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
        // Keeps start times strictly increasing even after an overlap.
        time = std::max(time, start + 0.05);
    }
    return transcript;
}

// The transcript the benches were first measured on.
Transcript repetitiveTranscript(int count)
{
    Transcript transcript;
    // A segment starts every 4 s and lasts 3.5 s: number 5 runs from 20 to 23.5 with Speaker 2.
    // The IDs differ between runs.
    for (int i = 0; i < count; ++i) {
        transcript.segments.append(
            {QUuid::createUuid(), i, i * 4.0, i * 4.0 + 3.5,
             QStringLiteral("Quote %1 of the interview, as the speaker said it.").arg(i),
             QStringLiteral("Speaker %1").arg(i % 3)});
    }
    transcript.speakers = {u"Speaker 0"_s, u"Speaker 1"_s, u"Speaker 2"_s};
    return transcript;
}

} // namespace tavlin::bench
