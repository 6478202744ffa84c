/*
 * Forwards to the model's refreshAudioContentState, with an empty marker unless the caller passes
 * one.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

struct AppModelAudioContentStateTestAccess
{
    static void refresh(AppModel &model, std::optional<AuthoritativeRefreshMarker> marker = std::nullopt)
    {
        model.refreshAudioContentState(marker);
    }
};

} // namespace tavlin
