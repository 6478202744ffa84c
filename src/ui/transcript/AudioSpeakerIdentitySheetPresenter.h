/*
 * Turns the state of a speaker identity store, the texts of one locale and a row model into
 * properties that a QML sheet binds to. The inline getters read the store or the catalogue on each
 * call, so a change there emits nothing by itself; publishChanges() compares the values with those
 * last announced and emits the signals that are due. Edits and button presses come back through
 * the invokable methods, which name a speaker by id text. Closing leaves as a signal, because the
 * presenter does not dismiss the sheet itself.
 */
#pragma once

#include "content/AudioSpeakerIdentity.h"
#include "content/AudioSpeakerIdentityStore.h"
#include "core/PublishedValue.h"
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
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QColor noticeColor READ noticeColor CONSTANT)
    Q_PROPERTY(tavlin::AudioSpeakerIdentityRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety CONSTANT)

    Q_PROPERTY(QString headingText READ headingText NOTIFY headingTextChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY closeTextChanged)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY closeEnabledChanged)
    Q_PROPERTY(QString introText READ introText NOTIFY introTextChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyTextChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(bool showsReload READ showsReload NOTIFY showsReloadChanged)
    Q_PROPERTY(QString reloadTitle READ reloadTitle NOTIFY reloadTitleChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
    Q_PROPERTY(bool showsNoSpeakers READ showsNoSpeakers NOTIFY showsNoSpeakersChanged)
    Q_PROPERTY(QString noSpeakersText READ noSpeakersText NOTIFY noSpeakersTextChanged)
    Q_PROPERTY(bool showsProposalNotes READ showsProposalNotes NOTIFY showsProposalNotesChanged)
    Q_PROPERTY(QString proposalIntro READ proposalIntro NOTIFY proposalIntroChanged)
    Q_PROPERTY(QVariantList proposalEntries READ proposalEntries NOTIFY proposalEntriesChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryTextChanged)
    Q_PROPERTY(QString identifyTitle READ identifyTitle NOTIFY identifyTitleChanged)
    Q_PROPERTY(QString identifyHelp READ identifyHelp NOTIFY identifyHelpChanged)
    Q_PROPERTY(bool identifyEnabled READ identifyEnabled NOTIFY identifyEnabledChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(QString discardTitle READ discardTitle NOTIFY discardTitleChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY saveTitleChanged)
    Q_PROPERTY(QString saveHelp READ saveHelp NOTIFY saveHelpChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

    // The row texts that do not depend on a speaker.
    Q_PROPERTY(QString nameLabel READ nameLabel NOTIFY nameLabelChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY namePlaceholderChanged)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY roleLabelChanged)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY notePlaceholderChanged)
    Q_PROPERTY(QString aiSuggestionText READ aiSuggestionText NOTIFY aiSuggestionTextChanged)
    Q_PROPERTY(
        QString suggestionContextTitle READ suggestionContextTitle NOTIFY suggestionContextTitleChanged)
    Q_PROPERTY(QString changesSelectedText READ changesSelectedText NOTIFY changesSelectedTextChanged)
    Q_PROPERTY(QString changesPendingText READ changesPendingText NOTIFY changesPendingTextChanged)

    // The update blockers the sheet holds while shown.
    Q_PROPERTY(bool blocksUnsavedEdits READ hasUnsavedChanges NOTIFY blocksUnsavedEditsChanged)
    Q_PROPERTY(bool blocksOperation READ isSaving NOTIFY blocksOperationChanged)

public:
    // updateSafety may be null (no updater): then no blocker is registered. Whoever presents the sheet
    // dismisses it on closeRequested().
    AudioSpeakerIdentitySheetPresenter(AudioSpeakerIdentityContext context,
                                       AudioSpeakerIdentityActions actions, TavlinPresentationLocale locale,
                                       TavlinUpdateSafetyEnvironment *updateSafety = nullptr,
                                       QObject *parent = nullptr);
    ~AudioSpeakerIdentitySheetPresenter() override;

    // The presenter holds one share of the store, so the reference is good for at least the
    // presenter's lifetime. Being const here does not make the store read-only: a caller can
    // change it through the reference.
    AudioSpeakerIdentityStore &store() const { return *m_store; }
    // Refers to the member itself, so a caller that needs the context beyond the presenter's
    // lifetime has to copy it.
    const AudioSpeakerIdentityContext &context() const { return m_context; }
    // A new context while shown cancels the running load and loads again.
    void setContext(AudioSpeakerIdentityContext context);
    const QSet<QUuid> &expandedNotes() const { return m_expandedNotes; }
    bool isShown() const { return m_shown; }

    // C++ works with the enum; QML reads and writes the same member as raw text through the locale
    // property.
    TavlinPresentationLocale locale() const { return m_locale; }
    void setLocale(TavlinPresentationLocale locale);
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    // Static and exposed as CONSTANT, so bindings are never told of a new value. The colour must
    // therefore not come to depend on the locale or other changing state without a notify signal
    // being added.
    static QColor noticeColor();
    // The property is CONSTANT, so the pointer has to stay the same while the sheet is bound to
    // it; row changes reach the view through the model's own signals.
    AudioSpeakerIdentityRowListModel *rows() const { return m_rows; }
    // Null without an updater, and also once the environment has been destroyed, since the member
    // is a QPointer. Callers have to test it each time rather than once.
    TavlinUpdateSafetyEnvironment *updateSafety() const { return m_updateSafety; }

    QString headingText() const { return texts().heading; }
    QString closeText() const { return texts().close; }
    // Only saving holds the sheet open. While the store is busy but not saving, the sheet can
    // still be closed.
    bool closeEnabled() const { return !isSaving(); }
    QString introText() const { return texts().intro; }
    // Busy and saving are two separate store flags: busyText() goes with this one, while
    // closeEnabled() and the operation blocker follow isSaving().
    bool isBusy() const { return m_store->isBusy(); }
    bool isSaving() const { return m_store->isSaving(); }
    QString busyText() const;    // empty while not busy
    QString failureText() const; // empty without a failure
    bool showsReload() const;
    QString reloadTitle() const;
    bool canEdit() const { return m_store->canEdit(); }
    bool showsNoSpeakers() const;
    QString noSpeakersText() const { return texts().noSpeakers; }
    // Proposals alone are not enough: if they are there before a snapshot is, this stays false
    // until the store has both.
    bool showsProposalNotes() const { return m_store->hasProposals() && m_store->hasSnapshot(); }
    QString proposalIntro() const;
    // A plain list has no signals for single entries, so a change to one of them reaches QML as a
    // whole new list, unlike a change in the rows model.
    QVariantList proposalEntries() const;
    // Neither a property nor invokable, so QML cannot call it; it is there for C++ callers.
    int selectedFieldCount() const;
    QString summaryText() const;
    QString identifyTitle() const { return texts().identify; }
    QString identifyHelp() const { return texts().identifyHelp; }
    // Identifying has to wait until edits are saved or discarded: with canEdit() true and one
    // unsaved change this is false, and it turns true once hasUnsavedChanges() does not hold any
    // more.
    bool identifyEnabled() const { return canEdit() && !hasUnsavedChanges(); }
    // Backs two properties, hasUnsavedChanges and blocksUnsavedEdits, each with its own notify
    // signal, so a change here has to be announced twice.
    bool hasUnsavedChanges() const { return m_store->hasUnsavedChanges(); }
    QString discardTitle() const { return texts().discard; }
    QString saveTitle() const;
    QString saveHelp() const { return texts().saveHelp; }
    bool canSave() const { return m_store->canSave(); }

    // These labels are the same for every speaker, so they depend on the locale alone and are
    // offered once here instead of being repeated in each row.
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
    // The role arrives as a position, not as a role value, so the view's list of choices and the
    // presenter have to agree on the order.
    Q_INVOKABLE void setRole(const QString &speakerID, int roleIndex);
    Q_INVOKABLE void setNote(const QString &speakerID, const QString &note);
    // field: 0 name, 1 role, 2 note.
    Q_INVOKABLE void toggle(const QString &speakerID, int field);
    // Takes the wanted state instead of flipping the current one, so a repeated call with the same
    // value asks for nothing new.
    Q_INVOKABLE void setNoteExpanded(const QString &speakerID, bool expanded);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // One slot for each property that has a notify signal; the CONSTANT ones need none. A new
    // notifying property takes four parts: the Q_PROPERTY, a slot here, its signal, and a
    // comparison in publishChanges(). Without the comparison its bindings keep showing the old
    // value.
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> headingText;
        PublishedValue<QString> closeText;
        PublishedValue<bool> closeEnabled;
        PublishedValue<QString> introText;
        PublishedValue<bool> isBusy;
        PublishedValue<bool> isSaving;
        PublishedValue<QString> busyText;
        PublishedValue<QString> failureText;
        PublishedValue<bool> showsReload;
        PublishedValue<QString> reloadTitle;
        PublishedValue<bool> canEdit;
        PublishedValue<bool> showsNoSpeakers;
        PublishedValue<QString> noSpeakersText;
        PublishedValue<bool> showsProposalNotes;
        PublishedValue<QString> proposalIntro;
        PublishedValue<QVariantList> proposalEntries;
        PublishedValue<QString> summaryText;
        PublishedValue<QString> identifyTitle;
        PublishedValue<QString> identifyHelp;
        PublishedValue<bool> identifyEnabled;
        PublishedValue<bool> hasUnsavedChanges;
        PublishedValue<QString> discardTitle;
        PublishedValue<QString> saveTitle;
        PublishedValue<QString> saveHelp;
        PublishedValue<bool> canSave;
        PublishedValue<QString> nameLabel;
        PublishedValue<QString> namePlaceholder;
        PublishedValue<QString> roleLabel;
        PublishedValue<QString> notePlaceholder;
        PublishedValue<QString> aiSuggestionText;
        PublishedValue<QString> suggestionContextTitle;
        PublishedValue<QString> changesSelectedText;
        PublishedValue<QString> changesPendingText;
        // Kept apart from hasUnsavedChanges although both read the same getter. With a shared slot
        // the first comparison would use up the difference, and the second property's signal would
        // not be emitted. The same holds for blocksOperation and isSaving.
        PublishedValue<bool> blocksUnsavedEdits;
        PublishedValue<bool> blocksOperation;
    };
    // Holds what bindings were last told, which can lag behind the store until the next
    // publishChanges(). Getters should read the store, not this.
    PublishedValues m_published;

Q_SIGNALS:
    // The user closed the sheet, or the save it started was applied.
    void closeRequested();
    // Comes after the property signals, so a listener that wants the whole state can wait for this
    // one signal instead of connecting to each property.
    void changed();
    void localeChanged();
    void headingTextChanged();
    void closeTextChanged();
    void closeEnabledChanged();
    void introTextChanged();
    void isBusyChanged();
    void isSavingChanged();
    void busyTextChanged();
    void failureTextChanged();
    void showsReloadChanged();
    void reloadTitleChanged();
    void canEditChanged();
    void showsNoSpeakersChanged();
    void noSpeakersTextChanged();
    void showsProposalNotesChanged();
    void proposalIntroChanged();
    void proposalEntriesChanged();
    void summaryTextChanged();
    void identifyTitleChanged();
    void identifyHelpChanged();
    void identifyEnabledChanged();
    void hasUnsavedChangesChanged();
    void discardTitleChanged();
    void saveTitleChanged();
    void saveHelpChanged();
    void canSaveChanged();
    void nameLabelChanged();
    void namePlaceholderChanged();
    void roleLabelChanged();
    void notePlaceholderChanged();
    void aiSuggestionTextChanged();
    void suggestionContextTitleChanged();
    void changesSelectedTextChanged();
    void changesPendingTextChanged();
    void blocksUnsavedEditsChanged();
    void blocksOperationChanged();

private:
    // Looks the catalogue up again on each call, so a new m_locale takes effect at the next read
    // with no cached text to clear. The result is a reference, so the catalogue has to outlive the
    // call.
    const AudioSpeakerIdentityCatalog &texts() const
    {
        return AudioSpeakerIdentityCatalog::catalog(m_locale);
    }
    void refresh();
    void startLoad();

    AudioSpeakerIdentityContext m_context;
    AudioSpeakerIdentityActions m_actions;
    TavlinPresentationLocale m_locale;
    // Not owned. The QPointer clears itself if the environment is destroyed before the sheet.
    QPointer<TavlinUpdateSafetyEnvironment> m_updateSafety;
    // Shared with the tasks the buttons start, which may outlive the sheet.
    std::shared_ptr<AudioSpeakerIdentityStore> m_store;
    AudioSpeakerIdentityRowListModel *m_rows;
    // Keyed by speaker id and not by row position, so an open note stays with its speaker if the
    // rows change order.
    QSet<QUuid> m_expandedNotes;
    // The load keeps a handle so that a running one can be cancelled when the context changes; the
    // tasks behind the buttons have none.
    TaskHandle m_loadTask;
    // Tells a context set while the sheet is visible, which has to load again, from one set while
    // it is not.
    bool m_shown = false;
    // A row holds a change typed or chosen by hand and not confirmed.
    bool m_hasPendingChange = false;
};

} // namespace tavlin
