#pragma once

#include "content/AudioSpeakerIdentity.h"
#include "content/AudioSpeakerIdentityStore.h"
#include "core/TaskLauncher.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/AudioSpeakerIdentityCatalog.h"
#include "ui/transcript/AudioSpeakerIdentityRowListModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>

namespace tavlin {

// What the speaker identity sheet shows and does. The root view builds one per presentation, so
// every presentation starts with a fresh store; the view calls appear() when it is shown and
// disappear() when it goes, which resets the store.
class AudioSpeakerIdentitySheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY changed)
    Q_PROPERTY(QColor noticeColor READ noticeColor CONSTANT)
    Q_PROPERTY(tavlin::AudioSpeakerIdentityRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety CONSTANT)

    Q_PROPERTY(QString headingText READ headingText NOTIFY changed)
    Q_PROPERTY(QString closeText READ closeText NOTIFY changed)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(bool showsReload READ showsReload NOTIFY changed)
    Q_PROPERTY(QString reloadTitle READ reloadTitle NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool showsNoSpeakers READ showsNoSpeakers NOTIFY changed)
    Q_PROPERTY(QString noSpeakersText READ noSpeakersText NOTIFY changed)
    Q_PROPERTY(bool showsProposalNotes READ showsProposalNotes NOTIFY changed)
    Q_PROPERTY(QString proposalIntro READ proposalIntro NOTIFY changed)
    Q_PROPERTY(QVariantList proposalEntries READ proposalEntries NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString identifyTitle READ identifyTitle NOTIFY changed)
    Q_PROPERTY(QString identifyHelp READ identifyHelp NOTIFY changed)
    Q_PROPERTY(bool identifyEnabled READ identifyEnabled NOTIFY changed)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(QString discardTitle READ discardTitle NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)
    Q_PROPERTY(QString saveHelp READ saveHelp NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

    // The row texts that do not depend on a speaker.
    Q_PROPERTY(QString nameLabel READ nameLabel NOTIFY changed)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY changed)
    Q_PROPERTY(QString aiSuggestionText READ aiSuggestionText NOTIFY changed)
    Q_PROPERTY(QString suggestionContextTitle READ suggestionContextTitle NOTIFY changed)
    Q_PROPERTY(QString changesSelectedText READ changesSelectedText NOTIFY changed)
    Q_PROPERTY(QString changesPendingText READ changesPendingText NOTIFY changed)

    // The update blockers the sheet holds while shown.
    Q_PROPERTY(bool blocksUnsavedEdits READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(bool blocksOperation READ isSaving NOTIFY changed)

public:
    using Close = std::function<void()>;

    // updateSafety may be null (no updater): then no blocker is registered.
    AudioSpeakerIdentitySheetPresenter(AudioSpeakerIdentityContext context,
                                       AudioSpeakerIdentityActions actions, TavlinPresentationLocale locale,
                                       Close close, TavlinUpdateSafetyEnvironment *updateSafety = nullptr,
                                       QObject *parent = nullptr);
    ~AudioSpeakerIdentitySheetPresenter() override;

    AudioSpeakerIdentityStore &store() const { return *m_store; }
    const AudioSpeakerIdentityContext &context() const { return m_context; }
    // A new context while shown cancels the running load and loads again.
    void setContext(AudioSpeakerIdentityContext context);
    const QSet<QUuid> &expandedNotes() const { return m_expandedNotes; }
    bool isShown() const { return m_shown; }

    TavlinPresentationLocale locale() const { return m_locale; }
    void setLocale(TavlinPresentationLocale locale);
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    static QColor noticeColor();
    AudioSpeakerIdentityRowListModel *rows() const { return m_rows; }
    TavlinUpdateSafetyEnvironment *updateSafety() const { return m_updateSafety; }

    QString headingText() const { return texts().heading; }
    QString closeText() const { return texts().close; }
    bool closeEnabled() const { return !isSaving(); }
    QString introText() const { return texts().intro; }
    bool isBusy() const { return m_store->isBusy(); }
    bool isSaving() const { return m_store->isSaving(); }
    QString busyText() const;    // empty while not busy
    QString failureText() const; // empty without a failure
    bool showsReload() const;
    QString reloadTitle() const;
    bool canEdit() const { return m_store->canEdit(); }
    bool showsNoSpeakers() const;
    QString noSpeakersText() const { return texts().noSpeakers; }
    bool showsProposalNotes() const { return m_store->hasProposals() && m_store->hasSnapshot(); }
    QString proposalIntro() const;
    QVariantList proposalEntries() const;
    int selectedFieldCount() const;
    QString summaryText() const;
    QString identifyTitle() const { return texts().identify; }
    QString identifyHelp() const { return texts().identifyHelp; }
    bool identifyEnabled() const { return canEdit() && !hasUnsavedChanges(); }
    bool hasUnsavedChanges() const { return m_store->hasUnsavedChanges(); }
    QString discardTitle() const { return texts().discard; }
    QString saveTitle() const;
    QString saveHelp() const { return texts().saveHelp; }
    bool canSave() const { return m_store->canSave(); }

    QString nameLabel() const { return texts().name; }
    QString namePlaceholder() const { return texts().namePlaceholder; }
    QString roleLabel() const { return texts().role; }
    QString notePlaceholder() const { return texts().notePlaceholder; }
    QString aiSuggestionText() const { return texts().aiSuggestion; }
    QString suggestionContextTitle() const { return texts().suggestionContext; }
    QString changesSelectedText() const { return texts().changesSelected; }
    QString changesPendingText() const { return texts().changesPending; }

    // The view's lifecycle.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // The buttons. Tasks they start are not kept: a result after a reset is dropped by the store.
    Q_INVOKABLE void requestClose(); // the close button and Escape; nothing while saving
    Q_INVOKABLE void reload();
    Q_INVOKABLE void identify();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void save();

    // The rows' edits, by speaker id text.
    Q_INVOKABLE void setName(const QString &speakerID, const QString &name);
    Q_INVOKABLE void setRole(const QString &speakerID, int roleIndex);
    Q_INVOKABLE void setNote(const QString &speakerID, const QString &note);
    // field: 0 name, 1 role, 2 note.
    Q_INVOKABLE void toggle(const QString &speakerID, int field);
    Q_INVOKABLE void setNoteExpanded(const QString &speakerID, bool expanded);

Q_SIGNALS:
    void changed();

private:
    const AudioSpeakerIdentityCatalog &texts() const
    {
        return AudioSpeakerIdentityCatalog::catalog(m_locale);
    }
    void refresh();
    void startLoad();

    AudioSpeakerIdentityContext m_context;
    AudioSpeakerIdentityActions m_actions;
    TavlinPresentationLocale m_locale;
    Close m_close;
    QPointer<TavlinUpdateSafetyEnvironment> m_updateSafety;
    // Shared with the tasks the buttons start, which may outlive the sheet.
    std::shared_ptr<AudioSpeakerIdentityStore> m_store;
    AudioSpeakerIdentityRowListModel *m_rows;
    QSet<QUuid> m_expandedNotes;
    TaskHandle m_loadTask;
    bool m_shown = false;
    // A row holds a change typed or chosen by hand and not confirmed.
    bool m_hasPendingChange = false;
};

} // namespace tavlin
