#pragma once

#include <QUuid>

#include <optional>

namespace tavlin {

// The story the user last worked on in each project, kept in the user's settings across starts: the
// story last shown on the versions or export stage. The export stage opens on it.
class ProjectStoryMemory
{
public:
    static std::optional<QUuid> lastStory(QUuid projectID);
    static void remember(QUuid projectID, QUuid storyID);

    // Remembers the story shown while a stage that works on stories is on screen, once per change.
    void follow(bool storyStageShown, const std::optional<QUuid> &projectID,
                const std::optional<QUuid> &storyID);

private:
    std::optional<std::pair<QUuid, QUuid>> m_followed;
};

} // namespace tavlin
