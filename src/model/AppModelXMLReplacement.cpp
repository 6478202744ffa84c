// The cloud XML that a new timeline replaces, the reset of the previous preparation and the
// upload state that follows the cloud's current XML.
#include "model/AppModelFlowStates.h"

#include "api/ProjectTimelineSummarySnapshot.h"
#include "api/TextPredicates.h"

namespace tavlin {

namespace {

const QString currentProjectXMLName = QStringLiteral("Current project XML");
const QString selectedTimelineName = QStringLiteral("Selected timeline");

// The project check matters because hydrated XML can still belong to a project other than the one
// asked about, and `resolved` alone would let it pass.
bool isResolvedXMLOf(const CurrentXMLMaterialHydrationState &xml, QUuid projectID)
{
    return xml.kind == CurrentXMLMaterialHydrationState::Kind::resolved && xml.projectID == projectID;
}

} // namespace

// Gives the cloud XML a new timeline would replace, or none without a selected project or while
// the committed XML is not resolved for it. The storage digest is handed on as it stands, so the
// candidate may carry none, and evaluateProjectXMLReplacement() then cannot recognise an own
// upload.
std::optional<ProjectXMLReplacementCandidate> AppModel::currentProjectXMLReplacementCandidate() const
{
    const auto &selected = m_projects.selectedProjectID;
    if (!selected)
        return std::nullopt;
    const ProjectMaterialsState &m = m_materials.committed;
    if (!isResolvedXMLOf(m.xml, *selected))
        return std::nullopt;

    QString displayName = currentProjectXMLName;
    const auto &summary = m.timelineSummary;
    using SummaryKind = ProjectTimelineSummaryState::Kind;
    // The summary's name is used only when its snapshot describes this very project and file. A
    // summary for file A while the XML is file B leaves the general name, so the question never
    // shows another timeline's name.
    if ((summary.kind == SummaryKind::previouslyConnected || summary.kind == SummaryKind::loaded) &&
        summary.snapshot && summary.snapshot->projectID == *selected &&
        summary.snapshot->fileID == m.xml.fileID)
        displayName = summary.snapshot->displayName;
    return ProjectXMLReplacementCandidate{*selected, m.xml.fileID, m.xmlStorageSHA256, displayName};
}

// The two flags act independently: `resetUploadState` also interrupts the local attachment and
// publishes idle, while `clearPreparedXML` drops the prepared XML, the open replacement question
// with its candidate, and the pending source. The narrative export and the upload task are reset
// whatever the flags.
void AppModel::resetProjectXMLPreparation(bool resetUploadState, bool clearPreparedXML)
{
    resetNarrativeExport(true);
    if (resetUploadState)
        interruptLocalTimelineAttachment(0, true);
    // The cancel has to come before the assignment, which gives up the handle it goes through.
    m_xml.uploadTask.cancel();
    m_xml.uploadTask = {};
    // Moves on at every reset, even with no upload running, so a generation noted before the reset
    // no longer equals the current one.
    ++m_xml.uploadGeneration;
    if (resetUploadState)
        publish(m_xml.uploadState, ProjectXMLUploadState::idle());
    if (clearPreparedXML) {
        m_xml.prepared.reset();
        publish(m_xml.replacementState, ProjectXMLReplacementState{});
        m_xml.pendingReplacementCandidate.reset();
        m_attach.pendingSource.reset();
    }
}

// Decides whether the pending candidate needs the user's consent. Every path publishes the
// replacement state once: cleared for a stale decision or an own upload, `confirmationRequired`
// otherwise.
void AppModel::evaluateProjectXMLReplacement(QUuid projectID, QString replacementName,
                                             Generation timelineGeneration)
{
    // This is a reference to the member, not a copy, so it is empty after the reset below and must
    // not be read past it.
    const auto &candidate = m_xml.pendingReplacementCandidate;
    // A decision for another project or an older attachment keeps the candidate for the current one.
    if (!candidate || candidate->projectID != projectID ||
        m_projects.selectedProjectID != candidate->projectID ||
        timelineGeneration != m_xml.timelineGeneration) {
        publish(m_xml.replacementState, ProjectXMLReplacementState{});
        return;
    }

    bool isOwnLastUpload = false;
    // Own upload means the stored receipt names the same file and the same digest. Both digests
    // are lowered first, so "AB12…" and "ab12…" count as equal; a digest absent on either side
    // leaves the question to be asked.
    if (candidate->storageSHA256 && isHexDigest(*candidate->storageSHA256)) {
        const auto receipt = persistedProjectXMLUploadReceipt(projectID);
        isOwnLastUpload = receipt && receipt->fileID == candidate->fileID && receipt->serverStorageSHA256 &&
                          receipt->serverStorageSHA256->toLower() == candidate->storageSHA256->toLower();
    }
    if (isOwnLastUpload) {
        publish(m_xml.replacementState, ProjectXMLReplacementState{});
        m_xml.pendingReplacementCandidate.reset();
        return;
    }

    QString name = replacementName.trimmed();
    if (!isValidDisplayName(name))
        name = selectedTimelineName;
    ProjectXMLReplacementRequest request{projectID, candidate->fileID, candidate->displayName,
                                         std::move(name), timelineGeneration};
    publish(m_xml.replacementState,
            ProjectXMLReplacementState{
                ProjectXMLReplacementState::Kind::confirmationRequired, std::move(request), {}});
}

// Brings the upload state in line with the given materials, or with the committed ones when none
// are given. Resolved XML that matches the upload receipt makes it completed, even from idle.
void AppModel::reconcileXMLUploadWithMaterials(QUuid projectID,
                                               const std::optional<ProjectMaterialsState> &materials)
{
    const ProjectMaterialsState &m = materials ? *materials : m_materials.committed;
    using Kind = ProjectXMLUploadState::Kind;
    if (isResolvedXMLOf(m.xml, projectID)) {
        if (const auto receipt = xmlUploadReceiptMatchesMaterials(projectID, m.xml.fileID, m)) {
            // A running upload settles its own state.
            if (m_xml.uploadState.kind != Kind::uploading)
                publish(m_xml.uploadState,
                        ProjectXMLUploadState::completedWith({receipt->projectID, receipt->fileID}));
            return;
        }
    }
    // Only a completed state is withdrawn when the XML no longer matches; a running upload and the
    // other kinds stay as they are.
    if (m_xml.uploadState.kind == Kind::completed)
        publish(m_xml.uploadState, ProjectXMLUploadState::idle());
}

} // namespace tavlin
