#pragma once

#include "content/AudioStorySummary.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

enum class AudioVersionsCardInteraction { idle, hovered, selected };
enum class AudioVersionsCardAppearance { light, dark };

inline AudioVersionsCardAppearance cardAppearance(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? AudioVersionsCardAppearance::dark
                                      : AudioVersionsCardAppearance::light;
}

// The colours of a version card or a beat row for one interaction state, as hexadecimal texts.
struct AudioVersionsCardVisualRecipe
{
    Q_GADGET
    QML_VALUE_TYPE(cardVisualRecipe)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)

public:
    QString surfaceHex;
    QString borderHex;
    QString primaryTextHex;
    QString secondaryTextHex;

    QColor surface() const;
    QColor border() const;
    QColor primaryText() const;
    QColor secondaryText() const;

    bool operator==(const AudioVersionsCardVisualRecipe &) const = default;

    static AudioVersionsCardVisualRecipe resolve(AudioVersionsCardInteraction interaction,
                                                 AudioVersionsCardAppearance appearance);
};

// Selection wins over hover; an absent selection never selects.
AudioVersionsCardInteraction versionCardInteraction(const std::optional<QUuid> &selectedStoryID,
                                                    const QUuid &storyID, bool isHovered);

// "≈ 1:01": a positive duration rounded to whole seconds (halves away from zero), then whole
// minutes and two-digit seconds; "—" for anything else.
QString versionDurationText(double seconds);

// The badge of a Short: its category in the interface language with "_" as spaces, or "Shorts" when
// it has none, upper-cased. Empty for a full version.
QString shortsBadgeText(const AudioStorySummary &story, const AudioVersionsStageCatalog &texts,
                        TavlinPresentationLocale locale);

// "12 segments · ≈ 3:05": the segment word is the same for every count.
QString versionCardMetaText(const AudioStorySummary &story, const TavlinVersionsCatalog &strings);

// Title, segments, duration, date and badge, the present ones joined by ", ".
QString versionCardAccessibilitySummary(const AudioStorySummary &story, const TavlinVersionsCatalog &strings,
                                        const QString &dateText, const AudioVersionsStageCatalog &texts);

// The represented objects of the card's two menu items.
inline constexpr QStringView renameActionObject = u"audio-story-rename";
inline constexpr QStringView deleteActionObject = u"audio-story-delete";

// The lower-case UUID text that ends per-item identifiers.
QString identifierSuffix(const QUuid &id);
// The standard upper-case, hyphenated UUID text.
QString upperUUIDText(const QUuid &id);

// A number as printf's "%.<digits>g" writes it in the C locale: 1.25 with two digits is "1.2".
QString generalNumberText(double value, int significantDigits);

} // namespace tavlin
