#pragma once

#include "connectors/LocalConnectorHost.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The editor's name, the same in every language.
QString editorDisplayName(LocalConnectorHost host);

// The workspace's English messages in the sheet's language: in Russian the row of the message
// table whose English text matches exactly; any other text, and every text in English, unchanged.
// A new English message of the workspace needs a row here to appear in Russian.
QString translatedMessage(TavlinPresentationLocale locale, const QString &message);

// The delivery state of a sent timeline from its receipt's state text; no receipt yet, or a state
// this version does not know, reads as awaiting confirmation.
QString receiptStateText(TavlinPresentationLocale locale, const std::optional<QString> &state);

} // namespace tavlin
