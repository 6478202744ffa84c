/*
 * Derives the speaker names of a transcript and defines when two transcripts are equal.
 * transcriptSpeakerNames gathers the declared labels and those on segments into two sets, compares
 * them, and returns both the names in use and the declared names no segment uses, each sorted by
 * sortedLabels. Both halves treat canonically equivalent spellings as the same text, through NFC
 * keys in the sets and canonicallyEqual in the operators.
 */
#include "content/AudioTranscript.h"

#include "api/operations/CanonicalTextEquality.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace tavlin {

namespace {

// QString::trimmed strips exactly QChar::isSpace: category Z, tab, U+000A to U+000D and U+0085.
QString trimmedLabel(const QString &label)
{
    return label.trimmed();
}

// Labels keyed by their NFC form, so canonically equivalent spellings are one speaker; the first spelling met
// is the one reported.
using LabelSet = QHash<QString, QString>;

// Ascending by Unicode scalar values; UTF-16 order differs from it once surrogate pairs are involved.
bool scalarLess(const QString &a, const QString &b)
{
    // Reads one code point and moves the index past it, by two units for a surrogate pair. An
    // unpaired surrogate counts as its own value. U+FF21 therefore sorts before U+1F600, though
    // the latter's first UTF-16 unit, 0xD83D, is smaller.
    const auto codePoint = [](const QString &s, qsizetype &i) -> char32_t {
        const QChar c = s.at(i++);
        if (c.isHighSurrogate() && i < s.size() && s.at(i).isLowSurrogate())
            return QChar::surrogateToUcs4(c, s.at(i++));
        return c.unicode();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = codePoint(a, i);
        const char32_t y = codePoint(b, j);
        if (x != y)
            return x < y;
    }
    // One text has run out with no difference found, so a is less only when it is a proper prefix
    // of b; equal texts give false, as std::sort requires.
    return i == a.size() && j < b.size();
}

// Sorts by the NFC key but returns the spelling stored with it. QHash iterates in no fixed order,
// so this sort is what makes the result repeatable; the keys are unique, so no ties arise.
QStringList sortedLabels(QList<std::pair<QString, QString>> keyed)
{
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return scalarLess(a.first, b.first); });
    QStringList labels;
    labels.reserve(keyed.size());
    for (auto &entry : keyed)
        labels.append(std::move(entry.second));
    return labels;
}

} // namespace

TranscriptSpeakerNames transcriptSpeakerNames(const AudioTranscript &transcript)
{
    LabelSet declared;
    qsizetype declaredEntries = 0;
    bool blankDeclared = false;
    for (const QString &entry : transcript.speakers) {
        QString label = trimmedLabel(entry);
        if (label.isEmpty()) {
            blankDeclared = true;
            continue;
        }
        // Counts repeats too, so a total above the set's size later reveals a speaker declared
        // twice.
        ++declaredEntries;
        QString key = label.normalized(QString::NormalizationForm_C);
        if (!declared.contains(key))
            declared.insert(std::move(key), std::move(label));
    }

    LabelSet used;
    qsizetype labelledSegments = 0;
    for (const AudioTranscriptSegment &segment : transcript.segments) {
        if (!segment.speaker)
            continue;
        QString label = trimmedLabel(*segment.speaker);
        if (label.isEmpty())
            continue;
        ++labelledSegments;
        QString key = label.normalized(QString::NormalizationForm_C);
        if (!used.contains(key))
            used.insert(std::move(key), std::move(label));
    }

    QList<std::pair<QString, QString>> usedKeyed;
    usedKeyed.reserve(used.size());
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        usedKeyed.append({it.key(), it.value()});

    QList<std::pair<QString, QString>> silentKeyed;
    bool everyDeclaredUsed = true;
    for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
        if (used.contains(it.key()))
            continue;
        everyDeclaredUsed = false;
        silentKeyed.append({it.key(), it.value()});
    }
    // Every declared label is used; the sets are equal when they are also the same size.
    const bool setsAgree = everyDeclaredUsed && declared.size() == used.size();

    TranscriptSpeakerNames names;
    names.usedSpeakers = sortedLabels(std::move(usedKeyed));
    names.silentSpeakers = sortedLabels(std::move(silentKeyed));
    // Speakers "Ann", "Ann " and "Bob" make 3 entries but 2 labels, so attribution is incomplete
    // even if both speak. One segment without a label is also enough. A transcript with neither
    // speakers nor segments counts as complete.
    names.attributionIncomplete = !setsAgree || blankDeclared || declaredEntries != declared.size() ||
                                  labelledSegments != transcript.segments.size();
    return names;
}

bool operator==(const AudioTranscriptSegment &a, const AudioTranscriptSegment &b)
{
    return a.id == b.id && a.index == b.index && a.startTime == b.startTime && a.endTime == b.endTime &&
           canonicallyEqual(a.text, b.text) && canonicallyEqual(a.speaker, b.speaker);
}

// Segments and speakers must match in order as well as content. Sizes are compared first, which
// keeps the index into b.speakers in range below.
bool operator==(const AudioTranscript &a, const AudioTranscript &b)
{
    if (a.fileID != b.fileID || a.durationSeconds != b.durationSeconds || a.segments != b.segments ||
        a.speakers.size() != b.speakers.size())
        return false;
    for (qsizetype i = 0; i < a.speakers.size(); ++i) {
        if (!canonicallyEqual(a.speakers[i], b.speakers[i]))
            return false;
    }
    return true;
}

} // namespace tavlin
