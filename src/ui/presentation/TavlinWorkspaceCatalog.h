#pragma once

#include <QString>

#include <optional>

namespace tavlin {

// Texts of an open project's frame: header bar, stage strip, next-step banners and stage prerequisites.
struct TavlinWorkspaceCatalog
{
    QString backToProjects;
    QString created;
    QString editProjectName;
    QString saveProjectName;
    QString cancelRenameProject;
    QString projectOptions;
    QString deleteProject;
    QString deleteConfirm;
    QString cannotUndo;
    QString cancel;
    QString delete_;
    QString materials;
    QString transcript;
    QString studio;
    QString versions;
    QString sendToEdit;
    QString completed;
    QString nextStepAriaLabel;
    QString materialsReady;
    QString materialsReadyDescription;
    // The files stage's summary while the transcript is ready but the timeline XML is not yet the
    // cloud's (under the eyebrow `transcriptReady`).
    QString materialsXMLPendingDescription;
    QString reviewTranscript;
    QString transcriptReady;
    QString transcriptReadyDescription;
    QString openGenerator;
    QString versionReady;
    QString versionReadyDescription;
    QString openMontage;
    QString invalidProjectName;
    QString mutationUnavailable;
    QString sessionUnavailable;
    QString selectProjectPrerequisite;
    QString filesReadyPrerequisite;
    QString attachTimelineAndProcessAudioPrerequisite;
    QString loadTranscriptPrerequisite;
    QString finishFilesPrerequisite;
    QString createScenarioPrerequisite;
    QString loadTranscriptFirstPrerequisite;
    QString selectScriptPrerequisite;
    QString loadScriptsPrerequisite;
    QString saveSelectedScriptPrerequisite;
    QString selectScriptAndEditorPrerequisite;

    bool operator==(const TavlinWorkspaceCatalog &) const = default;

    // The text of a stage prerequisite reason: reason r is the r-th of the eleven texts from
    // `selectProjectPrerequisite` (0) to `selectScriptAndEditorPrerequisite` (10); none for other codes.
    std::optional<QString> prerequisiteText(int reason) const;

    static TavlinWorkspaceCatalog englishCatalog();
    static TavlinWorkspaceCatalog russianCatalog();
};

} // namespace tavlin
