#pragma once

#include "content/AudioStorySummary.h"
#include "core/PublishedValue.h"
#include "ui/common/KeyedRowListModel.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/scripts/AudioStoryVersionCard.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>

namespace tavlin {

enum class AudioStoryKindFilter { all, full, shorts };

inline constexpr std::array<AudioStoryKindFilter, 3> allAudioStoryKindFilters{
    AudioStoryKindFilter::all, AudioStoryKindFilter::full, AudioStoryKindFilter::shorts};

QString rawValue(AudioStoryKindFilter filter);
std::optional<AudioStoryKindFilter> kindFilterFromRawValue(QStringView text);

// The versions the rail lists: in story list order, of the filter's kind, and, for a search text
// that is not blank once trimmed, whose title holds it without regard to case (diacritics count).
QList<AudioStorySummary> filteredStories(QList<AudioStorySummary> stories, AudioStoryKindFilter kindFilter,
                                         const QString &query);

// Everything the rail shows apart from the colour scheme; the rail is rebuilt only when it changes.
struct AudioStoryVersionsRailValues
{
    QList<AudioStorySummary> stories;
    std::optional<QUuid> selectedStoryID;
    bool isGenerating = false;
    std::optional<QString> generationProgressLabel;
    bool writeControlsEnabled = false;
    TavlinVersionsCatalog strings;
    QString equalityQuery;
    QString equalityKindFilterRawValue = QStringLiteral("all");

    bool operator==(const AudioStoryVersionsRailValues &) const = default;
};

// The visible version cards, in order.
class AudioStoryVersionCardListModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the versions rail")

public:
    enum Role {
        storyIDRole = Qt::UserRole + 1,
        identifierRole,
        actionsIdentifierRole,
        frameIdentifierRole,
        titleRole,
        badgeRole,
        metaRole,
        dateRole,
        summaryRole,
        selectedRole,
    };

    struct Row
    {
        AudioStorySummary story;
        QString badge;
        QString meta;
        QString date;
        QString summary;
        bool selected = false;
        bool operator==(const Row &) const = default;
    };

    using KeyedRowListModel::KeyedRowListModel;

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

// The left column of the scripts stage: the header with the new-script button, the search field,
// the kind filter, the pending item of a running generation and one card per visible version.
// It keeps no state: the search text and the filter are the stage's, written through the two
// bindings, and every choice leaves through a closure.
class AudioStoryVersionsRailPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor inkColor READ inkColor NOTIFY inkColorChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QColor accentWashColor READ accentWashColor NOTIFY accentWashColorChanged)
    Q_PROPERTY(QColor selectedChipText READ selectedChipText NOTIFY selectedChipTextChanged)
    Q_PROPERTY(QColor selectedChipBackground READ selectedChipBackground NOTIFY selectedChipBackgroundChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    Q_PROPERTY(QString newScriptText READ newScriptText NOTIFY newScriptTextChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY searchPlaceholderChanged)
    Q_PROPERTY(QString query READ query WRITE writeQuery NOTIFY queryChanged)
    Q_PROPERTY(QString kindFilter READ kindFilterRawValue NOTIFY kindFilterChanged)
    // One map per chip: filter, label, symbol, selected.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY isGeneratingChanged)
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY pendingTitleChanged)
    Q_PROPERTY(QString pendingProgressText READ pendingProgressText NOTIFY pendingProgressTextChanged)
    Q_PROPERTY(QString generatingText READ generatingText NOTIFY generatingTextChanged)
    Q_PROPERTY(bool showsEmptyFilter READ showsEmptyFilter NOTIFY showsEmptyFilterChanged)
    Q_PROPERTY(QString emptyFilterText READ emptyFilterText NOTIFY emptyFilterTextChanged)
    Q_PROPERTY(bool writeControlsEnabled READ writeControlsEnabled NOTIFY writeControlsEnabledChanged)
    Q_PROPERTY(QString actionsTitle READ actionsTitle NOTIFY actionsTitleChanged)
    Q_PROPERTY(QString renameTitle READ renameTitle NOTIFY renameTitleChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTitleChanged)
    Q_PROPERTY(tavlin::AudioStoryVersionCardListModel *cards READ cards CONSTANT)

