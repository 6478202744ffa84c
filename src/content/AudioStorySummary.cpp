/*
 * Turns one story version record from the service into an AudioStorySummary and puts a list of
 * them in order. makeAudioStorySummary refuses a record that breaks its checks, then copies the
 * fields, sending the creation text through parseStoryCreationDate and the category through
 * storyShortCategory. Neither of those can fail the record: an unreadable time becomes
 * storyDistantPast() and a blank category becomes none. sortStorySummaries works on the parsed
 * time, so that fallback also decides where such a story lands, behind those with ordinary dates.
 * No state is kept between calls.
 */
#include "content/AudioStorySummary.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tavlin {

namespace {

// Doubles of this size are 2 apart, so the largest value below the bound is 9223372036854774, and
// its 9223372036854774000 ms still fits a signed 64-bit integer.
constexpr double maximumDurationSeconds = 9223372036854776.0; // 2^63 ms as seconds, exclusive

// Reads exactly count ASCII digits from at; none when the text is too short or holds a sign, a
// space or a digit of another script. The bounds check lets callers probe fixed offsets without
// testing the length first.
std::optional<int> digits(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool hasCharacter(QStringView text, qsizetype at, char16_t c)
{
    return at < text.size() && text[at].unicode() == c;
}

// YYYY-MM-DDTHH:MM:SS, then ".fff" (exactly three digits) when withMilliseconds, then "Z" or
// "+HH:MM" / "-HH:MM".
std::optional<QDateTime> parseInternetDateTime(QStringView text, bool withMilliseconds)
{
    // The fields sit at fixed offsets and are read before the separators between them are checked;
    // one missing field or wrong separator refuses the whole text.
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || !hasCharacter(text, 4, '-') ||
        !hasCharacter(text, 7, '-') || !hasCharacter(text, 10, 'T') || !hasCharacter(text, 13, ':') ||
        !hasCharacter(text, 16, ':'))
        return std::nullopt;
    qsizetype at = 19;
    int milliseconds = 0;
    if (withMilliseconds) {
        const auto fraction = digits(text, 20, 3);
        if (!hasCharacter(text, 19, '.') || !fraction)
            return std::nullopt;
        milliseconds = *fraction;
        at = 23;
    }
    int offsetSeconds = 0;
    if (hasCharacter(text, at, 'Z')) {
        at += 1;
    } else if (hasCharacter(text, at, '+') || hasCharacter(text, at, '-')) {
        const auto offsetHours = digits(text, at + 1, 2);
        const auto offsetMinutes = digits(text, at + 4, 2);
        if (!offsetHours || !offsetMinutes || !hasCharacter(text, at + 3, ':') || *offsetHours > 23 ||
            *offsetMinutes > 59)
            return std::nullopt;
        // The sign is still at `at` here, which is why `at` moves on only afterwards. "-02:30"
        // gives (2 * 60 + 30) * 60 = 9000, then -9000.
        offsetSeconds = (*offsetHours * 60 + *offsetMinutes) * 60;
        if (text[at].unicode() == '-')
            offsetSeconds = -offsetSeconds;
        at += 6;
    } else {
        return std::nullopt;
    }
    // Text left over after the zone refuses the whole, so a valid date-time followed by anything
    // else is not accepted.
    if (at != text.size())
        return std::nullopt;
    // The digit checks let through values such as month 13, 30 February or second 60; QDate and
    // QTime refuse them here.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // 23:30 at "-02:00" becomes 01:30 UTC on the next day.
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toUTC();
}

// The fraction after the first "." cut or padded to three digits; none when there is no
// fraction or nothing follows it.
std::optional<QString> withMillisecondFraction(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    qsizetype end = dot + 1;
    while (end < text.size() && text[end].isNumber())
        ++end;
    // The run is cut, not rounded: ".1239Z" becomes ".123Z" and ".5Z" becomes ".500Z". A fraction
    // that ends the text has no zone after it, so it could not parse and is given up here.
    const qsizetype runLength = end - dot - 1;
    if (runLength == 0 || end == text.size())
        return std::nullopt;
    QString fraction = text.sliced(dot + 1, std::min<qsizetype>(runLength, 3)).toString();
    while (fraction.size() < 3)
        fraction.append(u'0');
    return text.first(dot + 1).toString() + fraction + text.sliced(end).toString();
}

} // namespace

QDateTime storyDistantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QDateTime parseStoryCreationDate(QStringView text)
{
    if (auto date = parseInternetDateTime(text, true))
        return *date;
    // Reached only when the strict form failed. The rebuilt text goes through the same parser, so
    // a fault elsewhere in it is still refused.
    if (const auto rebuilt = withMillisecondFraction(text)) {
        if (auto date = parseInternetDateTime(*rebuilt, true))
            return *date;
    }
    if (auto date = parseInternetDateTime(text, false))
        return *date;
    return storyDistantPast();
}

bool isStoryDurationInRange(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds < maximumDurationSeconds;
}

std::optional<QString> storyShortCategory(const std::optional<QString> &category)
{
    if (!category)
        return std::nullopt;
    QString trimmed = category->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::expected<AudioStorySummary, APIError>
makeAudioStorySummary(const GeneratedAPI::StoryVersionResponse &record, const QUuid &fileID)
{
    // Trimming serves only the blank test; title and mode are stored below with their white space
    // intact. Zero beats and a zero duration are accepted.
    if (record.fileId != fileID || record.title.trimmed().isEmpty() || record.mode.trimmed().isEmpty() ||
        !isStoryDurationInRange(record.totalDuration) || record.beatsCount < 0)
        return std::unexpected(APIError::invalidResponse);

    AudioStorySummary summary;
    summary.id = record.id;
    summary.fileID = record.fileId;
    summary.title = record.title;
    summary.mode = record.mode;
    summary.totalDuration = record.totalDuration;
    summary.beatsCount = record.beatsCount;
    summary.isStale = record.isStale;
    summary.createdAt = parseStoryCreationDate(record.createdAt);
    summary.isShort = record.isShort;
    summary.shortCategory = storyShortCategory(record.shortCategory);
    summary.quality =
        makeAudioStoryQualityMetadata(record.degradationMeta, record.qualityMeta, record.generatorMeta,
                                      record.analysisInsights, record.targetRaisedForPlan);
    return summary;
}

// Builds the sort keys once per story, so comparisons don't convert times and ids again, then
// moves the stories into a new list by the index each key carries. Stories equal in both time and
// id keep their incoming order.
void sortStorySummaries(QList<AudioStorySummary> &summaries)
{
    struct Key
    {
        qint64 createdAt;
        QString id;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(summaries.size()));
    for (qsizetype i = 0; i < summaries.size(); ++i)
        keys.push_back({summaries[i].createdAt.toMSecsSinceEpoch(),
                        summaries[i].id.toString(QUuid::WithoutBraces).toUpper(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.id < b.id;
    });
    QList<AudioStorySummary> sorted;
    sorted.reserve(summaries.size());
    for (const Key &key : keys)
        sorted.append(std::move(summaries[key.index]));
    summaries = std::move(sorted);
}

} // namespace tavlin
