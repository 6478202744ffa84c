/*
 * Turns the untyped lists and texts of a material summary into what can be shown: one
 * recommendation text, a few insights, and typed findings. The readers are const and compute their
 * result afresh on each call, skipping elements of the wrong shape. Text passes through the
 * trimming helpers first, so blank strings count as absent, and repeats are then dropped by
 * normalized keys. heardSummaryText can use the heard summary only on a copy that
 * withExpectedSourceRevision has bound to the matching revision.
 */
#include "content/AudioMaterialSummary.h"

#include <QChar>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavlin {

namespace {

// Texts from the service are compared under canonical equivalence.
QString canonical(const QString &text)
{
    // Form C gives "é" one spelling, whether it was sent as one code point or as "e" plus a
    // combining accent.
    return text.normalized(QString::NormalizationForm_C);
}

bool sameText(const QString &a, const QString &b)
{
    // The plain comparison comes first to spare equal texts two normalizations.
    return a == b || canonical(a) == canonical(b);
}

std::optional<QString> trimmedPresent(const QString *text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

const QString *stringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    // The pointer leads into the object's own string, so it is valid only while the object lives
    // unchanged.
    return found == object.end() ? nullptr : found->second.asString();
}

std::optional<QString> trimmedMember(const JSONValue::Object &object, const QString &key)
{
    return trimmedPresent(stringMember(object, key));
}

// A complete sentence ends in terminal punctuation, optionally closed by one quote or
// parenthesis. "$" also matches before one final line break of any kind.
bool endsSentence(const QString &text)
{
    // (*ANY) has to stay at the very start of the pattern to be read as an option. A text ending
    // in ."  matches, one ending in .") does not, because only one closing mark is allowed.
    // Trailing spaces also prevent a match.
    static const QRegularExpression pattern(QStringLiteral("(*ANY)[.!?\u2026][\"'\u00BB\u201D)]?$"));
    return pattern.match(text).hasMatch();
}

// A segment identifier the service could have minted: an RFC 4122 version digit and variant.
bool isWellFormedSegmentID(const QUuid &id)
{
    // In the form 8-4-4-4-12 the version digit is at index 14 (8+1+4+1) and the variant digit at
    // 19 (14+4+1). Upper case lets "89AB" cover both letter cases. The null UUID has "0" in both
    // places and is refused.
    const QString text = id.toString(QUuid::WithoutBraces).toUpper();
    return QStringView(u"12345678").contains(text.at(14)) && QStringView(u"89AB").contains(text.at(19));
}

// The comparison key of an insight: lower case, "ё" read as "е", only the runs of letters
// (with their marks) and digits, one space between runs.
QString insightKey(const QString &text)
{
    // Composing comes before the replacement, so a "е" followed by a combining diaeresis has
    // already become the single "ё" that is replaced.
    QString folded = canonical(text.toLower());
    folded.replace(u'\u0451', u'\u0435');
    QStringList runs;
    QString run;
    // Walking code points, not UTF-16 units, keeps letters outside the basic plane whole. "Don't
    // stop!" gives the runs "don", "t" and "stop", and so the key "don t stop".
    for (const char32_t codePoint : folded.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        const bool inRun = QChar::isLetterOrNumber(codePoint) || category == QChar::Mark_NonSpacing ||
                           category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
        if (inRun) {
            run += QString::fromUcs4(&codePoint, 1);
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    // A text that ends in a letter or digit has no separator after it to close its last run.
    if (!run.isEmpty())
        runs.append(run);
    return runs.join(u' ');
}

// A theme or motif entry: a plain text, or an object whose own text key, or failing that whose
// "name", gives the label. An own text that trims to nothing drops the entry.
std::optional<QString> findingLabel(const JSONValue &element, const QString &textKey,
                                    const JSONValue::Object **object)
{
    *object = nullptr;
    if (const QString *text = element.asString())
        return trimmedPresent(text);
    const JSONValue::Object *members = element.asObject();
    if (!members)
        return std::nullopt;
    // A key holding something other than a string counts as missing: {"theme_text": 5, "name":
    // "Loss"} gives "Loss". A blank "theme_text" is a string, so "name" is not tried.
    const QString *source = stringMember(*members, textKey);
    if (!source)
        source = stringMember(*members, QStringLiteral("name"));
    *object = members;
    return trimmedPresent(source);
}

// Keeps the first of each key, in order.
template<typename T, typename Key> QList<T> firstOfEach(QList<T> items, Key key)
{
    QSet<QString> seen;
    seen.reserve(items.size());
    QList<T> kept;
    kept.reserve(items.size());
    for (T &item : items) {
        // The key is built before the item is moved into the result. Letter case still counts
        // here: "Loss" and "loss" are both kept.
        const QString itemKey = canonical(key(item));
        if (seen.contains(itemKey))
            continue;
        seen.insert(itemKey);
        kept.append(std::move(item));
    }
    return kept;
}

} // namespace

std::optional<QString> ScenarioStandoutMoment::secondarySummary() const
{
    // With no quote the summary is already the moment's pin value, so it is not offered a second
    // time.
    if (summary && text && !sameText(*summary, *text))
        return summary;
    return std::nullopt;
}

AudioMaterialSummary AudioMaterialSummary::withExpectedSourceRevision(std::optional<qint64> revision) const
{
    AudioMaterialSummary copy = *this;
    // Passing no revision clears the binding, after which heardSummaryText refuses the heard
    // summary.
    if (copy.heardSummary)
        copy.expectedSourceRevision = revision;
    return copy;
}

std::optional<QString> AudioMaterialSummary::heardSummaryText(bool isRussian) const
{
    // A lambda, so that a failed check abandons only the heard summary and control goes on to the
    // fallbacks below.
    const auto heardText = [&]() -> std::optional<QString> {
        if (!heardSummary || heardSummary->schemaVersion != 1)
            return std::nullopt;
        // The match is exact: "ru-RU" or "RU" does not pass for "ru".
        if (heardSummary->locale != (isRussian ? u"ru" : u"en"))
            return std::nullopt;
        // A summary that was never bound to a revision fails here too.
        if (!expectedSourceRevision || *expectedSourceRevision != heardSummary->sourceRevision)
            return std::nullopt;
        const QList<AudioHeardSummary::Sentence> &sentences = heardSummary->sentences;
        if (sentences.size() < 2 || sentences.size() > 4)
            return std::nullopt;
        QStringList texts;
        for (const AudioHeardSummary::Sentence &sentence : sentences) {
            const QString trimmed = sentence.text.trimmed();
            // The ending is tested on the text as sent, so "Done. " with its trailing space is
            // refused although its trimmed form would pass.
            if (trimmed.isEmpty() || !endsSentence(sentence.text) || sentence.evidenceSegmentIDs.isEmpty())
                return std::nullopt;
            // The set is new for each sentence: two sentences may rest on the same segment, but
            // one sentence may not name it twice.
            QSet<QUuid> distinct;
            for (const QUuid &id : sentence.evidenceSegmentIDs) {
                if (!isWellFormedSegmentID(id) || distinct.contains(id))
                    return std::nullopt;
                distinct.insert(id);
            }
            texts.append(trimmed);
        }
        return texts.join(u' ');
    };
    if (std::optional<QString> heard = heardText())
        return heard;

    const QString whole = fullSummary.value_or(QString()).trimmed();
    if (!whole.isEmpty()) {
        QStringList accepted;
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Sentence, whole);
        qsizetype start = 0;
        // Each piece runs from start to end, and -1 marks the end of the text. Pieces that are not
        // complete sentences are skipped, not joined to the next: "Anna returns. The house" yields
        // only "Anna returns.".
        for (qsizetype end = boundaries.toNextBoundary(); end != -1 && accepted.size() < 2;
             start = end, end = boundaries.toNextBoundary()) {
            const QString sentence = whole.sliced(start, end - start).trimmed();
            if (!sentence.isEmpty() && endsSentence(sentence))
                accepted.append(sentence);
        }
        if (!accepted.isEmpty())
            return accepted.join(u' ');
    }
    return narrativeSpine ? trimmedPresent(&*narrativeSpine) : std::nullopt;
}

QList<AudioHeardInsight> AudioMaterialSummary::heardInsights() const
{
    using Kind = AudioHeardInsight::Kind;
    // The order of appending is the order of preference: when two candidates say the same, the
    // earlier one stays.
    QList<AudioHeardInsight> candidates;

    for (const JSONValue &element : showVsTellMoments) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        if (std::optional<QString> moment = trimmedMember(*object, QStringLiteral("moment"))) {
            candidates.append({Kind::moment, *moment});
            break;
        }
    }
    for (const JSONValue &element : plantPayoffOpportunities) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        const std::optional<QString> plant = trimmedMember(*object, QStringLiteral("plant"));
        const std::optional<QString> payoff = trimmedMember(*object, QStringLiteral("payoff"));
        // An entry with only one half is passed over and the search goes on to the next.
        if (plant && payoff) {
            candidates.append({Kind::payoff, *plant + QStringLiteral(" \u2192 ") + *payoff});
            break;
        }
    }
    // With two or more speakers no role is offered, since no single one stands for the file.
    if (speakerContributions.size() == 1) {
        const std::optional<QString> speaker = trimmedPresent(&speakerContributions.firstKey());
        const std::optional<QString> role = trimmedPresent(speakerContributions.first().asString());
        if (speaker && role)
            candidates.append({Kind::role, *speaker + QStringLiteral(" \u2014 ") + *role});
    }

    // The spine's key goes in first, so a candidate that only repeats the spine is dropped like a
    // repeat of an earlier insight.
    QStringList seen;
    if (narrativeSpine)
        if (const std::optional<QString> spine = trimmedPresent(&*narrativeSpine))
            seen.append(insightKey(*spine));
    QList<AudioHeardInsight> insights;
    for (AudioHeardInsight &candidate : candidates) {
        const QString key = insightKey(candidate.text);
        // A text of punctuation alone has an empty key, which every other key would contain.
        if (key.isEmpty() || insights.size() >= 3)
            continue;
        // Containment is tested both ways. With the spine "Anna returns home", the moment "Returns
        // home!" has the key "returns home" and is dropped. An empty earlier key, from a spine
        // without letters or digits, is left out because it would match everything.
        const bool repeats = std::any_of(seen.cbegin(), seen.cend(), [&](const QString &earlier) {
            return earlier.contains(key) || (!earlier.isEmpty() && key.contains(earlier));
        });
        if (repeats)
            continue;
        seen.append(key);
        insights.append(std::move(candidate));
    }
    return insights;
}

