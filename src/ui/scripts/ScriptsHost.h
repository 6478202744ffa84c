#pragma once

#include "content/AudioVersionsStagePresentationIdentity.h"
#include "core/OncePerTurn.h"
#include "core/PublishedValue.h"
#include "ui/common/StageActionsRef.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsReading.h"
#include "ui/scripts/ScriptsSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The stage's inputs for one evaluation. The timeline preview, and its frame rate, are passed only
// while the restored timeline is trusted.
AudioScriptsStageInputs scriptsStageInputs(const ScriptsReading &reading);

// What the user left on the scripts stage for the presentation identity it showed.
struct ScriptsViewState
{
    AudioVersionsStagePresentationIdentity identity;
    AudioScriptsStageViewPresenter::ViewState stage;
};

// The host of the scripts stage: on every evaluation it reads the source into the stage's inputs,
// and the stage calls the actions while the source is alive; it evaluates again once per event-loop
// turn in which the source changed, and at once when its locale does; a change of the presentation
// identity (another version, its detail arriving or failing) builds a new stage with fresh state. It
// keeps no state of its own and exists while the stage is shown: the stage's view state goes to the
// next host.
class ScriptsHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_PROPERTY(tavlin::AudioScriptsStageViewPresenter *stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY showsHintChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    // The version the stage shows or loads, empty when none: the page starts at its top for another one.
    Q_PROPERTY(QString shownStoryID READ shownStoryID NOTIFY stageChanged)

public:
    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object). The owners' thoughts are the source's when the owners name none.
    ScriptsHost(ScriptsSource &source, ScriptsActions &actions, AudioScriptsStageOwners owners,
                QObject *parent = nullptr);

    // One evaluation.
    Q_INVOKABLE void evaluate();
    // One evaluation on the next turn, however many are asked for during this one.
    void requestEvaluation();
    // The stage left the screen: the host reads nothing more.
    void retire();
    bool isRetired() const { return m_retired; }

    ScriptsViewState viewState() const;
    // Takes up what an earlier host left while the stage shows the same presentation identity.
    void restoreViewState(const ScriptsViewState &state);

    AudioScriptsStageViewPresenter *stage() const { return m_stage; }
    const AudioVersionsStagePresentationIdentity &identity() const { return m_identity; }
    bool showsHint() const { return m_hint.has_value(); }
    QString hintText() const { return m_hint.value_or(QString()); }
    QString shownStoryID() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> showsHint;
        PublishedValue<QString> hintText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void showsHintChanged();
    void hintTextChanged();
    void stageChanged();

private:
    ScriptsReading read() const;

    QPointer<ScriptsSource> m_source;
    StageActionsRef<ScriptsActions> m_actions;
    AudioScriptsStageOwners m_owners;
    AudioVersionsStagePresentationIdentity m_identity;
    std::optional<QString> m_hint;
    bool m_retired = false;
    AudioScriptsStageViewPresenter *m_stage = nullptr;
    AudioScriptsStageViewPresenter *m_retiredStage = nullptr;
    OncePerTurn m_turn;
};

} // namespace tavlin
