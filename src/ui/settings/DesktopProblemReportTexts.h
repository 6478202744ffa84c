#pragma once

// The problem report's own texts in English and Russian, beside the settings screen's table
// (DesktopSettingsStrings): file sizes and the support bot's hand-off.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// A byte count as file sizes are shown: bytes below 1000, then whole kilobytes, then megabytes
// with one decimal, counted in thousands.
QString formatReportByteCount(qint64 bytes, TavlinPresentationLocale locale);

QString reportChannelLabel(TavlinPresentationLocale locale);
// What to do with the saved report in the support bot named by `handle`.
QString reportBotExplanation(const QString &handle, TavlinPresentationLocale locale);
QString reportSaveFailedText(TavlinPresentationLocale locale);
QString reportLinkFailedText(const QString &handle, TavlinPresentationLocale locale);
QString reportOpenBotTitle(TavlinPresentationLocale locale);
QString reportSaveTitle(TavlinPresentationLocale locale);
QString reportShowFileTitle(TavlinPresentationLocale locale);
QString reportLinkAccountTitle(TavlinPresentationLocale locale);

} // namespace tavlin