public:
    // The cards' dates read relative to now, or to the given moment (a fixed clock).
    explicit AudioStoryVersionsRailPresenter(std::optional<QDateTime> now = std::nullopt,
                                             QObject *parent = nullptr);

    // Rebuilds the content only when the values differ from the shown ones.
    void setValues(const AudioStoryVersionsRailValues &values);
    const AudioStoryVersionsRailValues &values() const { return m_values; }
    // How often the content was built; a new value that compares equal builds nothing.
    qsizetype buildCount() const { return m_buildCount; }

    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    QColor inkColor() const;
    QColor accentColor() const;
    QColor accentWashColor() const;
    QColor selectedChipText() const;
    QColor selectedChipBackground() const;

    QString headerText() const;
    QString newScriptText() const { return texts().newScript; }
    QString searchPlaceholder() const { return m_values.strings.searchPlaceholder; }
    QString query() const { return m_values.equalityQuery; }
    QString kindFilterRawValue() const { return m_values.equalityKindFilterRawValue; }
    QVariantList filters() const;
    bool isGenerating() const { return m_values.isGenerating; }
    QString pendingTitle() const { return texts().newVersion; }
    QString pendingProgressText() const;
    QString generatingText() const { return texts().generating; }
    bool showsEmptyFilter() const;
    QString emptyFilterText() const { return texts().noMatchingScripts; }
    bool writeControlsEnabled() const { return m_values.writeControlsEnabled; }
    QString actionsTitle() const { return texts().scriptActions; }
    QString renameTitle() const { return texts().rename; }
    QString deleteTitle() const { return texts().deleteScript; }
    AudioStoryVersionCardListModel *cards() { return &m_cards; }
    const AudioStoryVersionCardListModel &cardRows() const { return m_cards; }

    // A card's look at rest, under the pointer and selected; properties, so that cards follow a theme
    // change.
    Q_PROPERTY(
        tavlin::AudioVersionsCardVisualRecipe idleCardRecipe READ idleCardRecipe NOTIFY idleCardRecipeChanged)
    Q_PROPERTY(tavlin::AudioVersionsCardVisualRecipe hoveredCardRecipe READ hoveredCardRecipe NOTIFY
                   hoveredCardRecipeChanged)
    Q_PROPERTY(tavlin::AudioVersionsCardVisualRecipe selectedCardRecipe READ selectedCardRecipe NOTIFY
                   selectedCardRecipeChanged)
    AudioVersionsCardVisualRecipe idleCardRecipe() const
    {
        return cardRecipe(AudioVersionsCardInteraction::idle);
    }
    AudioVersionsCardVisualRecipe hoveredCardRecipe() const
    {
        return cardRecipe(AudioVersionsCardInteraction::hovered);
    }
    AudioVersionsCardVisualRecipe selectedCardRecipe() const
    {
        return cardRecipe(AudioVersionsCardInteraction::selected);
    }
    AudioVersionsCardVisualRecipe cardRecipe(AudioVersionsCardInteraction interaction) const;

    Q_INVOKABLE void writeQuery(const QString &query);
    Q_INVOKABLE void chooseKindFilter(const QString &filter);
    Q_INVOKABLE void createScript();
    Q_INVOKABLE void selectStory(const QString &storyID);
    // A menu item of a card: its represented object names the action; anything else does nothing.
    Q_INVOKABLE void performAction(const QString &storyID, const QString &representedObject);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<QColor> inkColor;
        PublishedValue<QColor> accentColor;
        PublishedValue<QColor> accentWashColor;
        PublishedValue<QColor> selectedChipText;
        PublishedValue<QColor> selectedChipBackground;
        PublishedValue<QString> headerText;
        PublishedValue<QString> newScriptText;
        PublishedValue<QString> searchPlaceholder;
        PublishedValue<QString> query;
        PublishedValue<QString> kindFilter;
        PublishedValue<QVariantList> filters;
        PublishedValue<bool> isGenerating;
        PublishedValue<QString> pendingTitle;
        PublishedValue<QString> pendingProgressText;
        PublishedValue<QString> generatingText;
        PublishedValue<bool> showsEmptyFilter;
        PublishedValue<QString> emptyFilterText;
        PublishedValue<bool> writeControlsEnabled;
        PublishedValue<QString> actionsTitle;
        PublishedValue<QString> renameTitle;
        PublishedValue<QString> deleteTitle;
        PublishedValue<tavlin::AudioVersionsCardVisualRecipe> idleCardRecipe;
        PublishedValue<tavlin::AudioVersionsCardVisualRecipe> hoveredCardRecipe;
        PublishedValue<tavlin::AudioVersionsCardVisualRecipe> selectedCardRecipe;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    // The user's requests, for the stage that owns the versions, the query and the filter.
    void createScriptRequested();
    void storySelected(QUuid storyID);
    void renameRequested(const tavlin::AudioStorySummary &story);
    void deleteRequested(const tavlin::AudioStorySummary &story);
    void queryWritten(const QString &query);
    void kindFilterWritten(tavlin::AudioStoryKindFilter filter);
    void themeChanged();
    void inkColorChanged();
    void accentColorChanged();
    void accentWashColorChanged();
    void selectedChipTextChanged();
    void selectedChipBackgroundChanged();
    void headerTextChanged();
    void newScriptTextChanged();
    void searchPlaceholderChanged();
    void queryChanged();
    void kindFilterChanged();
    void filtersChanged();
    void isGeneratingChanged();
    void pendingTitleChanged();
    void pendingProgressTextChanged();
    void generatingTextChanged();
    void showsEmptyFilterChanged();
    void emptyFilterTextChanged();
    void writeControlsEnabledChanged();
    void actionsTitleChanged();
    void renameTitleChanged();
    void deleteTitleChanged();
    void idleCardRecipeChanged();
    void hoveredCardRecipeChanged();
    void selectedCardRecipeChanged();

private:
    const AudioVersionsStageCatalog &texts() const
    {
        return AudioVersionsStageCatalog::catalog(m_values.strings.locale);
    }
    void rebuild();
    std::optional<AudioStorySummary> story(const QString &storyID) const;

    std::optional<QDateTime> m_now;
    AudioStoryVersionsRailValues m_values;
    TavlinTheme m_theme = TavlinTheme::light;
    AudioStoryVersionCardListModel m_cards;
    qsizetype m_buildCount = 0;
};

} // namespace tavlin
