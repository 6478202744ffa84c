#pragma once

#include "content/AudioShortGenerationStore.h"
#include "core/PublishedValue.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/compose/AudioShortGenerationSheetPresenter.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The update blockers the Short host holds while shown: a running generation blocks as an
// operation; a chosen moment that has not yet produced a Short blocks as a generator draft.
bool audioShortGenerationBlocksOperation(const AudioShortGenerationSheetValues &values);
bool audioShortGenerationBlocksGeneratorDraft(const AudioShortGenerationSheetValues &values);
// Whether a change of the store's state from `previous` to `next` reports a created Short.
bool audioShortGenerationReportsCreated(const AudioShortGenerationStore::State &previous,
                                        const AudioShortGenerationStore::State &next);

// What the root view presents as the Short sheet: the sheet itself, the two update blockers
// while it is shown, and the report once the store has created the Short.
class AudioShortGenerationHostPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_PROPERTY(tavlin::AudioShortGenerationSheetPresenter *sheet READ sheet CONSTANT)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety CONSTANT)
    Q_PROPERTY(bool blocksOperation READ blocksOperation NOTIFY blocksOperationChanged)
    Q_PROPERTY(bool blocksGeneratorDraft READ blocksGeneratorDraft NOTIFY blocksGeneratorDraftChanged)

public:
    // The sheet's generate and close requests come as this host's; created follows each time the
    // store's state turns into a created one. updateSafety may be null (no updater): then no blocker
    // is registered.
    AudioShortGenerationHostPresenter(AudioShortGenerationStore *store, TavlinPresentationLocale locale,
                                      TavlinUpdateSafetyEnvironment *updateSafety = nullptr,
                                      QObject *parent = nullptr);

    AudioShortGenerationSheetPresenter *sheet() const { return m_sheet; }
    TavlinUpdateSafetyEnvironment *updateSafety() const { return m_updateSafety; }
    void setLocale(TavlinPresentationLocale locale) { m_sheet->setLocale(locale); }
    void setSpeakerNames(AudioSpeakerNames names) { m_sheet->setSpeakerNames(std::move(names)); }
    bool blocksOperation() const;
    bool blocksGeneratorDraft() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> blocksOperation;
        PublishedValue<bool> blocksGeneratorDraft;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void blocksOperationChanged();
    void blocksGeneratorDraftChanged();
    void generateRequested();
    void closeRequested();
    void created();

private:
    void storeChanged();

    QPointer<AudioShortGenerationStore> m_store;
    AudioShortGenerationSheetPresenter *m_sheet;
    QPointer<TavlinUpdateSafetyEnvironment> m_updateSafety;
    AudioShortGenerationStore::State m_lastState;
};

} // namespace tavlin
