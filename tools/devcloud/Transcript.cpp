/*
 * Turns stretches of speech into a scripted conversation drawn from fixed banks of lines in two
 * languages. The stretches, measured or made up when the mix was unreadable, are cut into pieces
 * of bounded length, and each piece becomes one segment. A walk over the pieces decides who
 * speaks, then adds lines until their words roughly fill the piece's time. Choices that are not
 * set by the timing come from a SHA-256 digest of the seed, with no clock or random source, which
 * keeps the result repeatable. The cursors into the banks live across the whole walk, so the order
 * of the pieces affects which lines are said.
 */
#include "Transcript.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tavlin::devcloud {

namespace {

struct Line
{
    // Also the measure by which a line is chosen, whichever language is then spoken.
    const char *en;
    const char *ru; // UTF-8
    // One of the keys in `themes`; a key absent there would be shown to the user as it is.
    const char *theme;
    bool strong; // a line that stands on its own in a cut
};

// {host} and {guest} stand for the speakers' names.
const Line hostOpenings[] = {
    {"Hello, I'm {host}. Thank you for sitting down with me today.",
     "Здравствуйте, я {host}. Спасибо, что нашли время поговорить со мной.", "beginnings", false},
};

// The Russian guest speaks of herself in feminine forms here and in `answers`, so the names in
// guestNamesRu have to be feminine too.
const Line guestOpenings[] = {
    {"Thank you for having me. My name is {guest}, and I have waited a long time to tell this story.",
     "Спасибо за приглашение. Меня зовут {guest}, и я давно хотела рассказать эту историю.", "beginnings",
     true},
};

// Asked roughly in this order, from the first one on, and again from the top once the bank runs
// out.
const Line questions[] = {
    {"How did it all begin?", "С чего всё началось?", "beginnings", false},
    {"What do you remember about the first day?", "Что вы помните о первом дне?", "beginnings", false},
    {"Who was with you when things got hard?", "Кто был рядом, когда стало трудно?", "family", false},
    {"Was there a moment when you wanted to give up?", "Был ли момент, когда хотелось всё бросить?", "doubt",
     false},
    {"What did your family say about it?", "Что об этом говорила ваша семья?", "family", false},
    {"Tell me about the place where you worked.", "Расскажите о месте, где вы работали.", "place", false},
    {"What changed after that evening?", "Что изменилось после того вечера?", "turning_point", false},
    {"How do you feel when you look back now?", "Что вы чувствуете, когда оглядываетесь назад?", "reflection",
     false},
    {"What would you tell someone who is just starting out?", "Что бы вы сказали тому, кто только начинает?",
     "future", false},
    {"Which day do you remember most clearly?", "Какой день вы помните лучше всего?", "celebration", false},
    {"What does this work mean to you today?", "Что эта работа значит для вас сегодня?", "reflection", false},
    {"Where do you see yourself in ten years?", "Где вы видите себя через десять лет?", "future", false},
};

// The seed picks where in this list the guest begins; from there the story goes on in order and
// wraps round, so neighbouring lines should read well one after another.
const Line answers[] = {
    {"It started in a small garage behind my parents' house.",
     "Всё началось в маленьком гараже за домом моих родителей.", "beginnings", true},
    {"We had one table, two chairs and a kettle that never worked.",
     "У нас был один стол, два стула и чайник, который никогда не работал.", "place", false},
    {"Every morning the light came through that dusty window, and we just kept going.",
     "Каждое утро свет падал через это пыльное окно, и мы просто продолжали.", "place", true},
    {"Nobody believed it would last more than a year.", "Никто не верил, что это продлится больше года.",
     "doubt", true},
    {"My father said nothing at first. Then one day he came in and started sweeping the floor.",
     "Отец сначала молчал. А потом однажды пришёл и начал подметать пол.", "family", true},
    {"I remember the smell of fresh paint and cold coffee.", "Я помню запах свежей краски и холодного кофе.",
     "beginnings", false},
    {"There was a winter when we could not pay the rent.",
     "Была зима, когда нам нечем было платить за аренду.", "doubt", false},
    {"I sat on the stairs and cried, and then I called my sister.",
     "Я сидела на лестнице и плакала, а потом позвонила сестре.", "family", true},
    {"She drove four hours through the snow just to bring us soup.",
     "Она четыре часа ехала по снегу, только чтобы привезти нам суп.", "family", true},
    {"That was the night I understood we were not alone.", "В ту ночь я поняла, что мы не одни.",
     "turning_point", true},
    {"After that, people started coming. First neighbours, then strangers.",
     "После этого люди начали приходить. Сначала соседи, потом незнакомые.", "turning_point", false},
    {"We learned to say yes to everything and sort it out later.",
     "Мы научились соглашаться на всё, а разбираться потом.", "work", false},
    {"Some weeks we worked through the night and slept on the floor.",
     "Бывали недели, когда мы работали ночами и спали на полу.", "work", false},
    {"The first real order came from a wedding in the mountains.",
     "Первый настоящий заказ пришёл со свадьбы в горах.", "celebration", true},
    {"Everyone was dancing in the rain, and I thought, this is why we do it.",
     "Все танцевали под дождём, и я подумала: вот ради чего мы это делаем.", "celebration", true},
    {"I still keep the photograph from that day on my desk.",
     "Фотография того дня до сих пор стоит у меня на столе.", "celebration", false},
    {"Honestly, I made every mistake you can make.",
     "Честно говоря, я совершила все ошибки, какие только можно.", "doubt", false},
    {"But each mistake taught us something we could not learn any other way.",
     "Но каждая ошибка учила нас тому, чему иначе не научишься.", "reflection", true},
    {"Now there are twelve of us, and the garage is a real studio.",
     "Теперь нас двенадцать, а гараж стал настоящей студией.", "work", false},
    {"When I walk in early and the room is quiet, I still feel that first morning.",
     "Когда я прихожу рано и в комнате тихо, я всё ещё чувствую то первое утро.", "reflection", true},
    {"Don't wait until you are ready. You will never feel ready.",
     "Не ждите, пока будете готовы. Вы никогда не почувствуете себя готовыми.", "future", true},
    {"Find the people who will drive through the snow for you.",
     "Найдите тех, кто поедет ради вас сквозь снег.", "family", true},
    {"I want to teach. I want to give someone else their first table and two chairs.",
     "Я хочу учить. Хочу дать кому-то другому их первый стол и два стула.", "future", true},
    {"It is not about the work itself. It is about who you become while doing it.",
     "Дело не в самой работе. Дело в том, кем ты становишься, пока её делаешь.", "reflection", true},
};

// Kept to three words at most in English, since they answer pieces that want only three.
const Line followUps[] = {
    {"And then?", "А потом?", "reflection", false},
    {"That sounds hard.", "Звучит непросто.", "doubt", false},
    {"I see.", "Понимаю.", "reflection", false},
};

struct Theme
{
    const char *key;
    const char *en;
    const char *ru;
};

const Theme themes[] = {
    {"beginnings", "Beginnings", "Начало"},
    {"place", "The place", "Место"},
    {"doubt", "Doubt and hardship", "Сомнения и трудности"},
    {"family", "Family and support", "Семья и поддержка"},
    {"turning_point", "A turning point", "Поворотный момент"},
    {"work", "The work", "Работа"},
    {"celebration", "Celebration", "Праздник"},
    {"reflection", "Looking back", "Взгляд назад"},
    {"future", "The future", "Будущее"},
};

// The English and Russian lists of a role have the same length, so a seed picks the same place in
// both.
const char *const hostNamesEn[] = {"Mark", "David", "Thomas", "Peter"};
const char *const guestNamesEn[] = {"Anna", "Clara", "Elena", "Sofia"};
const char *const hostNamesRu[] = {"Марк", "Давид", "Фёдор", "Пётр"};
const char *const guestNamesRu[] = {"Анна", "Клара", "Елена", "Софья"};

// A full piece of 12 s wants 12 * 2.4 = 28.8, so 29 words.
constexpr double wordsPerSecond = 2.4;
constexpr double longestSegment = 12;
// Lies between the two pauses writeTranscript makes up, 0.4 s and 0.9 s: the first keeps the
// speaker, the second changes it. Moving it past either would stop the made-up speech from mixing
// both cases.
constexpr double newTurnPause = 0.7;
constexpr qsizetype maxSegments = 5000;

int wordCount(const QString &text)
{
    return int(text.split(u' ', Qt::SkipEmptyParts).size());
}

// Splits the stretches of speech into segments no longer than longestSegment; each segment
// notes whether a pause long enough for a change of speaker comes before it.
struct Piece
{
    double start;
    double end;
    bool newTurn;
};

// Expects the stretches in time order, as each pause is measured from the end of the stretch
// before.
std::vector<Piece> piecesOf(const std::vector<AudioAnalysis::Stretch> &speech)
{
    std::vector<Piece> pieces;
    // Negative until a stretch has been kept, which makes the first piece a new turn.
    double previousEnd = -1;
    for (const auto &stretch : speech) {
        const double length = stretch.end - stretch.start;
        // An empty stretch leaves previousEnd alone, so the pause around it counts as one.
        if (length <= 0)
            continue;
        // Equal parts rather than full ones and a short rest: 30 s gives ceil(2.5) = 3 parts of 10
        // s, and 12.1 s gives two of 6.05 s.
        const int parts = std::max(1, int(std::ceil(length / longestSegment)));
        // The limit holds over all stretches together; speech after it gets no segments.
        for (int i = 0; i < parts && qsizetype(pieces.size()) < maxSegments; ++i) {
            // Both ends are worked out from the stretch's start, so a part begins exactly where
            // the one before it ends and no rounding adds up.
            const double start = stretch.start + length * i / parts;
            const double end = stretch.start + length * (i + 1) / parts;
            // A long stretch without a pause has no natural turn: its parts take turns.
            const bool turn = previousEnd < 0 || i > 0 || stretch.start - previousEnd >= newTurnPause;
            pieces.push_back({start, end, turn});
        }
        previousEnd = stretch.end;
    }
    return pieces;
}

} // namespace

