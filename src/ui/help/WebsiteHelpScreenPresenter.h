#pragma once

#include "core/PublishedValue.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/help/WebsiteHelpControls.h"
#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinHelpGuide.h"
#include "ui/presentation/TavlinSettingsCatalog.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tavlin {

// The sizes of the help screen that follow from the width it is offered.
struct WebsiteHelpScreenLayout
{
    static constexpr qreal maximumContentWidth = 1040;
    static constexpr qreal maximumReadingWidth = 720;

    static qreal contentWidth(qreal pageWidth) { return std::min(pageWidth, maximumContentWidth); }
    // Title block and search row side by side; only on the hub.
    static bool isHeaderWide(qreal pageWidth, bool guideOpen)
    {
        return !guideOpen && contentWidth(pageWidth) >= 900;
    }
    // Contents column beside the reading viewport, else the collapsible contents above it.
    static bool isReadingWide(qreal pageWidth) { return pageWidth >= 640; }
    static qreal contentsColumnWidth(qreal pageWidth) { return pageWidth < 900 ? 208 : 228; }
    static qreal readingSpacing(qreal pageWidth) { return pageWidth < 900 ? 20 : 32; }
    static qreal readingWidth(qreal viewportWidth)
    {
        return std::clamp(viewportWidth - 32, qreal(1), maximumReadingWidth);
    }
    // Columns of the hub's guide grid: at least 300 wide, 20 apart.
    static int gridColumns(qreal width) { return std::max(1, int((width + 20) / 320)); }
};

// What the help screen offers in the language of its catalog.
struct WebsiteHelpContent
{
    QList<TavlinHelpGuide> libraryGuides;
    QList<TavlinHelpGuide> supportGuides;
    std::optional<QString> hubSummary; // none when the help library could not be read

    bool operator==(const WebsiteHelpContent &) const = default;

    static WebsiteHelpContent of(const TavlinHelpCatalog &strings);
};

// The help screen: its search, category filter, hub or reading mode, the open question and the
// current section, the links inside help texts and the website hand-off with its retry. The view binds
// to the properties, which all change with `changed()`, and forwards the user's actions.
class WebsiteHelpScreenPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Inputs.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(
        QObject *handoffOwner READ handoffOwnerObject WRITE setHandoffOwnerObject NOTIFY handoffOwnerChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString handoffFailureScrollTarget READ handoffFailureScrollTarget WRITE
                   setHandoffFailureScrollTarget NOTIFY handoffFailureScrollTargetChanged)

    // State.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategoryRawValue WRITE setCategoryRawValue NOTIFY
                   selectedCategoryChanged)
    Q_PROPERTY(QString expandedFAQID READ expandedFAQIDText NOTIFY expandedFAQIDChanged)
    Q_PROPERTY(bool isReading READ isReading NOTIFY isReadingChanged)
    Q_PROPERTY(QString selectedGuideID READ selectedGuideIDText NOTIFY selectedGuideIDChanged)
    Q_PROPERTY(QString selectedSectionID READ selectedSectionIDText NOTIFY selectedSectionIDChanged)
    Q_PROPERTY(
        bool contentsExpanded READ contentsExpanded WRITE setContentsExpanded NOTIFY contentsExpandedChanged)

    // Texts.
    Q_PROPERTY(bool helpUsesRussian READ helpUsesRussian NOTIFY helpUsesRussianChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY searchPlaceholderChanged)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY backTitleChanged)
    Q_PROPERTY(QString contentsLabel READ contentsLabel NOTIFY contentsLabelChanged)
    Q_PROPERTY(QString contentsHeading READ contentsHeading NOTIFY contentsHeadingChanged)
    Q_PROPERTY(QString guidesText READ guidesText NOTIFY guidesTextChanged)
    Q_PROPERTY(QString readGuideText READ readGuideText NOTIFY readGuideTextChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY noResultsTextChanged)
    Q_PROPERTY(QString faqTitle READ faqTitle NOTIFY faqTitleChanged)
    Q_PROPERTY(QString supportTitle READ supportTitle NOTIFY supportTitleChanged)
    Q_PROPERTY(QString supportDescription READ supportDescription NOTIFY supportDescriptionChanged)
    Q_PROPERTY(QString emailSupportTitle READ emailSupportTitle NOTIFY emailSupportTitleChanged)
    Q_PROPERTY(QString telegramConnectTitle READ telegramConnectTitle NOTIFY telegramConnectTitleChanged)
    Q_PROPERTY(QString handoffFailureBody READ handoffFailureBody NOTIFY handoffFailureBodyChanged)
    Q_PROPERTY(QString retryHandoffTitle READ retryHandoffTitle NOTIFY retryHandoffTitleChanged)

    // Derived.
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY isFilteringChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(QString emptyStateText READ emptyStateText NOTIFY emptyStateTextChanged)
    Q_PROPERTY(QVariantList filteredGuides READ filteredGuideList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList filteredFAQs READ filteredFAQList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList supportGuides READ supportGuideList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList contentsEntries READ contentsEntries NOTIFY contentsChanged)
    Q_PROPERTY(bool hasSelectedGuide READ hasSelectedGuide NOTIFY hasSelectedGuideChanged)
    Q_PROPERTY(QVariantMap selectedGuidePage READ selectedGuidePage NOTIFY guideChanged)
    Q_PROPERTY(QVariant nextGuide READ nextGuideValue NOTIFY guideChanged)
    Q_PROPERTY(bool hasHandoffFailure READ hasHandoffFailure NOTIFY hasHandoffFailureChanged)

    // Colours the shared control palette does not carry.
    Q_PROPERTY(QColor errorColor READ errorColor NOTIFY errorColorChanged)
    Q_PROPERTY(QColor errorTint READ errorTint NOTIFY errorTintChanged)
    Q_PROPERTY(QColor supportTextColor READ supportTextColor NOTIFY supportTextColorChanged)

