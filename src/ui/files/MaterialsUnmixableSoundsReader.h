#pragma once

#include "core/KeyedBackgroundRead.h"
#include "media/TimelineSoundChecks.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tavlin {

// Reads, off the main thread, which clips of the prepared timeline the mix leaves out, once per
// timeline: the stage asks with the timeline's digest each time it reads the model, and is told
// when a read has ended.
class MaterialsUnmixableSoundsReader : public QObject
{
    Q_OBJECT

public:
    explicit MaterialsUnmixableSoundsReader(QObject *parent = nullptr);

    // What the timeline with this digest leaves out, once its read has ended; empty until then
    // and when there is no timeline. A new digest starts a new read and drops the one before.
    QList<UnmixableSound> sounds(const std::optional<QString> &digest, const std::optional<QByteArray> &xml);

Q_SIGNALS:
    void read();

private:
    KeyedBackgroundRead<QList<UnmixableSound>> m_read;
};

} // namespace tavlin
