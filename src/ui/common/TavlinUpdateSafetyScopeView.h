#pragma once

#include "ui/common/TavlinUpdateSafetyEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

namespace tavlin {

// Holds back an application update while the view that carries it is shown and `blocks` holds:
//
//     TavlinUpdateSafetyScopeView {
//         environment: sheet.updateSafety
//         blocker: "unsavedEdits"
//         active: popup.visible
//         blocks: sheet.hasUnsavedChanges
//     }
//
// The view counts as shown while `active` holds after creation. Without an environment nothing
// is registered. One attachment is made per scope and environment and reused each time the view
// is shown again.
class TavlinUpdateSafetyScopeView : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *environment READ environment WRITE setEnvironment NOTIFY
                   environmentChanged)
    Q_PROPERTY(QString blocker READ blocker WRITE setBlocker NOTIFY blockerChanged)
    Q_PROPERTY(bool blocks READ blocks WRITE setBlocks NOTIFY blocksChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)

public:
    explicit TavlinUpdateSafetyScopeView(QObject *parent = nullptr);
    ~TavlinUpdateSafetyScopeView() override;

    TavlinUpdateSafetyEnvironment *environment() const { return m_environment; }
    void setEnvironment(TavlinUpdateSafetyEnvironment *environment);
    QString blocker() const { return m_blocker; }
    void setBlocker(const QString &blocker);
    bool blocks() const { return m_blocks; }
    void setBlocks(bool blocks);
    bool active() const { return m_active; }
    void setActive(bool active);
    // Whether the scope counts its view as shown now.
    bool isShown() const { return m_shown; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void environmentChanged();
    void blockerChanged();
    void blocksChanged();
    void activeChanged();
    void isShownChanged();

private:
    void update();
    void leave();

    QPointer<TavlinUpdateSafetyEnvironment> m_environment;
    std::unique_ptr<TavlinUpdateSafetyAttachment> m_attachment;
    QString m_blocker;
    bool m_blocks = false;
    bool m_active = true;
    bool m_completed = false;
    bool m_shown = false;
};

} // namespace tavlin
