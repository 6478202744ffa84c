#pragma once

// The files stage's texts composed from workflow values, in English and Russian: step titles and
// their explanation lines, action titles, mixdown facts, clock texts, playback recovery and
// download sentences. Every function is pure and total; numbers are plain decimal integers.

#include "media/TimelineSoundChecks.h"
#include "ui/files/MaterialsWorkflowPresentation.h"
#include "ui/presentation/TavlinMaterialsCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavlin {

// The English text for en, the Russian one for ru.
inline QString localized(TavlinPresentationLocale locale, const QString &english, const QString &russian)
{
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

QString materialsStepTitle(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale locale);
// The explanation line under a step's title.
QString materialsFailureMessage(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale locale);
QString materialsActionTitle(MaterialsWorkflowAction action, TavlinPresentationLocale locale);

// "Mixdown clips: 3 · sources: 2", then on a second line the audio length the clips give.
QString mixdownEstimateText(const MaterialsMixdownEstimate &estimate, TavlinPresentationLocale locale);
// "m:ss" below an hour, "h:mm:ss" from there, rounded to whole seconds (halves away from zero);
// "—" for a value that is not finite, negative or too large.
QString durationText(double seconds);
// The same for a value the mixdown estimate has already bounded.
QString estimateDurationText(double seconds);

QString playbackRecoveryFailureText(LocalAudioPlaybackRecoveryFailure failure,
                                    TavlinPresentationLocale locale);
QString cloudAudioNotDownloadedText(std::optional<LocalAudioPlaybackRecoveryFailure> failure,
                                    TavlinPresentationLocale locale);
QString downloadProgressText(const ProjectAudioDownloadProgress &progress, TavlinPresentationLocale locale);

QString allSourcesFoundText(std::int64_t count, TavlinPresentationLocale locale);
// One sentence per clip whose sound the mix leaves out, naming the clip and why; empty for none.
QString unmixableSoundsText(const QList<UnmixableSound> &sounds, TavlinPresentationLocale locale);
// What the mix leaves out: the clips it cannot sound as the editor does, then the source files the
// ready mix is silent for because they hold no sound where the timeline plays them.
QString soundLeftOutText(const QList<UnmixableSound> &sounds, const QStringList &silentSources,
                         TavlinPresentationLocale locale);
QString materialRevisionConfirmedText(qint64 revision, TavlinPresentationLocale locale);

// A byte count as file sizes are written: bytes below a thousand, then decimal kilobytes, megabytes
// and gigabytes.
QString byteCountText(qint64 bytes, TavlinPresentationLocale locale);

// "Approximately 2 minutes remaining"; none below one second. Hours and minutes round up.
std::optional<QString> mixdownRemainingTimeText(qint64 seconds, const TavlinMaterialsCatalog &strings);

// The colours of a completed status mark in the theme.
TavlinColorPair materialsCompleteMarkColors(TavlinTheme theme);

// The files stage's fixed accent, in both themes.
inline const QString materialsAccentHex = QStringLiteral("#e08c70");

// The creation time of a recovery candidate, already in the shown time zone: "4 мар. 2026 г., 14:05" or
// "Mar 4, 2026 at 2:05 PM".
QString recoveryCreatedText(const QDateTime &local, TavlinPresentationLocale locale);

} // namespace tavlin
