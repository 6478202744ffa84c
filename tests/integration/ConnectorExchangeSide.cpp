// The application's side of the editor exchange in a process of its own, over the connector storage
// and shared container that a test prepared: it answers the editor job a project was filled from
// with a timeline, as the export stage does, and prints the workspace's message. Tests kill it in
// the middle of that work.
//   connector-exchange-side send <storage> <container> <project id> <timeline file>

#include "connectors/LocalConnectorWorkspace.h"
#include "content/FCPXMLDeliveryPayload.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6 || arguments[1] != u"send") {
        std::fprintf(stderr,
                     "usage: connector-exchange-side send <storage> <container> <project id> <timeline>\n");
        return 2;
    }
    using namespace tavlin;
    const QString container = arguments[3];
    const QUuid projectID(arguments[4]);
    QFile timeline(arguments[5]);
    if (projectID.isNull() || !timeline.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "connector-exchange-side: no project id or no timeline\n");
        return 2;
    }
    const auto payload =
        FCPXMLDeliveryPayload::make(timeline.readAll(), u"Story.fcpxml", TimelineDeliveryTarget::finalCut);
    if (!payload) {
        std::fprintf(stderr, "connector-exchange-side: the timeline cannot be delivered\n");
        return 2;
    }

    LocalConnectorWorkspace workspace(arguments[2], {}, std::nullopt,
                                      [container] { return std::optional<QString>(container); });
    workspace.loadConnectorState();
    const auto binding =
        std::find_if(workspace.bindings().cbegin(), workspace.bindings().cend(),
                     [&](const LocalConnectorBinding &bound) { return bound.projectID == projectID; });
    if (binding == workspace.bindings().cend()) {
        std::fprintf(stderr, "connector-exchange-side: the project is bound to no editor job\n");
        return 2;
    }
    AudioWorkspaceExportOperationIdentity operation;
    operation.projectID = projectID;
    const QString sourceDigest = binding->request.payloadSHA256;
    QCoro::waitFor(workspace.sendTimelineToEditor(*payload, operation, sourceDigest, [] { return true; }));
    std::printf("%s\n", qPrintable(workspace.message().value_or(QString())));
    return 0;
}
