/*
 * Turns one transcript quote and its flags into what a list row shows: texts in the row's
 * language, colours for its theme, and accessibility identifiers. The methods are const and
 * compute their result from the row's own fields on each call, so nothing has to be refreshed when
 * a field changes. Colours build on each other: speakerColor() feeds the tint and the badge, and
 * speakerTextColor() stacks both to pick a legible name colour.
 */
#include "ui/transcript/AudioTranscriptReadableRow.h"

#include "core/RoundedWholeSeconds.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTextContrast.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/AudioTranscriptReaderCatalog.h"

namespace tavlin {

namespace {

// Index 3 with the prefix "audio-transcript-row-" and the suffix "-frame" gives
// "audio-transcript-row-3-frame".
QString identifier(const char *prefix, qint64 index, const char *suffix = "")
{
    return QLatin1String(prefix) + QString::number(index) + QLatin1String(suffix);
}

} // namespace

QString audioTranscriptTimeLabel(double startTime)
{
    const std::optional<qint64> seconds = roundedWholeSeconds(startTime, WholeSecondsRoundingRule::down);
    if (!seconds)
        return QStringLiteral("\u2014");
    // Both parts are padded with zeros to two digits, and longer minutes keep their digits: 75.9
    // seconds give 01:15, 3725 give 62:05 and 6000 give 100:00.
    return QStringLiteral("%1:%2")
        .arg(*seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}

// AudioTranscriptRowListModel signals a row when this returns false, so a newly shown field has to
// be compared here too or its change stays invisible. std::function objects can't be compared with
// each other, and a theme change goes through setRows() with redrawAll.
bool operator==(const AudioTranscriptReadableRow &lhs, const AudioTranscriptReadableRow &rhs)
{
    return lhs.segment == rhs.segment && lhs.isActive == rhs.isActive && lhs.isSelected == rhs.isSelected &&
           lhs.isPlaying == rhs.isPlaying && lhs.isAvailable == rhs.isAvailable &&
           lhs.canEdit == rhs.canEdit && lhs.canReassign == rhs.canReassign && lhs.locale == rhs.locale &&
           lhs.isSelecting == rhs.isSelecting && lhs.isChecked == rhs.isChecked &&
           lhs.speakerPalette == rhs.speakerPalette;
}

QString AudioTranscriptReadableRow::speakerName() const
{
    return segment.speaker ? speakerPalette.names().name(*segment.speaker)
                           : AudioTranscriptReaderCatalog::catalog(locale).unknownSpeaker;
}

QColor AudioTranscriptReadableRow::speakerColor() const
{
    if (!segment.speaker)
        return colorFromHex(TavlinThemePalette::palette(colorScheme).secondaryText);
    return speakerPalette.color(*segment.speaker, colorScheme);
}

QColor AudioTranscriptReadableRow::tintColor() const
{
    if (!isTinted())
        return Qt::transparent;
    QColor tint = speakerColor();
    tint.setAlphaF(0.08f);
    return tint;
}

QColor AudioTranscriptReadableRow::speakerBadgeColor() const
{
    QColor badge = speakerColor();
    badge.setAlphaF(0.1f);
    return badge;
}

QColor AudioTranscriptReadableRow::speakerTextColor() const
{
    // The list lies on the window's canvas or a surface, and a hovered row on the hover colour.
    const TavlinThemePalette &palette = TavlinThemePalette::palette(colorScheme);
    // Layers the colours as they lie on screen, from the bottom up: ground, row tint, badge. The
    // tint is transparent for a row that isn't active, selected or checked.
    const auto badgeOn = [&](const QString &ground) {
        return composited(speakerBadgeColor(), composited(tintColor(), colorFromHex(ground)));
    };
    return readableTextColor(speakerColor(),
                             {badgeOn(palette.canvas), badgeOn(palette.surface), badgeOn(palette.hover)});
}

QColor AudioTranscriptReadableRow::dividerColor() const
{
    // Two fixed hex colours, not entries of TavlinThemePalette: a change to the palette doesn't
    // reach the divider.
    return colorFromHex(colorScheme == TavlinTheme::dark ? u"#3a3a36" : u"#e7e4d9");
}

QString AudioTranscriptReadableRow::playSymbol() const
{
    return isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString AudioTranscriptReadableRow::playAccessibilityLabel() const
{
    const AudioTranscriptReaderCatalog &texts = AudioTranscriptReaderCatalog::catalog(locale);
    // At 75 seconds the English label is "Play quote, 01:15", or "Pause, 01:15" while playing.
    return (isPlaying ? texts.pause : texts.playQuote) + QStringLiteral(", ") + timeLabel();
}

QString AudioTranscriptReadableRow::checkAccessibilityLabel() const
{
    return AudioTranscriptReaderCatalog::catalog(locale).selectQuote + QStringLiteral(", ") + timeLabel();
}

QString AudioTranscriptReadableRow::checkFrameLabel() const
{
    // The same English words in both languages, unlike the labels from the catalog.
    return isChecked ? QStringLiteral("selected") : QStringLiteral("unselected");
}

QString AudioTranscriptReadableRow::editText() const
{
    return AudioTranscriptReaderCatalog::catalog(locale).editQuoteText;
}

QString AudioTranscriptReadableRow::reassignToolTip() const
{
    return AudioTranscriptReaderCatalog::catalog(locale).assignAnotherSpeaker;
}

QString AudioTranscriptReadableRow::rowFrameIdentifier() const
{
    // The number is the segment's own index, not the row's place in the list.
    return identifier("audio-transcript-row-", segment.index, "-frame");
}

QString AudioTranscriptReadableRow::checkIdentifier() const
{
    return identifier("audio-transcript-check-", segment.index);
}

QString AudioTranscriptReadableRow::checkFrameIdentifier() const
{
    return identifier("audio-transcript-check-", segment.index, "-frame");
}

// The button's identifier says "segment" while its frame's says "play": index 3 gives
// audio-transcript-segment-3 and audio-transcript-play-3-frame.
QString AudioTranscriptReadableRow::playIdentifier() const
{
    return identifier("audio-transcript-segment-", segment.index);
}

QString AudioTranscriptReadableRow::playFrameIdentifier() const
{
    return identifier("audio-transcript-play-", segment.index, "-frame");
}

QString AudioTranscriptReadableRow::reassignIdentifier() const
{
    return identifier("audio-transcript-reassign-", segment.index);
}

QString AudioTranscriptReadableRow::reassignFrameIdentifier() const
{
    return identifier("audio-transcript-reassign-", segment.index, "-frame");
}

QString AudioTranscriptReadableRow::textFrameIdentifier() const
{
    return identifier("audio-transcript-text-", segment.index, "-frame");
}

QString AudioTranscriptReadableRow::editIdentifier() const
{
    return identifier("audio-transcript-edit-", segment.index);
}

QString AudioTranscriptReadableRow::editFrameIdentifier() const
{
    return identifier("audio-transcript-edit-", segment.index, "-frame");
}

} // namespace tavlin
