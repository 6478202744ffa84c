/*
 * Works out how a story or a Short would be generated from stored content: which segments it uses,
 * which it drops and why, and the events a client is to see. planRows() builds the editable plan
 * and planRecords() turns it into JSON. planStory() filters the segments into a pool, checks the
 * requirements, chooses and orders lines, and then adds plan, beats and title; planShort() grows a
 * selection around one moment. A failure is reported through the plan's error, with the events
 * gathered so far left in place, so callers must look at the error first.
 */
#include "Planner.h"

#include "Content.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin::devcloud {

namespace {

// "1 minute", "2 minutes"; in Russian the form after 1, after 2 to 4 and after the rest (11 to 14
// take the last).
QString countedNoun(qint64 count, bool russian, const QString &one, const QString &few, const QString &many)
{
    // In Russian, 1 and 21 take the first form, 2 and 22 the second, and 5, 12 and 112 the last.
    // English never reads the second form, so callers pass an empty string for it.
    const qint64 magnitude = count < 0 ? -count : count;
    QString noun = many;
    if (russian) {
        if (magnitude % 10 == 1 && magnitude % 100 != 11)
            noun = one;
        else if (magnitude % 10 >= 2 && magnitude % 10 <= 4 && (magnitude % 100 < 12 || magnitude % 100 > 14))
            noun = few;
    } else if (magnitude == 1) {
        noun = one;
    }
    return QString::number(count) + u' ' + noun;
}

constexpr qsizetype planLength = 6;
constexpr qsizetype maxStoryBeats = 60;
constexpr qsizetype maxPreviewText = 160;
// Usable speech below this share of the wanted length is a critically small pool.
constexpr double criticalPoolShare = 0.5;
// A range must hold at least this much speech to make a story of.
constexpr double shortestRangeSeconds = 10;
// Segments with this speaker label count as the host's; any other label counts as a guest in the
// pool report.
const QString hostLabel = QStringLiteral("SPEAKER_00");

double lengthOf(const QJsonObject &segment)
{
    return segment.value(QStringLiteral("end_time")).toDouble() -
           segment.value(QStringLiteral("start_time")).toDouble();
}

QString idOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("id")).toString();
}

QStringList texts(const QJsonValue &value)
{
    // A value that is missing or not an array gives an empty list. An item that is not a string
    // becomes an empty string, which is why the matching functions below skip blank words.
    QStringList list;
    for (const auto &item : value.toArray())
        list.append(item.toString());
    return list;
}

QStringList idList(const QJsonObject &prefs, const char *key)
{
    return texts(prefs.value(QLatin1String(key)));
}

QHash<QString, QJsonObject> quotesBySegment(const QJsonObject &content)
{
    // If two quotes name the same segment, the later one replaces the earlier.
    QHash<QString, QJsonObject> quotes;
    for (const auto &value : content.value(QStringLiteral("quotes")).toArray()) {
        const auto quote = value.toObject();
        quotes.insert(quote.value(QStringLiteral("_segment_id")).toString(), quote);
    }
    return quotes;
}

double scoreOf(const QHash<QString, QJsonObject> &quotes, const QJsonObject &segment)
{
    // A segment without a quote, or with a quote that has no score, counts as 0.5. It can
    // therefore still be chosen, behind better lines and ahead of weaker ones.
    return quotes.value(idOf(segment)).value(QStringLiteral("score")).toDouble(0.5);
}

// Pinned moments arrive as the summary's pin values: a moment's words, or its heading followed by
// them in guillemets. A segment is the moment when its words are in the value.
bool isMoment(const QJsonObject &segment, const QString &pin)
{
    // The test runs both ways, so a pin may hold more than the segment's words or only part of
    // them. Blank texts are ruled out first, because any string contains the empty one and a blank
    // would match everything.
    const auto text = segment.value(QStringLiteral("text")).toString().trimmed();
    return !text.isEmpty() && !pin.trimmed().isEmpty() &&
           (pin.contains(text) || text.contains(pin.trimmed()));
}

std::optional<qsizetype> momentIndex(const QJsonArray &segments, const QString &pin)
{
    // The result is the first match and an index into the array passed in. planStory() searches
    // both the full segments and the filtered pool, and the two kinds of index must not be mixed.
    if (pin.trimmed().isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (isMoment(segments[i].toObject(), pin))
            return i;
    }
    return std::nullopt;
}

double targetSeconds(const QJsonObject &request)
{
    // A numeric target takes precedence over the named length and is raised to at least 5 seconds.
    // A missing or unknown name falls back to 180.
    if (const auto target = request.value(QStringLiteral("target_seconds")); target.isDouble())
        return std::max(5.0, target.toDouble());
    static const QHash<QString, double> lengths{{u"short"_qs, 60},
                                                {u"medium"_qs, 180},
                                                {u"long"_qs, 420},
                                                {u"extended"_qs, 900},
                                                {u"episodelength"_qs, 1500}};
    return lengths.value(request.value(QStringLiteral("film_length")).toString(), 180);
}

