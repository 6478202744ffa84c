#pragma once

#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The system font of the help screen's controls at a size in points (a point is a logical pixel here).
QFont websiteHelpSystemFont(qreal size, QFont::Weight weight = QFont::Normal);
// Height of `text` wrapped at word boundaries within `width` in `font`, leading included.
qreal websiteHelpTextHeight(const QString &text, const QFont &font, qreal width);

// The help screen's push button: a navigation row (left-aligned, no frame) or a framed chip. The visual
// state follows `selected` only; a click never toggles it.
struct WebsiteHelpActionControl
{
    Q_GADGET
    QML_VALUE_TYPE(websiteHelpActionControl)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool navigation MEMBER navigation CONSTANT)
    Q_PROPERTY(bool subsection MEMBER subsection CONSTANT)
    Q_PROPERTY(qreal fontSize READ fontSize CONSTANT)
    Q_PROPERTY(qreal fontPointSize READ fontPointSize CONSTANT)
    Q_PROPERTY(bool semibold READ semibold CONSTANT)
    Q_PROPERTY(bool leftAligned READ leftAligned CONSTANT)
    Q_PROPERTY(QColor contentTint READ contentTint CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
    Q_PROPERTY(int borderWidth READ borderWidth CONSTANT)

public:
    static constexpr int cornerRadius = 8;
    static constexpr qreal defaultHeight = 34;
    static constexpr qreal minimumSubsectionHeight = 26;

    QString title;
    QString identifier;
    bool selected = false;
    TavlinThemePalette palette;
    bool navigation = false;
    bool subsection = false;

    bool operator==(const WebsiteHelpActionControl &) const = default;

    qreal fontSize() const { return navigation && subsection ? 11.5 : 12; }
    qreal fontPointSize() const;
    bool semibold() const { return selected; }
    bool leftAligned() const { return navigation; }
    QColor contentTint() const;
    QColor background() const; // transparent for navigation rows
    QColor borderColor() const;
    int borderWidth() const { return navigation ? 0 : 1; }

    // An unspecified width takes `intrinsicWidth`; a subsection grows with its wrapped title.
    QSizeF sizeThatFits(std::optional<qreal> width, std::optional<qreal> height, qreal intrinsicWidth) const;
};

// A collapsible row's button: the title left, a chevron right.
struct WebsiteHelpAccordionControl
{
    Q_GADGET
    QML_VALUE_TYPE(websiteHelpAccordionControl)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(bool expanded MEMBER expanded CONSTANT)
    Q_PROPERTY(QString chevronRole READ chevronRoleRawValue CONSTANT)
    Q_PROPERTY(QColor contentTint READ contentTint CONSTANT)
    Q_PROPERTY(qreal fontPointSize READ fontPointSize CONSTANT)

public:
    static constexpr qreal fontSize = 15;
    static constexpr qreal chevronSize = 12;
    static constexpr qreal defaultWidth = 400;
    static constexpr qreal minimumHeight = 52;

    QString title;
    QString identifier;
    bool expanded = false;
    TavlinThemePalette palette;

    bool operator==(const WebsiteHelpAccordionControl &) const = default;

    TavlinWebsiteIconRole chevronRole() const
    {
        return expanded ? TavlinWebsiteIconRole::chevronUp : TavlinWebsiteIconRole::chevronDown;
    }
    QString chevronRoleRawValue() const { return rawValue(chevronRole()); }
    QColor contentTint() const { return appKitColorFromHex(palette.primaryText); }
    qreal fontPointSize() const;

    QSizeF sizeThatFits(std::optional<qreal> width) const;
};

struct WebsiteHelpCategoryItem
{
    QString title;
    QString rawValue;
    QString identifier; // "help-category-" + rawValue

    bool operator==(const WebsiteHelpCategoryItem &) const = default;
};

// The category pop-up: the seven categories in their fixed order, titled from the catalog.
struct WebsiteHelpCategoryControl
{
    static constexpr qreal defaultWidth = 200;
    static constexpr qreal height = 28;

    TavlinHelpCategory selection = TavlinHelpCategory::all;
    TavlinHelpCatalog strings;

