#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin::test {

// A folder this process may not write into: without write permission, or, for root (whom
// permissions do not stop), a read-only file system mounted there. isReady() is false where
// neither could be made.
class UnwritableFolder
{
public:
    UnwritableFolder()
    {
        if (!folder_.isValid())
            return;
        const QByteArray path = QFile::encodeName(folder_.path());
        if (::geteuid() == 0) {
            mounted_ = ::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV,
                               "size=16k,mode=0755") == 0;
            ready_ = mounted_;
        } else {
            ready_ = ::chmod(path.constData(), 0555) == 0;
        }
    }
    ~UnwritableFolder()
    {
        const QByteArray path = QFile::encodeName(folder_.path());
        if (mounted_)
            ::umount2(path.constData(), MNT_DETACH);
        else
            ::chmod(path.constData(), 0700);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool isReady() const { return ready_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    bool ready_ = false;
};

} // namespace tavlin::test
