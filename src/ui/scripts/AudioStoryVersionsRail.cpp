/*
 * Builds the rail's list of story cards from the host's values and tells the bindings which
 * properties changed. New values go through setValues to rebuild, which filters and sorts the
 * stories, fills the card model and then calls publishChanges. A theme change skips the rebuild
 * and only publishes. User actions leave the stored values alone: they go out as signals, and the
 * rail shows their effect once the host passes new values in.
 */
#include "ui/scripts/AudioStoryVersionsRail.h"

#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsRelativeDate.h"

#include <QLocale>
#include <QVariantMap>

namespace tavlin {

QString rawValue(AudioStoryKindFilter filter)
{
    switch (filter) {
    case AudioStoryKindFilter::all:
        return QStringLiteral("all");
    case AudioStoryKindFilter::full:
        return QStringLiteral("full");
    case AudioStoryKindFilter::shorts:
        return QStringLiteral("shorts");
    }
    // Reached only by a value outside the enumerators, which then reads as no filter.
    return QStringLiteral("all");
}

// Compares against rawValue, so the two directions cannot drift apart. The match is exact and
// case-sensitive: "Full" gives nullopt.
std::optional<AudioStoryKindFilter> kindFilterFromRawValue(QStringView text)
{
    for (const AudioStoryKindFilter filter : allAudioStoryKindFilters)
        if (text == rawValue(filter))
            return filter;
    return std::nullopt;
}

// Takes the list by value because it sorts it and moves the kept stories out. Sorting comes first
// and the loop keeps that order, so the result is sorted too.
QList<AudioStorySummary> filteredStories(QList<AudioStorySummary> stories, AudioStoryKindFilter kindFilter,
                                         const QString &query)
{
    const QLocale locale = QLocale::system();
    // Needle and title get the same normalization and the same locale's lower-casing, or
    // equal-looking texts could fail to match: an "é" typed as "e" plus a combining accent finds a
    // title that holds the single character. A query of spaces trims to an empty needle, which
    // lets every title through.
    const QString needle = locale.toLower(query.trimmed().normalized(QString::NormalizationForm_C));
    sortStorySummaries(stories);
    QList<AudioStorySummary> kept;
    kept.reserve(stories.size());
    for (AudioStorySummary &story : stories) {
        if ((kindFilter == AudioStoryKindFilter::full && story.isShort) ||
            (kindFilter == AudioStoryKindFilter::shorts && !story.isShort))
            continue;
        if (!needle.isEmpty() &&
            !locale.toLower(story.title.normalized(QString::NormalizationForm_C)).contains(needle))
            continue;
        // The title was read above, so the story can be moved from here; the loop does not touch
        // it again.
        kept.append(std::move(story));
    }
    return kept;
}

void AudioStoryVersionCardListModel::setRows(QList<Row> rows)
{
    // Old and new rows are matched by story id alone, so a story that was renamed or newly
    // selected still counts as the same row.
    replaceRows(m_rows, std::move(rows), [](const Row &a, const Row &b) { return a.story.id == b.story.id; });
}

int AudioStoryVersionCardListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryVersionCardListModel::data(const QModelIndex &index, int role) const
{
    // The upper bound also catches an index kept from before the list became shorter.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    const QString suffix = identifierSuffix(row.story.id);
    switch (role) {
    case storyIDRole:
        return suffix;
    case identifierRole:
        return QStringLiteral("audio-versions-story-") + suffix;
    case actionsIdentifierRole:
        return QStringLiteral("audio-versions-story-actions-") + suffix;
    case frameIdentifierRole:
        return QStringLiteral("audio-versions-story-frame-") + suffix;
    case titleRole:
        return row.story.title;
    case badgeRole:
        return row.badge;
    case metaRole:
        return row.meta;
    case dateRole:
        return row.date;
    case summaryRole:
        return row.summary;
    case selectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioStoryVersionCardListModel::roleNames() const
{
    // These are the names QML delegates use, so a role added to data() needs an entry here to be
    // reachable by name.
    return {{storyIDRole, "storyID"},
            {identifierRole, "identifier"},
            {actionsIdentifierRole, "actionsIdentifier"},
            {frameIdentifierRole, "frameIdentifier"},
            {titleRole, "title"},
            {badgeRole, "badge"},
            {metaRole, "meta"},
            {dateRole, "date"},
            {summaryRole, "summary"},
            {selectedRole, "selected"}};
}

AudioStoryVersionsRailPresenter::AudioStoryVersionsRailPresenter(std::optional<QDateTime> now,
                                                                 QObject *parent)
    : QObject(parent), m_now(std::move(now)), m_cards(this)
{
    // The strings must be set before the first rebuild, which already formats texts with them;
    // until the host calls setValues the rail is in English.
    m_values.strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
    rebuild();
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void AudioStoryVersionsRailPresenter::setValues(const AudioStoryVersionsRailValues &values)
{
    // Equal values skip the whole rebuild. The card dates are worked out there, so a repeated call
    // with the same values does not move "now" forward for them.
    if (values == m_values)
        return;
    m_values = values;
    rebuild();
}

void AudioStoryVersionsRailPresenter::rebuild()
{
    ++m_buildCount;
    const std::optional<AudioStoryKindFilter> filter =
        kindFilterFromRawValue(m_values.equalityKindFilterRawValue);
    // A filter text that names no filter shows all stories instead of an empty list.
    const QList<AudioStorySummary> visible =
        filteredStories(m_values.stories, filter.value_or(AudioStoryKindFilter::all), m_values.equalityQuery);
    // Read once per rebuild, so all cards measure their dates from the same moment. A time given
    // to the constructor replaces the clock for good.
    const QDateTime now = m_now.value_or(QDateTime::currentDateTimeUtc());
    QList<AudioStoryVersionCardListModel::Row> rows;
    rows.reserve(visible.size());
    for (const AudioStorySummary &story : visible) {
        AudioStoryVersionCardListModel::Row row;
        row.story = story;
        row.badge = shortsBadgeText(story, texts(), m_values.strings.locale);
        row.meta = versionCardMetaText(story, m_values.strings);
        row.date = relativeDateLabel(story.createdAt, now, m_values.strings.locale);
        // Needs row.date, so the date has to be set before the summary.
        row.summary = versionCardAccessibilitySummary(story, m_values.strings, row.date, texts());
        row.selected = m_values.selectedStoryID == story.id;
        rows.append(std::move(row));
    }
    // The model must hold the new rows before publishing, because showsEmptyFilter reads them.
    m_cards.setRows(std::move(rows));
    publishChanges();
}

void AudioStoryVersionsRailPresenter::setThemeRawValue(const QString &theme)
{
    // An unreadable theme text counts as light. The card rows hold no colours, so publishing is
    // enough and they need no rebuild.
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    publishChanges();
}

QColor AudioStoryVersionsRailPresenter::inkColor() const
{
    return versionsInk(m_theme);
}

QColor AudioStoryVersionsRailPresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

QColor AudioStoryVersionsRailPresenter::accentWashColor() const
{
    return versionsAccentWash(m_theme);
}

QColor AudioStoryVersionsRailPresenter::selectedChipText() const
{
    // The chip is filled with the theme's ink, so its text colour has to change with the theme as
    // well.
    return m_theme == TavlinTheme::dark ? lightInk() : colorFromHex(u"#FFFFFF");
}

QColor AudioStoryVersionsRailPresenter::selectedChipBackground() const
{
    return versionsInk(m_theme);
}

QString AudioStoryVersionsRailPresenter::headerText() const
{
    // Counts the host's stories before filtering: with 12 stories and 3 shown, the heading still
    // says 12.
    return m_values.strings.scriptsHeading + QStringLiteral("  ") + QString::number(m_values.stories.size());
}

QVariantList AudioStoryVersionsRailPresenter::filters() const
{
    // The chips compare with the raw text, without the fallback that rebuild applies. For an
    // unknown text the list shows all stories while no chip is selected.
    const QString current = m_values.equalityKindFilterRawValue;
    QVariantList chips;
    for (const AudioStoryKindFilter filter : allAudioStoryKindFilters) {
        QString label;
        QString symbol;
        switch (filter) {
        case AudioStoryKindFilter::all:
            label = texts().filterAll;
            symbol = QStringLiteral("circle");
            break;
        case AudioStoryKindFilter::full:
            label = texts().filterFull;
            symbol = QStringLiteral("film");
            break;
        case AudioStoryKindFilter::shorts:
            label = texts().filterShorts;
            symbol = QStringLiteral("sparkles");
            break;
        }
        chips.append(QVariantMap{{QStringLiteral("filter"), rawValue(filter)},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("symbol"), symbol},
                                 {QStringLiteral("selected"), rawValue(filter) == current}});
    }
    return chips;
}

QString AudioStoryVersionsRailPresenter::pendingProgressText() const
{
    // Only an absent label falls back to the general text; a present but empty one is used as it
    // is.
    return m_values.generationProgressLabel.value_or(texts().generating);
}

bool AudioStoryVersionsRailPresenter::showsEmptyFilter() const
{
    // True when stories exist but none passed the filter and the query. With no stories at all it
    // is false, so the two kinds of empty list stay distinct.
    return m_cards.rows().isEmpty() && !m_values.stories.isEmpty();
}

// The result depends on the interaction and the theme alone, so new stories leave it unchanged.
AudioVersionsCardVisualRecipe
AudioStoryVersionsRailPresenter::cardRecipe(AudioVersionsCardInteraction interaction) const
{
    return AudioVersionsCardVisualRecipe::resolve(interaction, cardAppearance(m_theme));
}

void AudioStoryVersionsRailPresenter::writeQuery(const QString &query)
{
    Q_EMIT queryWritten(query);
}

void AudioStoryVersionsRailPresenter::chooseKindFilter(const QString &filter)
{
    // An unknown text is ignored here, so the current filter stays, whereas rebuild reads such a
    // text as "all".
    if (const std::optional<AudioStoryKindFilter> value = kindFilterFromRawValue(filter))
        Q_EMIT kindFilterWritten(*value);
}

void AudioStoryVersionsRailPresenter::createScript()
{
    Q_EMIT createScriptRequested();
}

// Looks only among the shown rows, so the id of a story that is filtered out gives nullopt. It
// reads the text that storyIDRole hands out.
std::optional<AudioStorySummary> AudioStoryVersionsRailPresenter::story(const QString &storyID) const
{
    const QUuid id = QUuid::fromString(storyID);
    for (const AudioStoryVersionCardListModel::Row &row : m_cards.rows())
        if (!id.isNull() && row.story.id == id)
            return row.story;
    return std::nullopt;
}

void AudioStoryVersionsRailPresenter::selectStory(const QString &storyID)
{
    if (const std::optional<AudioStorySummary> found = story(storyID))
        Q_EMIT storySelected(found->id);
}

void AudioStoryVersionsRailPresenter::performAction(const QString &storyID, const QString &representedObject)
{
    // This is a copy, so a receiver may replace the rows while the signal is being handled.
    const std::optional<AudioStorySummary> found = story(storyID);
    if (!found)
        return;
    if (representedObject == renameActionObject)
        Q_EMIT renameRequested(*found);
    else if (representedObject == deleteActionObject)
        Q_EMIT deleteRequested(*found);
}

// Compares each property with the value last published and signals only the differences. A new
// property needs its own step here, or its bindings would not hear of changes. The getters compute
// from the current state, so a handler of an early signal already reads the new value of a
// property further down.
void AudioStoryVersionsRailPresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.inkColor.update(inkColor()))
        Q_EMIT inkColorChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.accentWashColor.update(accentWashColor()))
        Q_EMIT accentWashColorChanged();
    if (m_published.selectedChipText.update(selectedChipText()))
        Q_EMIT selectedChipTextChanged();
    if (m_published.selectedChipBackground.update(selectedChipBackground()))
        Q_EMIT selectedChipBackgroundChanged();
    if (m_published.headerText.update(headerText()))
        Q_EMIT headerTextChanged();
    if (m_published.newScriptText.update(newScriptText()))
        Q_EMIT newScriptTextChanged();
    if (m_published.searchPlaceholder.update(searchPlaceholder()))
        Q_EMIT searchPlaceholderChanged();
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.kindFilter.update(kindFilterRawValue()))
        Q_EMIT kindFilterChanged();
    // The chips are compared as one list, so moving the selection from one chip to another renews
    // the whole list.
    if (m_published.filters.update(filters()))
        Q_EMIT filtersChanged();
    if (m_published.isGenerating.update(isGenerating()))
        Q_EMIT isGeneratingChanged();
    if (m_published.pendingTitle.update(pendingTitle()))
        Q_EMIT pendingTitleChanged();
    if (m_published.pendingProgressText.update(pendingProgressText()))
        Q_EMIT pendingProgressTextChanged();
    if (m_published.generatingText.update(generatingText()))
        Q_EMIT generatingTextChanged();
    if (m_published.showsEmptyFilter.update(showsEmptyFilter()))
        Q_EMIT showsEmptyFilterChanged();
    if (m_published.emptyFilterText.update(emptyFilterText()))
        Q_EMIT emptyFilterTextChanged();
    if (m_published.writeControlsEnabled.update(writeControlsEnabled()))
        Q_EMIT writeControlsEnabledChanged();
    if (m_published.actionsTitle.update(actionsTitle()))
        Q_EMIT actionsTitleChanged();
    if (m_published.renameTitle.update(renameTitle()))
        Q_EMIT renameTitleChanged();
    if (m_published.deleteTitle.update(deleteTitle()))
        Q_EMIT deleteTitleChanged();
    if (m_published.idleCardRecipe.update(idleCardRecipe()))
        Q_EMIT idleCardRecipeChanged();
    if (m_published.hoveredCardRecipe.update(hoveredCardRecipe()))
        Q_EMIT hoveredCardRecipeChanged();
    if (m_published.selectedCardRecipe.update(selectedCardRecipe()))
        Q_EMIT selectedCardRecipeChanged();
    // Sent on each pass, even when no single property differed.
    Q_EMIT changed();
}

} // namespace tavlin
