#pragma once

#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioTranscript.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "model/AudioStoryPlanActions.h"
#include "ui/plan/AudioStoryPlanExclusions.h"
#include "ui/plan/AudioStoryPlanVersionCatalog.h"
#include "ui/plan/AudioStoryPlanVersionRowListModel.h"
#include "ui/plan/AudioStoryPlanVersionStore.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// The closures that the scripts stage binds to the shown version.
struct AudioStoryPlanVersionFunctions
{
    // include: true brings the segment into the next generation (the reason key travels as the
    // override's source), false takes it out again.
    using Include = std::function<QCoro::Task<std::expected<void, AudioStoryMutationFailure>>(
        QUuid segmentID, std::optional<QString> sourceReasonKey, bool include, std::stop_token stop)>;
    // Inserts a beat made from the segment (its whole moment when `moment`) at `position`.
    using Insert = std::function<QCoro::Task<std::expected<void, AudioStoryMutationFailure>>(
        QUuid segmentID, qint64 position, bool moment, std::stop_token stop)>;

    AudioStoryPlanVersionStore::PlanLoader loadPlan;
    AudioStoryPlanVersionStore::DropsLoader loadDrops;
    Include include;
    Insert insert;

    // The model's plan actions bound to one version of a file; `insert` comes from the stage's
    // story mutation.
    static AudioStoryPlanVersionFunctions bound(const AudioStoryPlanActions &actions, QUuid fileID,
                                                QUuid storyID, Insert insert);
};

