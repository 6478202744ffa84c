/*
 * Builds the counted phrases, role titles and item labels of the story arc in the presentation
 * language. numberedItemLabel joins the position, an optional title and the result of roleTitle,
 * which in turn falls back on the beat card labels for some roles outside the arc's own
 * categories. Fixed arc words come from the catalog passed in, whose `locale` also selects the
 * language of the texts written here.
 */
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

#include "ui/presentation/AudioBeatCardTexts.h"

#include <QStringList>

#include <cstdlib>

namespace tavlin {

// The noun form depends on the absolute value, while the number is printed with its sign: -21 in
// Russian gives "-21 сегмент".
QString countPhrase(qint64 count, CountPhraseKind kind, TavlinPresentationLocale locale)
{
    struct Forms
    {
        const char16_t *one, *other;            // English
        const char16_t *ruOne, *ruFew, *ruMany; // Russian: after 1, after 2 to 4, after the rest
    };
    static constexpr Forms segments{u"segment", u"segments", u"сегмент", u"сегмента", u"сегментов"};
    static constexpr Forms speakers{u"speaker", u"speakers", u"спикер", u"спикера", u"спикеров"};
    static constexpr Forms tracks{u"track", u"tracks", u"дорожка", u"дорожки", u"дорожек"};
    static constexpr Forms clips{u"clip", u"clips", u"клип", u"клипа", u"клипов"};
    static constexpr Forms sources{u"source", u"sources", u"источник", u"источника", u"источников"};
    // `sources` is the last branch without a test of its own, so a kind added to the enum would
    // read as sources until it is given a branch here.
    const Forms &forms = kind == CountPhraseKind::segments   ? segments
                         : kind == CountPhraseKind::speakers ? speakers
                         : kind == CountPhraseKind::tracks   ? tracks
                         : kind == CountPhraseKind::clips    ? clips
                                                             : sources;
    const char16_t *noun = nullptr;
    if (locale == TavlinPresentationLocale::ru) {
        // Unsigned so that the smallest count has an absolute value too.
        const quint64 magnitude = count < 0 ? 0 - quint64(count) : quint64(count);
        // Russian looks at the last digit, except that 11 to 14 take the third form: 21 is
        // "сегмент", 22 is "сегмента", 12 and 112 are "сегментов". Hence both remainders are
        // needed.
        const quint64 lastDigit = magnitude % 10;
        const quint64 lastTwo = magnitude % 100;
        if (lastDigit == 1 && lastTwo != 11)
            noun = forms.ruOne;
        else if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
            noun = forms.ruFew;
        else
            noun = forms.ruMany;
    } else {
        // Only exactly 1 is singular in English; 0 and -1 take the plural.
        noun = count == 1 ? forms.one : forms.other;
    }
    return QString::number(count) + u' ' + QString::fromUtf16(noun);
}

QString oneBasedNumberText(qint64 position)
{
    // Adding 1 to a negative value can't overflow, and a non-negative one is added as unsigned: -1
    // gives "0", and 9223372036854775807 gives "9223372036854775808".
    return position < 0 ? QString::number(position + 1) : QString::number(quint64(position) + 1);
}

// Scored kinds take their title straight from the catalog and an unscored one reads as a plain
// segment. An unknown kind is resolved from its word, which ends up in the text itself if it has
// no label.
QString roleTitle(const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings)
{
    using Kind = AudioStoryArcRoleCategory::Kind;
    switch (category.kind) {
    case Kind::peak:
        return strings.arcPeak;
    case Kind::tension:
        return strings.arcTension;
    case Kind::resolution:
        return strings.arcResolution;
    case Kind::quiet:
        return strings.arcQuiet;
    case Kind::unscored:
        return strings.arcSegment;
    case Kind::unknown:
        break;
    }
    // The beat roles the service sends that the arc does not score keep their own names.
    static const QStringList unscoredBeatRoles{QStringLiteral("origin"), QStringLiteral("setup"),
                                               QStringLiteral("development")};
    // This test is case-sensitive although beatRoleLabel is not: "setup" becomes "Setup", while
    // "SETUP" or "climax" goes on to the unknown role text.
    if (unscoredBeatRoles.contains(category.word)) {
        if (const auto label = beatRoleLabel(category.word, strings.locale))
            return *label;
    }
    return (strings.locale == TavlinPresentationLocale::ru ? QStringLiteral("Неизвестная роль: ")
                                                           : QStringLiteral("Unknown role: ")) +
           category.word;
}

QString numberedItemLabel(qint64 position, const std::optional<QString> &title,
                          const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings)
{
    QStringList parts{strings.arcSegment + u' ' + oneBasedNumberText(position)};
    if (title && !title->isEmpty())
        parts.append(*title);
    // roleTitle would return `arcSegment` for an unscored category, the word that already opens
    // the label, so "Segment 3" would become "Segment 3, Segment".
    if (category.kind != AudioStoryArcRoleCategory::Kind::unscored) {
        const QString role = roleTitle(category, strings);
        if (!role.isEmpty())
            parts.append(role);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tavlin
