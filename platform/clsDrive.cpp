/*
 * Answers clsDrive's queries for a mounted Linux file system through statvfs, QStorageInfo,
 * getxattr and sysfs. The cluster and volume getters each rerun their query and then read the
 * cached members. The flag getters therefore reflect only the most recent volume query.
 */
#include "platform/clsDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

namespace {

bool isOneOf(const QByteArray &type, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (type == n)
            return true;
    return false;
}

// Whether the block device behind a mount is removable (/sys/class/block/<dev>/removable;
// a partition takes the answer of its disk).
bool isRemovableDevice(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // Resolving symlinks turns a path such as /dev/disk/by-label/X into the real node, whose last
    // part (say "sdb1") names the sysfs entry.
    const QString name = QFileInfo(QFile::decodeName(device)).canonicalFilePath().section(QLatin1Char('/'), -1);
    const QString base = QStringLiteral("/sys/class/block/") + name;
    QString flag = base + QStringLiteral("/removable");
    if (!QFileInfo::exists(flag))
        flag = QFileInfo(base).canonicalFilePath() + QStringLiteral("/../removable");
    QFile f(flag);
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

} // namespace

void clsDrive::setDrive(const QString &root)
{
    m_root = root;
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

void clsDrive::clusterQuery()
{
    struct statvfs st {};
    if (statvfs(QFile::encodeName(m_root).constData(), &st) != 0) {
        // After a failed statvfs, SectorByte and ClusterSector return 0.
        m_sectorsPerCluster = m_bytesPerSector = 0;
        m_freeClusters = m_totalClusters = 0;
        return;
    }
    m_sectorsPerCluster = 1;
    // f_frsize is the unit of f_blocks and f_bfree, so those counts pair with a sector of f_frsize
    // bytes and one sector per cluster.
    m_bytesPerSector = static_cast<uint32_t>(st.f_frsize);
    m_freeClusters = st.f_bfree;
    m_totalClusters = st.f_blocks;
}

int32_t clsDrive::SectorByte()
{
    clusterQuery();
    return static_cast<int32_t>(m_bytesPerSector);
}

int32_t clsDrive::ClusterSector()
{
    clusterQuery();
    return static_cast<int32_t>(m_sectorsPerCluster);
}

double clsDrive::FreeSpace()
{
    const QStorageInfo info(m_root);
    // bytesFree includes blocks reserved for root, so it can exceed what an ordinary user may
    // write.
    return info.isValid() ? static_cast<double>(info.bytesFree()) : 0.0;
}

double clsDrive::AllSpace()
{
    const QStorageInfo info(m_root);
    return info.isValid() ? static_cast<double>(info.bytesTotal()) : 0.0;
}

int32_t clsDrive::MediaType() const
{
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir())
        return 0;
    const QStorageInfo info(m_root);
    if (!info.isValid())
        return 0;
    const QByteArray type = info.fileSystemType();
    // Network, optical and RAM types are matched by name before the device is examined; a vfat USB
    // stick passes all three lists and is decided by isRemovableDevice.
    if (isOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs"}))
        return 3;
    if (isOneOf(type, {"iso9660", "udf"}))
        return 4;
    if (isOneOf(type, {"tmpfs", "ramfs"}))
        return 5;
    if (isRemovableDevice(info.device()))
        return 1;
    return 2;
}

void clsDrive::volumeQuery()
{
    // Cleared first so that a failed query leaves an empty label and type and zero flags.
    m_volumeName.clear();
    m_fileSystem.clear();
    m_serial = m_maxComponent = m_flags = 0;

    const QByteArray root = QFile::encodeName(m_root);
    struct statvfs st {};
    const QStorageInfo info(m_root);
    if (!info.isValid() || statvfs(root.constData(), &st) != 0)
        return;

    m_volumeName = info.name();
    const QByteArray type = info.fileSystemType();
    m_fileSystem = QString::fromLatin1(type);
    // Only the low 32 bits of the file-system id are kept.
    m_serial = static_cast<uint32_t>(st.f_fsid);
    m_maxComponent = static_cast<uint32_t>(st.f_namemax);

    // Flags by file-system type, except the access lists, which the file
    // system answers itself: "no data" means supported but not set.
    const bool dosNames = isOneOf(type, {"vfat", "msdos", "exfat", "iso9660"});
    if (!dosNames)
        m_flags |= kCaseSensitiveSearch;
    if (type != "msdos")
        m_flags |= kCasePreservedNames;
    if (isOneOf(type, {"vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "udf", "iso9660", "cifs", "smb3"}))
        m_flags |= kUnicodeOnDisk;
    // A size of 0 asks only for the attribute's length, and errno is read only when getxattr
    // fails. Before this check, vfat has kCasePreservedNames | kUnicodeOnDisk = 6.
    if (getxattr(root.constData(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ENODATA)
        m_flags |= kPersistentAcls;
    if (type == "btrfs")
        m_flags |= kFileCompression;
    if (isOneOf(type, {"squashfs", "cramfs"}))
        m_flags |= kVolumeIsCompressed;
}

QString clsDrive::Volume()
{
    volumeQuery();
    return m_volumeName;
}

QString clsDrive::FileSystem()
{
    volumeQuery();
    return m_fileSystem;
}

int32_t clsDrive::MaxFileName()
{
    volumeQuery();
    return static_cast<int32_t>(m_maxComponent);
}

int32_t clsDrive::VolSerial()
{
    volumeQuery();
    return static_cast<int32_t>(m_serial);
}

bool clsDrive::MediaCondition() const
{
    if (m_root.isEmpty())
        return false;
    DIR *dir = opendir(QFile::encodeName(m_root).constData());
    if (!dir)
        return false;
    errno = 0;
    while (readdir(dir)) {
    }
    // readdir returns null both at the end and on error; only an error sets errno, hence the reset
    // before the loop.
    const bool listed = errno == 0;
    closedir(dir);
    return listed;
}

bool clsDrive::Enabled() const
{
    if (m_root.isEmpty())
        return false;
    QString root = m_root;
    // "/media/usb/" becomes "/media/usb" to match rootPath; "/" stays "/".
    if (root.size() > 1)
        root.chop(1); // mount roots have no trailing "/" except "/" itself
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &v : volumes)
        if (v.rootPath() == root)
            return true;
    return false;
}

QVariant clsDrive::CasePreserved() const
{
    // Reads the flags without querying, so before any volume getter has run it returns the empty
    // value.
    if (m_flags & kCasePreservedNames)
        return true;
    return {};
}
