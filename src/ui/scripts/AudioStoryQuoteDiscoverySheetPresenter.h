#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryQuoteDiscoveryStore.h"
#include "core/PublishedValue.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryQuoteDiscoveryDestination.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// What the quote discovery sheet shows and does, over the scripts stage's store. The stage opens
// the store for the edit, builds one presenter per presentation with its current inputs, passes
// later changes through the setters and resets the store when the sheet goes away.
class AudioStoryQuoteDiscoverySheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY destinationLabelChanged)
    Q_PROPERTY(QStringList destinationLabels READ destinationLabels NOTIFY destinationLabelsChanged)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY destinationIndexChanged)
    Q_PROPERTY(bool destinationEnabled READ destinationEnabled NOTIFY destinationEnabledChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY searchPlaceholderChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // A search is typed: closing the sheet would lose it.
    Q_PROPERTY(bool hasTypedQuery READ hasTypedQuery NOTIFY hasTypedQueryChanged)
    Q_PROPERTY(QString phaseArea READ phaseArea NOTIFY phaseAreaChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingTextChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateTextChanged)
    Q_PROPERTY(QString stateSymbol READ stateSymbol NOTIFY stateSymbolChanged)
    Q_PROPERTY(bool stateIsWarning READ stateIsWarning NOTIFY stateIsWarningChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY hasContextChanged)
    Q_PROPERTY(QString contextHeading READ contextHeading NOTIFY contextHeadingChanged)
    Q_PROPERTY(QString beforeLabel READ beforeLabel NOTIFY beforeLabelChanged)
    Q_PROPERTY(QString beforeText READ beforeText NOTIFY beforeTextChanged)
    Q_PROPERTY(bool hasBefore READ hasBefore NOTIFY hasBeforeChanged)
    Q_PROPERTY(QString contextQuoteText READ contextQuoteText NOTIFY contextQuoteTextChanged)
    Q_PROPERTY(QString afterLabel READ afterLabel NOTIFY afterLabelChanged)
    Q_PROPERTY(QString afterText READ afterText NOTIFY afterTextChanged)
    Q_PROPERTY(bool hasAfter READ hasAfter NOTIFY hasAfterChanged)
    Q_PROPERTY(QString feedbackText READ feedbackText NOTIFY feedbackTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(bool showsAcknowledge READ showsAcknowledge NOTIFY showsAcknowledgeChanged)
    Q_PROPERTY(QString acknowledgeText READ acknowledgeText NOTIFY acknowledgeTextChanged)
    Q_PROPERTY(QString commitText READ commitText NOTIFY commitTextChanged)
    Q_PROPERTY(bool commitEnabled READ commitEnabled NOTIFY commitEnabledChanged)

public:
    // The acknowledgement of a conflict, Cancel and the written quote are told to the stage:
    // acknowledgeRevisionConflictRequested(), cancelRequested(), committed().
    AudioStoryQuoteDiscoverySheetPresenter(AudioStoryQuoteDiscoveryStore *store, AudioQuotesState quotesState,
                                           AudioTranscriptState transcriptState, AudioStoryDetail story,
                                           AudioStoryRevisionGuardState revisionGuardState,
                                           AudioStoryQuoteDiscoveryCopy copy,
                                           AudioStoryQuoteDiscoveryStore::Write mutate,
                                           QObject *parent = nullptr);

    // The host's later inputs; the store is not told, the host drives it.
    void setQuotesState(AudioQuotesState state);
    void setTranscriptState(AudioTranscriptState state);
    // Who the quotes' speaker labels stand for; the rows name speakers by them.
    void setSpeakerNames(AudioSpeakerNames names);
    void setStory(AudioStoryDetail story);
    const AudioStoryDetail &story() const { return m_story; }
    void setRevisionGuardState(AudioStoryRevisionGuardState state);
    void setCopy(AudioStoryQuoteDiscoveryCopy copy);
    QString localeRawValue() const { return rawValue(m_copy.locale); }
    void setLocaleRawValue(const QString &locale);
    static QColor accentColor();
    static QColor warningColor();

    QString titleText() const { return m_copy.title(); }
    QString destinationLabel() const { return m_copy.destinationLabel(); }
    QList<AudioStoryQuoteDiscoveryDestination> destinations() const;
    QStringList destinationLabels() const;
    // The store's intent among the choices (the end of the story without one); -1 when the
    // store's intent is none of them.
    int destinationIndex() const;
    bool destinationEnabled() const;
    QString hintText() const { return m_copy.hint(); }
    QString searchPlaceholder() const { return m_copy.searchPlaceholder(); }
    QString query() const;
    // Every edit of the field writes the query and applies it at once.
    void setQuery(const QString &query);
    bool hasTypedQuery() const { return !query().trimmed().isEmpty(); }
    // "loading", "ready" or "state" (a label for every other phase).
    QString phaseArea() const;
    QString loadingText() const { return m_copy.loading(); }
    QString stateText() const;
    QString stateSymbol() const;
    bool stateIsWarning() const;
    // One map per match, in order: identifier, speaker, timeRange, text.
    QVariantList rows() const;
    int selectedRow() const;
    bool hasContext() const;
    QString contextHeading() const { return m_copy.contextHeading(); }
    QString beforeLabel() const { return m_copy.before(); }
    QString beforeText() const;
    bool hasBefore() const;
    QString contextQuoteText() const;
    QString afterLabel() const { return m_copy.after(); }
    QString afterText() const;
    bool hasAfter() const;
    QString feedbackText() const; // empty without feedback
    QString cancelText() const { return m_copy.cancel(); }
    bool showsAcknowledge() const;
    QString acknowledgeText() const { return m_copy.useRefreshedVersion(); }
    QString commitText() const;
    bool commitEnabled() const;

    static QString rowIdentifier(const QUuid &quoteID);
    static QString speakerText(const AudioStoryQuoteCandidate &candidate,
                               const AudioSpeakerNames &names = {});
    static QString timeRangeText(const AudioStoryQuoteCandidate &candidate);

    Q_INVOKABLE void selectDestination(int index);
    // -1 clears the selection.
    Q_INVOKABLE void selectRow(int index);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void acknowledgeConflict();
    // Starts the write with the inputs as they stand now; a committed write tells the host.
    Q_INVOKABLE void commit();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> titleText;
        PublishedValue<QString> destinationLabel;
        PublishedValue<QStringList> destinationLabels;
        PublishedValue<int> destinationIndex;
        PublishedValue<bool> destinationEnabled;
        PublishedValue<QString> hintText;
        PublishedValue<QString> searchPlaceholder;
        PublishedValue<QString> query;
        PublishedValue<bool> hasTypedQuery;
        PublishedValue<QString> phaseArea;
        PublishedValue<QString> loadingText;
        PublishedValue<QString> stateText;
        PublishedValue<QString> stateSymbol;
        PublishedValue<bool> stateIsWarning;
        PublishedValue<QVariantList> rows;
        PublishedValue<int> selectedRow;
        PublishedValue<bool> hasContext;
        PublishedValue<QString> contextHeading;
        PublishedValue<QString> beforeLabel;
        PublishedValue<QString> beforeText;
        PublishedValue<bool> hasBefore;
        PublishedValue<QString> contextQuoteText;
        PublishedValue<QString> afterLabel;
        PublishedValue<QString> afterText;
        PublishedValue<bool> hasAfter;
        PublishedValue<QString> feedbackText;
        PublishedValue<QString> cancelText;
        PublishedValue<bool> showsAcknowledge;
        PublishedValue<QString> acknowledgeText;
        PublishedValue<QString> commitText;
        PublishedValue<bool> commitEnabled;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void acknowledgeRevisionConflictRequested();
    void cancelRequested();
    void committed();
    void localeChanged();
    void titleTextChanged();
    void destinationLabelChanged();
    void destinationLabelsChanged();
    void destinationIndexChanged();
    void destinationEnabledChanged();
    void hintTextChanged();
    void searchPlaceholderChanged();
    void queryChanged();
    void hasTypedQueryChanged();
    void phaseAreaChanged();
    void loadingTextChanged();
    void stateTextChanged();
    void stateSymbolChanged();
    void stateIsWarningChanged();
    void rowsChanged();
    void selectedRowChanged();
    void hasContextChanged();
    void contextHeadingChanged();
    void beforeLabelChanged();
    void beforeTextChanged();
    void hasBeforeChanged();
    void contextQuoteTextChanged();
    void afterLabelChanged();
    void afterTextChanged();
    void hasAfterChanged();
    void feedbackTextChanged();
    void cancelTextChanged();
    void showsAcknowledgeChanged();
    void acknowledgeTextChanged();
    void commitTextChanged();
    void commitEnabledChanged();

private:
    QPointer<AudioStoryQuoteDiscoveryStore> m_store;
    AudioQuotesState m_quotesState;
    AudioTranscriptState m_transcriptState;
    AudioSpeakerNames m_speakerNames;
    AudioStoryDetail m_story;
    AudioStoryRevisionGuardState m_revisionGuardState;
    AudioStoryQuoteDiscoveryCopy m_copy;
    AudioStoryQuoteDiscoveryStore::Write m_mutate;
};

// The sheet shown in place of quote discovery when there is nothing to edit.
class AudioStoryQuoteDiscoveryUnavailableSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)

public:
    // Cancel is told to the stage: cancelRequested().
    explicit AudioStoryQuoteDiscoveryUnavailableSheetPresenter(AudioStoryQuoteDiscoveryCopy copy,
                                                               QObject *parent = nullptr);

    void setCopy(AudioStoryQuoteDiscoveryCopy copy);
    static QColor warningColor() { return AudioStoryQuoteDiscoverySheetPresenter::warningColor(); }
    QString titleText() const { return m_copy.unavailableTitle(); }
    QString messageText() const { return m_copy.unavailableMessage(); }
    QString cancelText() const { return m_copy.cancel(); }

    Q_INVOKABLE void cancel();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> titleText;
        PublishedValue<QString> messageText;
        PublishedValue<QString> cancelText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void cancelRequested();
    void titleTextChanged();
    void messageTextChanged();
    void cancelTextChanged();

private:
    AudioStoryQuoteDiscoveryCopy m_copy;
};

} // namespace tavlin