// The plan section of a generated story version and its journal of excluded quotes: what the
// version view and the journal sheet show, and every read and write they start. It owns the
// version's store; the stage makes one per version (another version means another presenter) and
// the view calls appear() and disappear() as it comes and goes.
class AudioStoryPlanVersionViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanVersionStore *store READ store CONSTANT)
    Q_PROPERTY(bool writesEnabled READ writesEnabled NOTIFY writesEnabledChanged)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY canWriteChanged)
    // The section.
    Q_PROPERTY(bool planExpanded READ planExpanded WRITE setPlanExpanded NOTIFY planExpandedChanged)
    Q_PROPERTY(QString expandedMoment READ expandedMomentText NOTIFY expandedMomentChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString coverageText READ coverageText NOTIFY coverageTextChanged)
    Q_PROPERTY(QString toggleValueText READ toggleValueText NOTIFY toggleValueTextChanged)
    Q_PROPERTY(QString exclusionsButtonText READ exclusionsButtonText NOTIFY exclusionsButtonTextChanged)
    Q_PROPERTY(QString loadFailureText READ loadFailureText NOTIFY loadFailureTextChanged)
    Q_PROPERTY(QString refreshPlanText READ refreshPlanText NOTIFY refreshPlanTextChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableTextChanged)
    Q_PROPERTY(QString noPlanText READ noPlanText NOTIFY noPlanTextChanged)
    Q_PROPERTY(QString savingText READ savingText NOTIFY savingTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(tavlin::AudioStoryPlanVersionRowListModel *rows READ rows CONSTANT)
    // The journal sheet.
    Q_PROPERTY(bool exclusionsPresented READ exclusionsPresented WRITE setExclusionsPresented NOTIFY
                   exclusionsPresentedChanged)
    Q_PROPERTY(QString selectedDropReason READ selectedDropReasonText NOTIFY selectedDropReasonChanged)
    Q_PROPERTY(QString selectedDropKey READ selectedDropKey NOTIFY selectedDropKeyChanged)
    Q_PROPERTY(QString journalTitleText READ journalTitleText NOTIFY journalTitleTextChanged)
    Q_PROPERTY(QString journalCountText READ journalCountText NOTIFY journalCountTextChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY closeTextChanged)
    Q_PROPERTY(QString journalHintText READ journalHintText NOTIFY journalHintTextChanged)
    Q_PROPERTY(QString scopeNoteText READ scopeNoteText NOTIFY scopeNoteTextChanged)
    Q_PROPERTY(QString dropsFailureText READ dropsFailureText NOTIFY dropsFailureTextChanged)
    Q_PROPERTY(QString retryText READ retryText NOTIFY retryTextChanged)
    Q_PROPERTY(QString dropsUnavailableText READ dropsUnavailableText NOTIFY dropsUnavailableTextChanged)
    Q_PROPERTY(QString emptyJournalText READ emptyJournalText NOTIFY emptyJournalTextChanged)
    Q_PROPERTY(QString truncatedText READ truncatedText NOTIFY truncatedTextChanged)
    Q_PROPERTY(tavlin::AudioStoryPlanVersionRowListModel *chips READ chips CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanVersionRowListModel *records READ records CONSTANT)

public:
    using PlanChanged = std::function<void(const std::optional<GeneratedAPI::StoryPlanResponse> &)>;

    AudioStoryPlanVersionViewPresenter(AudioStoryDetail story, TavlinPresentationLocale locale,
                                       QList<AudioTranscriptSegment> segments, bool writesEnabled,
                                       AudioStoryPlanVersionFunctions functions,
                                       PlanChanged onPlanChanged = {}, QObject *parent = nullptr);
    ~AudioStoryPlanVersionViewPresenter() override;

    // Inputs the stage keeps current.
    void setStory(AudioStoryDetail story);
    const AudioStoryDetail &story() const { return m_story; }
    void setSegments(QList<AudioTranscriptSegment> segments);
    // Who the plan's and the journal's speaker labels stand for; both name speakers by them.
    void setSpeakerNames(AudioSpeakerNames names);
    void setWritesEnabled(bool enabled);
    bool writesEnabled() const { return m_writesEnabled; }
    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    static QColor accentColor();
    static QColor problemColor();

    AudioStoryPlanVersionStore *store() { return &m_store; }
    const AudioStoryPlanVersionStore &store() const { return m_store; }

    // Writes are allowed by the stage, none runs and no conflict waits for a reload.
    bool canWrite() const;
    bool isCovered(const GeneratedAPI::StoryPlanItemResponse &item) const;
    // Binds the store to the version and reads its plan; cancelled by disappear() or another version.
    Q_INVOKABLE void appear();
    // Disowns everything running and tells the stage there is no plan.
    Q_INVOKABLE void disappear();

    // The section.
    bool planExpanded() const { return m_planExpanded; }
    void setPlanExpanded(bool expanded);
    Q_INVOKABLE void togglePlanExpanded() { setPlanExpanded(!m_planExpanded); }
    const std::optional<QString> &expandedMoment() const { return m_expandedMoment; }
    QString expandedMomentText() const { return m_expandedMoment.value_or(QString()); }
    // Opens the item's window quotes, closing any other; closes them when they are open.
    Q_INVOKABLE void toggleMoment(const QString &itemID);
    QString titleText() const { return texts().title; }
    QString coverageText() const; // empty without a plan
    QString toggleValueText() const { return m_planExpanded ? texts().expanded : texts().collapsed; }
    QString exclusionsButtonText() const;
    QString loadFailureText() const { return m_store.loadFailed() ? texts().failure : QString(); }
    QString refreshPlanText() const { return texts().refreshPlan; }
    QString unavailableText() const { return m_store.planUnavailable() ? texts().unavailable : QString(); }
    QString noPlanText() const; // only for a loaded plan with an empty item list
    QString savingText() const { return texts().saving; }
    QString statusText() const; // a conflict or a failed write; empty otherwise
    AudioStoryPlanVersionRowListModel *rows() { return &m_rows; }
    Q_INVOKABLE void refreshPlan();
    // The action of the item's row as it is now: an override write or an insertion.
    Q_INVOKABLE void performItemAction(const QString &itemID);

    // The journal sheet.
    bool exclusionsPresented() const { return m_exclusionsPresented; }
    // Showing the sheet reads the journal unless it is held or being read; hiding cancels that read.
    void setExclusionsPresented(bool presented);
    const std::optional<QString> &selectedDropReason() const { return m_selectedDropReason; }
    QString selectedDropReasonText() const { return m_selectedDropReason.value_or(QString()); }
    Q_INVOKABLE void selectDropReason(const QString &key);
    QList<AudioStoryDropGroup> dropGroups() const { return audioStoryDropGroups(m_store.drops()); }
    std::optional<AudioStoryDropGroup> selectedDropGroup() const;
    QString selectedDropKey() const;
    QString journalTitleText() const { return journalTexts().title; }
    QString journalCountText() const; // empty without a journal
    QString closeText() const { return journalTexts().close; }
    QString journalHintText() const { return journalTexts().hint; }
    QString scopeNoteText() const;
    QString dropsFailureText() const { return m_store.dropsFailed() ? journalTexts().failure : QString(); }
    QString retryText() const { return journalTexts().retry; }
    QString dropsUnavailableText() const;
    QString emptyJournalText() const;
    QString truncatedText() const;
    AudioStoryPlanVersionRowListModel *chips() { return &m_chips; }
    AudioStoryPlanVersionRowListModel *records() { return &m_records; }
    Q_INVOKABLE void retryDrops();
    // A record row's override control; `segmentID` in any form QUuid reads.
    Q_INVOKABLE void toggleRecordOverride(const QString &segmentID, const QString &reasonKey, bool isActive);

    // The one next-generation override write: an inactive override is created with the reason key
    // as its source, an active one removed. Then the plan is read again, and the journal as well
    // while the sheet is shown or a journal is held. Returns at once.
    void toggleIncludeOverride(QUuid segmentID, std::optional<QString> sourceReasonKey, bool isActive);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<bool> writesEnabled;
        PublishedValue<bool> canWrite;
        PublishedValue<bool> planExpanded;
        PublishedValue<QString> expandedMoment;
        PublishedValue<QString> titleText;
        PublishedValue<QString> coverageText;
        PublishedValue<QString> toggleValueText;
        PublishedValue<QString> exclusionsButtonText;
        PublishedValue<QString> loadFailureText;
        PublishedValue<QString> refreshPlanText;
        PublishedValue<QString> unavailableText;
        PublishedValue<QString> noPlanText;
        PublishedValue<QString> savingText;
        PublishedValue<QString> statusText;
        PublishedValue<bool> exclusionsPresented;
        PublishedValue<QString> selectedDropReason;
        PublishedValue<QString> selectedDropKey;
        PublishedValue<QString> journalTitleText;
        PublishedValue<QString> journalCountText;
        PublishedValue<QString> closeText;
        PublishedValue<QString> journalHintText;
        PublishedValue<QString> scopeNoteText;
        PublishedValue<QString> dropsFailureText;
        PublishedValue<QString> retryText;
        PublishedValue<QString> dropsUnavailableText;
        PublishedValue<QString> emptyJournalText;
        PublishedValue<QString> truncatedText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void writesEnabledChanged();
    void canWriteChanged();
    void planExpandedChanged();
    void expandedMomentChanged();
    void titleTextChanged();
    void coverageTextChanged();
    void toggleValueTextChanged();
    void exclusionsButtonTextChanged();
    void loadFailureTextChanged();
    void refreshPlanTextChanged();
    void unavailableTextChanged();
    void noPlanTextChanged();
    void savingTextChanged();
    void statusTextChanged();
    void exclusionsPresentedChanged();
    void selectedDropReasonChanged();
    void selectedDropKeyChanged();
    void journalTitleTextChanged();
    void journalCountTextChanged();
    void closeTextChanged();
    void journalHintTextChanged();
    void scopeNoteTextChanged();
    void dropsFailureTextChanged();
    void retryTextChanged();
    void dropsUnavailableTextChanged();
    void emptyJournalTextChanged();
    void truncatedTextChanged();

private:
    const AudioStoryPlanVersionCatalog &texts() const
    {
        return AudioStoryPlanVersionCatalog::catalog(m_locale);
    }
    const AudioStoryPlanExclusionsCatalog &journalTexts() const
    {
        return AudioStoryPlanExclusionsCatalog::catalog(m_locale);
    }
    void storeChanged();
    void refresh();
    void refreshRows();
    void refreshJournal();
    void reportPlan(const std::optional<GeneratedAPI::StoryPlanResponse> &plan);
    void startViewTask();
    void startPlanRead();
    void insert(const GeneratedAPI::StoryPlanItemResponse &item);

    AudioStoryPlanVersionStore m_store;
    AudioStoryDetail m_story;
    TavlinPresentationLocale m_locale;
    QList<AudioTranscriptSegment> m_segments;
    AudioSpeakerNames m_speakerNames;
    bool m_writesEnabled;
    AudioStoryPlanVersionFunctions m_functions;
    PlanChanged m_onPlanChanged;
    std::optional<GeneratedAPI::StoryPlanResponse> m_reportedPlan;
    bool m_appeared = false;
    TaskHandle m_viewTask;
    TaskHandle m_sheetTask;

    bool m_planExpanded = false;
    std::optional<QString> m_expandedMoment;
    bool m_exclusionsPresented = false;
    std::optional<QString> m_selectedDropReason;

    AudioStoryPlanVersionRowListModel m_rows;
    AudioStoryPlanVersionRowListModel m_chips;
    AudioStoryPlanVersionRowListModel m_records;
};

} // namespace tavlin
