#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// The summary the bar shows on the left when the next stage has something ready to announce.
using AudioWorkspaceNextStepSummary = AudioWorkspaceNextStepPresentation;

// Gives the summary of a stage in a snapshot, or none; the root view uses the files stage's
// `AudioWorkspaceNextStepPresentation::make`.
using AudioWorkspaceNextStepSummarySource = std::function<std::optional<AudioWorkspaceNextStepSummary>(
    AudioWorkspaceStage, const AudioWorkspaceSnapshot &, const TavlinWorkspaceCatalog &)>;

// The catalog label of a stage: "Materials", "Transcript", "Studio", "Versions", "Send to Edit".
QString workspaceStageLabel(const TavlinWorkspaceCatalog &strings, AudioWorkspaceStage stage);

// The identifier of the control that opens `stage` as the next step: "audio-workspace-next-step-",
// the stage and "-button".
QString nextStepActionIdentifier(AudioWorkspaceStage stage);

// Everything the next-step bar of one stage shows.
struct AudioWorkspaceNextStepBarContent
{
    Q_GADGET
    QML_VALUE_TYPE(nextStepBarContent)
    Q_PROPERTY(QString stage READ stageRawValue CONSTANT)
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)
    Q_PROPERTY(bool hasPreviousStage READ hasPreviousStage CONSTANT)
    Q_PROPERTY(QString previousStage READ previousStageRawValue CONSTANT)
    Q_PROPERTY(QString previousTitle MEMBER previousTitle CONSTANT)
    Q_PROPERTY(QString previousIdentifier READ previousIdentifier CONSTANT)
    Q_PROPERTY(bool hasSummary MEMBER hasSummary CONSTANT)
    Q_PROPERTY(QString eyebrow MEMBER eyebrow CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString stageLabel MEMBER stageLabel CONSTANT)
    Q_PROPERTY(QString blockedReason MEMBER blockedReason CONSTANT)
    Q_PROPERTY(bool hasCallToAction READ hasCallToAction CONSTANT)
    Q_PROPERTY(QString nextStage READ nextStageRawValue CONSTANT)
    Q_PROPERTY(QString actionTitle MEMBER actionTitle CONSTANT)
    Q_PROPERTY(QString actionIdentifier READ actionIdentifier CONSTANT)
    Q_PROPERTY(QString actionHelp MEMBER actionHelp CONSTANT)
    Q_PROPERTY(bool isActionEnabled MEMBER isActionEnabled CONSTANT)

public:
    AudioWorkspaceStage stage = AudioWorkspaceStage::files;
    QString accessibilityLabel;
    std::optional<AudioWorkspaceStage> previous;
    QString previousTitle;
    bool hasSummary = false;
    QString eyebrow; // capitals
    QString description;
    QString stageLabel; // capitals; shown instead of the summary
    QString blockedReason;
    std::optional<AudioWorkspaceStage> next;
    QString actionTitle;
    QString actionHelp; // the hover tooltip
    bool isActionEnabled = false;

    bool operator==(const AudioWorkspaceNextStepBarContent &) const = default;

    QString stageRawValue() const { return rawValue(stage); }
    // "audio-workspace-next-step-" and the stage; the bar's probe adds "-frame".
    QString identifier() const;
    bool hasPreviousStage() const { return previous.has_value(); }
    QString previousStageRawValue() const;
    // "audio-workspace-previous-" and the previous stage.
    QString previousIdentifier() const;
    bool hasCallToAction() const { return next.has_value(); }
    QString nextStageRawValue() const;
    // "audio-workspace-next-step-", the next stage and "-button".
    QString actionIdentifier() const;
};

// The bar of `stage` for `snapshot`: the previous stage's button, the summary (or, without one, the
// stage's name and what holds the next stage back) and the call to action that opens the next stage,
// enabled even when that stage is not reachable yet. Pure; the summary comes from `summary`.
AudioWorkspaceNextStepBarContent nextStepBarContent(AudioWorkspaceStage stage,
                                                    const AudioWorkspaceSnapshot &snapshot,
                                                    const TavlinWorkspaceCatalog &strings,
                                                    const AudioWorkspaceNextStepSummarySource &summary);

} // namespace tavlin
