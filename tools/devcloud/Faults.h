#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <expected>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tavlin::devcloud {

// A reply given verbatim: its headers exactly as listed (no Content-Type is added) and its body,
// padded with spaces to padTo bytes.
struct CannedReply
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qsizetype padTo = 0;

    bool operator==(const CannedReply &) const = default;
};

// What the server does instead of (or before) serving a request. The stream kinds apply to
// story generation streams only, where the route takes them itself.
struct FaultAction
{
    // drop sends a 200 head and ends the connection before its body; silentDrop ends the
    // connection before one byte of a reply. appliedDrop, appliedSilentDrop and appliedCut serve
    // the request first (a write is applied; a generation started runs on to its story) and then
    // do the same as drop and silentDrop, or send the reply with its body cut to half.
    enum class Kind {
        status,
        drop,
        delay,
        reply,
        streamDrop,
        streamConflict,
        streamError,
        appliedDrop,
        appliedCut,
        silentDrop,
        appliedSilentDrop
    };
    Kind kind = Kind::status;
    int value = 0;      // the status code, the delay in milliseconds, or the events before a stream drop
    CannedReply canned; // reply only
    // streamConflict and streamError: the refusal or error code (an error's may be empty).
    QByteArray code = {};

    bool isStreamAction() const
    {
        return kind == Kind::streamDrop || kind == Kind::streamConflict || kind == Kind::streamError;
    }
    bool appliesFirst() const
    {
        return kind == Kind::appliedDrop || kind == Kind::appliedCut || kind == Kind::appliedSilentDrop;
    }
    bool operator==(const FaultAction &) const = default;
};

// "503", "drop", "silent-drop", "delay:250" or "reply:409" (a canned reply; its headers and body
// come with the control request), "applied-drop", "applied-silent-drop" or "applied-cut"; for
// generation streams "stream-drop:N",
// "stream-409:CODE" and "stream-error" or "stream-error:CODE".
std::expected<FaultAction, QString> parseFaultAction(const QString &text);
QString faultActionText(const FaultAction &action);

// `*` matches any run of characters (slashes included); everything else matches itself.
bool globMatches(QByteArrayView pattern, QByteArrayView text);
// A pattern matches the path; one that starts with a method and a space ("PUT */export-settings")
// matches the method and the path.
bool ruleMatches(QByteArrayView pattern, QByteArrayView method, QByteArrayView path);

struct FaultRule
{
    QByteArray pattern;
    FaultAction action;
    std::optional<int> remaining; // unlimited when empty
};

// "PATTERN=ACTION"; the action is after the last '=' so a pattern may hold one.
std::expected<FaultRule, QString> parseFaultRule(const QString &text);

// The active faults. The first rule whose pattern matches a path applies; a rule whose
// count runs out is removed. take() passes over the stream actions, which takeStream() hands out.
class FaultTable
{
public:
    void add(FaultRule rule);
    int clear();
    std::optional<FaultAction> take(QByteArrayView method, QByteArrayView path);
    std::optional<FaultAction> takeStream(QByteArrayView method, QByteArrayView path, FaultAction::Kind kind);
    QJsonArray toJson() const;
    // Requests a delay rule was taken for and that are not answered yet: a test waits for them
    // before it reads what a held write did.
    int late() const;
    void lateAnswered();

private:
    template<class Accepts>
    std::optional<FaultAction> takeFirst(QByteArrayView method, QByteArrayView path, Accepts accepts);

    mutable std::mutex mutex_;
    std::vector<FaultRule> rules_;
    int late_ = 0;
};

} // namespace tavlin::devcloud
