/*
 * Turns a processed upload into the JSON content kept for it and derives summaries, Short
 * candidates, beats and story records from that content. generateContent takes raw segments from a
 * fixture or from writeTranscript, gives each an id and a quote, ranks the quotes and ends with
 * materialSummary. Keys starting with an underscore, such as _strong, _theme and _segment_id,
 * carry facts between these steps, so dropping them from stored content changes later scores,
 * themes and moments. Later calls recompute from the stored content, looking up confirmed names in
 * voice_names by a voice's first label. The functions share no mutable state; renumberBeats alone
 * edits its argument in place.
 */
#include "Content.h"

#include "Reply.h"

#include <QFile>
#include <QJsonDocument>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tavlin::devcloud {

namespace {

// Checked against the file size before the file is opened, so an oversized fixture is never read
// into memory.
constexpr qint64 maxFixtureBytes = 4 * 1024 * 1024;
constexpr qsizetype maxFixtureSegments = 10'000;

// Gives the fixture's segments, or an empty array, which generateContent takes as the sign to
// write a transcript instead. One entry that fails the check empties the whole result, so a
// transcript is never built from the good half of a broken fixture.
QJsonArray fixtureSegments(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists() || file.size() > maxFixtureBytes || !file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not JSON, or whose top level is not an array, yields an empty array here, so it
    // ends like a missing file.
    const auto document = QJsonDocument::fromJson(file.readAll());
    QJsonArray out;
    for (const auto &value : document.array()) {
        const auto object = value.toObject();
        // A missing or non-numeric time reads as -1 and fails the check below. With the usual
        // default of 0, a segment without a start would pass as one that begins at zero.
        const auto start = object.value(QStringLiteral("start_time")).toDouble(-1);
        const auto end = object.value(QStringLiteral("end_time")).toDouble(-1);
        const auto text = object.value(QStringLiteral("text")).toString();
        // Start must lie below end, so testing end for finiteness covers both. A text that is not
        // a string reads as empty and is refused too.
        if (!(start >= 0 && end > start && std::isfinite(end)) || text.isEmpty())
            return {};
        out.append(object);
        // Reaching the cap keeps the segments gathered so far; the entries after it are neither
        // checked nor used.
        if (out.size() >= maxFixtureSegments)
            break;
    }
    return out;
}

// How strongly a segment stands on its own: the guest's marked lines first, the host's questions last.
double quoteScore(const QJsonObject &segment, qsizetype index)
{
    const bool strong = segment.value(QStringLiteral("_strong")).toBool();
    const bool host = segment.value(QStringLiteral("speaker")).toString() == u"SPEAKER_00";
    // A marked line gets 0.9 whoever speaks it, since strong is tested before host.
    const double base = strong ? 0.9 : host ? 0.45 : 0.7;
    // The index takes off 0.00 to 0.06 to vary the scores within a group. The groups never
    // overlap: marked lines span 0.84 to 0.90, other voices 0.64 to 0.70, the host 0.39 to 0.45. A
    // larger divisor for the remainder could break that order.
    return base - double(index % 7) / 100;
}

} // namespace

QString beatRoleAt(qsizetype index, qsizetype count)
{
    // Tested before the last position, so a single beat is a hook and not a resolution. With a
    // count of 4 the roles run hook, arc, arc, resolution.
    if (index == 0)
        return QStringLiteral("hook");
    return index + 1 == count ? QStringLiteral("resolution") : QStringLiteral("arc");
}