    bool operator==(const WebsiteHelpCategoryControl &) const = default;

    QList<WebsiteHelpCategoryItem> items() const;
    // The first item when the selection is not among the items.
    int selectedIndex() const;
    // "Раздел справки" for a Russian catalog, "Help category" otherwise.
    QString accessibilityLabel() const;
    // The category an item's raw value names; none for anything else.
    static std::optional<TavlinHelpCategory> categoryForItem(const QString &rawValue);

    static QSizeF sizeThatFits(std::optional<qreal> width) { return {width.value_or(defaultWidth), height}; }
};

// The transparent button that covers a whole card; its focus ring hugs the card's corners.
struct WebsiteHelpWholeCardControl
{
    static constexpr qreal focusRingInset = 1;
    static constexpr qreal focusRingRadius = 14;

    static QSizeF sizeThatFits(std::optional<qreal> width, std::optional<qreal> height)
    {
        return {width.value_or(1), height.value_or(1)};
    }
};

// A label that wraps at word boundaries and reports the height its text needs.
struct WebsiteHelpWrappedText
{
    static constexpr qreal fontSize = 13;
    static constexpr qreal defaultWidth = 320;

    QString text;

    bool operator==(const WebsiteHelpWrappedText &) const = default;

    QSizeF sizeThatFits(std::optional<qreal> width) const;
};

// Asks the reading area to scroll to `targetID` of a guide; a fresh identity makes every request a change.
struct WebsiteHelpReadingRequest
{
    QString guideID;
    QString targetID;
    QUuid identity;

    bool operator==(const WebsiteHelpReadingRequest &) const = default;

    static WebsiteHelpReadingRequest make(const QString &guideID, const QString &targetID)
    {
        return {guideID, targetID, QUuid::createUuid()};
    }
};

// Section id to the section's top offset in the reading area.
using WebsiteHelpSectionOffsets = QHash<QString, qreal>;

// Merges `next` into `value`; an id present in both keeps the offset of `next`.
void reduceSectionOffsets(WebsiteHelpSectionOffsets &value, const WebsiteHelpSectionOffsets &next);

// Sizes, colours and states of the help screen's controls, for the views.
class WebsiteHelpControlStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static tavlin::WebsiteHelpActionControl actionControl(const QString &title,
                                                                      const QString &identifier,
                                                                      bool selected, const QString &theme,
                                                                      bool navigation, bool subsection);
    // A negative proposed height stands for none.
    Q_INVOKABLE static qreal actionControlHeight(const tavlin::WebsiteHelpActionControl &control, qreal width,
                                                 qreal proposedHeight);
    Q_INVOKABLE static tavlin::WebsiteHelpAccordionControl
    accordionControl(const QString &title, const QString &identifier, bool expanded, const QString &theme);
    Q_INVOKABLE static qreal accordionHeight(const QString &title, qreal width);
    // Maps of title, rawValue and identifier, in pop-up order.
    Q_INVOKABLE static QVariantList categoryItems(const QString &locale);
    Q_INVOKABLE static int categoryIndex(const QString &selection);
    Q_INVOKABLE static QString categoryAccessibilityLabel(const QString &locale);
    // The raw value of a valid category, or an empty text.
    Q_INVOKABLE static QString categoryForItem(const QString &rawValue);
    Q_INVOKABLE static qreal wrappedTextWidth(qreal proposedWidth);
    Q_INVOKABLE static qreal wrappedTextHeight(const QString &text, qreal width);
    Q_INVOKABLE static QColor appKitColor(const QString &hex) { return appKitColorFromHex(hex); }
    // The help screen's palette roles as colours: canvas, surface, hover, border, primaryText, secondaryText,
    // tertiaryText, accent, accentTint.
    Q_INVOKABLE static QVariantMap colors(const QString &theme);
};

// The palette of a theme raw value; light for anything but "dark".
const TavlinThemePalette &websiteHelpPalette(const QString &theme);
// The catalog of a locale raw value; English for anything but "ru".
const TavlinHelpCatalog &websiteHelpCatalog(const QString &locale);

} // namespace tavlin
