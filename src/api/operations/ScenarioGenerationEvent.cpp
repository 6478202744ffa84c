/*
 * Turns the pieces of a generation event into forms callers can use: text slices into strings,
 * event alternatives into kinds, and thinking notes and beat labels into bounded, checked text.
 * Escaped text stays undecoded until its content is needed, so the text functions branch on that
 * flag. Labels can also go through a process-wide table under a mutex, which lets equal labels
 * share one copy.
 */
#include "api/operations/ScenarioGenerationEvent.h"

#include "api/TextPredicates.h"
#include "api/operations/ScenarioEventPayloadBytes.h"
#include "core/Graphemes.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace tavlin {

namespace {

constexpr qsizetype maximumThinkingCharacters = 240;

struct KeptBeatLabels
{
    std::mutex mutex;
    QHash<QString, QString> labels; // by text, the string over its kept copy
};

KeptBeatLabels &keptBeatLabels()
{
    // Never destroyed, nor are the copies: the strings handed out may outlive every other static.
    static auto *kept = new KeptBeatLabels;
    return *kept;
}

} // namespace

QByteArray ScenarioEventText::utf8() const
{
    // A slice that covers its whole byte array returns that array and shares its storage; a
    // narrower one has to be copied.
    if (!m_escaped)
        return m_at == 0 && m_size == m_bytes.size() ? m_bytes : bytes().toByteArray();
    return payload_bytes::unescapedTrimmedText(bytes());
}

QString ScenarioEventText::toString() const
{
    return m_escaped ? QString::fromUtf8(utf8()) : QString::fromUtf8(bytes());
}

bool ScenarioEventText::isEmpty() const
{
    // Decoding also trims, so escaped text made only of blanks counts as empty even though m_size
    // is not zero.
    return m_escaped ? payload_bytes::isBlankEscapedText(bytes()) : m_size == 0;
}

bool ScenarioEventText::operator==(const ScenarioEventText &other) const
{
    // The same text can be written with or without escapes, so the stored bytes are compared only
    // when neither side has any.
    return !m_escaped && !other.m_escaped ? bytes() == other.bytes() : utf8() == other.utf8();
}

ScenarioGenerationEventKind ScenarioGenerationEvent::kind() const
{
    using K = ScenarioGenerationEventKind;
    struct KindOf
    {
        K operator()(const Heartbeat &) const { return K::heartbeat; }
        K operator()(const Preparing &) const { return K::preparing; }
        K operator()(const PoolWarning &) const { return K::poolWarning; }
        K operator()(const Phase &) const { return K::phase; }
        // A range selection is reported as a phase, so the kind alone cannot tell the two apart.
        K operator()(const RangeSelection &) const { return K::phase; }
        K operator()(const Thinking &) const { return K::thinking; }
        K operator()(const Chunk &) const { return K::chunk; }
        K operator()(const Beat &) const { return K::beat; }
        K operator()(const StoryPlan &) const { return K::storyPlan; }
        K operator()(const Parsing &) const { return K::parsing; }
        K operator()(const Retrying &) const { return K::retrying; }
        K operator()(const Done &) const { return K::done; }
        K operator()(const Error &) const { return K::error; }
        K operator()(const UnknownAdvisory &) const { return K::unknown; }
        K operator()(const Unknown &) const { return K::unknown; }
    };
    return std::visit(KindOf{}, value);
}

std::optional<QString> normalizedThinkingText(const QString &text)
{
    QString joined;
    joined.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        if (i > start) {
            if (!joined.isEmpty())
                joined.append(u' ');
            joined.append(QStringView(text).mid(start, i - start));
        }
    }
    // Tabs and line breaks count as spaces and are gone by now, so only other control characters
    // lead to a refusal.
    if (joined.isEmpty() || containsControlCharacter(joined))
        return std::nullopt;
    if (!exceedsGraphemes(joined, maximumThinkingCharacters))
        return joined;
    // The ellipsis takes one of the 240 places: a note of 300 graphemes becomes its first 239 and
    // the ellipsis.
    return leadingGraphemes(joined, maximumThinkingCharacters - 1).toString() + QChar(0x2026);
}

std::optional<QString> cleanedBeatToken(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Labels are nearly always ASCII: one byte a character, and only letters and digits pass.
    const bool ascii =
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const bool plain = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                   u == u'_' || u == u'-';
        });
        if (!plain || trimmed.size() > maximumBeatTokenBytes)
            return std::nullopt;
        return trimmed;
    }
    // The limit counts UTF-8 bytes, not characters: é is one character in the string but takes two
    // bytes.
    if (trimmed.toUtf8().size() > maximumBeatTokenBytes)
        return std::nullopt;
    const bool foreign = anyScalar(trimmed, [](char32_t scalar) {
        return !(isAlphanumericScalar(scalar) || scalar == U'_' || scalar == U'-');
    });
    if (foreign)
        return std::nullopt;
    return trimmed;
}

QString keptBeatLabel(const QString &label)
{
    if (label.isEmpty() || label.size() > maximumBeatTokenBytes)
        return label;
    KeptBeatLabels &kept = keptBeatLabels();
    const std::lock_guard lock(kept.mutex);
    // Lookup and insertion happen under the same lock, so two threads cannot both add a copy of
    // one label.
    if (const auto found = kept.labels.constFind(label); found != kept.labels.cend())
        return *found;
    // A full table still serves the labels it holds; a new one goes back as the caller's own
    // string.
    if (kept.labels.size() >= maximumKeptBeatLabels)
        return label;
    // fromRawData does not copy the characters, so this array has to outlive every string over it
    // and is never freed.
    auto *const units = new QChar[std::size_t(label.size())];
    std::copy(label.cbegin(), label.cend(), units);
    const QString held = QString::fromRawData(units, label.size());
    kept.labels.insert(label, held);
    return held;
}

} // namespace tavlin
