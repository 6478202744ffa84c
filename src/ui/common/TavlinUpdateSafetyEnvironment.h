#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>

namespace tavlin {

// One view's entry for one blocker in the updater's safety registry. The view calls shown() each
// time it comes on screen, blocksChanged() after its condition changed and removed() when it
// leaves; destroying the attachment drops the entry.
class TavlinUpdateSafetyAttachment
{
public:
    virtual ~TavlinUpdateSafetyAttachment() = default;
    virtual void shown() = 0;
    virtual void blocksChanged() = 0;
    virtual void removed() = 0;
};

// The updater's safety registry as the views reach it. The update library implements it; the
// views only see this face, so the presentation library does not depend on the updater.
class TavlinUpdateSafetyEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the application's updater")

public:
    using QObject::QObject;

    // blocker is the blocker's raw name: "operation", "unsavedEdits" or "generatorDraft". blocks
    // is read live whenever the registry asks. Null for a name the registry does not know.
    virtual std::unique_ptr<TavlinUpdateSafetyAttachment> attach(const QString &blocker,
                                                                 std::function<bool()> blocks) = 0;
};

} // namespace tavlin
