#pragma once

#include <QString>

#include <sys/types.h>
#include <vector>

// Root working in a folder that another user owns does it with that user's
// rights: while an OwnerRights is active, this thread's file-system user and
// group and its groups (the owner's own and every group they are in) are the
// owner's (setfsuid, setfsgid and the thread's own setgroups), so the kernel
// allows exactly what the owner could do there and what is made belongs to
// them. The process's other threads and
// its real and effective users stay as they were. For anyone but root, and
// for folders root owns, nothing changes.
class OwnerRights
{
public:
    OwnerRights() = default;
    ~OwnerRights(); // back to the rights this thread had before
    OwnerRights(const OwnerRights &) = delete;
    OwnerRights &operator=(const OwnerRights &) = delete;

    // Takes the rights of owner when this thread still works as root and
    // owner is another user. Once taken they stay until the end: a folder
    // further down never gives root's rights back. False (with a reason) when
    // the rights cannot be taken.
    bool takeFor(uid_t owner, gid_t ownerGroup, QString *error);
    bool taken() const { return m_taken; }
    // Whose rights were taken (when taken()).
    uid_t owner() const { return m_owner; }

private:
    bool m_taken = false;
    uid_t m_owner = 0;
    uid_t m_previousUser = 0;
    gid_t m_previousGroup = 0;
    std::vector<gid_t> m_previousGroups;
};

// Whether this thread, with the file-system user and groups it has now (an
// owner's, while an OwnerRights is active), may access path in the folder dir
// (a descriptor, or AT_FDCWD) as mode asks (R_OK, W_OK, X_OK). Unlike
// access(), which asks for the real user.
bool MayAccess(int dir, const char *path, int mode);
