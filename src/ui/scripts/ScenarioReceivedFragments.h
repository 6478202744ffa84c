#pragma once

#include "content/AppModelContentStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioPendingArcPresentation.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// One received beat as the exact transcript quote it covers.
struct ScenarioLiveQuoteSelection
{
    qint64 position = 0;
    double startTime = 0;
    double endTime = 0;
    std::optional<QString> speaker; // the distinct speakers of the quoted segments, joined by " · "
    QString quote;                  // the quoted segments' texts joined by single spaces

    // Position, start and end, each in its shortest decimal text, joined by "-".
    QString id() const;
    bool operator==(const ScenarioLiveQuoteSelection &) const = default;
};

// What the received fragments surface shows.
struct ScenarioReceivedFragmentsContent
{
    enum class Kind { noTimedBeats, noQuotes, selections };
    Kind kind = Kind::noTimedBeats;
    QList<ScenarioLiveQuoteSelection> selections; // not empty for `selections`

    bool operator==(const ScenarioReceivedFragmentsContent &) const = default;
};

// The usable segments of a transcript, searchable for the ones that overlap a time range in about
// log2(n) steps plus one per segment found.
class ScenarioTranscriptQuoteIndex
{
public:
    // Speakers named by names.
    static ScenarioTranscriptQuoteIndex build(const AudioTranscript &transcript,
                                              AudioSpeakerNames names = {});

    // The quote of the segments that overlap start..end strictly, in transcript order, with their
    // speakers; none when their texts are all empty.
    std::optional<ScenarioLiveQuoteSelection> select(qint64 position, double startTime, double endTime) const;

private:
    void query(qsizetype low, qsizetype high, double start, double end, QList<qsizetype> &found) const;
    double buildMaximumEnds(qsizetype low, qsizetype high);

    QList<AudioTranscriptSegment> m_segments; // in transcript order
    QList<qsizetype> m_byStart;               // indices into m_segments sorted by start time
    QList<double> m_maximumEnd;               // per sorted position: the largest end of its subtree
    AudioSpeakerNames m_names;
};

ScenarioReceivedFragmentsContent receivedFragmentsContent(const AudioTranscriptState &transcriptState,
                                                          const ScenarioGenerationProgress &progress,
                                                          const std::optional<QUuid> &expectedFileID);
// The same with the transcript's index built beforehand (null when no transcript is loaded).
ScenarioReceivedFragmentsContent receivedFragmentsContent(const AudioTranscriptState &transcriptState,
                                                          const ScenarioTranscriptQuoteIndex *index,
                                                          const ScenarioGenerationProgress &progress,
                                                          const std::optional<QUuid> &expectedFileID);

// The second text of the pending arc card's header.
QString pendingArcStatusText(const ScenarioPendingArcPresentation &presentation,
                             const ScenarioGenerationProgress &progress, TavlinPresentationLocale locale);

// "0:10–0:20": the start and end through formatMinutesSeconds.
QString receivedFragmentTimeRange(const ScenarioLiveQuoteSelection &selection);
// Speaker (when present), quote, the time range and "10.000–20.000 s", joined by ", ".
QString receivedFragmentAccessibilityLabel(const ScenarioLiveQuoteSelection &selection);

// The listed quotes. Rows keep their identity (the selection's id): received quotes are appended
// to the rows already shown, so each row fades in once.
class ScenarioReceivedFragmentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the received fragments surface")

public:
    enum Role {
        rowIDRole = Qt::UserRole + 1,
        numberRole,
        identifierRole,
        frameIdentifierRole,
        speakerRole,
        timeRangeRole,
        quoteRole,
        accessibilityLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setSelections(QList<ScenarioLiveQuoteSelection> selections);
    const QList<ScenarioLiveQuoteSelection> &selections() const { return m_selections; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ScenarioLiveQuoteSelection> m_selections;
};

// The received fragments surface: its content, the header and the list, and the scroll to the
// newest row. The only state it keeps is the id of the row it last scrolled to.
class ScenarioReceivedFragmentsSurfacePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the generation dock")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    // "noTimedBeats", "noQuotes" or "selections"; "none" once the generation stopped without a quote
    // to show, when nothing is looked for any more.
    Q_PROPERTY(QString content READ contentRawValue NOTIFY contentChanged)
    Q_PROPERTY(QString searchingText READ searchingText NOTIFY searchingTextChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(tavlin::ScenarioReceivedFragmentListModel *rows READ rows CONSTANT)

public:
    explicit ScenarioReceivedFragmentsSurfacePresenter(QObject *parent = nullptr);

    void update(const AudioTranscriptState &transcriptState, const AudioSpeakerNames &names,
                const ScenarioGenerationProgress &progress, const std::optional<QUuid> &expectedFileID,
                TavlinPresentationLocale locale);

    const ScenarioReceivedFragmentsContent &content() const { return m_content; }
    QString contentRawValue() const;
    bool isActiveGeneration() const { return m_isActiveGeneration; }
    void setIsActiveGeneration(bool isActive);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    QColor accentColor() const;
    QString searchingText() const;
    QString headerText() const;
    int count() const { return int(m_rows.selections().size()); }
    ScenarioReceivedFragmentListModel *rows() { return &m_rows; }
    const std::optional<QString> &lastAutoScrolledID() const { return m_lastAutoScrolledID; }

    // The list came on screen; later its last row may change. Both may ask for a scroll.
    Q_INVOKABLE void listShown();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> reduceMotion;
        PublishedValue<QColor> accentColor;
        PublishedValue<QString> content;
        PublishedValue<QString> searchingText;
        PublishedValue<QString> headerText;
        PublishedValue<int> count;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void themeChanged();
    void reduceMotionChanged();
    void accentColorChanged();
    void contentChanged();
    void searchingTextChanged();
    void headerTextChanged();
    void countChanged();
    // Bring the row into view with its bottom at the list's bottom, on the next turn of the loop.
    void scrollToRowRequested(int row, bool animated);

private:
    void scrollToLastRow();

    ScenarioReceivedFragmentsContent m_content;
    ScenarioReceivedFragmentListModel m_rows;
    std::optional<AudioTranscriptState> m_indexedTranscript;
    AudioSpeakerNames m_indexedNames;
    std::optional<ScenarioTranscriptQuoteIndex> m_index;
    std::optional<QString> m_lastAutoScrolledID;
    bool m_listShown = false;
    TavlinPresentationLocale m_locale = TavlinPresentationLocale::en;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_reduceMotion = false;
    bool m_isActiveGeneration = true;
};

} // namespace tavlin
