/*
 * Records what an export works on from a workspace snapshot and later checks another snapshot
 * against that record. of() first requires a complete selection, then takes the canonical XML and
 * audio or else the local pair, never one of each. matches() rechecks the selection itself and
 * leaves the two sources to the free functions below it, which look at the fields belonging to the
 * recorded kind of source.
 */
#include "content/AudioWorkspaceExportOperationIdentity.h"

#include "content/AudioWorkspaceSnapshot.h"

namespace tavlin {

namespace {

using Identity = AudioWorkspaceExportOperationIdentity;

// An optional field counts as equal to a value only when it is present.
template<class T> bool holds(const std::optional<T> &field, const T &value)
{
    return field.has_value() && *field == value;
}

} // namespace

std::optional<Identity> Identity::of(const AudioWorkspaceSnapshot &s)
{
    if (!s.selectedProjectID || !s.audioFileID || !s.selectedStoryID)
        return std::nullopt;
    const QUuid project = *s.selectedProjectID;
    const QUuid audio = *s.audioFileID;
    // The selected story must belong to the current audio file; a selection left over from another
    // file gives no identity.
    if (!holds(s.selectedStoryFileID, audio))
        return std::nullopt;
    // The capability must be for the chosen editor, so one that still describes a different editor
    // gives none.
    if (!s.selectedExportTarget || !holds(s.exportCapabilityTarget, *s.selectedExportTarget))
        return std::nullopt;

    Identity identity;
    identity.projectID = project;
    identity.timelineGeneration = s.timelineGeneration;
    identity.audioFileID = audio;
    identity.storyID = *s.selectedStoryID;
    identity.target = *s.selectedExportTarget;

    // The project and audio ids must equal the selected ones, while the XML file and context need
    // only be present, since they are copied into the identity.
    const bool canonical = holds(s.canonicalXMLProjectID, project) && s.canonicalXMLFileID &&
                           s.canonicalXMLContextID && holds(s.canonicalAudioProjectID, project) &&
                           holds(s.canonicalAudioFileID, audio);
    if (canonical) {
        identity.xmlSource = CanonicalXML{*s.canonicalXMLFileID, *s.canonicalXMLContextID};
        identity.xmlFileID = *s.canonicalXMLFileID;
        identity.xmlContextID = *s.canonicalXMLContextID;
        identity.audioSource = AudioSource::canonical;
        return identity;
    }

    // A partly filled canonical set rules out the local pair too: with canonicalXMLProjectID set
    // but canonicalXMLFileID empty, neither branch applies and the result is none.
    const bool noCanonicalField = !s.canonicalXMLProjectID && !s.canonicalXMLFileID &&
                                  !s.canonicalXMLContextID && !s.canonicalAudioProjectID &&
                                  !s.canonicalAudioFileID;
    // Both uploads must carry the current generation: XML from generation 4 does not count once
    // the timeline is at 5.
    const bool local = holds(s.projectXMLProjectID, project) &&
                       holds(s.projectXMLTimelineGeneration, s.timelineGeneration) && s.projectXMLFileID &&
                       holds(s.audioProjectID, project) &&
                       holds(s.audioTimelineGeneration, s.timelineGeneration) && noCanonicalField;
    if (!local)
        return std::nullopt;
    identity.xmlSource = LocalXML{*s.projectXMLFileID};
    identity.xmlFileID = *s.projectXMLFileID;
    identity.xmlContextID = std::nullopt;
    identity.audioSource = AudioSource::local;
    return identity;
}

bool Identity::matches(const AudioWorkspaceSnapshot &s) const
{
    // The calls need the tavlin:: prefix, because inside this member the plain name finds only the
    // member itself and hides the free functions.
    return holds(s.selectedProjectID, projectID) && s.timelineGeneration == timelineGeneration &&
           tavlin::matches(xmlSource, s, projectID, timelineGeneration) &&
           tavlin::matches(audioSource, s, projectID, timelineGeneration, audioFileID) &&
           holds(s.selectedStoryFileID, audioFileID) && holds(s.selectedStoryID, storyID) &&
           holds(s.selectedExportTarget, target) && holds(s.exportCapabilityTarget, target);
}

bool matches(const Identity::XMLSource &source, const AudioWorkspaceSnapshot &s, const QUuid &projectID,
             std::uint64_t timelineGeneration)
{
    if (const auto *canonical = std::get_if<Identity::CanonicalXML>(&source)) {
        return holds(s.canonicalXMLProjectID, projectID) && holds(s.canonicalXMLFileID, canonical->fileID) &&
               holds(s.canonicalXMLContextID, canonical->contextID);
    }
    // std::get throws if the variant holds another type, so a third kind of XML source would need
    // its own branch before this line.
    const auto &local = std::get<Identity::LocalXML>(source);
    return holds(s.projectXMLProjectID, projectID) &&
           holds(s.projectXMLTimelineGeneration, timelineGeneration) &&
           holds(s.projectXMLFileID, local.fileID);
}

bool matches(Identity::AudioSource source, const AudioWorkspaceSnapshot &s, const QUuid &projectID,
             std::uint64_t timelineGeneration, const QUuid &audioFileID)
{
    switch (source) {
    case Identity::AudioSource::canonical:
        // The generation plays no part for this source; the member matches() compares it
        // separately. The current audio file must agree as well as the canonical one.
        return holds(s.canonicalAudioProjectID, projectID) && holds(s.canonicalAudioFileID, audioFileID) &&
               holds(s.audioFileID, audioFileID);
    case Identity::AudioSource::local:
        return holds(s.audioProjectID, projectID) && holds(s.audioTimelineGeneration, timelineGeneration) &&
               holds(s.audioFileID, audioFileID);
    }
    return false;
}

} // namespace tavlin
