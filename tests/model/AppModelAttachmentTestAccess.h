#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges the pending timeline source, which only the attach flow writes.
struct AppModelAttachmentTestAccess
{
    static auto &pendingSource(AppModel &model) { return model.m_attach.pendingSource; }
};

} // namespace tavlin
