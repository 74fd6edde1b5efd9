#pragma once

#include "host/IniDocument.h"
#include "host/ProfileStore.h"

// The settings file's keys as they were when its bytes were read: every key
// of a record read from one reading of the file.
class IniSnapshot : public ProfileKeyReader
{
public:
    explicit IniSnapshot(QByteArray bytes) : m_document(std::move(bytes)) {}

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        return m_document.value(section, key).value_or(defaultValue);
    }

private:
    IniDocument m_document;
};