public:
    using HandoffOwner = WebsiteHandoffOwner<TavlinWebsiteHandoff>;

    static inline const QString readingTopTarget = QStringLiteral("help-reading-top");
    static inline const QString defaultFailureScrollTarget =
        QStringLiteral("help-website-handoff-failure-scroll-target");

    explicit WebsiteHelpScreenPresenter(QObject *parent = nullptr);
    ~WebsiteHelpScreenPresenter() override;

    // Inputs. The locale picks the help and settings catalogs; setStrings takes them and the content
    // directly. Without a hand-off owner of its own the screen opens pages through one it makes.
    QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    void setStrings(const TavlinHelpCatalog &strings, const TavlinSettingsCatalog &handoffStrings,
                    WebsiteHelpContent content);
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    HandoffOwner &handoffOwner() const { return *m_handoffOwner; }
    // owner must outlive its use here; null returns to the screen's own owner.
    void setHandoffOwner(HandoffOwner *owner);
    QObject *handoffOwnerObject() const;
    void setHandoffOwnerObject(QObject *owner); // anything but a page hand-off owner counts as null
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    QString handoffFailureScrollTarget() const { return m_handoffFailureScrollTarget; }
    void setHandoffFailureScrollTarget(const QString &target);

    const TavlinHelpCatalog &strings() const { return m_strings; }
    const WebsiteHelpContent &content() const { return m_content; }

    // State.
    QString query() const { return m_query; }
    TavlinHelpCategory selectedCategory() const { return m_selectedCategory; }
    QString selectedCategoryRawValue() const { return rawValue(m_selectedCategory); }
    const std::optional<QString> &expandedFAQID() const { return m_expandedFAQID; }
    QString expandedFAQIDText() const { return m_expandedFAQID.value_or(QString()); }
    const std::optional<QString> &selectedGuideID() const { return m_selectedGuideID; }
    QString selectedGuideIDText() const { return m_selectedGuideID.value_or(QString()); }
    bool isReading() const { return m_selectedGuideID.has_value(); }
    const std::optional<QString> &selectedSectionID() const { return m_selectedSectionID; }
    QString selectedSectionIDText() const { return m_selectedSectionID.value_or(QString()); }
    const std::optional<WebsiteHelpReadingRequest> &readingRequest() const { return m_readingRequest; }
    bool contentsExpanded() const { return m_contentsExpanded; }
    void setContentsExpanded(bool expanded);

    // Texts.
    bool helpUsesRussian() const { return m_strings.isRussian(); }
    QString title() const { return m_strings.title; }
    QString subtitle() const;
    QString searchPlaceholder() const { return m_strings.searchPlaceholder; }
    QString backTitle() const;
    QString contentsLabel() const;
    QString contentsHeading() const;
    QString guidesText() const;
    QString readGuideText() const;
    QString noResultsText() const { return m_strings.noResults; }
    QString faqTitle() const { return m_strings.faq; }
    QString supportTitle() const { return m_strings.support; }
    QString supportDescription() const { return m_strings.supportDescription; }
    QString emailSupportTitle() const { return m_strings.emailSupport; }
    QString telegramConnectTitle() const { return m_strings.telegramConnect; }
    QString handoffFailureBody() const { return m_handoffStrings.websiteHandoffFailureBody; }
    QString retryHandoffTitle() const { return m_handoffStrings.retryWebsiteHandoff; }

    // Derived.
    bool isFiltering() const;
    const QList<TavlinHelpGuide> &filteredGuides() const { return m_filteredGuides; }
    const QList<TavlinHelpFAQ> &filteredFAQs() const { return m_filteredFAQs; }
    bool showsEmptyState() const { return m_filteredGuides.isEmpty() && m_filteredFAQs.isEmpty(); }
    QString emptyStateText() const;
    const TavlinHelpGuide *selectedGuide() const;
    bool hasSelectedGuide() const { return selectedGuide() != nullptr; }
    // The library guide after the given one; none for the last library guide and for support guides.
    const TavlinHelpGuide *nextGuide(const QString &guideID) const;
    QString nextGuideTitle(const TavlinHelpGuide &next) const;
    // Library guides, then the selected guide when it is a support guide.
    QList<const TavlinHelpGuide *> contentsGuides() const;
    // The id of the selected guide when it is a support guide.
    std::optional<QString> selectedSupportGuideID() const;
    bool hasHandoffFailure() const { return m_handoffOwner->failure().has_value(); }

    QColor errorColor() const { return colorFromHex(websiteHelpPalette(m_theme).error.foreground); }
    QColor errorTint() const { return colorFromHex(websiteHelpPalette(m_theme).error.background); }
    QColor supportTextColor() const { return appKitColorFromHex(websiteHelpPalette(m_theme).tertiaryText); }

    QVariantList filteredGuideList() const;
    QVariantList filteredFAQList() const;
    QVariantList supportGuideList() const;
    QVariantList contentsEntries() const;
    QVariantMap selectedGuidePage() const;
    QVariantMap nextGuideEntry() const;
    QVariant nextGuideValue() const { return nextGuideEntry(); }

    // Operations.
    void setQuery(const QString &text);
    void setCategory(TavlinHelpCategory category);
    void setCategoryRawValue(const QString &raw); // unknown texts are ignored
    void openGuide(const TavlinHelpGuide &guide);
    // The offered guide with that id; nothing when none has it.
    Q_INVOKABLE void openGuide(const QString &guideID);
    Q_INVOKABLE void returnToHub();
    // True when the link was handled; a discarded link must not be opened by anything else.
    Q_INVOKABLE bool handleHelpLink(const QUrl &url);
    Q_INVOKABLE void retryFailedHandoff();
    Q_INVOKABLE void toggleQuestion(const QString &faqID);
    Q_INVOKABLE void selectGuideSection(const QString &guideID, const QString &sectionID);
    void openWebsitePage(TavlinWebsiteHandoff page);
    Q_INVOKABLE void openSupportPage() { openWebsitePage(TavlinWebsiteHandoff::support); }
    Q_INVOKABLE void openTelegramSupportPage() { openWebsitePage(TavlinWebsiteHandoff::telegramSupport); }
    // Offsets of the sections' tops in the reading viewport, by section id.
    void updateSelectedSection(const WebsiteHelpSectionOffsets &offsets);
    Q_INVOKABLE void updateSelectedSection(const QVariantMap &offsets);

    Q_INVOKABLE static QString markdown(const QString &text);
    Q_INVOKABLE static QString sectionTarget(const QString &guideID, const QString &sectionID);

    // Layout, for the view.
    Q_INVOKABLE static qreal contentWidth(qreal pageWidth)
    {
        return WebsiteHelpScreenLayout::contentWidth(pageWidth);
    }
    Q_INVOKABLE static bool isHeaderWide(qreal pageWidth, bool guideOpen)
    {
        return WebsiteHelpScreenLayout::isHeaderWide(pageWidth, guideOpen);
    }
    Q_INVOKABLE static bool isReadingWide(qreal pageWidth)
    {
        return WebsiteHelpScreenLayout::isReadingWide(pageWidth);
    }
    Q_INVOKABLE static qreal contentsColumnWidth(qreal pageWidth)
    {
        return WebsiteHelpScreenLayout::contentsColumnWidth(pageWidth);
    }
    Q_INVOKABLE static qreal readingSpacing(qreal pageWidth)
    {
        return WebsiteHelpScreenLayout::readingSpacing(pageWidth);
    }
    Q_INVOKABLE static qreal readingWidth(qreal viewportWidth)
    {
        return WebsiteHelpScreenLayout::readingWidth(viewportWidth);
    }
    Q_INVOKABLE static int gridColumns(qreal width) { return WebsiteHelpScreenLayout::gridColumns(width); }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<QObject *> handoffOwner;
        PublishedValue<bool> reduceMotion;
        PublishedValue<QString> handoffFailureScrollTarget;
        PublishedValue<QString> query;
        PublishedValue<QString> selectedCategory;
        PublishedValue<QString> expandedFAQID;
        PublishedValue<bool> isReading;
        PublishedValue<QString> selectedGuideID;
        PublishedValue<QString> selectedSectionID;
        PublishedValue<bool> contentsExpanded;
        PublishedValue<bool> helpUsesRussian;
        PublishedValue<QString> title;
        PublishedValue<QString> subtitle;
        PublishedValue<QString> searchPlaceholder;
        PublishedValue<QString> backTitle;
        PublishedValue<QString> contentsLabel;
        PublishedValue<QString> contentsHeading;
        PublishedValue<QString> guidesText;
        PublishedValue<QString> readGuideText;
        PublishedValue<QString> noResultsText;
        PublishedValue<QString> faqTitle;
        PublishedValue<QString> supportTitle;
        PublishedValue<QString> supportDescription;
        PublishedValue<QString> emailSupportTitle;
        PublishedValue<QString> telegramConnectTitle;
        PublishedValue<QString> handoffFailureBody;
        PublishedValue<QString> retryHandoffTitle;
        PublishedValue<bool> isFiltering;
        PublishedValue<bool> showsEmptyState;
        PublishedValue<QString> emptyStateText;
        PublishedValue<bool> hasSelectedGuide;
        PublishedValue<bool> hasHandoffFailure;
        PublishedValue<QColor> errorColor;
        PublishedValue<QColor> errorTint;
        PublishedValue<QColor> supportTextColor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void handoffOwnerChanged();
    void reduceMotionChanged();
    void handoffFailureScrollTargetChanged();
    void queryChanged();
    void selectedCategoryChanged();
    void expandedFAQIDChanged();
    void isReadingChanged();
    void selectedGuideIDChanged();
    void selectedSectionIDChanged();
    void contentsExpandedChanged();
    void helpUsesRussianChanged();
    void titleChanged();
    void subtitleChanged();
    void searchPlaceholderChanged();
    void backTitleChanged();
    void contentsLabelChanged();
    void contentsHeadingChanged();
    void guidesTextChanged();
    void readGuideTextChanged();
    void noResultsTextChanged();
    void faqTitleChanged();
    void supportTitleChanged();
    void supportDescriptionChanged();
    void emailSupportTitleChanged();
    void telegramConnectTitleChanged();
    void handoffFailureBodyChanged();
    void retryHandoffTitleChanged();
    void isFilteringChanged();
    void showsEmptyStateChanged();
    void emptyStateTextChanged();
    void hasSelectedGuideChanged();
    void hasHandoffFailureChanged();
    void errorColorChanged();
    void errorTintChanged();
    void supportTextColorChanged();
    // The lists change apart from the rest, so that views do not rebuild their rows on every change.
    void listsChanged();
    void contentsChanged();
    void guideChanged();
    // Bring the element with that scroll id to the top of the reading column.
    void readingScrollRequested(const QString &targetID, bool animated);
    // Bring the hand-off failure card to the top of the hub (or of the reading column), without animation.
    void hubFailureRevealRequested(const QString &targetID);
    void readingFailureRevealRequested(const QString &targetID);

