#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioBeatCardMetadata.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryDetail.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/scripts/AudioStoryVersionCard.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// Which story, file, beat (none: the whole list), guard state and language a beat row belongs to.
// Its key is the row's identity: a new key builds the row and its controls afresh.
struct AudioVersionsBeatBehaviorIdentity
{
    QUuid storyID;
    QUuid fileID;
    std::optional<QUuid> beatID;
    AudioStoryRevisionGuardState revisionGuardState;
    TavlinPresentationLocale catalogLocale = TavlinPresentationLocale::en;

    bool operator==(const AudioVersionsBeatBehaviorIdentity &) const = default;

    // Story, file, "list" or the beat, the guard and the locale, joined by "-".
    QString key() const;
};

// Everything a row's look and behaviour depend on; a row is drawn again only when it changes.
struct AudioVersionsBeatRenderSignature
{
    AudioStoryBeat beat;
    QString speaker;
    QUuid beatID;
    AudioVersionsBeatBehaviorIdentity behaviorIdentity;
    bool selected = false;
    bool highlighted = false;
    std::optional<QString> planRole;
    bool rationaleExpanded = false;
    QString viewMode; // "cards" or "timeline"
    AudioVersionsCardAppearance appearance = AudioVersionsCardAppearance::light;
    bool writeControlsEnabled = false;
    bool requestsReplaceFocus = false;
    AudioVersionsCardVisualRecipe cardRecipe;
    std::optional<QString> nextKeyViewIdentifier;

    bool operator==(const AudioVersionsBeatRenderSignature &) const = default;
};

// Built once per listed beats: the select control of the next beat, and each beat's place in the list.
struct AudioVersionsBeatNavigationIndex
{
    QHash<QUuid, QString> nextIdentifierByBeatID;
    QHash<QUuid, qint64> canonicalIndexByBeatID;

    static AudioVersionsBeatNavigationIndex make(const QList<AudioStoryBeat> &beats);
};

// The stage's state that a row reads.
struct AudioVersionsBeatRowContext
{
    QUuid storyID;
    QUuid fileID;
    std::optional<QUuid> highlightedBeatID;
    std::optional<QUuid> selectedArcBeatID;
    QSet<QUuid> expandedRationaleBeatIDs;
    std::optional<QUuid> replaceFocusBeatID; // the beat of a pending replace focus request
    bool isCardsMode = true;
    TavlinTheme theme = TavlinTheme::light;
    bool writeControlsEnabled = false;
    AudioStoryRevisionGuardState revisionGuardState;
    TavlinVersionsCatalog strings;
    AudioSpeakerNames speakerNames;
};

// One beat as its row shows it. Two rows are equal when their signatures are.
struct AudioVersionsBeatRow
{
    AudioVersionsBeatRenderSignature signature;
    AudioStoryBeat beat;
    QString speaker; // the beat's speaker by her name; empty without one
    std::optional<QString> planRole;
    qint64 canonicalIndex = 0;
    AudioVersionsCardInteraction cardInteraction = AudioVersionsCardInteraction::idle;
    AudioVersionsCardVisualRecipe cardRecipe;
    QString beatPositionLabel;
    QString beatIdentifier;
    QString selectBeatIdentifier;
    QString rationaleIdentifier;
    QString beatArcAccessibilityLabel;
    QString beatEmotionLabel; // empty without an emotion level
    QColor beatEmotionColor;
    QString beatStartDuration;
    QString beatRangeLabel;
    QString quoteFindTitle;
    QString quoteFindAccessibilityLabel;
    QString whyThisSegment;
    std::optional<QString> rationale;
    bool isCardsMode = true;
    bool isSelected = false;
    bool isHighlighted = false;
    bool isRationaleExpanded = false;
    bool writeControlsEnabled = false;
    bool requestsReplaceFocus = false;
    std::optional<QString> nextKeyViewIdentifier;
    // The card metadata's chips, in the language of the catalog.
    QString roleTitle;
    QStringList warnings;
    QStringList tags;
    QString planTitle;

    bool operator==(const AudioVersionsBeatRow &other) const { return signature == other.signature; }
};

AudioVersionsBeatRow makeBeatRow(const AudioStoryBeat &beat,
                                 const AudioVersionsBeatNavigationIndex &navigation,
                                 const QHash<QUuid, QString> &planRoles,
                                 const AudioVersionsBeatRowContext &context);

// The emotion level's colour; none: the secondary text colour.
QColor beatEmotionColor(std::optional<AudioBeatCardMetadata::Emotion> emotion, TavlinTheme theme);

// What the list scrolls to: on appearance the selected beat unless it is the first; on a change
// the new selection, the first beat included. None when nothing listed is selected.
std::optional<qsizetype> beatIndexToRevealOnAppear(const std::optional<QUuid> &selected,
                                                   const QList<AudioStoryBeat> &beats);
std::optional<qsizetype> beatIndexToRevealOnChange(const std::optional<QUuid> &selected,
                                                   const QList<AudioStoryBeat> &beats);

// height = max(420, min(viewportHeight - 350, 1000)), for the beat list and the beat editor.
double beatListHeight(double viewportHeight);

// The beat rows of the shown story. A list of another identity (story, file, guard state or
// language) or of other beats replaces every row; within one identity only the rows whose
// signature changed are announced.
class AudioVersionsBeatListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the scripts stage")

public:
    enum Role {
        beatIDRole = Qt::UserRole + 1,
        rowKeyRole,
        positionLabelRole,
        beatIdentifierRole,
        selectIdentifierRole,
        rationaleIdentifierRole,
        metadataIdentifierRole,
        tagsIdentifierRole,
        planIdentifierRole,
        replaceIdentifierRole,
        arcLabelRole,
        speakerRole,
        textRole,
        startRole,
        rangeRole,
        emotionLabelRole,
        emotionColorRole,
        roleTitleRole,
        warningsRole,
        tagsRole,
        planTitleRole,
        rationaleRole,
        whyTitleRole,
        findTitleRole,
        findLabelRole,
        isCardsModeRole,
        isSelectedRole,
        isHighlightedRole,
        isRationaleExpandedRole,
        writeControlsEnabledRole,
        requestsReplaceFocusRole,
        nextKeyViewRole,
        surfaceColorRole,
        borderColorRole,
        primaryTextColorRole,
        secondaryTextColorRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<AudioVersionsBeatRow> rows, const QString &listKey);
    const QList<AudioVersionsBeatRow> &rows() const { return m_rows; }
    const QString &listKey() const { return m_listKey; }
    // How many times every row was built afresh, and how many single rows were drawn again.
    qsizetype resetCount() const { return m_resetCount; }
    qsizetype rowUpdateCount() const { return m_rowUpdateCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioVersionsBeatRow> m_rows;
    QString m_listKey;
    qsizetype m_resetCount = 0;
    qsizetype m_rowUpdateCount = 0;
};

} // namespace tavlin
