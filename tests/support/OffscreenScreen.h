#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace tavlin::test {

// Gives the offscreen platform one screen of a desktop's size (TAVLIN_TEST_SCREEN, "1920x1200" unless set),
// instead of its own 800 by 800, so that windows open at the size they open at on a desktop. Call before
// the application object is made; does nothing on any other platform. The configuration is written to
// `folder`, which must outlive the application object.
inline void useDesktopSizedOffscreenScreen(const QString &folder)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    QByteArray size = qgetenv("TAVLIN_TEST_SCREEN");
    if (size.isEmpty())
        size = "1920x1200";
    const QList<QByteArray> sides = size.split('x');
    if (sides.size() != 2)
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("offscreen-screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " +
               sides.at(0).trimmed() + ", \"height\": " + sides.at(1).trimmed() +
               ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

} // namespace tavlin::test
