/*
 * Holds where a resend of the verification e-mail stands and decides from the caller's clock
 * whether another may start. The factories keep kind and retry time consistent.
 */
#pragma once

#include <QDateTime>

namespace tavlin {

// Progress of resending the verification e-mail.
struct DesktopEmailVerificationRequest
{
    enum class Kind { idle, sending, sent, failed };
    Kind kind = Kind::idle;
    QDateTime retryAfter; // sent and failed only

    static DesktopEmailVerificationRequest idle() { return {}; }
    static DesktopEmailVerificationRequest sending() { return {Kind::sending, {}}; }
    static DesktopEmailVerificationRequest sent(QDateTime retryAfter) { return {Kind::sent, retryAfter}; }
    static DesktopEmailVerificationRequest failed(QDateTime retryAfter) { return {Kind::failed, retryAfter}; }

    // A failed attempt waits just as a sent one does. The limit itself counts as reached: with a
    // retry time of 12:00:30, 12:00:29 gives false and 12:00:30 gives true.
    bool canResend(const QDateTime &now) const
    {
        switch (kind) {
        case Kind::idle:
            return true;
        case Kind::sending:
            return false;
        case Kind::sent:
        case Kind::failed:
            return now >= retryAfter;
        }
        return false;
    }

    friend bool operator==(const DesktopEmailVerificationRequest &a, const DesktopEmailVerificationRequest &b)
    {
        // The retry time is compared only for sent and failed, since it means nothing in the other
        // kinds.
        return a.kind == b.kind && (a.kind == Kind::idle || a.kind == Kind::sending || a.retryAfter == b.retryAfter);
    }
};

} // namespace tavlin
