#pragma once

#include "core/SizeLimit.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// What the user chose that a size limit refused.
enum class SizeLimitedInput {
    timeline, // a timeline file, or the document of a timeline bundle
    audio,    // the prepared audio of the chosen media, on its way to the service
};

// The title and the message of a refusal for size; the message names the limit in megabytes.
QString sizeLimitTitle(SizeLimitedInput input, TavlinPresentationLocale locale);
QString sizeLimitMessage(SizeLimitedInput input, SizeLimitExceeded limit, TavlinPresentationLocale locale);

} // namespace tavlin
