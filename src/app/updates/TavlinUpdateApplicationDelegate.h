#pragma once

#include <QObject>
#include <QPointer>

namespace tavlin {

class TavlinUpdaterModel;

// The quit guard: quitting is refused only while an armed installation would interrupt blocked work.
class TavlinUpdateApplicationDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void setUpdater(TavlinUpdaterModel *updater) { m_updater = updater; }
    TavlinUpdaterModel *updater() const { return m_updater; }

    // True: the application may quit now.
    bool applicationShouldTerminate() const;

private:
    QPointer<TavlinUpdaterModel> m_updater;
};

} // namespace tavlin
