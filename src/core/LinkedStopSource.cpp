/*
 * A callback on the parent's token holds a copy of this source and stops it.
 */
#include "core/LinkedStopSource.h"

namespace tavlin {

LinkedStopSource::LinkedStopSource(const std::stop_token &parent)
    : m_link(std::make_unique<std::stop_callback<Forward>>(parent, Forward{*this}))
{
}

LinkedStopSource::~LinkedStopSource() = default;

} // namespace tavlin