// Copies text, speaker and times out of the segment, so a later change to the segment does not
// reach a beat already made. An empty quoteId is stored as null.
QJsonObject beatFromSegment(const QString &storyId, const QJsonObject &segment, int position,
                            const QString &quoteId, const QString &role)
{
    const auto segmentId = segment.value(QStringLiteral("id")).toString();
    // A count of 0 can never equal index + 1, so the fallback gives hook at position 0 and arc
    // everywhere else. A caller that wants a resolution has to pass the role.
    const QString beatRole = role.isEmpty() ? beatRoleAt(position, 0) : role;
    // The score, tier and role a generation streams for the beat: the story's arc stays the shape
    // it took while the story was written.
    return {
        {QStringLiteral("id"),
         derivedId(storyId, QStringLiteral("beat-") + segmentId + QString::number(position))},
        {QStringLiteral("position"), position},
        {QStringLiteral("role"), beatRole},
        {QStringLiteral("narrative_role"), beatRole},
        {QStringLiteral("emotion_tier"), segment.value(QStringLiteral("_strong")).toBool()
                                             ? QStringLiteral("high")
                                             : QStringLiteral("medium")},
        {QStringLiteral("quote_id"), quoteId.isEmpty() ? QJsonValue() : QJsonValue(quoteId)},
        {QStringLiteral("text"), segment.value(QStringLiteral("text"))},
        {QStringLiteral("speaker"), segment.value(QStringLiteral("speaker"))},
        {QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
        {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
        {QStringLiteral("score"), quoteScore(segment, position)},
        {QStringLiteral("reason"), QStringLiteral("strong moment")},
        {QStringLiteral("_segment_id"), segmentId},
    };
}

namespace {

// Minutes are not split into hours: 125.4 seconds gives "2:05" and 3600 gives "60:00". Rounding
// comes before the split, so 59.6 becomes "1:00" and never "0:60".
QString clockText(double seconds)
{
    const auto whole = qint64(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The themes of the segments, most spoken first.
QStringList themesBySpeech(const QJsonArray &segments)
{
    // QHash has no dependable iteration order, so this list remembers the order in which themes
    // are first heard, and the hash only adds up their seconds.
    QStringList order;
    QHash<QString, double> seconds;
    for (const auto &value : segments) {
        const auto segment = value.toObject();
        const auto theme = segment.value(QStringLiteral("_theme")).toString();
        if (theme.isEmpty())
            continue;
        // Has to run before the sum below, because operator[] inserts the theme and contains would
        // then be true.
        if (!seconds.contains(theme))
            order.append(theme);
        seconds[theme] += segment.value(QStringLiteral("end_time")).toDouble() -
                          segment.value(QStringLiteral("start_time")).toDouble();
    }
    // The sort is stable, so themes with equal speaking time stay in the order they were first
    // heard and the result is the same on each run.
    std::ranges::stable_sort(order, std::ranges::greater{},
                             [&](const QString &theme) { return seconds[theme]; });
    return order;
}

// The segments offered as Short candidates: lines that stand on their own first, then the guest's,
// then any; three spread over the talk. The host is the transcription's first voice, under whatever
// label it carries now.
std::vector<qsizetype> candidateSegments(const QJsonArray &segments, const QString &hostLabel)
{
    // Indexes into segments, in three groups that do not overlap. A marked line goes to strong
    // even when the host speaks it.
    std::vector<qsizetype> strong, guest, any;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const auto segment = segments[i].toObject();
        if (segment.value(QStringLiteral("_strong")).toBool())
            strong.push_back(i);
        else if (segment.value(QStringLiteral("speaker")).toString() != hostLabel)
            guest.push_back(i);
        else
            any.push_back(i);
    }
    // A pool below three takes in the whole next group, not just enough to reach three. One strong
    // line and four guest lines make a pool of five, and the host's other lines stay out.
    auto pool = strong;
    for (const auto *more : {&guest, &any}) {
        if (pool.size() >= 3)
            break;
        pool.insert(pool.end(), more->begin(), more->end());
    }
    // The groups were appended one after another, so sorting the indexes puts the pool back in
    // transcript order. The spread below relies on it.
    std::ranges::sort(pool);
    std::vector<qsizetype> chosen;
    // With a pool of 7 the picks are at 0, 2 and 4. Because count never exceeds the pool size, the
    // picks are distinct and in range, and an empty pool skips the loop and its division by zero.
    const size_t count = std::min<size_t>(3, pool.size());
    for (size_t i = 0; i < count; ++i)
        chosen.push_back(pool[i * pool.size() / count]);
    return chosen;
}

// Candidate i is built from chosen[i], the same index shortCandidateSegments returns at i, so the
// two lists must keep sharing candidateSegments.
QJsonArray candidatesOf(const QJsonArray &segments, const QString &hostLabel)
{
    QJsonArray candidates;
    const auto chosen = candidateSegments(segments, hostLabel);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const auto segment = segments[chosen[i]].toObject();
        const double seconds = segment.value(QStringLiteral("end_time")).toDouble() -
                               segment.value(QStringLiteral("start_time")).toDouble();
        candidates.append(QJsonObject{
            {QStringLiteral("text"), segment.value(QStringLiteral("text"))},
            {QStringLiteral("estimated_duration_seconds"), std::clamp(seconds * 3, 10.0, 60.0)},
            {QStringLiteral("category"), i == 0 ? QStringLiteral("hook") : QStringLiteral("emotional")},
            {QStringLiteral("reason"), QStringLiteral("A line that stands on its own.")},
            {QStringLiteral("speaker"), segment.value(QStringLiteral("speaker"))},
        });
    }
    return candidates;
}

// The host's first label. It stays the key in speaker_names and voice_names after a rename, while
// the segments may carry the new name; currentLabel bridges the two.
const QString hostVoice = QStringLiteral("SPEAKER_00");

// A voice's label in the transcript now: its confirmed name once the user named it.
QString currentLabel(const QJsonObject &content, const QString &voice)
{
    // The default passed to toString covers a voice that has no entry, so an unnamed voice keeps
    // its first label.
    return content.value(QStringLiteral("voice_names")).toObject().value(voice).toString(voice);
}

// names: the name of each voice of the transcription, by its first label; voiceNames: the label a
// renamed voice carries in the transcript now, by its first label.
QJsonObject materialSummary(const QString &fileId, const QJsonArray &segments, const QJsonArray &quotes,
                            const QJsonObject &names, const QString &language, const QString &stamp,
                            const QString &hostLabel, const QJsonObject &voiceNames = {})
{
    const bool russian = language == u"ru";
    const auto themes = themesBySpeech(segments);
    QJsonArray themeList;
    for (const auto &theme : themes.mid(0, 4))
        themeList.append(QJsonObject{{QStringLiteral("theme_text"), themeLabel(theme, language)}});
    // The strongest quotes, in the order they are spoken, are the standout moments.
    QList<QJsonObject> strongest;
    // Copied into a QList of objects so that the sorts below leave the caller's quotes in their
    // own order.
    for (const auto &value : quotes)
        strongest.append(value.toObject());
    std::ranges::stable_sort(strongest, std::ranges::greater{}, [](const QJsonObject &quote) {
        return quote.value(QStringLiteral("score")).toDouble();
    });
    // The cut must fall between the two sorts: the first ranks by score to decide which three
    // stay, the second puts those back in the order they are spoken.
    strongest = strongest.mid(0, 3);
    std::ranges::stable_sort(strongest, {}, [](const QJsonObject &quote) {
        return quote.value(QStringLiteral("start_time")).toDouble();
    });
    QJsonArray moments, evidence;
    for (const auto &quote : strongest) {
        // Links the quote back to its segment, since the theme is stored on the segment alone. The
        // same id goes into the evidence list.
        const auto segment = quote.value(QStringLiteral("_segment_id")).toString();
        QString theme;
        for (const auto &value : segments) {
            if (value.toObject().value(QStringLiteral("id")).toString() == segment)
                theme = value.toObject().value(QStringLiteral("_theme")).toString();
        }
        moments.append(QJsonObject{{QStringLiteral("summary"), themeLabel(theme, language)},
                                   {QStringLiteral("text"), quote.value(QStringLiteral("text"))},
                                   {QStringLiteral("speaker"), quote.value(QStringLiteral("speaker"))}});
        evidence.append(segment);
    }
    // Only voices the transcript hears are named: a guest who never got a turn is nobody's to cite.
    QHash<QString, QString> voiceOfLabel;
    // Turns the rename map round, from the label now in the transcript to the voice's first label,
    // because names is keyed by first label.
    for (auto it = voiceNames.begin(); it != voiceNames.end(); ++it)
        voiceOfLabel.insert(it.value().toString(), it.key());
    QSet<QString> heard;
    for (const auto &value : segments) {
        const QString label = value.toObject().value(QStringLiteral("speaker")).toString();
        // A label with no rename stands for itself. If SPEAKER_01 was renamed to "Guest", a
        // segment by "Guest" counts as SPEAKER_01 heard, and the name is then found below.
        heard.insert(voiceOfLabel.value(label, label));
    }
    QStringList speakerNames;
    QJsonObject contributions;
    // QJsonObject iterates in key order, so a heard SPEAKER_00 comes before SPEAKER_01 in
    // speakerNames whatever their names are.
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (!heard.contains(it.key()))
            continue;
        speakerNames.append(it.value().toString());
        contributions.insert(it.value().toString(),
                             it.key() == hostVoice ? (russian ? QStringLiteral("ведёт разговор")
                                                              : QStringLiteral("leads the conversation"))
                                                   : (russian ? QStringLiteral("рассказывает свою историю")
                                                              : QStringLiteral("tells the story")));
    }
    // Takes the end of the last segment as the length, which holds as long as the segments are in
    // time order.
    const double length =
        segments.isEmpty() ? 0 : segments.last().toObject().value(QStringLiteral("end_time")).toDouble();
    // With no themes at all, "beginnings" is the fallback, so the text always has a main theme to
    // name.
    const auto first = themes.value(0, QStringLiteral("beginnings"));
    // One theme heard is named once: "beginnings", never "beginnings and beginnings".
    const std::optional<QString> second =
        themes.size() > 1 && themes.value(1) != first ? std::optional(themes.value(1)) : std::nullopt;
    QString spine;
    // The arguments are swapped on purpose: with the host at index 0, the sentence names the other
    // voice first. Names past the second are left out.
    if (speakerNames.size() >= 2)
        spine = (russian ? QStringLiteral("%1 и %2 говорят о том, что значит начать с нуля.")
                         : QStringLiteral("%1 and %2 talk about what it takes to start from nothing."))
                    .arg(speakerNames[1], speakerNames[0]);
    else if (speakerNames.size() == 1)
        spine = (russian ? QStringLiteral("%1 говорит о том, что значит начать с нуля.")
                         : QStringLiteral("%1 talks about what it takes to start from nothing."))
                    .arg(speakerNames[0]);
    else
        spine = russian ? QStringLiteral("Разговор о том, что значит начать с нуля.")
                        : QStringLiteral("A conversation about what it takes to start from nothing.");
    const QString themesText =
        second ? (russian ? QStringLiteral("Главные темы: %1 и %2.")
                          : QStringLiteral("The main themes are %1 and %2."))
                     .arg(themeLabel(first, language).toLower(), themeLabel(*second, language).toLower())
               : (russian ? QStringLiteral("Главная тема: %1.") : QStringLiteral("The main theme is %1."))
                     .arg(themeLabel(first, language).toLower());
    // "из 1 реплики", "из 21 реплики", "из 5 реплик"; "over 1 segment", "over 5 segments".
    const qsizetype count = segments.size();
    // Russian uses the singular form for counts ending in 1 except those ending in 11: 21 and 101
    // are singular, 11 and 111 are not.
    const bool singular = russian ? count % 10 == 1 && count % 100 != 11 : count == 1;
    const QString full = russian
                             ? QStringLiteral("%1 %2 Разговор длится %3 и состоит из %4 %5.")
                                   .arg(spine, themesText, clockText(length))
                                   .arg(count)
                                   .arg(singular ? QStringLiteral("реплики") : QStringLiteral("реплик"))
                             : QStringLiteral("%1 %2 The conversation runs %3 over %4 %5.")
                                   .arg(spine, themesText, clockText(length))
                                   .arg(count)
                                   .arg(singular ? QStringLiteral("segment") : QStringLiteral("segments"));
    // The opening sentence cites the first segment as its evidence, or null when the transcript is
    // empty.
    QJsonArray sentences{QJsonObject{
        {QStringLiteral("text"), spine},
        {QStringLiteral("evidence_segment_ids"),
         QJsonArray{segments.isEmpty() ? QJsonValue()
                                       : segments.first().toObject().value(QStringLiteral("id"))}}}};
    // Without standout quotes there is nothing to cite, so the second sentence is left out.
    if (!evidence.isEmpty())
        sentences.append(QJsonObject{
            {QStringLiteral("text"), russian ? QStringLiteral("Сильнее всего звучат слова о теме «%1».")
                                                   .arg(themeLabel(first, language).toLower())
                                             : QStringLiteral("The strongest lines are about %1.")
                                                   .arg(themeLabel(first, language).toLower())},
            {QStringLiteral("evidence_segment_ids"), evidence}});
    return {
        {QStringLiteral("id"), derivedId(fileId, QStringLiteral("summary"))},
        {QStringLiteral("file_id"), fileId},
        {QStringLiteral("emotional_tone"),
         russian ? QStringLiteral("задумчивый") : QStringLiteral("reflective")},
        {QStringLiteral("mood"), russian ? QStringLiteral("тёплое") : QStringLiteral("warm")},
        {QStringLiteral("themes"), themeList},
        {QStringLiteral("motifs"),
         QJsonArray{
             QJsonObject{{QStringLiteral("motif_text"), russian ? QStringLiteral("стол и два стула")
                                                                : QStringLiteral("a table and two chairs")}},
             QJsonObject{{QStringLiteral("motif_text"),
                          russian ? QStringLiteral("утренний свет") : QStringLiteral("morning light")}}}},
        {QStringLiteral("standout_moments"), moments},
        {QStringLiteral("speaker_contributions"), contributions},
        {QStringLiteral("narrative_spine"), spine},
        {QStringLiteral("heard_summary"), QJsonObject{{QStringLiteral("schema_version"), 1},
                                                      {QStringLiteral("locale"), language},
                                                      {QStringLiteral("source_revision"), 1},
                                                      {QStringLiteral("sentences"), sentences}}},
        {QStringLiteral("shorts_candidates"), candidatesOf(segments, hostLabel)},
        {QStringLiteral("full_summary"), full},
        {QStringLiteral("created_at"), stamp},
        {QStringLiteral("updated_at"), stamp},
    };
}

} // namespace

// The order of steps matters: marks are copied before scoring, quotes are ranked once all exist,
// and the summary reads the finished segments and quotes. Segment i and quote i always come from
// the same raw entry.
QJsonObject generateContent(const ProcessingInput &input)
{
    const auto &fileId = input.fileId;
    TranscriptDraft draft;
    auto raw = fixtureSegments(input.fixturePath);
    if (raw.isEmpty()) {
        draft = writeTranscript(input.analysis, input.language, input.sha256Hex, input.maxSpeakers);
        raw = draft.segments;
    } else {
        // A hint such as "ru-RU" becomes "ru"; any other hint, an empty one included, becomes
        // "en". Speaker names and roles are left as a new draft has them, since only
        // writeTranscript fills the draft.
        draft.language = input.language.startsWith(u"ru") ? QStringLiteral("ru") : QStringLiteral("en");
    }
    QJsonArray segments;
    QJsonArray quotes;
    QStringList speakers;
    const auto stamp = now();
    // Ids are derived from the file id and the index, so a segment's identity depends on its place
    // in the raw list.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto source = raw[i].toObject();
        const auto speaker = source.value(QStringLiteral("speaker"));
        // Collects each label once, in the order the voices are first heard. A speaker that is not
        // a string is stored as null and not listed.
        if (speaker.isString() && !speakers.contains(speaker.toString()))
            speakers.append(speaker.toString());
        const auto segmentId = derivedId(fileId, QStringLiteral("segment-%1").arg(i));
        QJsonObject segment{
            {QStringLiteral("id"), segmentId},
            {QStringLiteral("file_id"), fileId},
            {QStringLiteral("segment_index"), int(i)},
            {QStringLiteral("start_time"), source.value(QStringLiteral("start_time"))},
            {QStringLiteral("end_time"), source.value(QStringLiteral("end_time"))},
            {QStringLiteral("text"), source.value(QStringLiteral("text"))},
            {QStringLiteral("speaker"), speaker.isString() ? speaker : QJsonValue()},
            {QStringLiteral("confidence"), 0.9},
            {QStringLiteral("language"), draft.language},
        };
        // Copied only when present, and before quoteScore reads the segment below; a mark added
        // later would not count in the quote's score.
        for (const auto &key : {QStringLiteral("_theme"), QStringLiteral("_strong")}) {
            if (source.contains(key))
                segment.insert(key, source.value(key));
        }
        segments.append(segment);
        quotes.append(QJsonObject{
            {QStringLiteral("id"), derivedId(fileId, QStringLiteral("quote-%1").arg(i))},
            {QStringLiteral("file_id"), fileId},
            {QStringLiteral("text"), source.value(QStringLiteral("text"))},
            {QStringLiteral("speaker"), speaker.isString() ? speaker : QJsonValue()},
            {QStringLiteral("spoken_by"), speaker.isString() ? speaker : QJsonValue()},
            {QStringLiteral("words_by"), QJsonValue()},
            {QStringLiteral("quoted_author"), QJsonValue()},
            {QStringLiteral("read_aloud"), false},
            {QStringLiteral("start_time"), source.value(QStringLiteral("start_time"))},
            {QStringLiteral("end_time"), source.value(QStringLiteral("end_time"))},
            {QStringLiteral("score"), quoteScore(segment, i)},
            {QStringLiteral("score_breakdown"), QJsonValue()},
            {QStringLiteral("explanation"), QJsonValue()},
            {QStringLiteral("rank"), 0},
            {QStringLiteral("pinned"), false},
            {QStringLiteral("excluded"), false},
            {QStringLiteral("created_at"), stamp},
            {QStringLiteral("_segment_id"), segmentId},
        });
    }
    // Rank 1 is the best quote; equal scores keep their order in the transcript.
    std::vector<qsizetype> order(size_t(quotes.size()));
    // Sorts indexes instead of the quotes, so quotes stays parallel to segments and only the rank
    // field changes. Scores 0.70, 0.44 and 0.88 order as 2, 0, 1 and receive ranks 2, 3 and 1.
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::ranges::greater{}, [&](qsizetype i) {
        return quotes[i].toObject().value(QStringLiteral("score")).toDouble();
    });
    for (size_t rank = 0; rank < order.size(); ++rank) {
        // toObject gives a copy, so the ranked quote has to be written back into the array.
        auto quote = quotes[order[rank]].toObject();
        quote.insert(QStringLiteral("rank"), int(rank + 1));
        quotes[order[rank]] = quote;
    }

    // A new file holds no story: every story is one the user generated.
    return {
        {QStringLiteral("transcript_revision"), 1},
        {QStringLiteral("language"), draft.language},
        {QStringLiteral("segments"), segments},
        {QStringLiteral("speakers"), QJsonArray::fromStringList(speakers)},
        {QStringLiteral("speaker_names"), draft.speakerNames},
        {QStringLiteral("speaker_roles"), draft.speakerRoles},
        {QStringLiteral("quotes"), quotes},
        {QStringLiteral("stories"), QJsonArray{}},
        {QStringLiteral("summary"),
         materialSummary(fileId, segments, quotes, draft.speakerNames, draft.language, stamp, hostVoice)},
        {QStringLiteral("identities"), QJsonObject{}},
        {QStringLiteral("include_overrides"), QJsonArray{}},
    };
}

