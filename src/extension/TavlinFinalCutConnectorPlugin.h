#pragma once

#include "extension/WorkflowExtensionHost.h"

#include <QObject>

namespace tavlin::fcp {

// The entry point the editor's host loads: it hands out the panel's controller by its runtime
// class name.
class TavlinFinalCutConnectorPlugin : public QObject, public WorkflowExtensionHost
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TavlinWorkflowExtensionHost_iid FILE "TavlinFinalCutConnector.json")
    Q_INTERFACES(tavlin::WorkflowExtensionHost)

public:
    std::unique_ptr<WorkflowExtensionViewController> makeViewController(const QString &className) override;
};

} // namespace tavlin::fcp
