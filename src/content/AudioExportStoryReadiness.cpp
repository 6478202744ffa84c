#include "content/AudioExportStoryReadiness.h"

#include <algorithm>

namespace tavlin {

QString AudioExportStoryReadiness::statusText(bool russian) const
{
    switch (kind) {
    case Kind::loadingStory:
        return russian ? QStringLiteral("Загружаем выбранный сценарий…")
                       : QStringLiteral("Loading the selected story…");
    case Kind::storyFailed:
        return russian ? QStringLiteral("Не удалось загрузить выбранный сценарий.")
                       : QStringLiteral("The selected story could not be loaded.");
    case Kind::ready:
        return russian ? QStringLiteral("Сценарий загружен") : QStringLiteral("Story loaded");
    case Kind::loadingStories:
        return russian ? QStringLiteral("Загружаем версии сценария…")
                       : QStringLiteral("Loading story versions…");
    case Kind::storiesFailed:
        return russian ? QStringLiteral("Не удалось загрузить версии сценария.")
                       : QStringLiteral("Story versions could not be loaded.");
    case Kind::noStories:
        return russian ? QStringLiteral("Создайте сценарий, чтобы подготовить монтаж.")
                       : QStringLiteral("Create a story to prepare your edit.");
    }
    return {};
}

AudioExportStoryReadiness exportStoryReadiness(const AudioStoriesState &stories,
                                               const AudioStoryDetailState &detail)
{
    using Readiness = AudioExportStoryReadiness;
    switch (stories.kind) {
    case AudioStoriesState::Kind::idle:
    case AudioStoriesState::Kind::loading:
        return Readiness::loadingStories();
    case AudioStoriesState::Kind::unavailable:
        return Readiness::storiesFailed();
    case AudioStoriesState::Kind::loaded:
        break;
    }
    if (stories.stories.isEmpty())
        return Readiness::noStories();

    const QUuid firstStoryID = stories.stories.first().id;
    switch (detail.kind) {
    case AudioStoryDetailState::Kind::loading:
        return Readiness::loadingStory(detail.storyID);
    case AudioStoryDetailState::Kind::unavailable:
        return Readiness::storyFailed(detail.storyID);
    case AudioStoryDetailState::Kind::idle:
        return Readiness::loadingStory(firstStoryID);
    case AudioStoryDetailState::Kind::loaded:
        break;
    }
    if (!detail.detail)
        return Readiness::loadingStory(firstStoryID);
    const AudioStoryDetail &loaded = *detail.detail;
    const bool listed = std::ranges::any_of(stories.stories, [&](const AudioStorySummary &summary) {
        return summary.id == loaded.id && summary.fileID == loaded.fileID;
    });
    return listed ? Readiness::ready(loaded.id) : Readiness::loadingStory(firstStoryID);
}

} // namespace tavlin