// Expects the language as a draft carries it: only exactly "ru" gives the Russian label. An
// unknown theme comes back unchanged.
QString themeLabel(const QString &theme, const QString &language)
{
    for (const auto &entry : themes) {
        if (theme == QLatin1String(entry.key))
            return language == u"ru" ? QString::fromUtf8(entry.ru) : QString::fromUtf8(entry.en);
    }
    return theme;
}

TranscriptDraft writeTranscript(const AudioAnalysis &analysis, const QString &language,
                                const QByteArray &seed, int maxSpeakers)
{
    TranscriptDraft draft;
    draft.language =
        language.startsWith(u"ru", Qt::CaseInsensitive) ? QStringLiteral("ru") : QStringLiteral("en");
    const bool russian = draft.language == u"ru";
    const auto digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    // The index wraps round the 32 bytes of the digest, so it may grow with the number of
    // stretches. The cast keeps the value at 0 to 255: a negative one would give a negative
    // remainder below and a length under three seconds.
    auto byte = [&](int i) { return quint8(digest.at(i % digest.size())); };

    const auto host = QString::fromUtf8(russian ? hostNamesRu[byte(0) % std::size(hostNamesRu)]
                                                : hostNamesEn[byte(0) % std::size(hostNamesEn)]);
    const auto guest = QString::fromUtf8(russian ? guestNamesRu[byte(1) % std::size(guestNamesRu)]
                                                 : guestNamesEn[byte(1) % std::size(guestNamesEn)]);
    const QString hostLabel = QStringLiteral("SPEAKER_00");
    // With one speaker both labels are the same, which is what later keeps the turns from
    // changing: the host says everything and no guest is listed. Any other maxSpeakers gives two.
    const QString guestLabel = maxSpeakers == 1 ? hostLabel : QStringLiteral("SPEAKER_01");
    draft.speakerNames.insert(hostLabel, host);
    draft.speakerRoles.insert(hostLabel, QStringLiteral("interviewer"));
    if (guestLabel != hostLabel) {
        draft.speakerNames.insert(guestLabel, guest);
        draft.speakerRoles.insert(guestLabel, QStringLiteral("guest"));
    }

    std::vector<AudioAnalysis::Stretch> speech = analysis.speech;
    if (!analysis.readable) {
        // Sentences of three to eight seconds, with short pauses within a turn and longer ones
        // between turns.
        speech.clear();
        // Stopping a second before the end leaves the last stretch more than 0.6 s, as its length
        // is capped to end at 59.6 s.
        for (double at = 0.4; at < unreadableMixSeconds - 1;) {
            const double length =
                std::min(3.0 + byte(int(speech.size()) + 4) % 6, unreadableMixSeconds - 0.4 - at);
            // The size grows here, so the pause below uses a later count than the length above:
            // the first stretch takes its length from byte 4 and its pause from byte 10.
            speech.push_back({at, at + length});
            at += length + (byte(int(speech.size()) + 9) % 3 == 0 ? 0.4 : 0.9);
        }
    } else if (speech.empty() && analysis.durationSeconds > 0)
        speech = {{0, analysis.durationSeconds}};
    // Readable audio of no duration and no speech gives no pieces; the draft then has names and
    // roles but no segments.
    const auto pieces = piecesOf(speech);

    size_t question = 0;
    size_t answer = byte(3) % std::size(answers);
    size_t followUp = 0;
    bool hostSpeaks = false;
    int hostTurns = 0, guestTurns = 0;
    // Of the next few lines of a bank, the one whose length is nearest the words still wanted;
    // the cursor moves past it.
    auto nearest = [&](size_t &cursor, const auto &bank, int remaining) {
        // Looks at three lines from the cursor, wrapping at the end. With the question cursor at 0
        // and 9 words wanted, the lengths are 5, 8 and 8: the second wins, as a tie keeps the
        // earlier line, and the cursor moves to 2. Lines passed over wait until the bank comes
        // round again.
        const size_t size = std::size(bank);
        size_t best = cursor % size;
        for (size_t step = 1; step < 3; ++step) {
            const size_t at = (cursor + step) % size;
            const auto length = [&](size_t i) { return wordCount(QString::fromUtf8(bank[i].en)); };
            if (std::abs(length(at) - remaining) < std::abs(length(best) - remaining))
                best = at;
        }
        cursor = best + 1;
        return best;
    };
    auto fill = [&](const Line &line) {
        return QString::fromUtf8(russian ? line.ru : line.en)
            .replace(QStringLiteral("{host}"), host)
            .replace(QStringLiteral("{guest}"), guest);
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto &piece = pieces[i];
        if (i == 0)
            hostSpeaks = true;
        else if (piece.newTurn && guestLabel != hostLabel)
            hostSpeaks = !hostSpeaks;
        // Never under three words, so even a very short piece says something: 1 s would want 2 and
        // gets 3.
        const int wanted = std::max(3, int(std::lround((piece.end - piece.start) * wordsPerSecond)));
        QStringList sentences;
        QString theme;
        bool strong = false;
        int words = 0;
        const bool turnStart = i == 0 || piece.newTurn;
        // The first words of each speaker introduce them; a host's short remark is a follow-up.
        auto take = [&](const Line &line) {
            sentences.append(fill(line));
            // Counted after the names are filled in and in the language spoken.
            words += wordCount(sentences.last());
            // The first line sets the segment's theme; later ones only add words and may make it
            // strong.
            if (theme.isEmpty())
                theme = QLatin1String(line.theme);
            strong = strong || line.strong;
        };
        if (hostSpeaks) {
            // Counts the host's segments, not changes of speaker; only the first one matters, for
            // the opening.
            if (hostTurns++ == 0)
                take(hostOpenings[0]);
            else if (wanted <= 3 && turnStart)
                take(followUps[followUp++ % std::size(followUps)]);
            // Stops at 70% of the words wanted, so that a last line does not overshoot by much:
            // for 29 words it goes on below 20.3. A two-word follow-up is under the 2.1 needed for
            // three, so a question joins it. Each line adds at least a word, which ends the loop.
            while (words < wanted * 0.7 || sentences.isEmpty())
                take(questions[nearest(question, questions, wanted - words)]);
        } else {
            // The introduction is said whole however short the piece. In English it has 20 words,
            // so a piece of 5 s, which wants 12, gets no answer after it.
            if (guestTurns++ == 0)
                take(guestOpenings[0]);
            while (words < wanted * 0.7 || sentences.isEmpty())
                take(answers[nearest(answer, answers, wanted - words)]);
        }
        // Times are rounded to the millisecond. Only a guest's segment can be marked strong,
        // whatever the host's lines say of themselves.
        draft.segments.append(QJsonObject{
            {QStringLiteral("start_time"), std::round(piece.start * 1000) / 1000},
            {QStringLiteral("end_time"), std::round(piece.end * 1000) / 1000},
            {QStringLiteral("text"), sentences.join(u' ')},
            {QStringLiteral("speaker"), hostSpeaks ? hostLabel : guestLabel},
            {QStringLiteral("_theme"), theme},
            {QStringLiteral("_strong"), strong && !hostSpeaks},
        });
    }
    return draft;
}

} // namespace tavlin::devcloud
