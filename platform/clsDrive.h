#pragma once
// Information on one drive, here a mounted file system: sizes, kind, label,
// file system and its flags, whether it is mounted and readable.
//
// `Drive` is the root path of the file system ("/", "/media/usb/"); a value
// without a trailing "/" gets one. Linux has no drive letters, and paths are
// case-sensitive, so the value is never upper-cased.
//
// Not offered on Linux: the platform's format dialog and changing the volume
// label (both need administrator rights and a tool per file system; the
// program never uses either).

#include <QString>
#include <QVariant>

#include <cstdint>

class clsDrive {
public:
    QString Drive() const { return m_root; }
    void setDrive(const QString &root);

    // Cluster query: statvfs counts the file system in units of its fragment
    // size; that unit is reported as one sector per cluster.
    int32_t SectorByte();
    int32_t ClusterSector();
    double FreeSpace();  // free bytes of the file system
    double AllSpace();   // total bytes of the file system

    // 0 no such root or unknown, 1 removable, 2 fixed, 3 network, 4 CD-ROM, 5 RAM disk.
    int32_t MediaType() const;

    // Volume query; each of these runs it first.
    QString Volume();      // label, empty when the file system has none
    QString FileSystem();  // file-system type ("ext4", "vfat" ...)
    int32_t MaxFileName(); // longest file name
    int32_t VolSerial();   // file-system id

    bool MediaCondition() const; // the root can be listed
    bool Enabled() const;        // the root is the root of a mounted file system

    // Flags of the last volume query (zero before the first one).
    bool ACLs() const { return m_flags & kPersistentAcls; }
    bool Unicode() const { return m_flags & kUnicodeOnDisk; }
    bool FileCompress() const { return m_flags & kFileCompression; }
    bool VolCompress() const { return m_flags & kVolumeIsCompressed; }
    bool CaseSensitive() const { return m_flags & kCaseSensitiveSearch; }
    QVariant CasePreserved() const; // true, or an empty value

    enum : uint32_t {
        kCaseSensitiveSearch = 1,
        kCasePreservedNames = 2,
        kUnicodeOnDisk = 4,
        kPersistentAcls = 8,
        kFileCompression = 16,
        kVolumeIsCompressed = 0x8000,
    };

private:
    void clusterQuery();
    void volumeQuery();

    QString m_root;
    uint32_t m_sectorsPerCluster = 0;
    uint32_t m_bytesPerSector = 0;
    uint64_t m_freeClusters = 0;
    uint64_t m_totalClusters = 0;
    QString m_volumeName;
    QString m_fileSystem;
    uint32_t m_serial = 0;
    uint32_t m_maxComponent = 0;
    uint32_t m_flags = 0;
};
