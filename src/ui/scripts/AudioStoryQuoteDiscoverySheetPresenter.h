#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryQuoteDiscoveryStore.h"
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
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY changed)
    Q_PROPERTY(QStringList destinationLabels READ destinationLabels NOTIFY changed)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY changed)
    Q_PROPERTY(bool destinationEnabled READ destinationEnabled NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // A search is typed: closing the sheet would lose it.
    Q_PROPERTY(bool hasTypedQuery READ hasTypedQuery NOTIFY changed)
    Q_PROPERTY(QString phaseArea READ phaseArea NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QString stateSymbol READ stateSymbol NOTIFY changed)
    Q_PROPERTY(bool stateIsWarning READ stateIsWarning NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY changed)
    Q_PROPERTY(QString contextHeading READ contextHeading NOTIFY changed)
    Q_PROPERTY(QString beforeLabel READ beforeLabel NOTIFY changed)
    Q_PROPERTY(QString beforeText READ beforeText NOTIFY changed)
    Q_PROPERTY(bool hasBefore READ hasBefore NOTIFY changed)
    Q_PROPERTY(QString contextQuoteText READ contextQuoteText NOTIFY changed)
    Q_PROPERTY(QString afterLabel READ afterLabel NOTIFY changed)
    Q_PROPERTY(QString afterText READ afterText NOTIFY changed)
    Q_PROPERTY(bool hasAfter READ hasAfter NOTIFY changed)
    Q_PROPERTY(QString feedbackText READ feedbackText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(bool showsAcknowledge READ showsAcknowledge NOTIFY changed)
    Q_PROPERTY(QString acknowledgeText READ acknowledgeText NOTIFY changed)
    Q_PROPERTY(QString commitText READ commitText NOTIFY changed)
    Q_PROPERTY(bool commitEnabled READ commitEnabled NOTIFY changed)

public:
    using Action = std::function<void()>;

    AudioStoryQuoteDiscoverySheetPresenter(AudioStoryQuoteDiscoveryStore *store, AudioQuotesState quotesState,
                                           AudioTranscriptState transcriptState, AudioStoryDetail story,
                                           AudioStoryRevisionGuardState revisionGuardState,
                                           AudioStoryQuoteDiscoveryCopy copy,
                                           AudioStoryQuoteDiscoveryStore::Write mutate,
                                           Action acknowledgeRevisionConflict, Action cancel,
                                           Action committed, QObject *parent = nullptr);

    // The host's later inputs; the store is not told, the host drives it.
    void setQuotesState(AudioQuotesState state);
    void setTranscriptState(AudioTranscriptState state);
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
    static QString speakerText(const AudioStoryQuoteCandidate &candidate);
    static QString timeRangeText(const AudioStoryQuoteCandidate &candidate);

    Q_INVOKABLE void selectDestination(int index);
    // -1 clears the selection.
    Q_INVOKABLE void selectRow(int index);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void acknowledgeConflict();
    // Starts the write with the inputs as they stand now; a committed write tells the host.
    Q_INVOKABLE void commit();

Q_SIGNALS:
    void changed();

private:
    QPointer<AudioStoryQuoteDiscoveryStore> m_store;
    AudioQuotesState m_quotesState;
    AudioTranscriptState m_transcriptState;
    AudioStoryDetail m_story;
    AudioStoryRevisionGuardState m_revisionGuardState;
    AudioStoryQuoteDiscoveryCopy m_copy;
    AudioStoryQuoteDiscoveryStore::Write m_mutate;
    Action m_acknowledgeRevisionConflict;
    Action m_cancel;
    Action m_committed;
};

// The sheet shown in place of quote discovery when there is nothing to edit.
class AudioStoryQuoteDiscoveryUnavailableSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)

public:
    AudioStoryQuoteDiscoveryUnavailableSheetPresenter(AudioStoryQuoteDiscoveryCopy copy,
                                                      std::function<void()> cancel,
                                                      QObject *parent = nullptr);

    void setCopy(AudioStoryQuoteDiscoveryCopy copy);
    static QColor warningColor() { return AudioStoryQuoteDiscoverySheetPresenter::warningColor(); }
    QString titleText() const { return m_copy.unavailableTitle(); }
    QString messageText() const { return m_copy.unavailableMessage(); }
    QString cancelText() const { return m_copy.cancel(); }

    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    AudioStoryQuoteDiscoveryCopy m_copy;
    std::function<void()> m_cancel;
};

} // namespace tavlin
