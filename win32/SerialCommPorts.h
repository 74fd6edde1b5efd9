#pragma once

#include <string>
#include <vector>

namespace win32 {

// The text data of every value under HKEY_LOCAL_MACHINE
// "hardware\devicemap\serialcomm" (the names of the present serial ports, such
// as COM3), in the order the registry returns the values, duplicates kept.
// Empty when the key is missing or cannot be opened.
std::vector<std::wstring> SerialCommPorts();

} // namespace win32
