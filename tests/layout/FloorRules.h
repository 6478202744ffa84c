#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tavlin::test {

// One reference between two source files that the floor order forbids.
struct FloorViolation
{
    QString file;      // relative to the source root, "ui/files/MaterialsStagePresentation.cpp"
    QString reference; // what it names: "ui/shell/ContentView.h", the QML type "ContentView"
    QString reason;

    bool operator==(const FloorViolation &) const = default;
};

// The floors of the source tree, from the ground up. A folder names only itself and lower floors;
// two folders on one floor never name each other, except where a crossing is listed.
struct FloorOrder
{
    QList<QStringList> folders;   // top-level folders of the source root
    QList<QStringList> uiFolders; // the folders of ui/
    // Top-level folders that may name one above them: (from, to).
    QList<std::pair<QString, QString>> crossings;
};

FloorOrder sourceFloorOrder();

// Every reference under the source root (C++ includes and moc includes, the types in the signature
// of a std::function, QML type names and QML file names, view paths) that runs sideways or upward,
// or names a ui header without its folder. A file outside the order's folders is not checked.
QList<FloorViolation> floorViolations(const QString &sourceRoot, const FloorOrder &order);

QString describe(const FloorViolation &violation);

} // namespace tavlin::test
