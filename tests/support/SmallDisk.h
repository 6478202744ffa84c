#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace tavlin::test {

// A file system of a few pages mounted in a temporary folder, where a write soon fails with "no
// space left on device", as on a full disk. Mounting needs root; elsewhere isMounted() is false
// and the test that needs it skips.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 64 * 1024)
    {
        if (!folder_.isValid() || ::geteuid() != 0)
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return mounted_; }
    // Takes every free byte with a file of its own, so that any later write fails.
    bool fill() const
    {
        QFile filler(folder_.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return true;
    }
    QString path() const { return folder_.path(); }
    QString filePath(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

} // namespace tavlin::test