// Passes the host's current label. With the first label after a rename, the host's lines would
// count as the guest's and the choice could shift.
std::vector<qsizetype> shortCandidateSegments(const QJsonObject &content)
{
    return candidateSegments(content.value(QStringLiteral("segments")).toArray(),
                             currentLabel(content, hostVoice));
}

QJsonArray shortCandidates(const QJsonObject &content)
{
    return candidatesOf(content.value(QStringLiteral("segments")).toArray(),
                        currentLabel(content, hostVoice));
}

// Rebuilds the whole summary and takes only the two timestamps from the stored one.
QJsonObject currentMaterialSummary(const QString &fileId, const QJsonObject &content)
{
    const auto stored = content.value(QStringLiteral("summary")).toObject();
    // Each voice under the name it has now: the one the user confirmed, else the one it gave.
    QJsonObject names = content.value(QStringLiteral("speaker_names")).toObject();
    const auto confirmed = content.value(QStringLiteral("voice_names")).toObject();
    // insert replaces the given name under the same voice key, so the order of speakers in the
    // summary does not change with a rename.
    for (auto it = confirmed.begin(); it != confirmed.end(); ++it)
        names.insert(it.key(), it.value());
    auto summary = materialSummary(fileId, content.value(QStringLiteral("segments")).toArray(),
                                   content.value(QStringLiteral("quotes")).toArray(), names,
                                   content.value(QStringLiteral("language")).toString(),
                                   stored.value(QStringLiteral("created_at")).toString(now()),
                                   currentLabel(content, hostVoice), confirmed);
    // materialSummary stamps both times with created_at, so the stored update time is put back
    // here.
    if (stored.contains(QStringLiteral("updated_at")))
        summary.insert(QStringLiteral("updated_at"), stored.value(QStringLiteral("updated_at")));
    return summary;
}

