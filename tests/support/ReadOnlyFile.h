#pragma once

#include <QString>

// Makes an existing file impossible to change or replace for as long as the
// object lives: write bits off for the file and its folder, and, since root
// ignores those, the file system's immutable flag where it has one.
// isReadOnly() tells whether it worked on this machine.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(QString path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isReadOnly() const;

private:
    bool setImmutable(bool on);

    QString m_path;
    bool m_immutable = false;
};
