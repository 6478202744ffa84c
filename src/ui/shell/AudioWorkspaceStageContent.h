#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "content/ScenarioComposer.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace tavlin {

// What the workspace shell puts around and above the stage bodies.
namespace AudioWorkspaceStageContent {

inline constexpr qreal margin = 20;        // leading, trailing and top margin of a stage body
inline constexpr qreal columnSpacing = 16; // between the children of a stage column
inline constexpr qreal scrollToTopSeconds = 0.18;
inline constexpr qreal filesDropTintOpacity = 0.08;
inline const QString scrollAnchorIdentifier = QStringLiteral("audio-workspace-scroll-top");

} // namespace AudioWorkspaceStageContent

// The hint above a stage body: the text of what the stage waits for, none while it can be entered.
std::optional<QString> stageHintText(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot,
                                     const TavlinWorkspaceCatalog &strings);

// "audio-workspace-owner-", the stage and the suffix ("-start" or "-end").
QString workspaceOwnerMarkerIdentifier(AudioWorkspaceStage stage, QStringView suffix);

// The room left under a stage body so that its end scrolls clear of the bars over the canvas: both
// measured heights (a height that is not positive counts 0; the compose action bar only on compose)
// and 20 points more.
qreal workspaceBottomInset(AudioWorkspaceStage selectedStage, qreal nextStepBarHeight,
                           qreal composeActionBarHeight);

// The composer state that brings the scripts stage back to its top.
bool isGenerationProblem(ScenarioComposerState::Kind state);

} // namespace tavlin
