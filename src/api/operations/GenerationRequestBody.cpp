/*
 * Copies a generation request field by field into the wire body, passing enum preferences through
 * rawValue. Nothing is checked here, and a field added to the request stays out of the body until
 * it gets its own line.
 */
#include "api/operations/GenerationRequestBody.h"

namespace tavlin {

GeneratedAPI::StoryGenerateRequest storyGenerateRequest(const ScenarioGenerationRequest &request)
{
    GeneratedAPI::StoryGenerateRequest body;
    body.direction = request.direction;
    // Some names differ between the two sides: wishes becomes customFocus, speakers
    // includeSpeakers and density dialogueDensity.
    body.customFocus = request.wishes;
    body.mode = rawValue(request.mode);
    body.title = request.title;
    body.projectType = QString(rawValue(request.projectType));
    body.includeSpeakers = request.speakers;
    body.themes = request.themes;
    body.filmLength = rawValue(request.filmLength);
    body.guaranteeSpeakers = request.guaranteeSpeakers;
    body.dialogueDensity = rawValue(request.density);
    body.focusAreas = request.focusAreas;
    body.exclusions = request.exclusions;
    body.primaryTheme = request.primaryTheme;
    body.motifEmphasis = request.motifEmphasis;
    body.motifs = request.motifs;
    body.momentsInclude = request.momentsInclude;
    body.momentsExclude = request.momentsExclude;
    body.momentStart = request.momentStart;
    body.momentEnd = request.momentEnd;
    body.useOnlyManualSelection = request.useOnlyManualSelection;
    body.focusStrength = rawValue(request.focusStrength);
    body.maintainChronologicalOrder = request.maintainsChronologicalOrder;
    // The wanted length travels in filmLength alone.
    body.targetSeconds = std::nullopt;
    return body;
}

} // namespace tavlin