private:
    void publish();
    void setReadingRequest(WebsiteHelpReadingRequest request);
    void handoffFailureChanged();
    QStringList offeredGuideIDs() const;
    const TavlinHelpGuide *offeredGuide(const QString &id) const;
    void refilter();
    QVariantMap guideEntry(const TavlinHelpGuide &guide) const;
    QVariantMap buildGuidePage(const TavlinHelpGuide &guide) const;

    QString m_locale = QStringLiteral("en");
    QString m_theme = QStringLiteral("light");
    TavlinHelpCatalog m_strings;
    TavlinSettingsCatalog m_handoffStrings;
    WebsiteHelpContent m_content;
    QList<QString> m_librarySearchTexts; // searchText of each library guide, in order
    std::unique_ptr<HandoffOwner> m_ownHandoffOwner;
    HandoffOwner *m_handoffOwner = nullptr;
    QMetaObject::Connection m_handoffConnection;
    bool m_reduceMotion = false;
    QString m_handoffFailureScrollTarget = defaultFailureScrollTarget;

    QString m_query;
    TavlinHelpCategory m_selectedCategory = TavlinHelpCategory::all;
    std::optional<QString> m_expandedFAQID;
    std::optional<QString> m_selectedGuideID;
    std::optional<QString> m_selectedSectionID;
    std::optional<WebsiteHelpReadingRequest> m_readingRequest;
    bool m_contentsExpanded = false;

    QList<TavlinHelpGuide> m_filteredGuides;
    QList<TavlinHelpFAQ> m_filteredFAQs;
    // What the lists and contents were last published from.
    QList<TavlinHelpGuide> m_publishedGuides;
    QList<TavlinHelpFAQ> m_publishedFAQs;
    std::optional<QString> m_publishedGuideID;
    std::optional<QString> m_publishedSupportEntry;
    bool m_contentChanged = true;
    // The drawn page of the selected guide, kept while that guide stays selected.
    mutable std::optional<QString> m_pageGuideID;
    mutable QVariantMap m_page;
};

} // namespace tavlin
