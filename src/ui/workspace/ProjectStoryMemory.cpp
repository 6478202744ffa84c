/*
 * Keeps one story per project in QSettings, under a key built from the project's ID. What is on
 * screen passes through follow(), which hands each new pair to remember() for lastStory() to read
 * back.
 */
#include "ui/workspace/ProjectStoryMemory.h"

#include <QSettings>

namespace tavlin {
namespace {

QString storyKey(QUuid projectID)
{
    return QStringLiteral("pro.tavlin.stories.lastWorkedOn.") +
           projectID.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::optional<QUuid> ProjectStoryMemory::lastStory(QUuid projectID)
{
    const QUuid story = QUuid::fromString(QSettings().value(storyKey(projectID)).toString());
    // A missing or unparsable entry becomes the null UUID, which counts as no story.
    if (story.isNull())
        return std::nullopt;
    return story;
}

void ProjectStoryMemory::remember(QUuid projectID, QUuid storyID)
{
    if (projectID.isNull() || storyID.isNull())
        return;
    QSettings().setValue(storyKey(projectID), storyID.toString(QUuid::WithoutBraces).toUpper());
}

void ProjectStoryMemory::follow(bool storyStageShown, const std::optional<QUuid> &projectID,
                                const std::optional<QUuid> &storyID)
{
    if (!storyStageShown || !projectID || !storyID)
        return;
    const std::pair<QUuid, QUuid> shown{*projectID, *storyID};
    // Spares a settings write when the same pair is shown again.
    if (m_followed == shown)
        return;
    m_followed = shown;
    remember(*projectID, *storyID);
}

} // namespace tavlin
