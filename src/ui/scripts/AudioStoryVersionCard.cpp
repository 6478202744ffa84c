/*
 * Turns a story summary into the texts and colours of a version card, with the number and UUID
 * formatting that goes with them. Nothing here keeps state between calls. The card's visible line
 * and its accessibility summary use the same segment phrase and versionDurationText, so a story
 * reads alike in both. For colours, versionCardInteraction picks the state, resolve turns it into
 * hexadecimal texts, and the recipe's getters convert those to QColor on request.
 */
#include "ui/scripts/AudioStoryVersionCard.h"

#include "core/RoundedWholeSeconds.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinLabelTexts.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QStringList>

#include <array>
#include <charconv>

namespace tavlin {

QColor AudioVersionsCardVisualRecipe::surface() const
{
    return colorFromHex(surfaceHex);
}

QColor AudioVersionsCardVisualRecipe::border() const
{
    return colorFromHex(borderHex);
}

QColor AudioVersionsCardVisualRecipe::primaryText() const
{
    return colorFromHex(primaryTextHex);
}

QColor AudioVersionsCardVisualRecipe::secondaryText() const
{
    return colorFromHex(secondaryTextHex);
}

// The text colours follow the appearance alone; surface and border also follow the interaction.
// The switch has no default, so an interaction without a case would leave surfaceHex and borderHex
// empty.
AudioVersionsCardVisualRecipe AudioVersionsCardVisualRecipe::resolve(AudioVersionsCardInteraction interaction,
                                                                     AudioVersionsCardAppearance appearance)
{
    const bool dark = appearance == AudioVersionsCardAppearance::dark;
    AudioVersionsCardVisualRecipe recipe;
    recipe.primaryTextHex = dark ? QStringLiteral("#F8F8F4") : QStringLiteral("#1F1E1D");
    recipe.secondaryTextHex = dark ? QStringLiteral("#C3C1B5") : QStringLiteral("#3D3B36");
    switch (interaction) {
    case AudioVersionsCardInteraction::idle:
        recipe.surfaceHex = dark ? QStringLiteral("#2C2C2A") : QStringLiteral("#FFFFFF");
        recipe.borderHex = dark ? QStringLiteral("#3A3A36") : QStringLiteral("#E7E4D9");
        break;
    case AudioVersionsCardInteraction::hovered:
        recipe.surfaceHex = dark ? QStringLiteral("#34332F") : QStringLiteral("#F0EEE7");
        recipe.borderHex = dark ? QStringLiteral("#52514A") : QStringLiteral("#D4D0C4");
        break;
    case AudioVersionsCardInteraction::selected:
        recipe.surfaceHex = dark ? QStringLiteral("#3A241C") : QStringLiteral("#F7ECE6");
        recipe.borderHex = dark ? QStringLiteral("#D97757") : QStringLiteral("#C6613F");
        break;
    }
    return recipe;
}

AudioVersionsCardInteraction versionCardInteraction(const std::optional<QUuid> &selectedStoryID,
                                                    const QUuid &storyID, bool isHovered)
{
    // A match returns before isHovered is looked at, so a selected card keeps its look under the
    // pointer.
    if (selectedStoryID && *selectedStoryID == storyID)
        return AudioVersionsCardInteraction::selected;
    return isHovered ? AudioVersionsCardInteraction::hovered : AudioVersionsCardInteraction::idle;
}

QString versionDurationText(double seconds)
{
    // The comparison is false for NaN too, so NaN ends at the dash, as does a duration for which
    // roundedWholeSeconds has no value. 184.5 rounds to 185, and 185 / 60 = 3 with 5 left gives
    // 3:05. Minutes are not split into hours: 3725 seconds read 62:05.
    if (seconds > 0) {
        if (const std::optional<qint64> whole =
                roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero))
            return QStringLiteral("\u2248 %1:%2").arg(*whole / 60).arg(*whole % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("\u2014");
}

QString shortsBadgeText(const AudioStorySummary &story, const AudioVersionsStageCatalog &texts,
                        TavlinPresentationLocale locale)
{
    if (!story.isShort)
        return {};
    QString label = shortCategoryLabel(story.shortCategory.value_or(QString()), locale).replace(u'_', u' ');
    // The fallback is chosen before the upper-casing below, so it is upper-cased like a category.
    if (label.isEmpty())
        label = texts.shorts;
    return label.toUpper();
}

QString versionCardMetaText(const AudioStorySummary &story, const TavlinVersionsCatalog &strings)
{
    return countPhrase(story.beatsCount, CountPhraseKind::segments, strings.locale) +
           QStringLiteral(" \u00B7 ") + versionDurationText(story.totalDuration);
}

QString versionCardAccessibilitySummary(const AudioStorySummary &story, const TavlinVersionsCatalog &strings,
                                        const QString &dateText, const AudioVersionsStageCatalog &texts)
{
    QStringList parts{story.title, countPhrase(story.beatsCount, CountPhraseKind::segments, strings.locale),
                      versionDurationText(story.totalDuration), dateText};
    const QString badge = shortsBadgeText(story, texts, strings.locale);
    if (!badge.isEmpty())
        parts.append(badge);
    // A null QString equals an empty one, so this also drops an empty title or date and the joined
    // text gets no doubled commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString identifierSuffix(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString upperUUIDText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString generalNumberText(double value, int significantDigits)
{
    std::array<char, 64> buffer{};
    // to_chars ignores the locale and writes no terminating zero, so the length is taken from
    // result.ptr. 1234567 with three digits gives 1.23e+06. A text that does not fit the buffer
    // yields an empty string.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, significantDigits);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace tavlin
