/*
 * Counts the available source media, builds the card that reports them and opens the folder
 * picker. The card and the picker follow the same rule: adding a folder is disabled while a media
 * search runs.
 */
#include "ui/export/AudioExportSourceMedia.h"

#include "ui/export/AudioExportTexts.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

AudioExportSourceMediaCounts AudioExportSourceMediaCounts::of(const QList<LocalMediaReference> &sources)
{
    AudioExportSourceMediaCounts counts;
    counts.total = sources.size();
    for (const LocalMediaReference &source : sources) {
        if (source.state == LocalMediaAvailability::available)
            ++counts.found;
    }
    // A source in a state other than available counts as missing: 5 sources with 3 available give
    // 2 missing, and an empty list gives zeros.
    counts.missing = counts.total - counts.found;
    return counts;
}

AudioExportSourceMediaPresentation exportSourceMedia(const QList<LocalMediaReference> &sources,
                                                     const LocalMediaSearchState &search,
                                                     const TavlinMaterialsCatalog &catalog, bool russian)
{
    const AudioExportSourceMediaCounts counts = AudioExportSourceMediaCounts::of(sources);
    AudioExportSourceMediaPresentation card;
    card.note = exportSourceMediaNote(russian);
    card.mediaLocations = catalog.mediaLocations;
    card.addFolderTitle = catalog.addFolder;
    card.addFolderEnabled = search.kind != LocalMediaSearchState::Kind::searching;
    card.summary = catalog.mediaSummaryText(counts.found, counts.total, counts.missing);
    return card;
}

void addExportMediaFolder(const AudioExportStageContext &context)
{
    if (!context.source || !context.timelineImport)
        return;
    // The search state is read again at the moment of the call, since a card built earlier may be
    // out of date.
    const bool enabled =
        context.source->localMediaSearchState().kind != LocalMediaSearchState::Kind::searching;
    context.timelineImport->presentPicker(TimelineImporterIntent::addMediaRoot(), enabled);
}

} // namespace tavlin