// A text cut at a word and marked with an ellipsis when it runs past `longest` characters.
QString cutAtWord(QString line, qsizetype longest)
{
    if (line.size() <= longest)
        return line;
    // The search starts at the last place that still leaves room for the ellipsis. With a limit of
    // 60 at most 59 characters are kept, so the result never exceeds 60.
    qsizetype cut = line.lastIndexOf(u' ', longest - 1);
    // Without a usable space the cut falls inside the word, which is better than returning
    // nothing.
    if (cut <= 0)
        cut = longest - 1;
    line.truncate(cut);
    // Punctuation and spaces before the cut are dropped, so that the ellipsis follows a letter or
    // digit.
    while (!line.isEmpty() && !line.back().isLetterOrNumber())
        line.chop(1);
    return line + u'\u2026';
}

// A title a person would give: the first sentence of a text, cut to the length a version list
// shows.
QString headline(const QString &text)
{
    QString line = text.simplified();
    // A stop ends the sentence only when a space follows, so "3.5 minutes" stays whole. "Open on
    // the vows. Then the dance." becomes "Open on the vows".
    if (const qsizetype stop = line.indexOf(u". "); stop > 0)
        line.truncate(stop);
    while (line.endsWith(u'.'))
        line.chop(1);
    return cutAtWord(line, 60);
}

// The editor's direction quoted at the end of a sentence of the stand-in's notes, the sentence's
// stop included: ": " and the direction cut to fit, or only the stop when there is none.
QString directionAndStop(const QString &direction)
{
    QString text = direction.simplified();
    // The user's own stops are removed because the returned text brings its own; without this the
    // note could end in two.
    while (text.endsWith(u'.'))
        text.chop(1);
    if (text.isEmpty())
        return QStringLiteral(".");
    text = cutAtWord(text, 120);
    // A shortened direction already ends in an ellipsis and gets no further stop.
    return QStringLiteral(": ") + text + (text.endsWith(u'\u2026') ? QString() : QStringLiteral("."));
}

QString textPreview(const QJsonObject &segment)
{
    auto text = segment.value(QStringLiteral("text")).toString();
    // The kept 159 characters and the ellipsis together make exactly maxPreviewText.
    if (text.size() > maxPreviewText)
        text = text.left(maxPreviewText - 1) + u'\u2026';
    return text;
}

// One reason for leaving a segment out, as fixed texts. The pointers refer to string literals, so
// planStory() can pass the address of one of the constants below without owning anything.
struct Drop
{
    const char *stage;
    const char *rule;
    const char *reasonKey;
    const char *label;
};

const Drop speakerDrop{"speaker_filter", "include_speakers", "speaker_not_selected", "Speaker not selected"};
const Drop excludedSpeakerDrop{"speaker_filter", "excluded_speakers", "speaker_excluded", "Speaker left out"};
const Drop momentDrop{"moment_filter", "moments_exclude", "moment_excluded", "Moment excluded"};
const Drop topicDrop{"topic_filter", "exclusions", "topic_excluded", "Topic left out"};
const Drop planDrop{"plan_filter", "removed_segment_ids", "plan_row_removed", "Removed from the plan"};
const Drop rangeDrop{"range_filter", "moment_range", "outside_range", "Outside the chosen range"};

