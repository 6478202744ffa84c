#pragma once

#include "content/AudioWorkspaceStage.h"
#include "core/PublishedValue.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The stage an open project's workspace shows, and who chose it. One per main window.
//
// Writers set the origin first and the stage second, so an observer woken by the stage change finds
// the origin that belongs to it. Every stage write notifies, also one that repeats the current stage;
// an origin write alone notifies nobody.
class AudioWorkspaceRouteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    // The stage's raw value ("files" ... "export"). Writing an unknown text changes nothing.
    Q_PROPERTY(QString selectedStage READ selectedStageRawValue WRITE setSelectedStageRawValue NOTIFY
                   selectedStageChanged)
    // "explicit" or "lifecycle"; not observable on its own.
    Q_PROPERTY(QString selectionOrigin READ selectionOriginRawValue WRITE setSelectionOriginRawValue)

public:
    enum class SelectionOrigin { explicit_, lifecycle };

    explicit AudioWorkspaceRouteController(QObject *parent = nullptr);

    AudioWorkspaceStage selectedStage() const { return m_selectedStage; }
    void setSelectedStage(AudioWorkspaceStage stage);

    SelectionOrigin selectionOrigin() const { return m_selectionOrigin; }
    void setSelectionOrigin(SelectionOrigin origin) { m_selectionOrigin = origin; }

    // The user's choice of stage: origin explicit, then the stage.
    void selectExplicitly(AudioWorkspaceStage stage);
    Q_INVOKABLE void selectExplicitly(const QString &stage);

    QString selectedStageRawValue() const { return rawValue(m_selectedStage); }
    void setSelectedStageRawValue(const QString &stage);
    QString selectionOriginRawValue() const;
    void setSelectionOriginRawValue(const QString &origin);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> selectedStage;
    };
    PublishedValues m_published;

signals:
    void changed();
    void selectedStageChanged();

private:
    AudioWorkspaceStage m_selectedStage = AudioWorkspaceStage::files;
    SelectionOrigin m_selectionOrigin = SelectionOrigin::explicit_;
};

QLatin1StringView rawValue(AudioWorkspaceRouteController::SelectionOrigin origin);
std::optional<AudioWorkspaceRouteController::SelectionOrigin> selectionOriginFromRawValue(QStringView text);

} // namespace tavlin
