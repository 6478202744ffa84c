/*
 * Serves the transcript stage from the application model. Reads ask the model afresh on each call
 * and keep nothing here, while edits run through closures fetched once at construction. The
 * model's change signal is passed on, so a listener knows when to read again.
 */
#include "app/AppModelTranscriptSeam.h"

#include "model/AppModel.h"

namespace tavlin {

namespace {

// A model without its edits: gone before the seam was made.
QCoro::Task<TranscriptEditResult> editWithoutModel()
{
    co_return std::unexpected(AudioStoryMutationFailure::cancelled);
}

} // namespace

AppModelTranscriptSeam::AppModelTranscriptSeam(AppModel *model, QObject *parent)
    : TranscriptSource(parent), m_model(model)
{
    // A null model leaves the edit closures empty, which is what the two edit methods later test
    // for.
    if (!model)
        return;
    m_edits = model->makeAudioTranscriptEditActions();
    connect(model, &AppModel::changed, this, &TranscriptSource::changed);
}

AudioTranscriptState AppModelTranscriptSeam::transcriptState() const
{
    return m_model ? m_model->audioTranscriptState() : AudioTranscriptState{};
}

AudioSpeakerNames AppModelTranscriptSeam::speakerNames() const
{
    return m_model ? m_model->audioSpeakerNames() : AudioSpeakerNames{};
}

LegacyAudioApprovalState AppModelTranscriptSeam::approvalState() const
{
    return m_model ? m_model->legacyAudioApprovalState() : LegacyAudioApprovalState{};
}

bool AppModelTranscriptSeam::approvalRefreshInProgress() const
{
    return m_model && m_model->legacyAudioApprovalRefreshInProgress();
}

AudioStoryRevisionGuardState AppModelTranscriptSeam::revisionGuardState() const
{
    // The fallback is the named idle state and not a default-constructed value, unlike the reads
    // above.
    return m_model ? m_model->audioStoryRevisionGuardState() : AudioStoryRevisionGuardState::idle();
}

bool AppModelTranscriptSeam::hasSpeakerIdentityContext() const
{
    // Only the presence of a context is reported; the context itself stays with the model.
    return m_model && m_model->speakerIdentityContext().has_value();
}

void AppModelTranscriptSeam::startLegacyAudioApproval()
{
    if (m_model)
        m_model->requestLegacyAudioApproval();
}

void AppModelTranscriptSeam::refreshLegacyAudioApprovalReview()
{
    if (m_model)
        m_model->refreshLegacyAudioApproval();
}

QCoro::Task<TranscriptEditResult>
AppModelTranscriptSeam::editTranscriptText(AudioTranscriptTextEditRequest request)
{
    // This catches a seam built without a model. A model destroyed later leaves the closure in
    // place, so that case is left to the closure and does not reach this branch.
    if (!m_edits.editTranscriptText)
        return editWithoutModel();
    return m_edits.editTranscriptText(std::move(request));
}

QCoro::Task<TranscriptEditResult>
AppModelTranscriptSeam::reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request)
{
    if (!m_edits.reassignTranscriptSpeaker)
        return editWithoutModel();
    return m_edits.reassignTranscriptSpeaker(std::move(request));
}

} // namespace tavlin
