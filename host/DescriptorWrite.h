#pragma once

#include <QByteArray>

// Writes all of bytes to fd, again after a signal and after a short write;
// false with errno set when a write fails (EIO for one that writes nothing).
bool WriteAll(int fd, const QByteArray &bytes);
