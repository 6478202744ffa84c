#pragma once

#include "content/AudioStoryAlternativeStore.h"
#include "content/AudioStoryQuoteDiscoveryStore.h"
#include "model/AudioStoryPlanActions.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

// What the scripts stage asks of the application, each when a button or a view calls it. The
// application's starts the central model's operations; tests record the calls. Main thread only. The
// stage reaches these only while its `ScriptsSource` is alive: the application's and the tests'
// implement both in one object.
class ScriptsActions
{
public:
    using WriteResult = AudioStoryQuoteDiscoveryStore::WriteResult;
    using SearchResult = AudioStoryAlternativeStore::SearchResult;

    virtual ~ScriptsActions() = default;

    virtual void selectStory(QUuid storyID) = 0;
    // Whether stories may be written at all; without, the stage is read-only.
    virtual bool writesStories() const = 0;
    virtual QCoro::Task<WriteResult> mutateStory(AudioStoryMutation mutation) = 0;
    // Whether a beat's alternatives may be searched; without, replacing a beat opens quote discovery.
    virtual bool searchesAlternatives() const = 0;
    virtual QCoro::Task<SearchResult> findAlternative(QUuid fileID, QUuid storyID, QUuid beatID,
                                                      QString hint) = 0;
    // The plan a version followed, for its plan view; none: no plan view.
    virtual std::optional<AudioStoryPlanActions> storyPlanActions() = 0;
    virtual void acknowledgeRevisionConflict() = 0;
    virtual void refreshRevision() = 0;
    virtual void retryAnalysis() = 0;
    virtual void retryCompletionRefresh() = 0;
    virtual void retryComposerGeneration() = 0;
    virtual void cancelComposerGeneration() = 0;
    // The generation dock's feeding of the composer's thoughts with the model's notes.
    virtual void receiveThoughts(QStringList notes, bool settle) = 0;
    virtual void advanceThoughts(qint64 milliseconds) = 0;
    virtual void settleThoughts() = 0;
};

} // namespace tavlin
