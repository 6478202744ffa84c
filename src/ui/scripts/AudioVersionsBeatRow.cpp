/*
 * Turns story beats into ready-to-draw rows and serves them to QML through a list model. An index
 * over the whole beat list comes first, then makeBeatRow combines one beat with that index, the
 * plan roles and the stage's state into texts, identifiers, colours and a signature. The signature
 * alone decides whether two rows are equal, so it stands for what the row shows. The model resets
 * under a new list key and otherwise hands the rows to assignRows, with beats matched by id. Two
 * small functions pick the row to scroll to, and one bounds the list's height.
 */
#include "ui/scripts/AudioVersionsBeatRow.h"
#include "ui/scripts/AudioStoryVersionCard.h"

#include "content/AudioStoryArcModel.h"
#include "ui/common/ListModelRows.h"
#include "ui/presentation/AudioBeatCardTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <algorithm>

namespace tavlin {

namespace {

// Writes the guard state as one part of a row's key, so a change of this text gives the row a new
// identity. Available at revision 7 gives "available-", the project's id, then "-7". Recovering
// leaves the revision out, so a new revision during recovery keeps the key, and idle leaves out
// the project as well.
QString guardKey(const AudioStoryRevisionGuardState &state)
{
    const QString project = upperUUIDText(state.projectID);
    using Kind = AudioStoryRevisionGuardState::Kind;
    switch (state.kind) {
    case Kind::available:
        return QStringLiteral("available-") + project + u'-' + QString::number(state.revision);
    case Kind::writing:
        return QStringLiteral("writing-") + project + u'-' + QString::number(state.revision);
    case Kind::recovering:
        return QStringLiteral("recovering-") + project;
    case Kind::conflict:
        return QStringLiteral("conflict-") + project + u'-' + QString::number(state.revision);
    case Kind::unavailable:
        // A null project id is written as "none", not as a string of zeros.
        return QStringLiteral("unavailable-") + (state.projectID.isNull() ? QStringLiteral("none") : project);
    case Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

// Shared by the row itself and by the navigation index, so that the name a row gives for its
// successor matches the one the successor carries. Position 3 gives
// "audio-versions-select-beat-3".
QString selectIdentifier(qint64 position)
{
    return QStringLiteral("audio-versions-select-beat-") + QString::number(position);
}

} // namespace

QString AudioVersionsBeatBehaviorIdentity::key() const
{
    // The word "list" fills the beat's place when there is none, so the key of a whole list
    // differs from the key of a beat in it.
    return QStringList{upperUUIDText(storyID), upperUUIDText(fileID),
                       beatID ? identifierSuffix(*beatID) : QStringLiteral("list"),
                       guardKey(revisionGuardState), rawValue(catalogLocale)}
        .join(u'-');
}

// Goes through the beats in list order. For two beats at positions 4 and 7, the first gets index 0
// and "audio-versions-select-beat-7" as its next control, the second gets index 1 and no next. If
// an id occurs twice, the later index replaces the earlier one.
AudioVersionsBeatNavigationIndex AudioVersionsBeatNavigationIndex::make(const QList<AudioStoryBeat> &beats)
{
    AudioVersionsBeatNavigationIndex index;
    index.nextIdentifierByBeatID.reserve(beats.size());
    index.canonicalIndexByBeatID.reserve(beats.size());
    for (qsizetype i = 0; i < beats.size(); ++i) {
        index.canonicalIndexByBeatID.insert(beats[i].id, i);
        // The last beat gets no entry, which makeBeatRow carries over as an empty optional.
        if (i + 1 < beats.size())
            index.nextIdentifierByBeatID.insert(beats[i].id, selectIdentifier(beats[i + 1].position));
    }
    return index;
}

QColor beatEmotionColor(std::optional<AudioBeatCardMetadata::Emotion> emotion, TavlinTheme theme)
{
    // Must come before the switch, which dereferences the optional. A missing level and a low one
    // differ: the first takes the secondary text colour, the second the ink colour.
    if (!emotion)
        return TavlinPaletteColors::from(TavlinThemePalette::palette(theme)).secondaryText;
    switch (*emotion) {
    case AudioBeatCardMetadata::Emotion::high:
        return versionsError(theme);
    case AudioBeatCardMetadata::Emotion::medium:
        return versionsWarning(theme);
    case AudioBeatCardMetadata::Emotion::low:
        break;
    }
    return versionsInk(theme);
}

AudioVersionsBeatRow makeBeatRow(const AudioStoryBeat &beat,
                                 const AudioVersionsBeatNavigationIndex &navigation,
                                 const QHash<QUuid, QString> &planRoles,
                                 const AudioVersionsBeatRowContext &context)
{
    const TavlinVersionsCatalog &strings = context.strings;
    const AudioVersionsStageCatalog &texts = AudioVersionsStageCatalog::catalog(strings.locale);
    // p is the position stored in the beat, i its zero-based place in the indexed list. Most
    // identifiers use p; the find label and the replace identifier use i. A beat the index doesn't
    // know falls back to p.
    const qint64 p = beat.position;
    const qint64 i = navigation.canonicalIndexByBeatID.value(beat.id, p);

    AudioVersionsBeatRow row;
    row.beat = beat;
    // Kept as an optional because the accessibility label below receives it as such, while the row
    // stores an empty string for a missing name.
    const std::optional<QString> speaker = context.speakerNames.name(beat.speaker);
    row.speaker = speaker.value_or(QString());
    row.canonicalIndex = i;
    row.beatPositionLabel = oneBasedNumberText(p);
    row.beatIdentifier = QStringLiteral("audio-versions-beat-") + QString::number(p);
    row.selectBeatIdentifier = selectIdentifier(p);
    row.rationaleIdentifier = QStringLiteral("audio-versions-rationale-") + QString::number(p);
    row.beatArcAccessibilityLabel =
        numberedItemLabel(p, speaker, AudioStoryArcRoleCategory::fromBeat(beat), strings);

    const AudioBeatCardMetadata metadata = AudioBeatCardMetadata::make(beat);
    if (metadata.emotion) {
        switch (*metadata.emotion) {
        case AudioBeatCardMetadata::Emotion::high:
            row.beatEmotionLabel = strings.highEmotion;
            break;
        case AudioBeatCardMetadata::Emotion::medium:
            row.beatEmotionLabel = strings.mediumEmotion;
            break;
        case AudioBeatCardMetadata::Emotion::low:
            row.beatEmotionLabel = strings.lowEmotion;
            break;
        }
    }
    row.beatEmotionColor = beatEmotionColor(metadata.emotion, context.theme);
    // A role without a label in this language leaves the title empty.
    if (metadata.role)
        row.roleTitle = beatRoleLabel(*metadata.role, strings.locale).value_or(QString());
    for (const AudioBeatCardMetadata::Warning warning : metadata.warnings)
        row.warnings.append(warningLabel(warning, strings.locale));
    // Tags without a label in this language are dropped, so the row can hold fewer tags than the
    // metadata.
    for (const QString &tag : metadata.tags) {
        if (const auto label = beatTagLabel(tag, strings.locale))
            row.tags.append(*label);
    }
    row.beatStartDuration = formatMinutesSeconds(beat.startTime);
    row.beatRangeLabel = formatMinutesSeconds(beat.startTime) + QStringLiteral(" \u2013 ") +
                         formatMinutesSeconds(beat.endTime);

    // An empty optional never equals an id, so without a selection or highlight both flags are
    // false.
    row.isSelected = context.selectedArcBeatID == beat.id;
    row.isHighlighted = context.highlightedBeatID == beat.id;
    // Selection wins when a beat is both selected and highlighted; a beat that is only highlighted
    // borrows the hovered look.
    row.cardInteraction = row.isSelected      ? AudioVersionsCardInteraction::selected
                          : row.isHighlighted ? AudioVersionsCardInteraction::hovered
                                              : AudioVersionsCardInteraction::idle;
    row.cardRecipe =
        AudioVersionsCardVisualRecipe::resolve(row.cardInteraction, cardAppearance(context.theme));

    row.quoteFindTitle = texts.findAlternative;
    row.quoteFindAccessibilityLabel = row.quoteFindTitle + u' ' + oneBasedNumberText(i);
    row.whyThisSegment = strings.whyThisSegment;
    row.rationale = rationaleText(beat);
    // A beat without a plan entry keeps an empty optional, which leaves the plan title empty too.
    if (const auto found = planRoles.constFind(beat.id); found != planRoles.constEnd())
        row.planRole = *found;
    row.planTitle = row.planRole ? planLabel(*row.planRole, strings.locale) : QString();
    row.isCardsMode = context.isCardsMode;
    row.isRationaleExpanded = context.expandedRationaleBeatIDs.contains(beat.id);
    row.writeControlsEnabled = context.writeControlsEnabled;
    row.requestsReplaceFocus = context.replaceFocusBeatID == beat.id;
    if (const auto next = navigation.nextIdentifierByBeatID.constFind(beat.id);
        next != navigation.nextIdentifierByBeatID.constEnd())
        row.nextKeyViewIdentifier = *next;

    // Filled last because it copies finished fields of the row. Row equality reads nothing else,
    // so a new field that depends on another input needs an entry here, or its change goes
    // unnoticed. The designated initialisers must follow the declaration order of the struct.
    row.signature = {
        .beat = beat,
        .speaker = row.speaker,
        .beatID = beat.id,
        .behaviorIdentity = {context.storyID, context.fileID, beat.id, context.revisionGuardState,
                             strings.locale},
        .selected = row.isSelected,
        .highlighted = row.isHighlighted,
        .planRole = row.planRole,
        .rationaleExpanded = row.isRationaleExpanded,
        .viewMode = context.isCardsMode ? QStringLiteral("cards") : QStringLiteral("timeline"),
        .appearance = cardAppearance(context.theme),
        .writeControlsEnabled = row.writeControlsEnabled,
        .requestsReplaceFocus = row.requestsReplaceFocus,
        .cardRecipe = row.cardRecipe,
        .nextKeyViewIdentifier = row.nextKeyViewIdentifier,
    };
    return row;
}

std::optional<qsizetype> beatIndexToRevealOnAppear(const std::optional<QUuid> &selected,
                                                   const QList<AudioStoryBeat> &beats)
{
    // The empty check has to precede first(), which needs an element. With beats A, B and C, a
    // selected B goes on to yield 1, while A yields nothing here.
    if (!selected || beats.isEmpty() || beats.first().id == *selected)
        return std::nullopt;
    return beatIndexToRevealOnChange(selected, beats);
}

std::optional<qsizetype> beatIndexToRevealOnChange(const std::optional<QUuid> &selected,
                                                   const QList<AudioStoryBeat> &beats)
{
    if (!selected)
        return std::nullopt;
    const auto found = std::find_if(beats.begin(), beats.end(),
                                    [&](const AudioStoryBeat &beat) { return beat.id == *selected; });
    // A selected id that isn't in this list asks for no scrolling.
    if (found == beats.end())
        return std::nullopt;
    return qsizetype(found - beats.begin());
}

double beatListHeight(double viewportHeight)
{
    // A viewport of 1000 gives 650. At 770 or less the height stays at 420, and from 1350 up it
    // stays at 1000.
    return std::max(420.0, std::min(viewportHeight - 350, 1000.0));
}

void AudioVersionsBeatListModel::setRows(QList<AudioVersionsBeatRow> rows, const QString &listKey)
{
    // Wraps a full replacement for both paths below. The key and the count change before
    // endResetModel, so whoever reacts to the reset already reads the new ones.
    const auto reset = [this, &listKey](const auto &apply) {
        beginResetModel();
        apply();
        m_listKey = listKey;
        ++m_resetCount;
        endResetModel();
    };
    // Another list identity builds every row afresh, as another list of beats does.
    if (listKey != m_listKey) {
        // The rows are moved out here, so the return that follows must stay.
        reset([&] { m_rows = std::move(rows); });
        return;
    }
    // Beats are matched by id and not by content, so an edited beat still counts as the same row.
    assignRows(
        m_rows, std::move(rows), [](const auto &a, const auto &b) { return a.beat.id == b.beat.id; }, reset,
        [this](qsizetype row) {
            ++m_rowUpdateCount;
            const QModelIndex changed = index(int(row));
            // Without a list of roles, dataChanged tells views that any role of the row may have
            // changed.
            Q_EMIT dataChanged(changed, changed);
        });
}

int AudioVersionsBeatListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioVersionsBeatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AudioVersionsBeatRow &row = m_rows[index.row()];
    const QString p = QString::number(row.beat.position);
    switch (role) {
    case beatIDRole:
        return upperUUIDText(row.beat.id);
    case rowKeyRole:
        return row.signature.behaviorIdentity.key();
    case positionLabelRole:
        return row.beatPositionLabel;
    case beatIdentifierRole:
        return row.beatIdentifier;
    case selectIdentifierRole:
        return row.selectBeatIdentifier;
    case rationaleIdentifierRole:
        return row.rationaleIdentifier;
    case metadataIdentifierRole:
        return QStringLiteral("audio-versions-beat-metadata-") + p;
    case tagsIdentifierRole:
        return QStringLiteral("audio-versions-beat-tags-") + p;
    case planIdentifierRole:
        return QStringLiteral("audio-versions-beat-plan-") + p;
    case replaceIdentifierRole:
        // Built from the place in the list, unlike the identifiers above, which use the beat's
        // position.
        return QStringLiteral("audio-story-quote-replace-") + QString::number(row.canonicalIndex);
    case arcLabelRole:
        return row.beatArcAccessibilityLabel;
    case speakerRole:
        return row.speaker;
    case textRole:
        return row.beat.text;
    case startRole:
        return row.beatStartDuration;
    case rangeRole:
        return row.beatRangeLabel;
    case emotionLabelRole:
        return row.beatEmotionLabel;
    case emotionColorRole:
        return row.beatEmotionColor;
    case roleTitleRole:
        return row.roleTitle;
    case warningsRole:
        return row.warnings;
    case tagsRole:
        return row.tags;
    case planTitleRole:
        return row.planTitle;
    case rationaleRole:
        // A missing rationale reaches QML as an empty string, so a delegate can't tell it from an
        // empty one.
        return row.rationale.value_or(QString());
    case whyTitleRole:
        return row.whyThisSegment;
    case findTitleRole:
        return row.quoteFindTitle;
    case findLabelRole:
        return row.quoteFindAccessibilityLabel;
    case isCardsModeRole:
        return row.isCardsMode;
    case isSelectedRole:
        return row.isSelected;
    case isHighlightedRole:
        return row.isHighlighted;
    case isRationaleExpandedRole:
        return row.isRationaleExpanded;
    case writeControlsEnabledRole:
        return row.writeControlsEnabled;
    case requestsReplaceFocusRole:
        return row.requestsReplaceFocus;
    case nextKeyViewRole:
        return row.nextKeyViewIdentifier.value_or(QString());
    case surfaceColorRole:
        // These four colours come from the recipe stored in the row, so a theme change shows only
        // after rows built with the new theme are set.
        return row.cardRecipe.surface();
    case borderColorRole:
        return row.cardRecipe.border();
    case primaryTextColorRole:
        return row.cardRecipe.primaryText();
    case secondaryTextColorRole:
        return row.cardRecipe.secondaryText();
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioVersionsBeatListModel::roleNames() const
{
    // Delegates bind to these names, and some differ from the enum, such as "quote" for textRole.
    // A new role needs an entry in the enum, in data() and here, or QML can't reach it by name.
    return {
        {beatIDRole, "beatID"},
        {rowKeyRole, "rowKey"},
        {positionLabelRole, "positionLabel"},
        {beatIdentifierRole, "beatIdentifier"},
        {selectIdentifierRole, "selectIdentifier"},
        {rationaleIdentifierRole, "rationaleIdentifier"},
        {metadataIdentifierRole, "metadataIdentifier"},
        {tagsIdentifierRole, "tagsIdentifier"},
        {planIdentifierRole, "planIdentifier"},
        {replaceIdentifierRole, "replaceIdentifier"},
        {arcLabelRole, "arcLabel"},
        {speakerRole, "speaker"},
        {textRole, "quote"},
        {startRole, "start"},
        {rangeRole, "range"},
        {emotionLabelRole, "emotionLabel"},
        {emotionColorRole, "emotionColor"},
        {roleTitleRole, "roleTitle"},
        {warningsRole, "warnings"},
        {tagsRole, "tags"},
        {planTitleRole, "planTitle"},
        {rationaleRole, "rationale"},
        {whyTitleRole, "whyTitle"},
        {findTitleRole, "findTitle"},
        {findLabelRole, "findLabel"},
        {isCardsModeRole, "isCardsMode"},
        {isSelectedRole, "isSelected"},
        {isHighlightedRole, "isHighlighted"},
        {isRationaleExpandedRole, "isRationaleExpanded"},
        {writeControlsEnabledRole, "writeControlsEnabled"},
        {requestsReplaceFocusRole, "requestsReplaceFocus"},
        {nextKeyViewRole, "nextKeyView"},
        {surfaceColorRole, "surfaceColor"},
        {borderColorRole, "borderColor"},
        {primaryTextColorRole, "primaryTextColor"},
        {secondaryTextColorRole, "secondaryTextColor"},
    };
}

} // namespace tavlin
