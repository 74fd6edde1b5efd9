#include "host/ProfileApiStore.h"

#include "host/SettingsWriteError.h"

#include <QDir>

#include <qt_windows.h>

#include <vector>

namespace {

LPCWSTR Wide(const QString &text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// A value longer than this is cut; no value the program writes comes near it.
constexpr DWORD kMaxValueChars = 1 << 20;

} // namespace

ProfileApiStore::ProfileApiStore(QString path) : m_path(QDir::toNativeSeparators(path)) {}

QString ProfileApiStore::readString(const QString &section, const QString &key,
                                    const QString &defaultValue)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD size = DWORD(buffer.size());
        const DWORD copied = GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultValue),
                                                      buffer.data(), size, Wide(m_path));
        // A full buffer (size - 1 characters) may mean the value was cut.
        if (copied + 1 < size || size >= kMaxValueChars)
            return QString::fromWCharArray(buffer.data(), int(copied));
        buffer.resize(size_t(size) * 2);
    }
}

void ProfileApiStore::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!WritePrivateProfileStringW(Wide(section), Wide(key), Wide(value), Wide(m_path))) {
        const DWORD code = GetLastError();
        throw SettingsWriteError(m_path, qt_error_string(int(code)));
    }
}
