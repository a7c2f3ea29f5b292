#pragma once

#include <QString>

// Read and write rights for this user on one whole disk, given by the desktop's authorisation
// service (polkit) through a small privileged step of ours that takes nothing but the disk's
// kernel name ("sdb"), checks it again, and gives the rights on /dev/<name>. The rights last
// until the disk is unplugged or the computer restarts. Kestova itself never runs as root.
class DiskAccess {
public:
    virtual ~DiskAccess() = default;
    // Empty when the rights were given; otherwise why not, in words for the user.
    virtual QString grant(const QString& kernelName) = 0;
};

// The Linux form: pkexec runs kestova-disk-access (beside the program) under the polkit action
// org.kestova.disk-access.
class PkexecDiskAccess final : public DiskAccess {
public:
    explicit PkexecDiskAccess(QString helperPath) : m_helperPath(std::move(helperPath)) {}
    QString grant(const QString& kernelName) override;

private:
    QString m_helperPath;
};

// The privileged step's file name and the polkit action it runs under.
inline constexpr const char* DiskAccessHelperName = "kestova-disk-access";
inline constexpr const char* DiskAccessActionId = "org.kestova.disk-access";

// What pkexec's exit status and the step's own line say, for the user. pkexec ends with 126
// when the user dismissed the authorisation and 127 when it was refused or could not be asked.
QString DiskAccessFailure(int exitStatus, bool crashed, const QString& output);
