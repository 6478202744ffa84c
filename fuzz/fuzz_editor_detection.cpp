// Editor detection on arbitrary installed files: the input up to its first zero byte is a desktop
// entry, the rest its program folder's "Info.plist". Both forms of an installed application are
// opened as the connector settings open them, and the detector asked about every editor with them
// as its candidates. No crash; an executable found is an absolute, clean path, one named by a
// program folder lies inside it, and an editor is never reported with a connector version that no
// inspection gave.

#include "FuzzRequire.h"
#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/DesktopConnectorDetector.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

using tavlin::fuzz::require;

// The run's own folder: "<folder>/editor.desktop" and "<folder>/program/Info.plist".
struct Installation
{
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/fuzz-editor-XXXXXX";
    QString entry;
    QString program;

    Installation()
    {
        require(::mkdtemp(folder.data()) != nullptr);
        entry = QString::fromLocal8Bit(folder) + QStringLiteral("/editor.desktop");
        program = QString::fromLocal8Bit(folder) + QStringLiteral("/program");
        require(QDir().mkpath(program));
    }
    ~Installation() { QDir(QString::fromLocal8Bit(folder)).removeRecursively(); }
};

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes.data(), bytes.size()) == bytes.size());
}

void checkExecutable(const tavlin::ConnectorApplicationBundle &bundle)
{
    if (bundle.executable)
        require(QDir::isAbsolutePath(*bundle.executable) &&
                QDir::cleanPath(*bundle.executable) == *bundle.executable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Installation installation;
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    writeFile(installation.entry, split < 0 ? input : input.first(split));
    writeFile(installation.program + QStringLiteral("/Info.plist"),
              split < 0 ? QByteArrayView() : input.sliced(split + 1));

    const QUrl entryURL = QUrl::fromLocalFile(installation.entry);
    const QUrl programURL = QUrl::fromLocalFile(installation.program);
    if (const auto entry = tavlin::ConnectorApplicationBundle::open(entryURL)) {
        require(entry->identifier == QStringLiteral("editor"));
        checkExecutable(*entry);
        if (entry->programFolder)
            require(QDir::isAbsolutePath(*entry->programFolder));
    }
    if (const auto program = tavlin::ConnectorApplicationBundle::open(programURL)) {
        require(program->programFolder == installation.program);
        checkExecutable(*program);
        if (program->executable)
            require(program->executable->startsWith(installation.program + u'/'));
    }

    tavlin::DesktopConnectorDetector detector{tavlin::LocalConnectorSystemLocations{}};
    detector.resolveCandidates = [&](tavlin::TimelineDeliveryTarget) {
        return QList<QUrl>{programURL, entryURL};
    };
    for (const auto target :
         {tavlin::TimelineDeliveryTarget::finalCut, tavlin::TimelineDeliveryTarget::premiere,
          tavlin::TimelineDeliveryTarget::resolve}) {
        const tavlin::DesktopEditorConnectorStatus status = detector.status(target);
        require(status == tavlin::DesktopEditorConnectorStatus::applicationNotInstalled() ||
                status == tavlin::DesktopEditorConnectorStatus::unknown());
    }
    return 0;
}