QJsonObject dropRecord(const Drop &drop, const QJsonObject &segment, bool overridden)
{
    // A record is also made for a segment that an override keeps in; override_active then tells
    // the reader that the rule matched but was not applied.
    return {
        {QStringLiteral("stage"), QLatin1String(drop.stage)},
        {QStringLiteral("rule"), QLatin1String(drop.rule)},
        {QStringLiteral("reason_key"), QLatin1String(drop.reasonKey)},
        {QStringLiteral("category"), QStringLiteral("user_setting")},
        {QStringLiteral("label_en"), QLatin1String(drop.label)},
        {QStringLiteral("segment_id"), idOf(segment)},
        {QStringLiteral("speaker"), segment.value(QStringLiteral("speaker")).toString()},
        {QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
        {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
        {QStringLiteral("text_preview"), textPreview(segment)},
        {QStringLiteral("override_active"), overridden},
        {QStringLiteral("can_override"), true},
    };
}

// The events of the writing stage: one beat per chosen segment, then parsing.
void writeBeats(GenerationPlan &plan)
{
    // Call this only when the segments are chosen and in their final order: a beat's position is
    // its index, and its role depends on that index and on the total count.
    plan.events.push_back(
        {QStringLiteral("chunk"), {{QStringLiteral("text"), QStringLiteral("Writing the story.")}}});
    for (qsizetype i = 0; i < plan.segments.size(); ++i) {
        const auto segment = plan.segments[i].toObject();
        plan.events.push_back(
            {QStringLiteral("beat"),
             {
                 {QStringLiteral("position"), int(i)},
                 {QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
                 {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
                 {QStringLiteral("narrative_role"), beatRoleAt(i, plan.segments.size())},
                 {QStringLiteral("emotion_tier"), segment.value(QStringLiteral("_strong")).toBool()
                                                      ? QStringLiteral("high")
                                                      : QStringLiteral("medium")},
             }});
    }
    plan.events.push_back({QStringLiteral("parsing"), {}});
}

void fail(GenerationPlan &plan, const QString &code, QJsonObject members = {})
{
    // The code is inserted last, so a member of the same name cannot replace it. Nothing stops
    // here by itself; callers return the plan straight after.
    members.insert(QStringLiteral("code"), code);
    plan.error = members;
}

double speechOf(const QJsonArray &segments)
{
    double seconds = 0;
    for (const auto &value : segments)
        seconds += lengthOf(value.toObject());
    return seconds;
}

// Less than half the wanted speech. Where the material itself is that short, the wanted length is cut to
// what there is; where the settings left out most of the material, the pool is critically small: a
// warning on the stream and on the story, with the share of it the guests speak.
void notePoolHealth(GenerationPlan &plan, const QJsonArray &pool, const QJsonArray &material, double target)
{
    double usable = 0, guest = 0;
    for (const auto &value : pool) {
        const auto segment = value.toObject();
        usable += lengthOf(segment);
        if (segment.value(QStringLiteral("speaker")).toString() != hostLabel)
            guest += lengthOf(segment);
    }
    // With a target of 180 seconds, 90 seconds of usable speech are enough and nothing is noted.
    if (usable >= target * criticalPoolShare)
        return;
    // For the same target and 80 usable seconds, material of 100 seconds means the recording
    // itself is short, since 80 is at least 50, and the request is noted as clamped. Material of
    // 400 seconds means the filters removed most of it, since 80 is below 200, and the warning
    // below follows.
    if (usable >= speechOf(material) * criticalPoolShare) {
        plan.degradation = {
            {QStringLiteral("triggered"), true},
            {QStringLiteral("target_seconds_clamped"),
             QJsonObject{{QStringLiteral("requested"), target},
                         {QStringLiteral("available"), usable},
                         {QStringLiteral("reason"), QStringLiteral("insufficient_material")}}},
        };
        return;
    }
    // The test for zero avoids a division by zero when the pool holds no speech.
    const double share = usable > 0 ? std::clamp(guest / usable, 0.0, 1.0) : 0.0;
    plan.events.push_back({QStringLiteral("pool_warning"),
                           {{QStringLiteral("code"), QStringLiteral("critical_pool_health")},
                            {QStringLiteral("usable_minutes"), usable / 60},
                            {QStringLiteral("public_voice_share"), share}}});
    plan.degradation = {
        {QStringLiteral("triggered"), true},
        {QStringLiteral("pool_health"),
         QJsonObject{
             {QStringLiteral("reason"), QStringLiteral("critical_pool_health")},
             {QStringLiteral("usable_seconds"), usable},
             {QStringLiteral("pool_report"),
              QJsonObject{{QStringLiteral("role_shares"), QJsonObject{{QStringLiteral("public"), share}}}}}}},
    };
}

// The thoughts a generation shares are in the language of the material.
bool russian(const QJsonObject &content)
{
    return content.value(QStringLiteral("language")).toString() == u"ru";
}

bool containsCyrillic(const QString &text)
{
    // Covers the basic Cyrillic block, U+0400 to U+04FF; a single such character is enough.
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

QString russianFilmKind(const QString &projectType)
{
    static const QHash<QString, QString> kinds{
        {u"wedding"_qs, u"Свадебный фильм"_qs},    {u"celebration"_qs, u"Праздничный фильм"_qs},
        {u"event"_qs, u"Фильм о событии"_qs},      {u"documentary"_qs, u"Документальный фильм"_qs},
        {u"commercial"_qs, u"Рекламный фильм"_qs}, {u"creator"_qs, u"Авторский фильм"_qs},
    };
    // An unknown project type gets the general word for a film.
    return kinds.value(projectType, u"Фильм"_qs);
}

QString spokenTheme(const QJsonObject &segment, const QJsonObject &content)
{
    return themeLabel(segment.value(QStringLiteral("_theme")).toString(),
                      content.value(QStringLiteral("language")).toString(u"en"_qs));
}

bool matchesAny(const QJsonObject &segment, const QJsonObject &content, const QStringList &words)
{
    const auto text = segment.value(QStringLiteral("text")).toString();
    const auto theme = spokenTheme(segment, content);
    return std::ranges::any_of(words, [&](const QString &word) {
        const auto trimmed = word.trimmed();
        // Blank words are skipped because every text contains the empty string, and one empty
        // exclusion would otherwise remove the whole material. A word may match the spoken text or
        // the theme's label in the material's language, without regard to case.
        return !trimmed.isEmpty() &&
               (text.contains(trimmed, Qt::CaseInsensitive) || theme.contains(trimmed, Qt::CaseInsensitive));
    });
}

} // namespace

QJsonObject planPrefs(const QJsonObject &content)
{
    auto prefs = content.value(QStringLiteral("plan_prefs")).toObject();
    // Defaults also replace a value of the wrong type, so callers can read mode as a string and
    // enabled as a boolean without checking again.
    if (!prefs.value(QStringLiteral("mode")).isString())
        prefs.insert(QStringLiteral("mode"), QStringLiteral("guide"));
    if (!prefs.value(QStringLiteral("enabled")).isBool())
        prefs.insert(QStringLiteral("enabled"), true);
    return prefs;
}

QString planMode(const QJsonObject &content)
{
    const auto prefs = planPrefs(content);
    // A plan that is switched off reports "off" whatever mode is stored, and the stored mode is
    // there again once it is switched back on.
    return prefs.value(QStringLiteral("enabled")).toBool() ? prefs.value(QStringLiteral("mode")).toString()
                                                           : QStringLiteral("off");
}

// Returns the rows in display order with removed ones still among them, only marked. Callers that
// want the effective plan have to skip those themselves, as planStory() does.
std::vector<PlanRow> planRows(const QJsonObject &content)
{
    const auto segments = content.value(QStringLiteral("segments")).toArray();
    const auto quotes = quotesBySegment(content);
    QHash<QString, QJsonObject> byId;
    for (const auto &value : segments)
        byId.insert(idOf(value.toObject()), value.toObject());

    // The service's own plan: the strongest lines, in the order they are spoken.
    std::vector<qsizetype> order(size_t(segments.size()));
    for (qsizetype i = 0; i < segments.size(); ++i)
        order[size_t(i)] = i;
    // Stable, so lines of equal score keep their spoken order and the earlier one wins the last
    // place.
    std::ranges::stable_sort(order, std::ranges::greater{},
                             [&](qsizetype i) { return scoreOf(quotes, segments[i].toObject()); });
    order.resize(std::min<size_t>(order.size(), planLength));
    // Back to spoken order after the cut. With eight lines, all at 0.5 but the last at 0.9, the
    // ranking starts 7, 0, 1, 2, 3, 4 and the plan becomes 0, 1, 2, 3, 4, 7.
    std::ranges::sort(order);
    std::vector<PlanRow> rows;
    for (const auto i : order)
        rows.push_back({segments[i].toObject()});

    // The user's edits, in the order they apply: additions, the order, removals, the finale.
    const auto prefs = planPrefs(content);
    // Looks at the rows as they are at the moment of the call, so an id listed twice among the
    // additions is added once.
    const auto has = [&](const QString &id) {
        return std::ranges::any_of(rows, [&](const PlanRow &row) { return idOf(row.segment) == id; });
    };
    for (const auto &id : idList(prefs, "added_segment_ids")) {
        // Ids that no longer name a segment are ignored; so are additions that the service's own
        // plan already holds.
        if (byId.contains(id) && !has(id))
            rows.push_back({byId.value(id), false, true, false});
    }
    const auto ordered = idList(prefs, "ordered_segment_ids");
    if (!ordered.isEmpty()) {
        std::ranges::stable_sort(rows, {}, [&](const PlanRow &row) {
            // Rows the user's order does not mention get the position behind its last entry and
            // keep their order among themselves. Rows A, B, C with the order C, A become C, A, B.
            const auto at = ordered.indexOf(idOf(row.segment));
            return at < 0 ? ordered.size() : at;
        });
    }
    const auto removed = idList(prefs, "removed_segment_ids");
    // Marked rather than erased, so that planRecords() can still list the row and planStory() can
    // name the plan as the reason for dropping it.
    for (auto &row : rows)
        row.removed = removed.contains(idOf(row.segment));
    if (const auto finale = prefs.value(QStringLiteral("finale_segment_id")).toString();
        byId.contains(finale)) {
        // Any existing row for the finale goes first, so that it appears once and at the very end,
        // whatever the order said. An id without a segment leaves the rows unchanged.
        std::erase_if(rows, [&](const PlanRow &row) { return idOf(row.segment) == finale; });
        rows.push_back({byId.value(finale), removed.contains(finale), !has(finale), true});
    }
    return rows;
}

QJsonObject planRowRecord(const PlanRow &row, qsizetype index, qsizetype first, qsizetype last)
{
    const auto &segment = row.segment;
    // first and last are the positions of the outer rows that are not removed. If row 0 of four is
    // removed, they are 1 and 3, and the roles read body, opening, body, destination. A single
    // remaining row is both first and last and counts as the opening.
    const QString role = row.removed || (index != first && index != last) ? QStringLiteral("body")
                         : index == first && index != last                ? QStringLiteral("opening")
                         : index == last && index != first                ? QStringLiteral("destination")
                                                                          : QStringLiteral("opening");
    // The row's id comes from the segment's index and not from its place in the plan, so it stays
    // the same when rows are moved.
    return {
        {QStringLiteral("id"),
         QStringLiteral("row-%1").arg(segment.value(QStringLiteral("segment_index")).toInt())},
        {QStringLiteral("role"), role},
        {QStringLiteral("quote"), segment.value(QStringLiteral("text"))},
        {QStringLiteral("speaker"), segment.value(QStringLiteral("speaker")).toString()},
        {QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
        {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
        {QStringLiteral("segment_id"), idOf(segment)},
        {QStringLiteral("window"),
         QJsonObject{{QStringLiteral("start_time"), segment.value(QStringLiteral("start_time"))},
                     {QStringLiteral("end_time"), segment.value(QStringLiteral("end_time"))},
                     {QStringLiteral("segments"), 1}}},
    };
}

QJsonArray planRecords(const std::vector<PlanRow> &rows)
{
    // A first pass finds the outer kept rows, because the role of a row cannot be told until the
    // last kept one is known. Both stay -1 when every row is removed.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        if (rows[size_t(i)].removed)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    QJsonArray records;
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i)
        records.append(planRowRecord(rows[size_t(i)], i, first, last));
    return records;
}

// Steps follow a fixed order: filter, check requirements, choose, arrange, describe. The checks
// come before the choice so that a request which cannot be met ends with its own error code and
// not with a story that ignores part of it.
GenerationPlan planStory(const QJsonObject &content, const QJsonObject &request)
{
    GenerationPlan plan;
    const auto segments = content.value(QStringLiteral("segments")).toArray();
    const auto quotes = quotesBySegment(content);
    const double target = targetSeconds(request);
    const auto mode = planMode(content);
    const auto rows = planRows(content);
    const auto projectType = request.value(QStringLiteral("project_type")).toString(u"documentary"_qs);
    const auto direction = request.value(QStringLiteral("direction")).toString().trimmed();
    const bool ru = russian(content);
    // Rounded for display and never below one: 90 seconds read as 2 minutes, 20 seconds as 1. The
    // choice of lines uses the exact target.
    const qint64 minutes = std::max<qint64>(1, std::llround(target / 60));
    plan.events.push_back({QStringLiteral("preparing"), {}});
    plan.events.push_back({QStringLiteral("phase"), {{QStringLiteral("name"), QStringLiteral("planning")}}});
    // The four texts are filled in by one arg() call, so a percent sign and digit in the user's
    // direction are not taken for a placeholder.
    plan.events.push_back(
        {QStringLiteral("thinking"),
         {{QStringLiteral("text"),
           (ru ? QStringLiteral("Читаю %1 транскрипта: %2 примерно на %3 мин%4")
               : QStringLiteral("Reading %1 for %2 film of about %3%4"))
               .arg(ru ? countedNoun(segments.size(), true, QStringLiteral("фрагмент"),
                                     QStringLiteral("фрагмента"), QStringLiteral("фрагментов"))
                       : countedNoun(segments.size(), false, QStringLiteral("transcript segment"), {},
                                     QStringLiteral("transcript segments")),
                    ru ? russianFilmKind(projectType).toLower()
                       : (!projectType.isEmpty() && QStringLiteral("aeiou").contains(projectType.front())
                              ? u"an "_qs
                              : u"a "_qs) +
                             projectType,
                    ru ? QString::number(minutes)
                       : countedNoun(minutes, false, QStringLiteral("minute"), {}, QStringLiteral("minutes")),
                    directionAndStop(direction))}}});

    // Leave out what the settings exclude; an include override keeps a line in.
    const auto speakers = texts(request.value(QStringLiteral("include_speakers")));
    const auto excludedMoments = texts(request.value(QStringLiteral("moments_exclude")));
    const auto exclusions = texts(request.value(QStringLiteral("exclusions")));
    QSet<QString> overrides;
    for (const auto &value : content.value(QStringLiteral("include_overrides")).toArray())
        overrides.insert(value.toObject().value(QStringLiteral("segment_id")).toString());
    // Removals in the plan count only while the plan is in use; with mode "off" those lines stay
    // available.
    QSet<QString> removedRows;
    if (mode != u"off") {
        for (const auto &row : rows) {
            if (row.removed)
                removedRows.insert(idOf(row.segment));
        }
    }
    // Both are indexes into the full segments. A blank moment, or one that matches no segment,
    // leaves that side of the range open.
    const auto startAt = momentIndex(segments, request.value(QStringLiteral("moment_start")).toString());
    const auto endAt = momentIndex(segments, request.value(QStringLiteral("moment_end")).toString());
    const bool ranged = startAt || endAt;
    // The same line may be start and end, which makes a range of one; only a start spoken after
    // the end is a conflict.
    if (startAt && endAt && *startAt > *endAt) {
        fail(plan, QStringLiteral("range_requirements_conflict"),
             {{QStringLiteral("conflicts"),
               QJsonArray{QJsonObject{
                   {QStringLiteral("constraint"), QStringLiteral("plan_order_against_chronology")}}}}});
        return plan;
    }
    QJsonArray pool;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const auto segment = segments[i].toObject();
        const auto speaker = segment.value(QStringLiteral("speaker")).toString();
        // The first rule that applies is the one recorded, in the order speaker, moment, topic,
        // plan, range. A segment therefore appears in the drops at most once.
        const Drop *drop = nullptr;
        // An empty speaker list means no choice was made and lets all speakers through.
        if (!speakers.isEmpty() && !speakers.contains(speaker))
            drop = &speakerDrop;
        else if (std::ranges::any_of(excludedMoments,
                                     [&](const QString &pin) { return isMoment(segment, pin); }))
            drop = &momentDrop;
        else if (matchesAny(segment, content, exclusions))
            drop = &topicDrop;
        else if (removedRows.contains(idOf(segment)))
            drop = &planDrop;
        else if ((startAt && i < *startAt) || (endAt && i > *endAt))
            drop = &rangeDrop;
        // An override lifts whichever rule matched, the range included. The segment then stands
        // both in the drops and in the pool.
        const bool overridden = overrides.contains(idOf(segment));
        if (drop)
            plan.drops.append(dropRecord(*drop, segment, overridden));
        if (!drop || overridden)
            pool.append(segment);
    }

    // Pinned moments and chosen speakers must survive the filters.
    QList<qsizetype> pinned;
    for (const auto &pin : texts(request.value(QStringLiteral("moments_include")))) {
        const auto at = momentIndex(pool, pin);
        // A pin found in the material but not in the pool was removed by another setting, which is
        // a conflict. A pin that matches nothing at all is ignored.
        if (!at && momentIndex(segments, pin)) {
            fail(plan, QStringLiteral("range_requirements_conflict"),
                 {{QStringLiteral("conflicts"),
                   QJsonArray{QJsonObject{
                       {QStringLiteral("constraint"), QStringLiteral("required_line_removed")}}}}});
            return plan;
        }
        // Two pins can match the same line; its length must be counted only once below.
        if (at && !pinned.contains(*at))
            pinned.append(*at);
    }
    if (request.value(QStringLiteral("guarantee_speakers")).toBool()) {
        for (const auto &speaker : speakers) {
            // This checks that each chosen speaker still has a line in the pool, and the later
            // step that adds a missing speaker's line depends on it.
            if (std::ranges::none_of(pool, [&](const QJsonValue &segment) {
                    return segment.toObject().value(QStringLiteral("speaker")).toString() == speaker;
                })) {
                fail(plan, QStringLiteral("range_requirements_conflict"),
                     {{QStringLiteral("conflicts"),
                       QJsonArray{QJsonObject{
                           {QStringLiteral("constraint"), QStringLiteral("required_speaker_absent")}}}}});
                return plan;
            }
        }
    }
    double pinnedSeconds = 0;
    for (const auto at : pinned)
        pinnedSeconds += lengthOf(pool[at].toObject());
    // Pinned lines may exceed the wanted length by a quarter: for 60 seconds, up to 75 seconds of
    // them are accepted.
    if (pinnedSeconds > target * 1.25) {
        fail(plan, QStringLiteral("range_requirements_conflict"),
             {{QStringLiteral("conflicts"),
               QJsonArray{QJsonObject{
                   {QStringLiteral("constraint"), QStringLiteral("required_speech_exceeds_length")}}}}});
        return plan;
    }
    if (ranged) {
        plan.events.push_back(
            {QStringLiteral("progress"),
             {{QStringLiteral("stage"), QStringLiteral("range_select")}, {QStringLiteral("attempt"), 1}}});
        double available = 0;
        for (const auto &segment : pool)
            available += lengthOf(segment.toObject());
        // The range needs 10 seconds of speech, or less if the target itself is shorter; a target
        // of 5 needs 5.
        if (available < std::min(target, shortestRangeSeconds)) {
            fail(plan, QStringLiteral("range_insufficient_material"),
                 {{QStringLiteral("available_seconds"), available},
                  {QStringLiteral("requested_seconds"), target}});
            return plan;
        }
    }
    // Comes after the more specific checks, so that a conflict or a range that is too short is
    // reported under its own code first.
    if (pool.isEmpty()) {
        fail(plan, QStringLiteral("CONSTRAINTS_EMPTY_POOL"));
        return plan;
    }
    notePoolHealth(plan, pool, segments, target);
    plan.events.push_back({QStringLiteral("phase"), {{QStringLiteral("name"), QStringLiteral("retrieval")}}});

    // Choose: a strict plan is followed row by row; otherwise the best lines (plan rows, chosen
    // themes and pinned moments weigh more) until the wanted length is reached.
    QList<qsizetype> chosen;
    // From a segment's id to its place in the pool. Plan rows and range moments are known by
    // segment, while the choice below works with pool indexes.
    QHash<QString, qsizetype> poolIndex;
    for (qsizetype i = 0; i < pool.size(); ++i)
        poolIndex.insert(idOf(pool[i].toObject()), i);
    QSet<QString> planned;
    for (const auto &row : rows) {
        if (!row.removed && mode != u"off")
            planned.insert(idOf(row.segment));
    }
    // The plan's order is kept and no length limit applies. Rows whose segment was filtered out
    // are skipped.
    if (mode == u"strict") {
        for (const auto &row : rows) {
            if (!row.removed && poolIndex.contains(idOf(row.segment)))
                chosen.append(poolIndex.value(idOf(row.segment)));
        }
    }
    // Also reached in strict mode when none of the plan's rows is left in the pool; the lines are
    // then ranked as in the other modes.
    if (chosen.isEmpty()) {
        const auto focus = texts(request.value(QStringLiteral("themes"))) +
                           texts(request.value(QStringLiteral("focus_areas"))) +
                           QStringList{request.value(QStringLiteral("primary_theme")).toString()};
        const auto density = request.value(QStringLiteral("dialogue_density")).toString();
        std::vector<std::pair<double, qsizetype>> ranked;
        for (qsizetype i = 0; i < pool.size(); ++i) {
            const auto segment = pool[i].toObject();
            // The additions rank lines against each other. A line at 0.5 that is in a guiding plan
            // and on a chosen theme reaches 1.0, while a pinned one starts at 10.5 and so comes
            // well ahead.
            double score = scoreOf(quotes, segment);
            if (planned.contains(idOf(segment)))
                score += mode == u"guide" ? 0.3 : 0;
            if (matchesAny(segment, content, focus))
                score += 0.2;
            // Dense dialogue favours the host a little, and sparse dialogue pushes the host's
            // lines back; other values change nothing.
            if (segment.value(QStringLiteral("speaker")).toString() == hostLabel)
                score += density == u"high" ? 0.1 : density == u"low" ? -0.3 : 0;
            if (pinned.contains(i))
                score += 10;
            ranked.emplace_back(score, i);
        }
        // Compared by score alone and stable, so equal lines stay in spoken order.
        std::ranges::stable_sort(ranked, std::ranges::greater{}, &std::pair<double, qsizetype>::first);
        double total = 0;
        for (const auto &[score, i] : ranked) {
            // The loop continues instead of stopping, so that a pinned line further down is still
            // reached after the length is full. The length is tested before a line is added, so
            // the last one may run over: at 55 of 60 seconds, a 20-second line still goes in and
            // makes 75.
            if (chosen.size() >= maxStoryBeats || (total >= target && !pinned.contains(i)))
                continue;
            chosen.append(i);
            total += lengthOf(pool[i].toObject());
        }
        if (request.value(QStringLiteral("guarantee_speakers")).toBool()) {
            for (const auto &speaker : speakers) {
                const auto speaks = [&](qsizetype i) {
                    return pool[i].toObject().value(QStringLiteral("speaker")).toString() == speaker;
                };
                // A speaker without a chosen line gets the best-ranked one, even past the wanted
                // length or the limit on beats.
                if (std::ranges::none_of(chosen, speaks)) {
                    for (const auto &[score, i] : ranked) {
                        if (speaks(i)) {
                            chosen.append(i);
                            break;
                        }
                    }
                }
            }
        }
        // The order of the film: as spoken, or the strongest line first, or theme by theme.
        const auto structure = request.value(QStringLiteral("mode")).toString();
        // The pool was filled in spoken order, so ascending indexes are chronological. The
        // arrangements below start from this order.
        std::ranges::sort(chosen);
        if (!request.value(QStringLiteral("maintain_chronological_order")).toBool()) {
            if (structure == u"emotional" && chosen.size() > 1) {
                const auto strongest = std::ranges::max_element(
                    chosen, {}, [&](qsizetype i) { return scoreOf(quotes, pool[i].toObject()); });
                // Moves the strongest line to the front and keeps the others in sequence: 2, 5, 9
                // with 9 the strongest becomes 9, 2, 5.
                std::rotate(chosen.begin(), strongest, strongest + 1);
            } else if (structure == u"thematic") {
                // Themes are ordered by their first appearance, and the stable sort keeps spoken
                // order within each. Lines with the themes A, B, A, C come out as A, A, B, C.
                QStringList themes;
                for (const auto i : chosen) {
                    const auto theme = pool[i].toObject().value(QStringLiteral("_theme")).toString();
                    if (!themes.contains(theme))
                        themes.append(theme);
                }
                std::ranges::stable_sort(chosen, {}, [&](qsizetype i) {
                    return themes.indexOf(pool[i].toObject().value(QStringLiteral("_theme")).toString());
                });
            }
        }
        // The chosen first and last moments hold their places.
        const auto hold = [&](const std::optional<qsizetype> &at, bool atEnd) {
            if (!at)
                return;
            // The moment's index refers to the full segments and has to be translated through the
            // id. A moment that a filter took out of the pool is not brought back.
            const auto id = idOf(segments[*at].toObject());
            if (!poolIndex.contains(id))
                return;
            const auto index = poolIndex.value(id);
            // Taken out first, so that a line already chosen is moved and not repeated. A moment
            // that was not chosen is added here.
            chosen.removeAll(index);
            atEnd ? chosen.append(index) : chosen.prepend(index);
        };
        // Run after the arrangement, which would otherwise move these lines away again. If both
        // moments are the same line, the second call moves it to the end and it still occurs once.
        hold(startAt, false);
        hold(endAt, true);
    }
    for (const auto i : chosen)
        plan.segments.append(pool[i]);

    QJsonArray items;
    // With a plan in use, its remaining rows are shown, even those the ranking did not choose.
    // Without one, the rows are made from the chosen segments. Removed rows are left out before
    // planRecords() runs.
    if (mode != u"off") {
        std::vector<PlanRow> kept;
        for (const auto &row : rows) {
            if (!row.removed)
                kept.push_back(row);
        }
        items = planRecords(kept);
    } else {
        std::vector<PlanRow> kept;
        for (const auto &segment : plan.segments)
            kept.push_back({segment.toObject()});
        items = planRecords(kept);
    }
    plan.planItems = items;
    // The stream gets a copy without the segment ids, while planItems keeps them.
    QJsonArray streamed;
    for (const auto &item : items) {
        auto row = item.toObject();
        row.remove(QStringLiteral("segment_id"));
        streamed.append(row);
    }
    plan.events.push_back({QStringLiteral("story_plan"), {{QStringLiteral("items"), streamed}}});
    // Added up afresh, because added speakers and held moments change the selection after the
    // ranking's own total.
    double total = 0;
    for (const auto &segment : plan.segments)
        total += lengthOf(segment.toObject());
    plan.events.push_back(
        {QStringLiteral("thinking"),
         {{QStringLiteral("text"),
           (russian(content) ? QStringLiteral("Собираю историю из %1 фрагментов, %2 с речи%3.")
                             : QStringLiteral("Shaping the story around %1 beats, %2 seconds of speech%3."))
               .arg(plan.segments.size())
               .arg(qint64(std::llround(total)))
               .arg(mode == u"strict"  ? (russian(content) ? QStringLiteral(", строго по плану")
                                                           : QStringLiteral(", following the plan row by row"))
                    : mode == u"guide" ? (russian(content) ? QStringLiteral(", с опорой на план")
                                                           : QStringLiteral(", guided by the plan"))
                                       : QString())}}});
    // Beats follow the story_plan event, and the segments must not change after this point.
    writeBeats(plan);
    const auto first = plan.segments.isEmpty() ? QJsonObject() : plan.segments.first().toObject();
    plan.spine = spokenTheme(first, content);
    // A title in the language of the material: a direction in another language (the presets'
    // own words among them) gives way to the film's kind and its opening theme.
    const bool directionFits = !direction.isEmpty() && (!ru || containsCyrillic(direction));
    // For Russian material, a direction without any Cyrillic letter is not used as the title; a
    // wedding then gets its film kind, followed by the opening theme if there is one. Otherwise,
    // without a direction, "wedding" gives "Wedding story".
    if (directionFits)
        plan.title = headline(direction);
    else if (ru)
        plan.title =
            russianFilmKind(projectType) + (plan.spine.isEmpty() ? QString() : u" — "_qs + plan.spine);
    else
        plan.title = QStringLiteral("%1 story").arg(projectType.left(1).toUpper() + projectType.mid(1));
    return plan;
}

// The short_id must be a valid index into the candidates. The same number is used for the
// candidate's segment and for its text, so shortCandidateSegments() and shortCandidates() have to
// list the moments in the same order.
GenerationPlan planShort(const QJsonObject &content, const QJsonObject &request)
{
    GenerationPlan plan;
    const auto segments = content.value(QStringLiteral("segments")).toArray();
    const auto candidates = shortCandidateSegments(content);
    const auto shortId = request.value(QStringLiteral("short_id")).toInteger();
    const double target = request.value(QStringLiteral("target_duration_seconds")).toDouble();
    const auto excluded = texts(request.value(QStringLiteral("excluded_speakers")));
    const auto start = candidates[size_t(shortId)];
    plan.title = shortCandidates(content)[shortId].toObject().value(QStringLiteral("text")).toString();
    plan.events.push_back({QStringLiteral("preparing"), {}});
    plan.events.push_back({QStringLiteral("phase"), {{QStringLiteral("name"), QStringLiteral("planning")}}});
    const auto direction = request.value(QStringLiteral("direction")).toString().trimmed();
    plan.events.push_back(
        {QStringLiteral("thinking"),
         {{QStringLiteral("text"),
           (russian(content) ? QStringLiteral("Собираю короткий ролик на %1 с вокруг \u00ab%2\u00bb%3")
                             : QStringLiteral("Building a %1-second Short around \u201c%2\u201d%3"))
               .arg(QString::number(qint64(target)), plan.title.left(80), directionAndStop(direction))}}});
    // Lines next to the moment, forward from it and then back, until the length is reached.
    QJsonArray pool;
    // This pool serves the health report and the drop records. The choice below works on the full
    // segments, so that neighbours keep their real positions.
    for (const auto &value : segments) {
        const auto segment = value.toObject();
        const bool out = excluded.contains(segment.value(QStringLiteral("speaker")).toString());
        if (out)
            plan.drops.append(dropRecord(excludedSpeakerDrop, segment, false));
        else
            pool.append(segment);
    }
    QList<qsizetype> chosen;
    double total = 0;
    const auto take = [&](qsizetype i) {
        const auto segment = segments[i].toObject();
        // Enough is reached at 80 percent of the target. For 30 seconds that is 24, after which no
        // further line is taken. A target of zero takes nothing and ends in the error below.
        if (excluded.contains(segment.value(QStringLiteral("speaker")).toString()) || total >= target * 0.8)
            return;
        // A line that would pass 125 percent is skipped, but a shorter one further on may still
        // fit: at 20 of 30 seconds, 18 more would make 38, above 37.5. The first line is exempt,
        // so a long moment can stand alone.
        if (!chosen.isEmpty() && total + lengthOf(segment) > target * 1.25)
            return;
        chosen.append(i);
        total += lengthOf(segment);
    };
    for (qsizetype i = start; i < segments.size(); ++i)
        take(i);
    // Lines before the moment are used only if those after it did not fill the length.
    for (qsizetype i = start - 1; i >= 0; --i)
        take(i);
    // The backward pass adds earlier lines at the end of the list; sorting puts the Short back
    // into spoken order.
    std::ranges::sort(chosen);
    if (chosen.isEmpty()) {
        fail(plan, QStringLiteral("CONSTRAINTS_EMPTY_POOL"));
        return plan;
    }
    // Measured on what the excluded speakers leave of the whole recording, not on the few lines
    // chosen.
    notePoolHealth(plan, pool, segments, target);
    plan.events.push_back({QStringLiteral("phase"), {{QStringLiteral("name"), QStringLiteral("retrieval")}}});
    for (const auto i : chosen)
        plan.segments.append(segments[i]);
    writeBeats(plan);
    // The theme is that of the moment the Short was asked for, not of its first line, which may
    // come earlier.
    plan.spine = spokenTheme(segments[start].toObject(), content);
    return plan;
}

QString distinctTitle(const QString &title, const QJsonArray &stories)
{
    QSet<QString> taken;
    for (const auto &story : stories)
        taken.insert(story.toObject().value(QStringLiteral("title")).toString());
    QString candidate = title;
    // Counting starts at 2 and goes on until a title is free: with "Vows" and "Vows (2)" taken,
    // the result is "Vows (3)". A title not yet in use is returned unchanged.
    for (int number = 2; taken.contains(candidate); ++number)
        candidate = QStringLiteral("%1 (%2)").arg(title).arg(number);
    return candidate;
}

} // namespace tavlin::devcloud
