#include "api/operations/GenerationRequestBody.h"

namespace tavlin {

namespace {

template<class Collection> std::optional<Collection> unlessEmpty(const Collection &collection)
{
    if (collection.isEmpty())
        return std::nullopt;
    return collection;
}

} // namespace

GeneratedAPI::StoryGenerateRequest storyGenerateRequest(const ScenarioGenerationRequest &request)
{
    GeneratedAPI::StoryGenerateRequest body;
    body.direction = request.direction;
    body.customFocus = request.wishes;
    body.mode = rawValue(request.mode);
    body.title = request.title;
    body.projectType = QString(rawValue(request.projectType));
    body.includeSpeakers = unlessEmpty(request.speakers);
    body.themes = unlessEmpty(request.themes);
    body.filmLength = rawValue(request.filmLength);
    body.guaranteeSpeakers = request.guaranteeSpeakers;
    body.dialogueDensity = rawValue(request.density);
    body.focusAreas = unlessEmpty(request.focusAreas);
    body.exclusions = unlessEmpty(request.exclusions);
    body.primaryTheme = request.primaryTheme;
    body.motifEmphasis = unlessEmpty(request.motifEmphasis);
    body.motifs = unlessEmpty(request.motifs);
    body.momentsInclude = unlessEmpty(request.momentsInclude);
    body.momentsExclude = unlessEmpty(request.momentsExclude);
    body.momentStart = request.momentStart;
    body.momentEnd = request.momentEnd;
    body.useOnlyManualSelection = request.useOnlyManualSelection;
    body.focusStrength = rawValue(request.focusStrength);
    body.maintainChronologicalOrder = request.maintainsChronologicalOrder;
    body.targetSeconds = std::nullopt;
    return body;
}

} // namespace tavlin
