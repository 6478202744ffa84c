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

// What the server does instead of (or before) serving a request.
struct FaultAction
{
    enum class Kind { status, drop, delay, reply };
    Kind kind = Kind::status;
    int value = 0; // the status code, or the delay in milliseconds
    CannedReply canned; // reply only

    bool operator==(const FaultAction &) const = default;
};

// "503", "drop", "delay:250" or "reply:409" (a canned reply; its headers and body come with
// the control request).
std::expected<FaultAction, QString> parseFaultAction(const QString &text);
QString faultActionText(const FaultAction &action);

// `*` matches any run of characters (slashes included); everything else matches itself.
bool globMatches(QByteArrayView pattern, QByteArrayView text);

struct FaultRule
{
    QByteArray pattern;
    FaultAction action;
    std::optional<int> remaining; // unlimited when empty
};

// "PATTERN=ACTION"; the action is after the last '=' so a pattern may hold one.
std::expected<FaultRule, QString> parseFaultRule(const QString &text);

// The active faults. The first rule whose pattern matches a path applies; a rule whose
// count runs out is removed.
class FaultTable
{
public:
    void add(FaultRule rule);
    int clear();
    std::optional<FaultAction> take(QByteArrayView path);
    QJsonArray toJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<FaultRule> rules_;
};

} // namespace tavlin::devcloud
