// The generator availability recheck: its start, its abandonment and the outcome of the read
// that served it.
#include "model/AppModelFlowStates.h"

#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using Provenance = ProjectMaterialsGeneratorRecheckProvenance;

} // namespace

// Returns an attempt only when the generator projection both offers the recheck action and marks
// its provenance eligible; otherwise nothing changes and the caller gets no attempt. The returned
// id is what settleGeneratorAvailabilityRecheck later matches to tell this attempt's answer from
// any other read.
std::optional<GeneratorAvailabilityRecheckAttempt> AppModel::startGeneratorAvailabilityRecheck()
{
    const ProjectMaterialsGeneratorProjection generator = makeAudioWorkspaceSnapshot().materials.generator;
    if (generator.availabilityAction !=
        ProjectMaterialsGeneratorAvailabilityAction::recheckMissingPrerequisite)
        return std::nullopt;
    if (generator.recheckProvenance.kind != Provenance::Kind::eligible)
        return std::nullopt;

    // The attempt keeps the eligible baseline, so the settlement can tell whether the answer
    // brought anything new.
    GeneratorAvailabilityRecheckAttempt attempt{QUuid::createUuid(), generator.recheckProvenance.baseline};
    publish(m_content.generatorRecheckProvenance,
            Provenance::of(Provenance::Kind::checking, attempt.baseline));
    m_content.activeGeneratorRecheckAttempt = attempt;
    qCInfo(lcApp, "generator availability recheck transition=checking");
    return attempt;
}

void AppModel::cancelGeneratorAvailabilityRecheck(std::optional<GeneratorAvailabilityRecheckAttempt> keeping)
{
    const auto &active = m_content.activeGeneratorRecheckAttempt;
    if (!active)
        return;
    if (keeping && keeping->id == active->id)
        return;
    m_content.activeGeneratorRecheckAttempt.reset();
    // Only a provenance still in checking falls back to unavailable; an outcome already published
    // stays.
    if (m_content.generatorRecheckProvenance.kind == Provenance::Kind::checking)
        publish(m_content.generatorRecheckProvenance, Provenance::unavailable());
}

// A refresh that carries a recheck attempt keeps it running; any other attempt is abandoned.
void AppModel::beginGeneratorAvailabilityRecheck(std::optional<GeneratorAvailabilityRecheckAttempt> attempt)
{
    cancelGeneratorAvailabilityRecheck(std::move(attempt));
}

// Settles the provenance after a read, in three cases: no baseline could be built, the read
// carried an attempt id, or it was an ordinary read without one. A missing project, file or
// revision leaves the baseline empty.
void AppModel::settleGeneratorAvailabilityRecheck(ProjectMaterialsGeneratorMissingPrerequisite missing,
                                                  std::optional<QUuid> projectID, std::optional<QUuid> fileID,
                                                  std::optional<qint64> materialRevision,
                                                  std::optional<QUuid> attemptID)
{
    std::optional<ProjectMaterialsGeneratorRecheckBaseline> baseline;
    if (projectID && fileID && materialRevision)
        baseline = transcriptReadinessBaseline(*projectID, *fileID, *materialRevision, missing);

    auto &active = m_content.activeGeneratorRecheckAttempt;
    const Provenance &provenance = m_content.generatorRecheckProvenance;
    const bool servesActive = attemptID && active && active->id == *attemptID;

    if (!baseline) {
        // A read without a baseline may end only the attempt it served; otherwise the provenance
        // stays as it was.
        if (!servesActive)
            return;
        active.reset();
        publish(m_content.generatorRecheckProvenance, Provenance::unavailable());
        return;
    }

    if (attemptID) {
        // A late answer of an abandoned or replaced attempt changes nothing.
        if (!servesActive)
            return;
        // Compared before the reset, which empties the attempt. An attempt begun on baseline A and
        // answered with A ends as checkedNoChange; answered with B it becomes eligible on B, so
        // another recheck can be started.
        const bool unchanged = active->baseline == *baseline;
        active.reset();
        publish(m_content.generatorRecheckProvenance,
                Provenance::of(unchanged ? Provenance::Kind::checkedNoChange : Provenance::Kind::eligible,
                               *baseline));
        if (unchanged)
            qCInfo(lcApp, "generator availability recheck transition=checked_no_change");
        else
            qCInfo(lcApp, "generator availability recheck transition=eligible_changed_baseline");
        return;
    }

    switch (provenance.kind) {
    case Provenance::Kind::checking:
        if (provenance.baseline == *baseline)
            return;
        // A read of another baseline overtook the recheck: its answer no longer applies.
        active.reset();
        break;
    // An ordinary reread of the same baseline must not turn checkedNoChange back into eligible, or
    // the same fruitless recheck would be offered again.
    case Provenance::Kind::checkedNoChange:
        if (provenance.baseline == *baseline)
            return;
        break;
    // Both take the baseline just read, so an ordinary read also brings an unavailable recheck
    // back to eligible.
    case Provenance::Kind::eligible:
    case Provenance::Kind::unavailable:
        break;
    }
    publish(m_content.generatorRecheckProvenance, Provenance::of(Provenance::Kind::eligible, *baseline));
}

} // namespace tavlin
