#include "host/OwnerRights.h"

#include <cerrno>
#include <pwd.h>
#include <sys/fsuid.h>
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

// The owner's own group, else the group of what they own.
gid_t PrimaryGroup(uid_t owner, gid_t fallback)
{
    passwd entry = {};
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_gid;
    return fallback;
}

} // namespace

bool OwnerRights::takeFor(uid_t owner, gid_t ownerGroup, QString *error)
{
    if (m_taken || owner == 0 || ::geteuid() != 0 || CurrentFsUser() != 0)
        return true;
    const gid_t group = PrimaryGroup(owner, ownerGroup);
    const int count = ::getgroups(0, nullptr);
    m_previousGroups.resize(size_t(count > 0 ? count : 0));
    if (count < 0 || ::getgroups(count, m_previousGroups.data()) != count) {
        *error = qt_error_string(errno);
        return false;
    }
    m_previousGroup = CurrentFsGroup();
    m_previousUser = 0;
    if (!SetThreadGroups({group})) {
        *error = qt_error_string(errno);
        return false;
    }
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
