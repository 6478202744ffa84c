#pragma once

#include "connectors/LocalConnectorHost.h"
#include "connectors/LocalConnectorHostStatus.h"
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

// The one-line status of an editor card.
QString hostStatusText(TavlinPresentationLocale locale, LocalConnectorHostStatus status);

// The warning under the version line; none when nothing differs or no panel was ever seen.
std::optional<QString> panelVersionWarningText(TavlinPresentationLocale locale,
                                               const LocalConnectorVersionEvidence &evidence);
// "Panel version: … · Bundled with Tavlin: …", with "not confirmed" for an absent version.
QString panelVersionLine(TavlinPresentationLocale locale, const std::optional<QString> &livePanelVersion,
                         const std::optional<QString> &packagedVersion);

} // namespace tavlin
