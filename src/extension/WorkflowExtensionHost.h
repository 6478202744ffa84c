#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace tavlin {

// The panel an editor shows for a workflow extension. The host builds its view once, shows it,
// and says when it appears and disappears; it destroys the view before the controller.
class WorkflowExtensionViewController
{
public:
    virtual ~WorkflowExtensionViewController() = default;

    // Builds the panel's view in the host's engine; the caller owns the item and sizes it.
    virtual QQuickItem *loadView(QQmlEngine &engine) = 0;
    virtual void viewDidAppear() = 0;
    virtual void viewDidDisappear() = 0;
};

// What a workflow-extension plug-in offers its host. The plug-in's metadata names its principal view
// controller under "principalViewControllerClass"; the host asks for it by that runtime class name.
class WorkflowExtensionHost
{
public:
    virtual ~WorkflowExtensionHost() = default;

    // A new controller of the class with that runtime name; none for a name the plug-in does not have.
    virtual std::unique_ptr<WorkflowExtensionViewController> makeViewController(const QString &className) = 0;
};

} // namespace tavlin

#define TavlinWorkflowExtensionHost_iid "pro.tavlin.WorkflowExtensionHost/1.0"
Q_DECLARE_INTERFACE(tavlin::WorkflowExtensionHost, TavlinWorkflowExtensionHost_iid)
