#pragma once

#include "content/AudioTranscript.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QString>

#include <functional>

namespace tavlin {

// "%02d:%02d" of the whole seconds (rounded down), minutes not folded into hours; an em dash for
// a negative, infinite or NaN time.
QString audioTranscriptTimeLabel(double startTime);

// One quote of the transcript reader. Equality compares what the row shows, never the callbacks
// or the colour scheme.
struct AudioTranscriptReadableRow
{
    AudioTranscriptSegment segment;
    bool isActive = false;
    bool isSelected = false;
    bool isPlaying = false;
    bool isAvailable = false;
    bool canEdit = false;
    bool canReassign = false;
    bool isSelecting = false;
    bool isChecked = false;
    std::function<void()> toggleSelection;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    std::function<void()> play;
    std::function<void()> reassign;
    std::function<void()> edit;
    TavlinTheme colorScheme = TavlinTheme::light;
    // The transcript's speakers, which keep two speakers of one project apart in colour.
    SpeakerPalette speakerPalette;

    friend bool operator==(const AudioTranscriptReadableRow &, const AudioTranscriptReadableRow &);

    QString timeLabel() const { return audioTranscriptTimeLabel(segment.startTime); }
    QString speakerName() const;
    // The speaker's palette colour, or the theme's secondary text colour without a speaker.
    QColor speakerColor() const;
    // The row's background: the speaker colour at 8 % when active, selected or checked.
    QColor tintColor() const;
    QColor speakerBadgeColor() const; // behind the reassign button's label
    // The speaker's name: the speaker's colour, made deeper (or lighter) where it would not read on
    // its badge.
    QColor speakerTextColor() const;
    QColor dividerColor() const;
    bool isTinted() const { return isActive || isSelected || isChecked; }
    bool showsActiveBar() const { return isActive; }
    QString playSymbol() const;
    QString playAccessibilityLabel() const;
    QString checkAccessibilityLabel() const;
    QString checkFrameLabel() const; // "selected" or "unselected"
    QString editText() const;
    QString reassignToolTip() const;

    // Accessibility identifiers, after the segment's index.
    QString rowFrameIdentifier() const;
    QString checkIdentifier() const;
    QString checkFrameIdentifier() const;
    QString playIdentifier() const;
    QString playFrameIdentifier() const;
    QString reassignIdentifier() const;
    QString reassignFrameIdentifier() const;
    QString textFrameIdentifier() const;
    QString editIdentifier() const;
    QString editFrameIdentifier() const;
};

} // namespace tavlin
