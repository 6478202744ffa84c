#pragma once

#include "content/AudioStoryQuoteDiscoveryTypes.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// A time as whole minutes and two-digit seconds ("62:05"; minutes never wrap into hours),
// rounded to the nearest second with halves away from zero; "—" when the value is not finite,
// is negative or does not fit a signed 64-bit integer.
QString formatMinutesSeconds(double seconds);

// The texts of the quote discovery sheets in the presentation language: Russian for `ru`,
// English otherwise.
struct AudioStoryQuoteDiscoveryCopy
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;

    bool operator==(const AudioStoryQuoteDiscoveryCopy &) const = default;

    QString title() const;
    QString destinationLabel() const;
    QString hint() const;
    QString searchPlaceholder() const;
    QString appendToStory() const;
    QString afterBeat(qsizetype number) const;
    QString replaceBeat(qsizetype number) const;
    QString loading() const;
    // The text of every phase but loading and ready (idle reads as unavailable).
    QString phaseText(AudioStoryQuoteDiscoveryPhase phase) const;
    QString contextHeading() const;
    QString before() const;
    QString after() const;
    QString cancel() const;
    QString useRefreshedVersion() const;
    QString insert() const;
    QString replace() const;
    QString unavailableTitle() const;
    QString unavailableMessage() const;
    QString feedback(AudioStoryQuoteDiscoveryFeedback feedback) const;

private:
    bool russian() const { return locale == TavlinPresentationLocale::ru; }
    QString pick(const char16_t *english, const char16_t *russianText) const;
};

} // namespace tavlin
