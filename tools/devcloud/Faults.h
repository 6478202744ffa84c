#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <expected>
#include <mutex>
#include <optional>
#include <vector>

namespace tavlin::devcloud {

// What the server does instead of (or before) serving a request.
struct FaultAction
{
    enum class Kind { status, drop, delay };
    Kind kind = Kind::status;
    int value = 0; // the status code, or the delay in milliseconds

    bool operator==(const FaultAction &) const = default;
};

// "503", "drop" or "delay:250".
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
