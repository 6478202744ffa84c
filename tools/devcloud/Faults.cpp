/*
 * Turns fault texts into rules and hands their actions out to requests. parseFaultRule() splits a
 * text into a path pattern and an action, and parseFaultAction() and faultActionText() convert the
 * action both ways. FaultTable keeps the rules in the order they were added, and both ways of
 * taking one go through takeFirst(), which finds, counts down and removes a rule under a single
 * lock. Taking a delay also raises the late count, which the caller must lower again through
 * lateAnswered() once that request is answered.
 */
#include "Faults.h"

#include <QJsonObject>

#include <algorithm>

namespace tavlin::devcloud {

namespace {

constexpr int maxDelayMs = 600'000;
constexpr int maxStreamEvents = 100'000;
constexpr qsizetype maxCodeLength = 64;

// Both bounds are inclusive. toInt() alone would accept a leading plus and surrounding spaces, so
// "+5" and " 5" are refused separately.
std::optional<int> parseInt(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max || text.startsWith(u'+') || text.trimmed() != text)
        return std::nullopt;
    return value;
}

// A refusal or error code goes into JSON bodies: a plain word is enough.
bool isCode(const QString &text)
{
    if (text.isEmpty() || text.size() > maxCodeLength)
        return false;
    // The ranges are plain ASCII on purpose: an accepted code is stored with toLatin1(), which
    // would lose letters outside Latin-1.
    return std::ranges::all_of(text, [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'-' || c == u'.';
    });
}

} // namespace

// Whole words are compared first, then prefixes, and a bare number is tried last. Once a prefix
// matches, a bad argument returns that action's own message and does not fall through to the
// general one. The numbers given to mid() are the prefix lengths, such as 6 for "delay:", and must
// change with the prefix.
std::expected<FaultAction, QString> parseFaultAction(const QString &text)
{
    if (text == u"drop")
        return FaultAction{FaultAction::Kind::drop, 0, {}};
    if (text == u"applied-drop")
        return FaultAction{FaultAction::Kind::appliedDrop, 0, {}};
    if (text == u"applied-cut")
        return FaultAction{FaultAction::Kind::appliedCut, 0, {}};
    if (text == u"silent-drop")
        return FaultAction{FaultAction::Kind::silentDrop, 0, {}};
    if (text == u"applied-silent-drop")
        return FaultAction{FaultAction::Kind::appliedSilentDrop, 0, {}};
    if (text.startsWith(u"delay:")) {
        if (const auto ms = parseInt(text.mid(6), 0, maxDelayMs))
            return FaultAction{FaultAction::Kind::delay, *ms, {}};
        return std::unexpected(QStringLiteral("delay must be 0 to %1 milliseconds").arg(maxDelayMs));
    }
    if (text.startsWith(u"reply:")) {
        // Only the status comes from the text; the canned headers and body stay empty here.
        if (const auto status = parseInt(text.mid(6), 200, 599))
            return FaultAction{FaultAction::Kind::reply, *status, {}};
        return std::unexpected(QStringLiteral("reply needs an HTTP status (200-599)"));
    }
    if (text.startsWith(u"stream-drop:")) {
        if (const auto events = parseInt(text.mid(12), 0, maxStreamEvents))
            return FaultAction{FaultAction::Kind::streamDrop, *events, {}, {}};
        return std::unexpected(
            QStringLiteral("stream-drop needs a number of events (0-%1)").arg(maxStreamEvents));
    }
    if (text.startsWith(u"stream-409:")) {
        if (const auto code = text.mid(11); isCode(code))
            return FaultAction{FaultAction::Kind::streamConflict, 409, {}, code.toLatin1()};
        return std::unexpected(QStringLiteral("stream-409 needs a code of letters, digits, _ - ."));
    }
    if (text == u"stream-error")
        return FaultAction{FaultAction::Kind::streamError, 0, {}, {}};
    if (text.startsWith(u"stream-error:")) {
        // An empty code fails isCode(), so "stream-error:" is refused and the form without a code
        // has to be written without the colon.
        if (const auto code = text.mid(13); isCode(code))
            return FaultAction{FaultAction::Kind::streamError, 0, {}, code.toLatin1()};
        return std::unexpected(QStringLiteral("stream-error needs a code of letters, digits, _ - ."));
    }
    if (const auto status = parseInt(text, 200, 599))
        return FaultAction{FaultAction::Kind::status, *status, {}};
    return std::unexpected(
        QStringLiteral("action must be an HTTP status (200-599), drop, silent-drop, delay:MS, reply:STATUS, "
                       "applied-drop, applied-silent-drop, applied-cut, stream-drop:N, stream-409:CODE "
                       "or stream-error[:CODE]"));
}

