/*
 * Measures and colours the help screen's controls and exposes the results to QML. The value
 * structs hold the rules for size, tint and item order; WebsiteHelpControlStyle turns theme,
 * locale and category strings into palettes, catalogs and enum values, builds a struct and returns
 * its answer. Its functions keep no state between calls. Heights come from one shared text
 * measurement, so the fonts drawn by the views must match the fonts measured here.
 */
#include "ui/help/WebsiteHelpControls.h"

#include "ui/help/WebsiteHelpScreenTexts.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTextContrast.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>

namespace tavlin {

using namespace Qt::StringLiterals;

namespace {

// Fonts are sized in points where a point is one logical pixel: 96 logical dots per inch make 0.75 font
// points per pixel.
constexpr qreal fontPointsPerPixel = 0.75;

// Turns a number from QML into an optional size: negative, infinite and NaN mean that nothing was
// proposed, while 0 counts as a real proposal.
std::optional<qreal> proposal(qreal value)
{
    if (value < 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// Without a running application it falls back to the default QFont. A size of 12 becomes 9 font
// points.
QFont websiteHelpSystemFont(qreal size, QFont::Weight weight)
{
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    font.setPointSizeF(size * fontPointsPerPixel);
    font.setWeight(weight);
    return font;
}

qreal websiteHelpTextHeight(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // The very tall rectangle leaves wrapping limited by width alone, and a width below 1 is
    // raised to 1.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6),
                                               Qt::TextWordWrap | Qt::AlignLeft, text);
    return bounds.height();
}

qreal WebsiteHelpActionControl::fontPointSize() const
{
    return fontSize() * fontPointsPerPixel;
}

// An unselected navigation row looks the same with or without subsection; only a selected one
// takes the accent when it is a subsection and the primary text colour otherwise. Chips switch to
// the knockout text to stay legible on their knockout background.
QColor WebsiteHelpActionControl::contentTint() const
{
    if (navigation && !selected)
        return appKitColorFromHex(palette.secondaryText);
    if (navigation)
        return appKitColorFromHex(subsection ? palette.projectTypes.wedding.foreground : palette.primaryText);
    return appKitColorFromHex(selected ? palette.knockoutText : palette.secondaryText);
}

QColor WebsiteHelpActionControl::background() const
{
    if (navigation)
        return QColor(Qt::transparent);
    return appKitColorFromHex(selected ? palette.knockout : palette.surface);
}

QColor WebsiteHelpActionControl::borderColor() const
{
    return navigation ? QColor(Qt::transparent) : appKitColorFromHex(palette.border);
}

QSizeF WebsiteHelpActionControl::sizeThatFits(std::optional<qreal> width, std::optional<qreal> height,
                                              qreal intrinsicWidth) const
{
    const qreal w = width.value_or(intrinsicWidth);
    // A subsection ignores the proposed height. The title wraps in the width less 8, and 6 is
    // added to its height: a text 15 high gives 21 and is raised to the minimum of 26, while one
    // 30 high gives 36. The weight follows the selection because bolder text can wrap earlier.
    if (subsection) {
        const QFont font = websiteHelpSystemFont(11.5, selected ? QFont::DemiBold : QFont::Normal);
        const qreal text = std::ceil(websiteHelpTextHeight(title, font, std::max<qreal>(1, w - 8)));
        return {w, std::max(minimumSubsectionHeight, text + 6)};
    }
    return {w, height.value_or(defaultHeight)};
}

qreal WebsiteHelpAccordionControl::fontPointSize() const
{
    return fontSize * fontPointsPerPixel;
}

QSizeF WebsiteHelpAccordionControl::sizeThatFits(std::optional<qreal> width) const
{
    const qreal w = width.value_or(defaultWidth);
    // The 32 taken from the width is not available to the title. A text 18 high gives 42 and is
    // raised to 52; one 36 high gives 60.
    const qreal text =
        std::ceil(websiteHelpTextHeight(title, websiteHelpSystemFont(fontSize), std::max<qreal>(1, w - 32)));
    return {w, std::max(minimumHeight, text + 24)};
}

QList<WebsiteHelpCategoryItem> WebsiteHelpCategoryControl::items() const
{
    // Returns a reference into strings, which outlives the call. The explicit return type is what
    // prevents a copy.
    const auto title = [this](TavlinHelpCategory category) -> const QString & {
        switch (category) {
        case TavlinHelpCategory::all:
            return strings.allCategory;
        case TavlinHelpCategory::general:
            return strings.generalCategory;
        case TavlinHelpCategory::uploading:
            return strings.uploadingCategory;
        case TavlinHelpCategory::transcription:
            return strings.transcriptionCategory;
        case TavlinHelpCategory::storyScript:
            return strings.storyScriptCategory;
        case TavlinHelpCategory::export_:
            return strings.exportCategory;
        case TavlinHelpCategory::billing:
            // Leaves the switch for the shared return below, so every path of the lambda returns a
            // title.
            break;
        }
        return strings.billingCategory;
    };
    QList<WebsiteHelpCategoryItem> result;
    for (const TavlinHelpCategory category : allHelpCategories) {
        const QString raw = rawValue(category);
        result.append({title(category), raw, u"help-category-"_s + raw});
    }
    return result;
}

// Searches the same array that items() walks, so the index fits the list shown.
int WebsiteHelpCategoryControl::selectedIndex() const
{
    for (qsizetype index = 0; index < qsizetype(allHelpCategories.size()); ++index)
        if (allHelpCategories[size_t(index)] == selection)
            return int(index);
    return 0;
}

QString WebsiteHelpCategoryControl::accessibilityLabel() const
{
    return WebsiteHelpScreenTexts::of(strings.isRussian()).helpCategory;
}

std::optional<TavlinHelpCategory> WebsiteHelpCategoryControl::categoryForItem(const QString &rawValue)
{
    return helpCategoryFromRawValue(rawValue);
}

QSizeF WebsiteHelpWrappedText::sizeThatFits(std::optional<qreal> width) const
{
    const qreal w = std::max<qreal>(1, width.value_or(defaultWidth));
    // Here the local variable is already in scope and hides the member, hence this->text. The 4
    // taken from the width is matched by 4 added to the height.
    const qreal text = std::ceil(
        websiteHelpTextHeight(this->text, websiteHelpSystemFont(fontSize), std::max<qreal>(1, w - 4)));
    return {w, text + 4};
}

// Ids missing from the new offsets stay in the result with their old values.
void reduceSectionOffsets(WebsiteHelpSectionOffsets &value, const WebsiteHelpSectionOffsets &next)
{
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        value.insert(it.key(), it.value());
}

const TavlinThemePalette &websiteHelpPalette(const QString &theme)
{
    return TavlinThemePalette::palette(themeFromRawValue(theme).value_or(TavlinTheme::light));
}

const TavlinHelpCatalog &websiteHelpCatalog(const QString &locale)
{
    // The match is exact: "ru-RU" gets the English catalog.
    return locale == u"ru"_s ? TavlinHelpCatalog::russian() : TavlinHelpCatalog::english();
}

WebsiteHelpActionControl WebsiteHelpControlStyle::actionControl(const QString &title,
                                                                const QString &identifier, bool selected,
                                                                const QString &theme, bool navigation,
                                                                bool subsection)
{
    // Filled by position, so the order must follow the struct's fields; swapping the two trailing
    // bools would still compile.
    return {title, identifier, selected, websiteHelpPalette(theme), navigation, subsection};
}

qreal WebsiteHelpControlStyle::actionControlHeight(const WebsiteHelpActionControl &control, qreal width,
                                                   qreal proposedHeight)
{
    // Only the height is used. The intrinsic width of 0 matters just when no usable width is
    // given, and a subsection then measures its title at a width of 1.
    return control.sizeThatFits(proposal(width), proposal(proposedHeight), 0).height();
}

WebsiteHelpAccordionControl WebsiteHelpControlStyle::accordionControl(const QString &title,
                                                                      const QString &identifier,
                                                                      bool expanded, const QString &theme)
{
    return {title, identifier, expanded, websiteHelpPalette(theme)};
}

qreal WebsiteHelpControlStyle::accordionHeight(const QString &title, qreal width)
{
    // The height depends on the title and width alone, so identifier, state and palette keep their
    // defaults.
    WebsiteHelpAccordionControl accordion;
    accordion.title = title;
    return accordion.sizeThatFits(proposal(width)).height();
}

QVariantList WebsiteHelpControlStyle::categoryItems(const QString &locale)
{
    QVariantList result;
    WebsiteHelpCategoryControl picker;
    picker.strings = websiteHelpCatalog(locale);
    for (const WebsiteHelpCategoryItem &item : picker.items())
        result.append(QVariantMap{
            {u"title"_s, item.title}, {u"rawValue"_s, item.rawValue}, {u"identifier"_s, item.identifier}});
    return result;
}

// An unknown raw value selects the first item, as selectedIndex() does for a selection it cannot
// find.
int WebsiteHelpControlStyle::categoryIndex(const QString &selection)
{
    const auto category = helpCategoryFromRawValue(selection);
    if (!category)
        return 0;
    WebsiteHelpCategoryControl picker;
    picker.selection = *category;
    return picker.selectedIndex();
}

QString WebsiteHelpControlStyle::categoryAccessibilityLabel(const QString &locale)
{
    WebsiteHelpCategoryControl picker;
    picker.strings = websiteHelpCatalog(locale);
    return picker.accessibilityLabel();
}

QString WebsiteHelpControlStyle::categoryForItem(const QString &rawValue)
{
    const auto category = WebsiteHelpCategoryControl::categoryForItem(rawValue);
    // The qualified name is needed because the parameter rawValue hides the function.
    return category ? tavlin::rawValue(*category) : QString();
}

// Needs no text, as the width does not depend on it: -1 gives the default 320, and 0 gives 1.
qreal WebsiteHelpControlStyle::wrappedTextWidth(qreal proposedWidth)
{
    return WebsiteHelpWrappedText{}.sizeThatFits(proposal(proposedWidth)).width();
}

qreal WebsiteHelpControlStyle::wrappedTextHeight(const QString &text, qreal width)
{
    return WebsiteHelpWrappedText{text}.sizeThatFits(proposal(width)).height();
}

// The keys are looked up by name from QML, so renaming one here breaks its readers without a
// compile error.
QVariantMap WebsiteHelpControlStyle::colors(const QString &theme)
{
    const TavlinThemePalette &palette = websiteHelpPalette(theme);
    return {
        {u"canvas"_s, colorFromHex(palette.canvas)},
        {u"surface"_s, colorFromHex(palette.surface)},
        {u"hover"_s, colorFromHex(palette.hover)},
        {u"border"_s, colorFromHex(palette.border)},
        {u"primaryText"_s, colorFromHex(palette.primaryText)},
        {u"secondaryText"_s, colorFromHex(palette.secondaryText)},
        {u"tertiaryText"_s, colorFromHex(palette.tertiaryText)},
        {u"accent"_s, colorFromHex(palette.projectTypes.wedding.foreground)},
        {u"accentTint"_s, colorFromHex(palette.projectTypes.wedding.background)},
        // The accent as a text, on the cards and the page.
        {u"accentText"_s, readableTextColor(colorFromHex(palette.projectTypes.wedding.foreground),
                                            {colorFromHex(palette.canvas), colorFromHex(palette.surface)})},
    };
}

} // namespace tavlin
