#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// Keys and their values, in the order they are to be written.
using ProfileEntries = QList<std::pair<QString, QString>>;

// Reading keys of the settings file. Section and key names match without
// regard to case.
class ProfileKeyReader
{
public:
    virtual ~ProfileKeyReader() = default;

    // The key's value (trimmed, without one pair of matching quotes), or
    // defaultValue when the section or the key is missing or the file cannot
    // be read.
    virtual QString readString(const QString &section, const QString &key,
                               const QString &defaultValue) = 0;
};

// Key-by-key access to the settings file, the way the platform's profile
// service offers it: each call reads or rewrites the file on its own.
class ProfileStore : public ProfileKeyReader
{
public:
    // How long a store that takes turns with other processes' writers waits
    // for its turn before it gives up on a write.
    static constexpr int DefaultLockWaitMs = 3000;

    // The file as it is now, read once, for a caller that reads several keys
    // together; nullptr (this default) when only key-by-key reads are offered.
    virtual std::unique_ptr<ProfileKeyReader> readWhole() { return nullptr; }

    // Writes key=value into the section, creating the file, the section or
    // the key as needed and leaving everything else as it was. Throws
    // SettingsWriteError when the file cannot be written.
    virtual void writeString(const QString &section, const QString &key, const QString &value) = 0;

    // Writes the entries into the section, in order, as writeString does one
    // by one - which is what this default does, so a failure leaves the keys
    // before it written. A store that can do better writes them as one change
    // of the file: all or nothing, and never mixed with another writer's.
    virtual void writeKeys(const QString &section, const ProfileEntries &entries)
    {
        for (const auto &[key, value] : entries)
            writeString(section, key, value);
    }
};