// Gives back a text that parseFaultAction() reads as the same action, except that a canned reply's
// headers and body are not part of it. A new kind needs a case here and a branch there.
QString faultActionText(const FaultAction &action)
{
    switch (action.kind) {
    case FaultAction::Kind::status:
        return QString::number(action.value);
    case FaultAction::Kind::drop:
        return QStringLiteral("drop");
    case FaultAction::Kind::delay:
        return QStringLiteral("delay:%1").arg(action.value);
    case FaultAction::Kind::reply:
        return QStringLiteral("reply:%1").arg(action.value);
    case FaultAction::Kind::streamDrop:
        return QStringLiteral("stream-drop:%1").arg(action.value);
    case FaultAction::Kind::streamConflict:
        return QStringLiteral("stream-409:%1").arg(QString::fromLatin1(action.code));
    case FaultAction::Kind::appliedDrop:
        return QStringLiteral("applied-drop");
    case FaultAction::Kind::appliedCut:
        return QStringLiteral("applied-cut");
    case FaultAction::Kind::silentDrop:
        return QStringLiteral("silent-drop");
    case FaultAction::Kind::appliedSilentDrop:
        return QStringLiteral("applied-silent-drop");
    case FaultAction::Kind::streamError:
        return action.code.isEmpty()
                   ? QStringLiteral("stream-error")
                   : QStringLiteral("stream-error:%1").arg(QString::fromLatin1(action.code));
    }
    return {};
}

bool globMatches(QByteArrayView pattern, QByteArrayView text)
{
    // Iterative wildcard match with backtracking to the last star: linear in practice and
    // never recursive, so hostile patterns cannot exhaust the stack.
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        // The star is tested before equality, so that a literal '*' in the text does not use up
        // the wildcard as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // After a mismatch the last star swallows one more character and matching restarts
            // behind it. Earlier stars need no second try, because the last one can absorb
            // whatever they would have taken.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, so "/a*" also matches "/a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool ruleMatches(QByteArrayView pattern, QByteArrayView method, QByteArrayView path)
{
    // The first space separates the method, which must be equal to the letter, case included. A
    // pattern without a space applies to any method.
    const auto space = pattern.indexOf(' ');
    if (space < 0)
        return globMatches(pattern, path);
    return pattern.first(space) == method && globMatches(pattern.sliced(space + 1), path);
}

std::expected<FaultRule, QString> parseFaultRule(const QString &text)
{
    const auto eq = text.lastIndexOf(u'=');
    // This refuses a missing '=' (-1) and an empty pattern (0) alike. "/a?x=1=503" gives the
    // pattern "/a?x=1" and the status 503.
    if (eq <= 0)
        return std::unexpected(QStringLiteral("expected PATTERN=ACTION"));
    auto action = parseFaultAction(text.mid(eq + 1));
    if (!action)
        return std::unexpected(action.error());
    return FaultRule{text.left(eq).toUtf8(), *action, std::nullopt};
}

void FaultTable::add(FaultRule rule)
{
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

int FaultTable::clear()
{
    // The late count is left alone, since requests already held by a delay are still to be
    // answered.
    std::lock_guard lock(mutex_);
    const auto count = int(rules_.size());
    rules_.clear();
    return count;
}

std::optional<FaultAction> FaultTable::take(QByteArrayView method, QByteArrayView path)
{
    return takeFirst(method, path, [](const FaultAction &action) { return !action.isStreamAction(); });
}

std::optional<FaultAction> FaultTable::takeStream(QByteArrayView method, QByteArrayView path,
                                                  FaultAction::Kind kind)
{
    return takeFirst(method, path, [kind](const FaultAction &action) { return action.kind == kind; });
}

template<class Accepts>
std::optional<FaultAction> FaultTable::takeFirst(QByteArrayView method, QByteArrayView path, Accepts accepts)
{
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        // A rule passed over here keeps its count, so a stream rule is not used up when take()
        // looks for an ordinary fault on the same path.
        if (!accepts(it->action) || !ruleMatches(it->pattern, method, path))
            continue;
        // Copied before the erase below, which invalidates the iterator. A count of 2 drops to 1
        // and the rule stays; a count of 1 drops to 0 and the rule goes. A rule without a count is
        // never used up.
        const auto action = it->action;
        if (it->remaining && --*it->remaining <= 0)
            rules_.erase(it);
        // Counted under the same lock, so that a rule gone from the table is a request late.
        if (action.kind == FaultAction::Kind::delay)
            ++late_;
        return action;
    }
    return std::nullopt;
}

int FaultTable::late() const
{
    std::lock_guard lock(mutex_);
    return late_;
}

void FaultTable::lateAnswered()
{
    // To be called once for each delay action taken; otherwise late() never returns to zero, or
    // falls below it.
    std::lock_guard lock(mutex_);
    --late_;
}

QJsonArray FaultTable::toJson() const
{
    std::lock_guard lock(mutex_);
    QJsonArray list;
    for (const auto &rule : rules_) {
        // The list is in matching order, and times is null for a rule without a limit.
        list.append(QJsonObject{
            {QStringLiteral("pattern"), QString::fromUtf8(rule.pattern)},
            {QStringLiteral("action"), faultActionText(rule.action)},
            {QStringLiteral("times"), rule.remaining ? QJsonValue(*rule.remaining) : QJsonValue()},
        });
    }
    return list;
}

} // namespace tavlin::devcloud
