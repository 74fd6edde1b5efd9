/*
 * Writes a byte array to a descriptor, moving on by what each call took: 10 bytes may go as 4,
 * then 6.
 */
#include "host/DescriptorWrite.h"

#include <cerrno>
#include <unistd.h>

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}
