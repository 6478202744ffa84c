/*
 * Creates the panel's controller when the host asks for its runtime class name, and returns null
 * for other names.
 */
#include "extension/TavlinFinalCutConnectorPlugin.h"

#include "extension/TavlinFinalCutViewController.h"

namespace tavlin::fcp {

std::unique_ptr<WorkflowExtensionViewController>
TavlinFinalCutConnectorPlugin::makeViewController(const QString &className)
{
    if (className != TavlinFinalCutViewController::runtimeClassName)
        return nullptr;
    return std::make_unique<TavlinFinalCutViewController>();
}

} // namespace tavlin::fcp