QList<ScenarioThemeFinding> AudioMaterialSummary::themeFindings() const
{
    QList<ScenarioThemeFinding> findings;
    for (const JSONValue &element : themes) {
        const JSONValue::Object *object = nullptr;
        std::optional<QString> label = findingLabel(element, QStringLiteral("theme_text"), &object);
        if (!label)
            continue;
        findings.append(
            {std::move(*label), object ? trimmedMember(*object, QStringLiteral("notes")) : std::nullopt});
    }
    // When a label repeats, the first finding stays with its own note, and the notes of later ones
    // are not merged in.
    return firstOfEach(std::move(findings),
                       [](const ScenarioThemeFinding &finding) { return finding.label; });
}

QStringList AudioMaterialSummary::motifFindings() const
{
    QStringList labels;
    for (const JSONValue &element : motifs) {
        const JSONValue::Object *object = nullptr;
        if (std::optional<QString> label = findingLabel(element, QStringLiteral("motif_text"), &object))
            labels.append(std::move(*label));
    }
    return firstOfEach(std::move(labels), [](const QString &label) { return label; });
}

QList<ScenarioStandoutMoment> AudioMaterialSummary::standoutMomentFindings() const
{
    QList<ScenarioStandoutMoment> moments;
    for (const JSONValue &element : standoutMoments) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        ScenarioStandoutMoment moment;
        moment.summary = trimmedMember(*object, QStringLiteral("summary"));
        moment.text = trimmedMember(*object, QStringLiteral("text"));
        // From here on at least one of the two texts is present, which the dereferences below rely
        // on.
        if (!moment.summary && !moment.text)
            continue;
        moment.speaker = trimmedMember(*object, QStringLiteral("speaker"));
        // A quote alone, or one equal to its summary, is pinned as the quote; a summary alone as
        // the summary. Two different texts are joined: "She leaves" and "Enough" give "She leaves
        // — «Enough»".
        if (!moment.summary || (moment.text && sameText(*moment.summary, *moment.text)))
            moment.pinValue = *moment.text;
        else if (!moment.text)
            moment.pinValue = *moment.summary;
        else
            moment.pinValue = *moment.summary + QStringLiteral(" \u2014 \u00AB") + *moment.text + u'\u00BB';
        moments.append(std::move(moment));
    }
    // The speaker is not part of the key, so the same words given to two speakers keep only the
    // first moment.
    return firstOfEach(std::move(moments),
                       [](const ScenarioStandoutMoment &moment) { return moment.pinValue; });
}

std::optional<QList<ScenarioShortFinding>> AudioMaterialSummary::shortFindings() const
{
    // A list that was sent but holds nothing usable gives an empty list, not an absent one.
    if (!shortsCandidates)
        return std::nullopt;
    QList<ScenarioShortFinding> findings;
    for (const JSONValue &element : *shortsCandidates) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        std::optional<QString> text = trimmedMember(*object, QStringLiteral("text"));
        if (!text)
            continue;
        findings.append({std::move(*text), trimmedMember(*object, QStringLiteral("category")),
                         trimmedMember(*object, QStringLiteral("reason"))});
    }
    // Repeated candidates stay, in the order sent; unlike the other findings they do not go
    // through firstOfEach.
    return findings;
}

} // namespace tavlin