// Positions follow the array order, so a caller reorders, adds or removes beats first and calls
// this afterwards. Beats of 10 to 14 and 30 to 33 seconds give a total of 7: gaps between them do
// not count. No beats give 0.
void renumberBeats(QJsonObject &story)
{
    auto beats = story.value(QStringLiteral("beats")).toArray();
    double total = 0;
    for (qsizetype i = 0; i < beats.size(); ++i) {
        auto beat = beats[i].toObject();
        beat.insert(QStringLiteral("position"), int(i));
        total += beat.value(QStringLiteral("end_time")).toDouble() -
                 beat.value(QStringLiteral("start_time")).toDouble();
        // The beat and the array are both copies, so each beat is stored back here and the array
        // goes back into the story after the loop.
        beats[i] = beat;
    }
    story.insert(QStringLiteral("beats"), beats);
    story.insert(QStringLiteral("beats_count"), int(beats.size()));
    story.insert(QStringLiteral("total_duration"), total);
}

QJsonObject storyRecord(const QJsonObject &story)
{
    auto record = wire(story);
    record.remove(QStringLiteral("beats"));
    return record;
}

// Each beat goes through wire separately, and the resulting list replaces whatever beats the
// story's own record held.
QJsonObject storyDetailRecord(const QJsonObject &story)
{
    auto record = wire(story);
    QJsonArray beats;
    for (const auto &beat : story.value(QStringLiteral("beats")).toArray())
        beats.append(wire(beat.toObject()));
    record.insert(QStringLiteral("beats"), beats);
    return record;
}

} // namespace tavlin::devcloud
