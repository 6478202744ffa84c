/*
 * Carries a std::stop_token's request into a Qt signal by posting the emission to the object's
 * thread.
 */
#include "core/StopSignal.h"

namespace tavlin {

StopSignal::StopSignal(std::stop_token token, QObject *parent) : QObject(parent), m_token(std::move(token))
{
    // An already stopped token runs Forward inside this call; queued delivery leaves the creator
    // time to connect.
    m_callback = std::make_unique<std::stop_callback<Forward>>(m_token, Forward{this});
}

void StopSignal::Forward::operator()() const noexcept
{
    StopSignal *signal = target;
    QMetaObject::invokeMethod(
        signal, [signal] { Q_EMIT signal->stopRequested(); }, Qt::QueuedConnection);
}

} // namespace tavlin
