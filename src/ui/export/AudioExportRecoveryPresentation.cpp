/*
 * Turns an export refusal into the text and button shown for it, by branching on the alternative
 * the variant holds. Each branch sets at most one of the two retry flags.
 */
#include "ui/export/AudioExportRecoveryPresentation.h"

#include "ui/export/AudioExportTexts.h"

#include <QStringList>

namespace tavlin {

AudioExportRecoveryPresentation AudioExportRecoveryPresentation::of(const AudioExportRecoveryFailure &failure,
                                                                    bool russian)
{
    AudioExportRecoveryPresentation section;
    if (std::holds_alternative<AudioExportStaleSource>(failure)) {
        section.text = exportStaleSourceText(russian);
        section.buttonTitle = exportSavedVersionTitle(russian);
        section.buttonIdentifier = QStringLiteral("audio-export-saved-version");
        section.exportSavedVersion = true;
        return section;
    }
    // std::get throws on an alternative other than the multicam one, so a new kind of refusal
    // needs its own branch above.
    const auto &multicam = std::get<AudioExportMulticamFailure>(failure);
    QStringList positions;
    positions.reserve(multicam.beats.size());
    for (const AudioExportMulticamBeatFailure &beat : multicam.beats)
        positions.append(QString::number(beat.position));
    section.text = exportUnmatchedFragmentsText(positions.join(QStringLiteral(", ")), russian);
    // Beats at positions 2 and 5 give "2, 5" in the text and a count of 2 in the title.
    if (multicam.partialAvailable) {
        section.buttonTitle = exportWithoutFragmentsTitle(multicam.beats.size(), russian);
        section.buttonIdentifier = QStringLiteral("audio-export-without-unmapped");
        section.omitUnmappedFragments = true;
    }
    return section;
}

} // namespace tavlin
