#include "host/OwnerRights.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The calling thread's file-system ids: an id that cannot be set changes
// nothing and gives the current one back.
uid_t CurrentFsUser()
{
    return uid_t(::setfsuid(uid_t(-1)));
}

gid_t CurrentFsGroup()
{
    return gid_t(::setfsgid(gid_t(-1)));
}

// The system call itself: the C library's setgroups changes every thread.
bool SetThreadGroups(const std::vector<gid_t> &groups)
{
    return ::syscall(SYS_setgroups, groups.size(), groups.data()) == 0;
}

// The owner's own group and every group they are in, else the group of what
// they own: a member of the serial devices' group may open them.
std::vector<gid_t> OwnerGroups(uid_t owner, gid_t fallback)
{
    passwd entry = {};
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return {fallback};
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    while (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0 &&
           size_t(count) > groups.size())
        groups.resize(size_t(count));
    groups.resize(size_t(std::max(count, 1)));
    groups.front() = entry.pw_gid; // getgrouplist puts it first; never leave it out
    return groups;
}

// From the permission bits, for kernels without faccessat2: the owner's, the
// group's when one of this thread's groups owns it, else the others'.
bool MayAccessByMode(int dir, const char *path, int mode)
{
    struct stat status = {};
    if (::fstatat(dir, path, &status, 0) != 0)
        return false;
    const uid_t user = CurrentFsUser();
    if (user == 0)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    const bool listed = count > 0 && ::getgroups(count, groups.data()) == count;
    const gid_t group = CurrentFsGroup();
    const bool inGroup =
        group == status.st_gid ||
        (listed && std::find(groups.cbegin(), groups.cend(), status.st_gid) != groups.cend());
    const int shift = status.st_uid == user ? 6 : inGroup ? 3 : 0;
    const int allowed = int(status.st_mode >> shift) & 07;
    return (allowed & mode) == mode;
}

} // namespace

bool MayAccess(int dir, const char *path, int mode)
{
#ifdef SYS_faccessat2
    if (::syscall(SYS_faccessat2, dir, path, mode, AT_EACCESS) == 0)
        return true;
    if (errno != ENOSYS)
        return false;
#endif
    return MayAccessByMode(dir, path, mode);
}

bool OwnerRights::takeFor(uid_t owner, gid_t ownerGroup, QString *error)
{
    if (m_taken || owner == 0 || ::geteuid() != 0 || CurrentFsUser() != 0)
        return true;
    const std::vector<gid_t> groups = OwnerGroups(owner, ownerGroup);
    const gid_t group = groups.front();
    const int count = ::getgroups(0, nullptr);
    m_previousGroups.resize(size_t(count > 0 ? count : 0));
    if (count < 0 || ::getgroups(count, m_previousGroups.data()) != count) {
        *error = qt_error_string(errno);
        return false;
    }
    m_previousGroup = CurrentFsGroup();
    m_previousUser = 0;
    if (!SetThreadGroups(groups)) {
        *error = qt_error_string(errno);
        return false;
    }
    m_owner = owner;
    m_taken = true; // from here on the destructor puts everything back
    ::setfsgid(group);
    ::setfsuid(owner);
    if (CurrentFsUser() != owner || CurrentFsGroup() != group) {
        *error = QStringLiteral("cannot take the rights of its owner");
        return false;
    }
    return true;
}

OwnerRights::~OwnerRights()
{
    if (!m_taken)
        return;
    // The user first: it brings back the rights that setting the rest needs.
    ::setfsuid(m_previousUser);
    ::setfsgid(m_previousGroup);
    (void)SetThreadGroups(m_previousGroups);
}
